// The run-length encoder's two inner loops, plainly: which bytes equal the next and
// which need escaping, and indices into plane bits.
#include "imaging/codec_kernels.h"
#include "imaging/encode_row.h"

namespace bacsim::pcx::kernels {

// Turns pixel indices into four plane lines, then compares each byte with its neighbour and with
// C0h, so that EncodeRow can place its tokens from masks alone. The last compare of each 64-byte
// word reads the byte after it, so the row must be readable past its end.
void RowMasksPlain(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
  for (size_t k = 0; k < words; ++k) {
    const uint8_t* p = row + k * 64;
    uint64_t s = 0, h = 0;
    for (unsigned j = 0; j < 64; ++j) {
      s |= uint64_t(p[j] == p[j + 1]) << j;
      h |= uint64_t(p[j] >= 0xC0) << j;
    }
    same[k] = s;
    high[k] = h;
  }
}

uint8_t* EncodePixelRowPlain(const uint8_t* pixels, int width, uint8_t* lines,
                             const RowShape& shape, RowTokens& t, uint8_t* out) {
  PackTail(pixels, PackRowPlain(pixels, width, shape.bpl, lines), width, shape.bpl, lines);
  RowMasksPlain(lines, shape.words, t.same.data(), t.high.data());
  return EncodeRow<false>(lines, shape, t, out, CopyLiterals);
}

int PackRowPlain(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  int x = 0;
  for (; x + 8 <= width; x += 8) {
    uint8_t bits[4] = {};
    // Pixel 0 lands in bit 7: an index of 5 there puts 80h in planes 0 and 2.
    for (int i = 0; i < 8; ++i)
      for (int p = 0; p < 4; ++p) bits[p] |= uint8_t(((src[x + i] >> p) & 1) << (7 - i));
    for (int p = 0; p < 4; ++p) lines[bpl * size_t(p) + size_t(x) / 8] = bits[p];
  }
  // A multiple of 8, where PackTail takes over.
  return x;
}

}  // namespace bacsim::pcx::kernels
