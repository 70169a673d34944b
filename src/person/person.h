// The person data shared by both activities, and the arithmetic of the keypad with which
// the height and weight dialogs take a new value. The dialogs themselves draw and wait;
// what a key does to the number is kept here so it can be checked without a screen.
#pragma once

#include <cstdint>
#include <string>

namespace bacsim {

extern int16_t SexCode;         // 1 man, 2 woman; any other value is treated as a woman
extern double Height;           // centimetres, whole numbers 50..250 outside the dialogs
extern double Weight;           // kilograms, whole numbers 20..200 outside the dialogs
extern std::string SexText;     // "Mies" or "Nainen"
extern std::string WeightText;  // whole-number text of Weight
extern std::string HeightText;  // whole-number text of Height

// Module start: a man of 180 cm and 75 kg.
void InitPersonData();

inline constexpr double kHeightMin = 50.0;
inline constexpr double kHeightMax = 250.0;
inline constexpr double kWeightMin = 20.0;
inline constexpr double kWeightMax = 200.0;

// The number a keypad shows after digit 0..9 is pressed: a digit that would take it past
// 999 is ignored, so a fourth significant digit never enters (leading zeros do not count).
double KeypadAfterDigit(double entered, int digit);

// The number after the delete key: the last digit dropped.
double KeypadAfterDelete(double entered);

// The value a dialog stores when done is pressed: what was typed, or the old value when
// nothing above zero was typed, then clamped to low..high.
double KeypadFinalValue(double old_value, double entered, double low, double high);

}  // namespace bacsim
