// The person data shared by both activities, and the arithmetic of the keypad with which
// the height and weight dialogs take a new value. The dialogs themselves draw and wait;
// what a key does to the number is kept here so it can be checked without a screen.
#pragma once

#include <cstdint>
#include <string>

namespace bacsim {

// The module's state; its initial values are the start values (a man of 180 cm, 75 kg).
struct PersonData {
  int16_t sexCode = 1;             // 1 man, 2 woman; any other value is treated as a woman
  double height = 180.0;           // centimetres, whole numbers 50..250 outside the dialogs
  double weight = 75.0;            // kilograms, whole numbers 20..200 outside the dialogs
  std::string sexText = "Mies";    // SexFieldText of sexCode: "Mies" or "Nainen" in Finnish
  std::string weightText = "75";   // whole-number text of weight
  std::string heightText = "180";  // whole-number text of height
};
extern PersonData Person;

// The names the screens use.
inline int16_t& SexCode = Person.sexCode;
inline double& Height = Person.height;
inline double& Weight = Person.weight;
inline std::string& SexText = Person.sexText;
inline std::string& WeightText = Person.weightText;
inline std::string& HeightText = Person.heightText;

// Module start: the start values again.
void InitPersonData();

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
