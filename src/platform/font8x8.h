// The 8 × 8 bitmap font the graphics library writes text with: printable ASCII and the
// few letters and signs beyond it that the editions' own texts need (ä ö å Ä Ö Å and the
// per mille sign), drawn as ASCII art in font8x8.cpp and turned into row bits when
// compiled. Texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

// What a byte that begins no whole UTF-8 character reads as: a character of its own,
// which the font shows as the hollow box.
inline constexpr char32_t kNotUtf8 = 0xFFFD;

// The character of text that begins at *pos, moving *pos past it. A stray byte, an
// overlong form or a character cut short is one kNotUtf8 for its first byte, so that
// what follows it still reads.
char32_t NextCharacter(std::string_view text, size_t* pos);
// The characters of a UTF-8 text, as the font writes them side by side.
size_t CharacterCount(std::string_view text);

// A row and a drawing of any character: printable ASCII and the ones beyond it that the
// font has; any other shows as the hollow box (its drawing empty).
uint8_t CharacterRow(char32_t c, int row);
std::string_view CharacterArt(char32_t c, int row);
// The characters beyond ASCII that have a glyph.
std::span<const char32_t> ExtraCharacters();

}  // namespace bacsim::gfx::font
