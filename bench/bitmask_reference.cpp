// The bit-mask reference encoder (see bitmask_reference.h). Plain on purpose: it stands
// for the design that was measured, not for the fastest form of it.
#include "bitmask_reference.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/pcx.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace bacsim::bench {
namespace {

bool Bit(const uint64_t* m, size_t i) {
  return m[i / 64] >> (i % 64) & 1;
}

// The first place at or after from whose bit is set (set) or clear (!set), or n: word
// after word.
size_t Next(const uint64_t* m, size_t n, size_t from, bool set) {
  for (size_t k = from / 64; k * 64 < n; ++k) {
    uint64_t w = set ? m[k] : ~m[k];
    // Bits below from are cleared in the first word only, so a match before the starting place is
    // not found again.
    if (k == from / 64) w &= ~uint64_t(0) << (from % 64);
    // The inverted mask has ones past the end of the line: with n = 80, bits 16 and up of the
    // second word read as set. The min turns such a hit into n.
    if (w) return std::min(n, k * 64 + size_t(std::countr_zero(w)));
  }
  return n;
}

// Turns one plane line into tokens and returns the end of what it wrote. out needs room for 2n
// bytes, as a line of lone bytes at C0h or above doubles.
uint8_t* EncodeLine(const uint8_t* line, size_t n, uint64_t* same, uint64_t* stop, uint64_t* high,
                    uint8_t* out) {
  const size_t words = (n + 63) / 64;
  std::fill(same, same + words, 0);
  std::fill(high, high + words, 0);
  size_t j = 0;
#if defined(__SSE2__)
  const __m128i c0 = _mm_set1_epi8(char(0xC0));
  // The second load reads up to line[j + 16], hence 17. For n = 80 the last block starts at 48,
  // and the loop below does bytes 64 to 79.
  for (; j + 17 <= n; j += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + j));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + j + 1));
    const uint64_t eq = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
    // SSE2 compares bytes only as signed, so unsigned v >= C0h is tested as max(v, C0h) == v.
    const uint64_t hi = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(a, c0), a)));
    same[j / 64] |= eq << (j % 64);
    high[j / 64] |= hi << (j % 64);
  }
#endif
  for (; j < n; ++j) {
    // The last byte never counts as repeated, so no run leaves the line.
    same[j / 64] |= uint64_t(j + 1 < n && line[j] == line[j + 1]) << (j % 64);
    high[j / 64] |= uint64_t(line[j] >= 0xC0) << (j % 64);
  }
  for (size_t k = 0; k < words; ++k) stop[k] = same[k] | high[k];
  size_t i = 0;
  while (i < n) {
    const uint8_t v = line[i];
    if (Bit(same, i)) {
      // The first clear bit marks the run's last byte: equal bytes 5 to 7 set bits 5 and 6, Next
      // gives 7, the run is 3. A count holds at most 63, so 80 equal bytes become 63 and 17.
      const size_t run = std::min<size_t>(Next(same, n, i, false) - i + 1, 63);
      *out++ = uint8_t(0xC0 | run);
      *out++ = v;
      i += run;
    } else if (v >= 0xC0) {
      *out++ = 0xC1;
      *out++ = v;
      ++i;
    } else {
      // Neither mask has bit i set here, so end is past i and the loop advances.
      const size_t end = Next(stop, n, i, true);
      std::memcpy(out, line + i, end - i);
      out += end - i;
      i = end;
    }
  }
  return out;
}

void PackRow(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  int x = 0;
#if defined(__SSE2__)
  for (; x + 16 <= width; x += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    // These three steps reverse the 16 bytes, since movemask puts byte 0 in the lowest bit and PCX
    // wants the leftmost pixel highest.
    v = _mm_shuffle_epi32(v, 0x4E);
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const size_t byte = size_t(x) >> 3;
    const __m128i shifted[4] = {_mm_slli_epi16(v, 7), _mm_slli_epi16(v, 6), _mm_slli_epi16(v, 5),
                                _mm_slli_epi16(v, 4)};
    for (int p = 0; p < 4; ++p) {
      const unsigned m = unsigned(_mm_movemask_epi8(shifted[p]));
      lines[bpl * size_t(p) + byte] = uint8_t(m >> 8);
      lines[bpl * size_t(p) + byte + 1] = uint8_t(m);
    }
  }
#endif
  // This loop only sets bits, so the caller must clear lines before each row.
  for (; x < width; ++x)
    for (int p = 0; p < 4; ++p)
      if (src[x] >> p & 1) lines[bpl * size_t(p) + size_t(x) / 8] |= uint8_t(0x80 >> (x & 7));
}

}  // namespace

std::vector<uint8_t> BitMaskReferenceEncode(const uint8_t* indices, int width, int height,
                                            size_t stride, const std::array<uint8_t, 48>& palette) {
  pcx::Header h;
  h.manufacturer = 0x0A;
  h.version = 5;
  h.encoding = 1;
  h.bitsPerPixel = 1;
  h.planes = 4;
  h.xmin = 0;
  h.ymin = 0;
  h.xmax = uint16_t(width - 1);
  h.ymax = uint16_t(height - 1);
  h.hdpi = 640;
  h.vdpi = 480;
  h.palette = palette;
  size_t bpl = (size_t(width) + 7) / 8;
  bpl += bpl & 1;
  h.bytesPerLine = uint16_t(bpl);
  h.paletteInfo = 1;

  std::vector<uint8_t> out(pcx::kHeaderSize);
  pcx::WriteHeader(h, out.data());
  out.reserve(pcx::kHeaderSize + size_t(height) * bpl * 4 / 2);
  std::vector<uint8_t> lines(bpl * 4 + 16);
  const size_t words = (bpl + 63) / 64;
  std::vector<uint64_t> same(words), stop(words), high(words);
  size_t used = pcx::kHeaderSize;
  for (int y = 0; y < height; ++y) {
    std::fill(lines.begin(), lines.end(), uint8_t(0));
    PackRow(indices + size_t(y) * stride, width, bpl, lines.data());
    // Room for the worst case is made before o is taken, because resize may move the data.
    out.resize(used + bpl * 4 * 2);
    uint8_t* o = out.data() + used;
    for (int p = 0; p < 4; ++p)
      o = EncodeLine(lines.data() + bpl * size_t(p), bpl, same.data(), stop.data(), high.data(), o);
    used = size_t(o - out.data());
  }
  out.resize(used);
  return out;
}

}  // namespace bacsim::bench
