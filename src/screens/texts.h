// The two ways the program writes a number into a field: as a whole number ("0", "12",
// "180") and, for the peak of the evening's curve, with one decimal and the edition's
// decimal sign ("0,6" in Finnish and Swedish, "0.6" in English).
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "imaging/edition.h"

namespace bacsim {

// Halves go away from zero; values the program keeps never negative get no sign, and a
// value that rounds to zero is "0", never "-0".
inline std::string WholeNumberText(double value) {
  int64_t n = static_cast<int64_t>(std::llround(value));
  return std::to_string(n);
}

// One decimal, padded with blanks in front to at least three characters; the sign is the
// one the edition's readers write (docs/behaviour.md, "The peak label's decimal sign"). The rounding is
// done on the tenths as integers so that a half goes away from zero, which printf's
// round-half-even of the binary value would not do (0.25 must give "0.3").
inline std::string FixedOneDecimal(double value) {
  int64_t tenths = static_cast<int64_t>(std::llround(value * 10.0));
  bool negative = tenths < 0;
  uint64_t magnitude = negative ? uint64_t(-tenths) : uint64_t(tenths);
  std::string text =
      (negative ? "-" : "") + std::to_string(magnitude / 10) + edition::DecimalSign() + std::to_string(magnitude % 10);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return text;
}

}  // namespace bacsim
