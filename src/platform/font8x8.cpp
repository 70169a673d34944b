// Our 8 × 8 font. Each glyph is drawn below as eight rows of eight characters, 'X' for
// a lit pixel, so anyone can read and retouch it; the rows become bits at compile time.
// Capitals and digits stand on rows 0 to 6 with two-pixel verticals, so they stay
// legible over coloured fields; row 7 holds the descenders, column 7 the gap. A capital
// with dots or a ring is a row shorter, its marks on row 0.
#include "platform/font8x8.h"

#include <array>
#include <iterator>

namespace bacsim::gfx::font {
namespace {

// Turns the drawn rows into one byte each and answers lookups by character and row, as bits or as
// the drawing itself. The ASCII glyphs and the few extra ones each have a drawing table and a bit
// table sharing one index, glyph times kGlyphHeight plus row, so an index found for one fits the
// other. UTF-8 text goes through NextCharacter first, and the code point it gives is then handed
// to CharacterRow or CharacterArt, which send values below 0x80 to GlyphRow or GlyphArt and search
// the extra list for the rest. The tables are constants, so lookups change no shared state.
constexpr int kGlyphCount = kLastChar - kFirstChar + 1;

// clang-format off
constexpr const char* kArt[kGlyphCount * kGlyphHeight] = {
    // 32 space
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    // 33 !
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "........",
    "...XX...",
    "........",
    // 34 "
    ".XX.XX..",
    ".XX.XX..",
    ".X...X..",
    "........",
    "........",
    "........",
    "........",
    "........",
    // 35 #
    ".XX.XX..",
    ".XX.XX..",
    "XXXXXXX.",
    ".XX.XX..",
    "XXXXXXX.",
    ".XX.XX..",
    ".XX.XX..",
    "........",
    // 36 $
    "...X....",
    ".XXXXXX.",
    "XX.X....",
    ".XXXXX..",
    "...X.XX.",
    "XXXXXX..",
    "...X....",
    "........",
    // 37 %
    "XX....X.",
    "XX...XX.",
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX..XX.",
    "XX...XX.",
    "........",
    // 38 &
    "..XXX...",
    ".XX.XX..",
    "..XXX...",
    ".XXX.XX.",
    "XX.XXX..",
    "XX..XX..",
    ".XXX.XX.",
    "........",
    // 39 '
    "...XX...",
    "...XX...",
    "..XX....",
    "........",
    "........",
    "........",
    "........",
    "........",
    // 40 (
    "....XX..",
    "...XX...",
    "..XX....",
    "..XX....",
    "..XX....",
    "...XX...",
    "....XX..",
    "........",
    // 41 )
    "..XX....",
    "...XX...",
    "....XX..",
    "....XX..",
    "....XX..",
    "...XX...",
    "..XX....",
    "........",
    // 42 *
    "........",
    ".XX.XX..",
    "..XXX...",
    "XXXXXXX.",
    "..XXX...",
    ".XX.XX..",
    "........",
    "........",
    // 43 +
    "........",
    "...XX...",
    "...XX...",
    ".XXXXXX.",
    "...XX...",
    "...XX...",
    "........",
    "........",
    // 44 ,
    "........",
    "........",
    "........",
    "........",
    "........",
    "...XX...",
    "...XX...",
    "..XX....",
    // 45 -
    "........",
    "........",
    "........",
    ".XXXXXX.",
    "........",
    "........",
    "........",
    "........",
    // 46 .
    "........",
    "........",
    "........",
    "........",
    "........",
    "...XX...",
    "...XX...",
    "........",
    // 47 /
    "......X.",
    ".....XX.",
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "XX......",
    "........",
    // 48 0 (narrower than the letter O)
    "..XXXX..",
    ".XX..XX.",
    ".XX..XX.",
    ".XX..XX.",
    ".XX..XX.",
    ".XX..XX.",
    "..XXXX..",
    "........",
    // 49 1
    "...XX...",
    "..XXX...",
    ".XXXX...",
    "...XX...",
    "...XX...",
    "...XX...",
    ".XXXXXX.",
    "........",
    // 50 2
    ".XXXXX..",
    "XX...XX.",
    ".....XX.",
    "...XXX..",
    ".XXX....",
    "XX......",
    "XXXXXXX.",
    "........",
    // 51 3
    ".XXXXX..",
    "XX...XX.",
    ".....XX.",
    "..XXXX..",
    ".....XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 52 4
    "....XX..",
    "...XXX..",
    "..XXXX..",
    ".XX.XX..",
    "XXXXXXX.",
    "....XX..",
    "....XX..",
    "........",
    // 53 5
    "XXXXXXX.",
    "XX......",
    "XXXXXX..",
    ".....XX.",
    ".....XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 54 6
    "..XXXX..",
    ".XX.....",
    "XX......",
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 55 7
    "XXXXXXX.",
    ".....XX.",
    "....XX..",
    "...XX...",
    "..XX....",
    "..XX....",
    "..XX....",
    "........",
    // 56 8
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 57 9
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    ".XXXXXX.",
    ".....XX.",
    "....XX..",
    ".XXXX...",
    "........",
    // 58 :
    "........",
    "...XX...",
    "...XX...",
    "........",
    "...XX...",
    "...XX...",
    "........",
    "........",
    // 59 ;
    "........",
    "...XX...",
    "...XX...",
    "........",
    "...XX...",
    "...XX...",
    "..XX....",
    "........",
    // 60 <
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "..XX....",
    "...XX...",
    "....XX..",
    "........",
    // 61 =
    "........",
    "........",
    ".XXXXXX.",
    "........",
    ".XXXXXX.",
    "........",
    "........",
    "........",
    // 62 >
    ".XX.....",
    "..XX....",
    "...XX...",
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "........",
    // 63 ?
    ".XXXXX..",
    "XX...XX.",
    ".....XX.",
    "...XXX..",
    "...XX...",
    "........",
    "...XX...",
    "........",
    // 64 @
    ".XXXXX..",
    "XX...XX.",
    "XX.XXXX.",
    "XX.XXXX.",
    "XX.XXX..",
    "XX......",
    ".XXXXX..",
    "........",
    // 65 A
    "..XXX...",
    ".XX.XX..",
    "XX...XX.",
    "XX...XX.",
    "XXXXXXX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 66 B
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XXXXXX..",
    "........",
    // 67 C
    "..XXXX..",
    ".XX..XX.",
    "XX......",
    "XX......",
    "XX......",
    ".XX..XX.",
    "..XXXX..",
    "........",
    // 68 D
    "XXXXX...",
    "XX..XX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX..XX..",
    "XXXXX...",
    "........",
    // 69 E
    "XXXXXXX.",
    "XX......",
    "XX......",
    "XXXXXX..",
    "XX......",
    "XX......",
    "XXXXXXX.",
    "........",
    // 70 F
    "XXXXXXX.",
    "XX......",
    "XX......",
    "XXXXXX..",
    "XX......",
    "XX......",
    "XX......",
    "........",
    // 71 G
    "..XXXX..",
    ".XX..XX.",
    "XX......",
    "XX.XXXX.",
    "XX...XX.",
    ".XX..XX.",
    "..XXXXX.",
    "........",
    // 72 H
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XXXXXXX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 73 I
    "..XXXX..",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "..XXXX..",
    "........",
    // 74 J
    "...XXXX.",
    ".....XX.",
    ".....XX.",
    ".....XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 75 K
    "XX...XX.",
    "XX..XX..",
    "XX.XX...",
    "XXXX....",
    "XX.XX...",
    "XX..XX..",
    "XX...XX.",
    "........",
    // 76 L
    "XX......",
    "XX......",
    "XX......",
    "XX......",
    "XX......",
    "XX......",
    "XXXXXXX.",
    "........",
    // 77 M
    "XX...XX.",
    "XXX.XXX.",
    "XXXXXXX.",
    "XX.X.XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 78 N
    "XX...XX.",
    "XXX..XX.",
    "XXXX.XX.",
    "XX.XXXX.",
    "XX..XXX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 79 O
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 80 P
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XXXXXX..",
    "XX......",
    "XX......",
    "XX......",
    "........",
    // 81 Q
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX.X.XX.",
    "XX..XX..",
    ".XXX.XX.",
    "........",
    // 82 R
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XXXXXX..",
    "XX.XX...",
    "XX..XX..",
    "XX...XX.",
    "........",
    // 83 S
    ".XXXXX..",
    "XX...XX.",
    "XX......",
    ".XXXXX..",
    ".....XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 84 T
    ".XXXXXX.",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "........",
    // 85 U
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 86 V
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XX.XX..",
    "..XXX...",
    "...X....",
    "........",
    // 87 W
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX.X.XX.",
    "XXXXXXX.",
    "XXX.XXX.",
    "XX...XX.",
    "........",
    // 88 X
    "XX...XX.",
    "XX...XX.",
    ".XX.XX..",
    "..XXX...",
    ".XX.XX..",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 89 Y
    "XX...XX.",
    "XX...XX.",
    ".XX.XX..",
    "..XXX...",
    "..XXX...",
    "..XXX...",
    "..XXX...",
    "........",
    // 90 Z
    "XXXXXXX.",
    ".....XX.",
    "....XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "XXXXXXX.",
    "........",
    // 91 [
    "..XXXX..",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XXXX..",
    "........",
    // 92 backslash
    "XX......",
    ".XX.....",
    "..XX....",
    "...XX...",
    "....XX..",
    ".....XX.",
    "......X.",
    "........",
    // 93 ]
    "..XXXX..",
    "....XX..",
    "....XX..",
    "....XX..",
    "....XX..",
    "....XX..",
    "..XXXX..",
    "........",
    // 94 ^
    "...X....",
    "..XXX...",
    ".XX.XX..",
    "XX...XX.",
    "........",
    "........",
    "........",
    "........",
    // 95 _
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
    "XXXXXXXX",
    // 96 `
    "..XX....",
    "...XX...",
    "....X...",
    "........",
    "........",
    "........",
    "........",
    "........",
    // 97 a
    "........",
    "........",
    ".XXXXX..",
    ".....XX.",
    ".XXXXXX.",
    "XX...XX.",
    ".XXXXXX.",
    "........",
    // 98 b
    "XX......",
    "XX......",
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XXXXXX..",
    "........",
    // 99 c
    "........",
    "........",
    ".XXXXX..",
    "XX...XX.",
    "XX......",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 100 d
    ".....XX.",
    ".....XX.",
    ".XXXXXX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXXX.",
    "........",
    // 101 e
    "........",
    "........",
    ".XXXXX..",
    "XX...XX.",
    "XXXXXXX.",
    "XX......",
    ".XXXXX..",
    "........",
    // 102 f
    "...XXXX.",
    "..XX....",
    "XXXXXX..",
    "..XX....",
    "..XX....",
    "..XX....",
    "..XX....",
    "........",
    // 103 g
    "........",
    "........",
    ".XXXXXX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXXX.",
    ".....XX.",
    "XXXXXX..",
    // 104 h
    "XX......",
    "XX......",
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 105 i
    "...XX...",
    "........",
    "..XXX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "..XXXX..",
    "........",
    // 106 j
    "....XX..",
    "........",
    "...XXX..",
    "....XX..",
    "....XX..",
    "....XX..",
    "XX..XX..",
    ".XXXX...",
    // 107 k
    "XX......",
    "XX......",
    "XX..XX..",
    "XX.XX...",
    "XXXX....",
    "XX.XX...",
    "XX..XX..",
    "........",
    // 108 l
    "..XXX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "..XXXX..",
    "........",
    // 109 m
    "........",
    "........",
    "XXXXXX..",
    "XX.X.XX.",
    "XX.X.XX.",
    "XX.X.XX.",
    "XX...XX.",
    "........",
    // 110 n
    "........",
    "........",
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // 111 o
    "........",
    "........",
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // 112 p
    "........",
    "........",
    "XXXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XXXXXX..",
    "XX......",
    "XX......",
    // 113 q
    "........",
    "........",
    ".XXXXXX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXXX.",
    ".....XX.",
    ".....XX.",
    // 114 r
    "........",
    "........",
    "XX.XXX..",
    "XXX..XX.",
    "XX......",
    "XX......",
    "XX......",
    "........",
    // 115 s
    "........",
    "........",
    ".XXXXXX.",
    "XX......",
    ".XXXXX..",
    ".....XX.",
    "XXXXXX..",
    "........",
    // 116 t
    "..XX....",
    "..XX....",
    "XXXXXX..",
    "..XX....",
    "..XX....",
    "..XX.XX.",
    "...XXX..",
    "........",
    // 117 u
    "........",
    "........",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXXX.",
    "........",
    // 118 v
    "........",
    "........",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XX.XX..",
    "..XXX...",
    "........",
    // 119 w
    "........",
    "........",
    "XX...XX.",
    "XX.X.XX.",
    "XX.X.XX.",
    "XXXXXXX.",
    ".XX.XX..",
    "........",
    // 120 x
    "........",
    "........",
    "XX...XX.",
    ".XX.XX..",
    "..XXX...",
    ".XX.XX..",
    "XX...XX.",
    "........",
    // 121 y
    "........",
    "........",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXXX.",
    ".....XX.",
    "XXXXXX..",
    // 122 z
    "........",
    "........",
    "XXXXXXX.",
    "....XX..",
    "...XX...",
    ".XX.....",
    "XXXXXXX.",
    "........",
    // 123 {
    "....XXX.",
    "...XX...",
    "...XX...",
    ".XXX....",
    "...XX...",
    "...XX...",
    "....XXX.",
    "........",
    // 124 |
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "...XX...",
    "........",
    // 125 }
    ".XXX....",
    "...XX...",
    "...XX...",
    "....XXX.",
    "...XX...",
    "...XX...",
    ".XXX....",
    "........",
    // 126 ~
    ".XXX.XX.",
    "XX.XXX..",
    "........",
    "........",
    "........",
    "........",
    "........",
    "........",
};
// clang-format on

// The characters beyond ASCII, by code point, in the same drawing.
constexpr char32_t kExtraCodes[] = {0xE4, 0xF6, 0xE5, 0xC4, 0xD6, 0xC5, 0x2030};
// Counted from the code list, so a new code enlarges both extra tables by itself. If its eight
// rows are not drawn as well, the missing entries are null pointers, and RowBits cannot read those
// at compile time, so the build stops.
constexpr int kExtraCount = int(std::size(kExtraCodes));
// Glyphs stand in the same order as kExtraCodes: the glyph at index n fills rows n * 8 to n * 8 +
// 7. The compiler checks the number and form of the rows but not this order, so two glyphs swapped
// here would build and show the wrong letters.
constexpr const char* kExtraArt[kExtraCount * kGlyphHeight] = {
    // U+00E4 ä
    ".XX.XX..",
    "........",
    ".XXXXX..",
    ".....XX.",
    ".XXXXXX.",
    "XX...XX.",
    ".XXXXXX.",
    "........",
    // U+00F6 ö
    ".XX.XX..",
    "........",
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // U+00E5 å
    "..XXX...",
    "..X.X...",
    ".XXXXX..",
    ".....XX.",
    ".XXXXXX.",
    "XX...XX.",
    ".XXXXXX.",
    "........",
    // U+00C4 Ä
    "XX...XX.",
    "..XXX...",
    ".XX.XX..",
    "XX...XX.",
    "XXXXXXX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // U+00D6 Ö
    "XX...XX.",
    ".XXXXX..",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    "XX...XX.",
    ".XXXXX..",
    "........",
    // U+00C5 Å
    "..XXX...",
    "..X.X...",
    "..XXX...",
    ".XX.XX..",
    "XXXXXXX.",
    "XX...XX.",
    "XX...XX.",
    "........",
    // U+2030 per mille
    "XX...XX.",
    "XX..XX..",
    "...XX...",
    "..XX....",
    ".XX.....",
    "XX......",
    "..XX.XX.",
    "..XX.XX.",
};

// Packs one drawn row into a byte with the leftmost column in the highest bit. The capital A's top
// row "..XXX..." becomes 0b00111000, or 0x38. A throw reached while a constexpr table is being
// built is not a constant expression, which is how a bad row becomes a build error.
constexpr uint8_t RowBits(const char* art) {
  uint8_t bits = 0;
  // A row that is too short is caught in this loop as well: its closing zero byte is neither 'X'
  // nor '.', so the reading stops before it could run past the end of the string.
  for (int i = 0; i < kGlyphWidth; ++i) {
    // A malformed row stops the build here rather than drawing garbage.
    if (art[i] != 'X' && art[i] != '.') throw "glyph rows hold only 'X' and '.'";
    // Each step moves the earlier columns one bit up and puts the new one at the bottom, so after
    // eight columns the first has reached bit 7.
    bits = uint8_t(bits << 1 | (art[i] == 'X' ? 1 : 0));
  }
  // The loop has proved that the first eight characters are pixels, so the string has at least a
  // closing zero at this place to look at. Anything else here means a ninth character, which would
  // otherwise be dropped silently.
  if (art[kGlyphWidth] != '\0') throw "glyph rows are eight characters long";
  return bits;
}

// Keeps the order of kArt, one byte for one string, so GlyphRow and GlyphArt can use the same
// index.
constexpr std::array<uint8_t, kGlyphCount * kGlyphHeight> BuildBits() {
  std::array<uint8_t, kGlyphCount * kGlyphHeight> bits{};
  for (int i = 0; i < kGlyphCount * kGlyphHeight; ++i) bits[i] = RowBits(kArt[i]);
  return bits;
}

// Being constexpr, this forces BuildBits to run in the compiler. With a plain run-time
// initialisation, a malformed row would throw when the program starts instead of stopping the
// build.
constexpr auto kBits = BuildBits();

// The same conversion for kExtraArt, with the index again unchanged, so that CharacterRow and
// CharacterArt agree on where a glyph begins.
constexpr std::array<uint8_t, kExtraCount * kGlyphHeight> BuildExtraBits() {
  std::array<uint8_t, kExtraCount * kGlyphHeight> bits{};
  for (int i = 0; i < kExtraCount * kGlyphHeight; ++i) bits[i] = RowBits(kExtraArt[i]);
  return bits;
}

// Constexpr for the same reason as kBits: the checks in RowBits must fail the build, not the
// running program.
constexpr auto kExtraBits = BuildExtraBits();

// The place of a character beyond ASCII among the extra glyphs; -1 when the font has none.
int ExtraIndex(char32_t c) {
  // A plain search from the front, so the codes need no sorting. The position found is the glyph's
  // number in kExtraArt and kExtraBits.
  for (int i = 0; i < kExtraCount; ++i)
    if (kExtraCodes[i] == c) return i;
  // Callers must test for this before they multiply it by the glyph height, or the index would
  // fall in front of the table.
  return -1;
}

// Checks both the bit order and the place of the first glyph. With the table starting at 32, '0'
// is glyph 48 - 32 = 16 and its top row is entry 128, drawn "..XXXX..". A glyph lost or added
// before it would shift all that follow.
static_assert(kBits[('0' - kFirstChar) * kGlyphHeight] == 0b00111100, "digit zero, top row");
static_assert(kBits[(' ' - kFirstChar) * kGlyphHeight + 3] == 0, "space is empty");

// A hollow box for bytes outside the font.
constexpr uint8_t kMissing[kGlyphHeight] = {0x00, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x7E, 0x00};

// Guards the subtraction of kFirstChar in the lookups: for a byte that passes, the glyph number is
// neither negative nor past the last drawing. The parameter is unsigned so that bytes from 0x80 up
// compare as large values and are turned away, not taken as negative ones.
bool InFont(unsigned char c) {
  return c >= kFirstChar && c <= kLastChar;
}

}  // namespace

// Gives the pixels of one row, leftmost in bit 7. A control character or any other byte outside
// the font still shows, as the hollow box, while a row outside the glyph is blank.
uint8_t GlyphRow(unsigned char c, int row) {
  // Must come before the font test, because the box below is indexed by row too.
  if (row < 0 || row >= kGlyphHeight) return 0;
  if (!InFont(c)) return kMissing[row];
  // For 'A' and row 0 this is (65 - 32) * 8 + 0 = 264, the byte 0x38.
  return kBits[(c - kFirstChar) * kGlyphHeight + row];
}

// Unlike GlyphRow, this gives an empty view for a byte outside the font, not the box, so a caller
// can tell a missing glyph from a drawn one. The view points into a string literal and stays valid
// as long as the program runs.
std::string_view GlyphArt(unsigned char c, int row) {
  if (!InFont(c) || row < 0 || row >= kGlyphHeight) return {};
  return kArt[(c - kFirstChar) * kGlyphHeight + row];
}

// Decodes one UTF-8 character at *pos and moves *pos past it. The caller must make sure that *pos
// is less than text.size(), since the first byte is read without a test. On bad input the result
// is kNotUtf8 and *pos has moved by exactly one byte, so a loop over the text always gets on and
// picks up again at the next good character.
char32_t NextCharacter(std::string_view text, size_t* pos) {
  const size_t i = *pos;
  // Plain char may be signed. Without the cast a lead byte such as 0xC3 could be negative and pass
  // for ASCII in the test below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  *pos = i + 1;
  // ASCII is one byte long, and *pos already stands behind it.
  if (lead < 0x80) return lead;
  // The number of continuation bytes the lead byte promises. 0x80 to 0xBF can only continue a
  // character, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 and up would lie past the
  // last code point, so these all get -1.
  const int extra = lead >= 0xC2 && lead <= 0xDF   ? 1
                    : lead >= 0xE0 && lead <= 0xEF ? 2
                    : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                   : -1;
  // The sign is tested first because -1 turned into size_t would wrap round and could slip through
  // the length test. The second half refuses a character cut off by the end of the text, so the
  // loop below reads only bytes that exist.
  if (extra < 0 || i + size_t(extra) >= text.size()) return kNotUtf8;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for one continuation byte, 0x0F for
  // two and 0x07 for three.
  char32_t c = lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    // Continuation bytes have the form 10xxxxxx. Returning here leaves *pos just behind the lead
    // byte, so a good character that follows a broken one is not swallowed with it.
    if ((byte(i + size_t(k)) & 0xC0) != 0x80) return kNotUtf8;
    // Each continuation byte adds six bits at the bottom. The per mille sign is E2 80 B0: the lead
    // gives 0x2, the next byte makes it 0x80, and the last makes it 0x2030.
    c = c << 6 | (byte(i + size_t(k)) & 0x3F);
  }
  // Overlong forms, surrogates and code points past Unicode's last are no characters.
  static constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  // The lead byte alone cannot rule these out. E0 80 80 decodes to 0, below the 0x800 that three
  // bytes must reach; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000.
  if (c < kLeast[extra] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return kNotUtf8;
  *pos = i + 1 + size_t(extra);
  return c;
}

// Counts what NextCharacter hands out, so a letter such as ä counts once although it takes two
// bytes, and each byte that fails to decode counts as one. The two bytes E2 80 at the end of a
// text, a cut-off character, therefore count as two. Empty text gives 0.
size_t CharacterCount(std::string_view text) {
  size_t n = 0;
  // The body moves pos, by at least one byte each time, and that is what ends the loop; the loop
  // header only counts.
  for (size_t pos = 0; pos < text.size(); ++n) NextCharacter(text, &pos);
  return n;
}

// The row lookup for a decoded code point. Below 0x80 it leaves everything to GlyphRow, including
// the box for control characters; above, a character without an extra glyph gets the same box, so
// both ranges treat gaps alike.
uint8_t CharacterRow(char32_t c, int row) {
  if (c < 0x80) return GlyphRow(static_cast<unsigned char>(c), row);
  const int i = ExtraIndex(c);
  if (row < 0 || row >= kGlyphHeight) return 0;
  // For ö, index 1, row 2 is entry 1 * 8 + 2 = 10, drawn ".XXXXX.." and so 0x7C. The sign of i is
  // tested before it is used in the index.
  return i >= 0 ? kExtraBits[size_t(i * kGlyphHeight + row)] : kMissing[row];
}

// The drawing behind CharacterRow, found by the same index. Where CharacterRow would fall back to
// the box, this gives an empty view, as GlyphArt does for ASCII.
std::string_view CharacterArt(char32_t c, int row) {
  if (c < 0x80) return GlyphArt(static_cast<unsigned char>(c), row);
  const int i = ExtraIndex(c);
  if (i < 0 || row < 0 || row >= kGlyphHeight) return {};
  return kExtraArt[i * kGlyphHeight + row];
}

// Lists the code points in the order of their glyphs, not sorted. The span refers to the constant
// table itself, so it copies nothing and stays valid for the whole run.
std::span<const char32_t> ExtraCharacters() {
  return kExtraCodes;
}

}  // namespace bacsim::gfx::font
