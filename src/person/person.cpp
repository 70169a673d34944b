// The person data and the keypad arithmetic of the person data dialogs.
#include "person/person.h"

#include <cmath>

#include "imaging/edition.h"

namespace bacsim {

PersonData& Person() {
  return PersonBinding::Current();
}

std::string SexFieldText(int16_t sexCode) {
  // The field's own words, apart from any picture's "Mies" that another language may say
  // otherwise.
  return sexCode == 1 ? edition::TrCtx("sex field", "Mies")
                      : edition::TrCtx("sex field", "Nainen");
}

bool KeypadTakesDigit(double entered, int digit) {
  return entered * 10 + digit <= 999;
}

double KeypadAfterDigit(double entered, int digit) {
  return KeypadTakesDigit(entered, digit) ? entered * 10 + digit : entered;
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
