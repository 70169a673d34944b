// PNG files of the 16-colour screen: what F12 saves and what the report tool writes.
// Small and self-contained, so the program needs no image library for it: a 4-bit
// indexed picture, compressed with fixed Huffman codes and matches along a row and
// from the row above, which is where the screen's pictures repeat themselves.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/backend.h"

namespace bacsim::png {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};
using Palette8 = std::array<Rgb8, 16>;

// The DAC's palette as the window shows it.
Palette8 Widen(const platform::Palette& palette);

// A PNG of width × height colour indices 0..15 (row major), each pixel enlarged to a
// scale × scale square. scale is 1 or more.
std::vector<uint8_t> EncodeIndexed(const uint8_t* indices, int width, int height,
                                   const Palette8& palette, int scale = 1);

}  // namespace bacsim::png
