// The person data and the keypad arithmetic of the person data dialogs.
#include "person/person.h"

#include <cmath>

namespace bacsim {

PersonData Person;

void InitPersonData() {
  Person = PersonData{};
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
