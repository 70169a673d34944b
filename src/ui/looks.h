// The names of the 16 palette colours and of the alignments of a text in its field, the
// one place both the screens and the picture tool take them from. The colours' shades
// live with the pictures (tools/mkpictures/palette.h); a name keeps its index whatever
// its shade, since the pictures and the screens draw with the same numbers.
#pragma once

#include <cstdint>

namespace bacsim {

enum Colour : uint8_t {
  kBlack = 0,
  kBlue = 1,
  kGreen = 2,
  kCyan = 3,
  kRed = 4,
  kMagenta = 5,
  kBrown = 6,
  kLightGrey = 7,
  kDarkGrey = 8,
  kLightBlue = 9,
  kLightGreen = 10,
  kLightCyan = 11,
  kLightRed = 12,
  kLightMagenta = 13,
  kYellow = 14,
  kWhite = 15,
};

// How DrawFieldText places a text in its field; any other number places it right.
enum FieldAlign : int {
  kAlignLeft = 1,
  kAlignCentre = 2,
  kAlignRight = 3,
};

}  // namespace bacsim
