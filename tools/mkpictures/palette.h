// The one palette every picture of the library carries. Each index keeps the hue of the
// standard 16-colour palette the program names its colours by, but for light red (see
// below); the shades are tuned so that every colour pair the program draws stays legible
// (the contrast and colour-vision tests check them).
#pragma once

#include <array>
#include <cstdint>

#include "ui/looks.h"

namespace bacsim::pictures {

struct Rgb {
  uint8_t r, g, b;
};

// The colour names are the program's own (ui/looks.h), so a picture and the screen
// drawn over it mean the same colour by the same name.
using bacsim::Colour;
using enum bacsim::Colour;

// The program's fixed colour pairs leave little room, and the shades below are where the
// limits meet. White and yellow text on blue cap blue's luminance, the blue curve on the
// black graph sets its floor, and the blue selection frame must stand out on an empty
// schedule cell's red: together they force a deep red, which still carries white values
// best of all. Light blue sits just above blue and below what light cyan text needs;
// light cyan is nearly white, so that its selection frame shows on every diary cell.
// Light grey is light enough to differ from the blue frame that replaces it on a cell's
// edge.
//
// The weekly scale's four bands are light green, yellow, brown and magenta. Their shades
// are chosen so that they stay apart, and apart from the black behind them, for readers
// who do not tell red from green: light green leans to blue, brown to orange, and magenta
// is a crimson dark enough to sit clearly below the orange in lightness. Light red only
// paints the empty diary cells, which are not a warning, so it is a quiet blue-grey; it
// stays dark enough for the light cyan selection frame.
inline constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},        // 0 black
    {32, 92, 252},    // 1 blue
    {0, 140, 0},      // 2 green
    {0, 152, 152},    // 3 cyan
    {76, 0, 0},       // 4 red
    {192, 0, 64},     // 5 magenta: a crimson, the very-high-risk band
    {224, 96, 0},     // 6 brown: an orange, the high-risk band
    {200, 200, 200},  // 7 light grey
    {84, 84, 84},     // 8 dark grey
    {72, 88, 255},    // 9 light blue
    {32, 224, 160},   // 10 light green, towards blue-green
    {212, 255, 255},  // 11 light cyan
    {120, 132, 148},  // 12 light red by name: the neutral empty diary cell
    {255, 84, 255},   // 13 light magenta
    {255, 255, 84},   // 14 yellow
    {255, 255, 255},  // 15 white
}};

// The palette as the PCX header holds it: 16 × red, green, blue in 8-bit values.
inline std::array<uint8_t, 48> PcxPalette() {
  std::array<uint8_t, 48> out{};
  for (int i = 0; i < 16; ++i) {
    out[3 * i] = kPalette[i].r;
    out[3 * i + 1] = kPalette[i].g;
    out[3 * i + 2] = kPalette[i].b;
  }
  return out;
}

}  // namespace bacsim::pictures
