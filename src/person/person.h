// The person data shared by both activities, and the arithmetic of the keypad with which
// the height and weight dialogs take a new value. The dialogs themselves draw and wait;
// what a key does to the number is kept here so it can be checked without a screen.
#pragma once

#include <cstdint>
#include <string>

#include "model/person.h"
#include "ui/bound_state.h"

namespace bacsim {

// The person the dialogs edit, with the texts its fields show; its initial values are the
// start values (a man of 180 cm, 75 kg). The model takes it as a model::Person.
struct PersonData : model::Person {
  std::string SexText = "Mies";    // SexFieldText of SexCode: "Mies" or "Nainen" in Finnish
  std::string WeightText = "75";   // whole-number text of Weight
  std::string HeightText = "180";  // whole-number text of Height
};
// The person of the run in progress (the run owns it; a PersonBinding makes it current).
PersonData& Person();
using PersonBinding = Bound<PersonData>;


// The sex field's word in the edition's language: "Mies"/"Nainen", "Man"/"Kvinna",
// "Man"/"Woman"; any code but 1 is a woman.
std::string SexFieldText(int16_t sexCode);

inline constexpr double kHeightMin = 50.0;
inline constexpr double kHeightMax = 250.0;
inline constexpr double kWeightMin = 20.0;
inline constexpr double kWeightMax = 200.0;

// Whether digit 0..9 enters: not when it would take the number past 999, so a fourth
// significant digit never enters (leading zeros do not count).
bool KeypadTakesDigit(double entered, int digit);
// The number a keypad shows after digit 0..9 is pressed; a digit that does not enter is
// ignored.
double KeypadAfterDigit(double entered, int digit);

// The number after the delete key: the last digit dropped.
double KeypadAfterDelete(double entered);

// The value a dialog stores when done is pressed: what was typed, or the old value when
// nothing above zero was typed, then clamped to low..high.
double KeypadFinalValue(double old_value, double entered, double low, double high);

}  // namespace bacsim
