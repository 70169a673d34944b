// The person as the model sees them: sex, height and weight, and the share of the body
// weight in which alcohol distributes.
#pragma once

#include <cstdint>

namespace bacsim::model {

struct Person {
  int16_t SexCode = 1;    // 1 man, 2 woman; any other value is treated as a woman
  double Height = 180.0;  // centimetres, whole numbers 50..250 outside the dialogs
  double Weight = 75.0;   // kilograms, whole numbers 20..200 outside the dialogs
};

// The share of the body weight in which alcohol distributes. sex 1.0 is a man, anything
// else a woman.
double BodyFactor(double sex, double height, double weight);
double BodyFactor(const Person& person);

}  // namespace bacsim::model
