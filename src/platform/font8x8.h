// The 8 × 8 bitmap font the graphics library writes text with: printable ASCII,
// drawn as ASCII art in font8x8.cpp and turned into row bits when compiled.
#pragma once

#include <cstdint>
#include <string_view>

namespace bacsim::gfx::font {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 8;
inline constexpr unsigned char kFirstChar = 32;
inline constexpr unsigned char kLastChar = 126;

// One pixel row of a character's glyph, the leftmost pixel in the most significant bit.
// A byte outside the font shows as a hollow box, so a stray character is seen, not lost.
uint8_t GlyphRow(unsigned char c, int row);

// The drawing a glyph row is made from: eight characters, 'X' for a set pixel and '.'
// for a clear one. Empty for a byte outside the font.
std::string_view GlyphArt(unsigned char c, int row);

}  // namespace bacsim::gfx::font
