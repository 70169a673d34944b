// The body factor: a man's line and a woman's parabola over weight per height, each
// clamped to its own range.
#include "model/person.h"

namespace bacsim::model {

double BodyFactor(double sex, double height, double weight) {
  double t = weight / height;
  double f;
  if (sex == 1.0) {
    f = 0.86041 - 0.27888 * t;
    if (f > 0.80) f = 0.80;
    if (f < 0.63) f = 0.63;
  } else {
    f = 0.86157 - 0.61277 * t + 0.33175 * t * t;
    if (f > 0.75) f = 0.75;
    if (f < 0.58) f = 0.58;
  }
  return f;
}

double BodyFactor(const Person& person) {
  return BodyFactor(double(person.SexCode), person.Height, person.Weight);
}

}  // namespace bacsim::model
