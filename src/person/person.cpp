// The person data and the keypad arithmetic of the person data dialogs.
#include "person/person.h"

#include <cmath>

namespace bacsim {

// InitPersonData sets these again on every start; the same values here keep code that
// runs before it (or without it, in tests) on a sane person.
int16_t SexCode = 1;
double Height = 180.0;
double Weight = 75.0;
std::string SexText = "Mies";
std::string WeightText = "75";
std::string HeightText = "180";

void InitPersonData() {
  SexCode = 1;
  Height = 180.0;
  HeightText = "180";
  Weight = 75.0;
  WeightText = "75";
  SexText = "Mies";
}

double KeypadAfterDigit(double entered, int digit) {
  double next = entered * 10 + digit;
  return next > 999 ? entered : next;
}

double KeypadAfterDelete(double entered) {
  return std::trunc(entered / 10);
}

double KeypadFinalValue(double old_value, double entered, double low, double high) {
  double value = entered > 0 ? entered : old_value;
  if (value < low) value = low;
  if (value > high) value = high;
  return value;
}

}  // namespace bacsim
