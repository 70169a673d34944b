// WCAG contrast between two palette colours, computed on the colours as the 6-bit
// display shows them; shared by the palette and the library tests.
#pragma once

#include <algorithm>
#include <cmath>

#include "palette.h"

namespace bacsim::pictures {

inline double Linear(uint8_t v) {
  double c = double(v / 4) / 63.0;  // what the display's 6-bit DAC keeps
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

inline double Luminance(int i) {
  const Rgb& c = kPalette[i];
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

inline double Contrast(int a, int b) {
  double la = Luminance(a), lb = Luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

}  // namespace bacsim::pictures
