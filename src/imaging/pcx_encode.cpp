// PCX run-length encoder for 1-bit planar pictures: the library's pictures and the
// saved screens are written through it.
#include "imaging/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/simd.h"

#if BACSIM_X86_SIMD
#include <immintrin.h>
#elif BACSIM_SSE2
#include <emmintrin.h>
#endif

namespace bacsim::pcx {
namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101ull;
#if BACSIM_X86_SIMD
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");
#endif

// The run-length pass works a whole row of plane lines at a time from bit masks, so that
// no token waits on the one before: a byte equal to the next is found for 64 bytes at a
// time with vector compares, the runs and the bytes that must be escaped become the
// start and end places of the two-byte tokens, and everything between two such tokens
// is a stretch of literals, copied as a block.
constexpr size_t kWordBytes = 64;

// Row bytes read past the last plane line (the mask loads and the literal copies) and
// output bytes written past the end a row returns.
constexpr size_t kRowSlack = kWordBytes + 32;
constexpr size_t kOutSlack = 32;

// Bit j of same[k]: byte 64k + j equals the one after it; of high[k]: it is C0h or more.
void RowMasks(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
  for (size_t k = 0; k < words; ++k) {
    const uint8_t* p = row + k * kWordBytes;
    uint64_t s = 0, h = 0;
#if BACSIM_SSE2
    for (int q = 0; q < 4; ++q) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q + 1));
      const uint64_t eq = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
      // Both top bits: bit 7 as it is, bit 6 moved up by adding the byte to itself.
      const uint64_t top = unsigned(_mm_movemask_epi8(a) & _mm_movemask_epi8(_mm_add_epi8(a, a)));
      s |= eq << (16 * q);
      h |= top << (16 * q);
    }
#else
    for (size_t j = 0; j < kWordBytes; ++j) {
      s |= uint64_t(p[j] == p[j + 1]) << j;
      h |= uint64_t(p[j] >= 0xC0) << j;
    }
#endif
    same[k] = s;
    high[k] = h;
  }
}

#if BACSIM_X86_SIMD
[[gnu::target("avx2"), gnu::always_inline]] inline void RowMasksAvx2(const uint8_t* row,
                                                                     size_t words, uint64_t* same,
                                                                     uint64_t* high) {
  for (size_t k = 0; k < words; ++k) {
    const uint8_t* p = row + k * kWordBytes;
    uint64_t s = 0, h = 0;
    for (int q = 0; q < 2; ++q) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * q));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * q + 1));
      const uint64_t eq = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
      const uint64_t top =
          uint32_t(_mm256_movemask_epi8(a) & _mm256_movemask_epi8(_mm256_add_epi8(a, a)));
      s |= eq << (32 * q);
      h |= top << (32 * q);
    }
    same[k] = s;
    high[k] = h;
  }
}
#endif

// Appends base + the place of each set bit of bits to at, lowest first; returns the new
// end. Up to eight places past the end may be written, so at needs room for them.
[[gnu::always_inline]] inline uint32_t* SetBits(uint64_t bits, uint32_t base, uint32_t* at) {
  const int count = std::popcount(bits);
  // A screen's words mostly hold a few tokens: four places whatever the count, then four
  // more, and only then a loop on the count, whose end would be mispredicted.
  auto put = [&](int i) {
    at[i] = base + unsigned(std::countr_zero(bits));
    bits &= bits - 1;
  };
  for (int i = 0; i < 4; ++i) put(i);
  if (count > 4) {
    for (int i = 4; i < 8; ++i) put(i);
    for (int i = 8; i < count; ++i) put(i);
  }
  return at + count;
}

// The masks of a picture's rows that do not depend on the pixels: a run ends at the end
// of each plane line whatever follows, and bits past the row's last byte count for
// nothing.
struct RowShape {
  size_t bytes = 0, words = 0;
  std::vector<uint64_t> line_end, valid;

  RowShape(size_t bpl, int planes) : bytes(bpl * size_t(planes)) {
    words = (bytes + kWordBytes - 1) / kWordBytes;
    line_end.assign(words, 0);
    valid.assign(words, ~uint64_t(0));
    for (int p = 1; p <= planes; ++p) {
      const size_t last = bpl * size_t(p) - 1;
      line_end[last / kWordBytes] |= uint64_t(1) << (last % kWordBytes);
    }
    if (bytes % kWordBytes) valid[words - 1] = (uint64_t(1) << (bytes % kWordBytes)) - 1;
  }
};

// Scratch of one row's token places, kept for the whole picture.
struct RowTokens {
  std::vector<uint64_t> same, high;
  std::vector<uint32_t> starts, ends;  // first and last byte of each two-byte token's bytes

  explicit RowTokens(const RowShape& shape)
      : same(shape.words), high(shape.words), starts(shape.bytes + 8), ends(shape.bytes + 8) {}
};

// A run of length bytes of v (more than 63) as runs of 63 and what is left over, which
// is a literal when it is one byte below C0h.
uint8_t* PutLongRun(uint8_t* out, unsigned v, size_t length) {
  for (; length > 63; length -= 63) {
    out[0] = 0xC0 | 63;
    out[1] = uint8_t(v);
    out += 2;
  }
  if (length == 1 && v < 0xC0) {
    *out++ = uint8_t(v);
  } else {
    out[0] = uint8_t(0xC0 | length);
    out[1] = uint8_t(v);
    out += 2;
  }
  return out;
}

// Lists the tokens of a row from its masks: the first byte of each in t.starts and one
// past its last in t.ends; returns how many. Runs stop at the end of each plane line,
// as most readers expect. With lone_apart, the tokens are the runs of two or more bytes
// and every run of one is left to the bytes between them; without, the tokens are every
// run but a lone byte below C0h, which goes out as it is (a lone byte of C0h or above
// is a run of one).
// Sets *any_apart when any byte is left out of the tokens.
template <bool lone_apart>
[[gnu::always_inline]] inline size_t ListTokens(const RowShape& shape, RowTokens& t,
                                                bool* any_apart) {
  uint32_t* s_end = t.starts.data();
  uint32_t* e_end = t.ends.data();
  uint64_t after_end = 1;  // the bit before the row's first byte "ends a run"
  uint64_t any = 0;
  for (size_t k = 0; k < shape.words; ++k) {
    const uint64_t end = (~t.same[k] | shape.line_end[k]) & shape.valid[k];
    const uint64_t start = ((end << 1) | after_end) & shape.valid[k];
    after_end = end >> 63;
    const uint64_t apart = lone_apart ? start & end : start & end & ~t.high[k];
    any |= apart;
    const auto base = uint32_t(k * kWordBytes);
    s_end = SetBits(start & ~apart, base, s_end);
    e_end = SetBits(end & ~apart, base + 1, e_end);
  }
  *any_apart = any != 0;
  return size_t(s_end - t.starts.data());
}

// Both bytes of a run token in one store.
[[gnu::always_inline]] inline uint8_t* PutRun(uint8_t* out, unsigned v, size_t length) {
  if (length > 63) [[unlikely]]
    return PutLongRun(out, v, length);
  if constexpr (std::endian::native == std::endian::little) {
    const uint16_t pair = uint16_t(0xC0u | unsigned(length) | v << 8);
    std::memcpy(out, &pair, 2);
  } else {
    out[0] = uint8_t(0xC0u | unsigned(length));
    out[1] = uint8_t(v);
  }
  return out + 2;
}

// Writes a row of plane lines in run-length form at out and returns the end. row must be
// readable kRowSlack bytes past its end, and out writable kOutSlack bytes past the worst
// case (every byte escaped).
[[gnu::always_inline]] inline uint8_t* EncodeRow(const uint8_t* row, const RowShape& shape,
                                                 RowTokens& t, uint8_t* out) {
  bool any_literal;
  const size_t tokens = ListTokens<false>(shape, t, &any_literal);
  const uint32_t* starts = t.starts.data();
  const uint32_t* ends = t.ends.data();
  if (!any_literal) {
    // Tokens only, one after the other (a picture of dithered areas, or blank rows).
    for (size_t i = 0; i < tokens; ++i) out = PutRun(out, row[starts[i]], ends[i] - starts[i]);
    return out;
  }
  size_t next = 0;  // the first byte not yet written
  auto literals = [&](size_t to) {
    // 16 bytes whatever the length: most stretches are short, and a branch on their
    // length would be mispredicted (32 measured slower: more stores in flight).
    size_t n = to - next;
    std::memcpy(out, row + next, 16);
    if (n > 16) [[unlikely]]
      std::memcpy(out + 16, row + next + 16, n - 16);
    out += n;
  };
  for (size_t i = 0; i < tokens; ++i) {
    const size_t s = starts[i], after = ends[i];
    literals(s);
    out = PutRun(out, row[s], after - s);
    next = after;
  }
  literals(shape.bytes);
  return out;
}

uint8_t* MaskAndEncodeRow(const uint8_t* row, const RowShape& shape, RowTokens& t, uint8_t* out) {
  RowMasks(row, shape.words, t.same.data(), t.high.data());
  return EncodeRow(row, shape, t, out);
}

#if BACSIM_X86_SIMD
// kLoneBytes[m]: where 8 lone bytes go when those of C0h or more are bits of m: each as
// it is, or after a C1h (lane 8 of the shuffle's source).
constexpr std::array<std::array<uint8_t, 16>, 256> MakeLoneBytes() {
  std::array<std::array<uint8_t, 16>, 256> t{};
  for (int m = 0; m < 256; ++m) {
    int at = 0;
    for (int i = 0; i < 8; ++i) {
      if (m >> i & 1) t[size_t(m)][size_t(at++)] = 8;
      t[size_t(m)][size_t(at++)] = uint8_t(i);
    }
  }
  return t;
}
alignas(16) constexpr std::array<std::array<uint8_t, 16>, 256> kLoneBytes = MakeLoneBytes();

// Eight bytes from p go out through a shuffle, the first take of them (at most 8) as
// lone bytes: each as it is or, when C0h or more, after a C1h. Returns the new end.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline uint8_t* PutEightLone(
    const uint8_t* p, unsigned take, uint8_t* out) {
  const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  const unsigned high =
      _bzhi_u32(unsigned(_mm_movemask_epi8(_mm_and_si128(x, _mm_add_epi8(x, x)))), take);
  const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kLoneBytes[high].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_shuffle_epi8(_mm_unpacklo_epi64(x, _mm_set1_epi8(char(0xC1))), order));
  return out + take + unsigned(std::popcount(high));
}

// Writes n lone bytes from p eight at a time, the last eight whatever n, even none: the
// stretches between longer runs are mostly short.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline uint8_t* PutLoneBytes(
    const uint8_t* p, size_t n, uint8_t* out) {
  for (; n > 8; n -= 8, p += 8) out = PutEightLone(p, 8, out);
  return PutEightLone(p, unsigned(n), out);
}

// The same with the masks 32 bytes a compare, the bit counts and scans in one
// instruction each (the baseline x86-64 has no popcnt: a library call per word), and
// the runs of one between two longer runs written by PutLoneBytes, so that a lone byte
// of C0h or more costs no token of its own.
const bool kHaveAvx2Bmi = kHaveAvx2 && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
[[gnu::target("avx2,bmi,bmi2,popcnt")]] uint8_t* MaskAndEncodeRowAvx2(const uint8_t* row,
                                                                      const RowShape& shape,
                                                                      RowTokens& t, uint8_t* out) {
  RowMasksAvx2(row, shape.words, t.same.data(), t.high.data());
  bool any_lone;
  const size_t tokens = ListTokens<true>(shape, t, &any_lone);
  const uint32_t* starts = t.starts.data();
  const uint32_t* ends = t.ends.data();
  if (!any_lone) {
    // Runs only, one after the other (a picture of dithered areas, or blank rows): no
    // stretches between them to write.
    for (size_t i = 0; i < tokens; ++i) out = PutRun(out, row[starts[i]], ends[i] - starts[i]);
    return out;
  }
  size_t next = 0;  // the first byte not yet written
  for (size_t i = 0; i < tokens; ++i) {
    const size_t s = starts[i], after = ends[i];
    out = PutLoneBytes(row + next, s - next, out);
    out = PutRun(out, row[s], after - s);
    next = after;
  }
  out = PutLoneBytes(row + next, shape.bytes - next, out);
  return out;
}
#endif

#if BACSIM_X86_SIMD
// PackRow's step 32 pixels at a time. Each 8 pixels reversed in place puts the leftmost
// on the top bit of its byte of the mask, so the mask is the four plane bytes in order.
// Returns the pixels done.
[[gnu::target("avx2")]] int PackRowAvx2(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  const __m256i reverse8 = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                            6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    v = _mm256_shuffle_epi8(v, reverse8);
    const size_t byte = size_t(x) >> 3;
    const uint32_t m0 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(v, 7)));
    const uint32_t m1 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(v, 6)));
    const uint32_t m2 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(v, 5)));
    const uint32_t m3 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(v, 4)));
    std::memcpy(lines + byte, &m0, 4);
    std::memcpy(lines + bpl + byte, &m1, 4);
    std::memcpy(lines + 2 * bpl + byte, &m2, 4);
    std::memcpy(lines + 3 * bpl + byte, &m3, 4);
  }
  return x;
}
#endif

// One row of 8 pixels per plane byte: bit p of each index into plane p, leftmost pixel
// in the top bit. Only the bytes the row covers are written.
void PackRow(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  int x = 0;
#if BACSIM_X86_SIMD
  if (kHaveAvx2) x = PackRowAvx2(src, width, bpl, lines);
#endif
#if BACSIM_SSE2
  // 16 pixels at a time: reversed, the leftmost pixel's byte is the top bit of the byte
  // mask, so each plane is one shift and one movemask.
  for (; x + 16 <= width; x += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    v = _mm_shuffle_epi32(v, 0x4E);
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const size_t byte = size_t(x) >> 3;
    // The mask's high byte holds the left eight pixels: stored big-end first.
    auto put = [&](int p, __m128i shifted) {
      const unsigned m = unsigned(_mm_movemask_epi8(shifted));
      const uint8_t two[2] = {uint8_t(m >> 8), uint8_t(m)};
      std::memcpy(lines + bpl * size_t(p) + byte, two, 2);
    };
    put(0, _mm_slli_epi16(v, 7));
    put(1, _mm_slli_epi16(v, 6));
    put(2, _mm_slli_epi16(v, 5));
    put(3, _mm_slli_epi16(v, 4));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels at a time: bit p of each index lands on its own bit of the product's
    // top byte (no two partial products meet, so nothing carries), leftmost pixel first.
    for (; x + 8 <= width; x += 8) {
      uint64_t eight;
      std::memcpy(&eight, src + x, 8);
      const size_t byte = size_t(x) >> 3;
      for (int p = 0; p < 4; ++p)
        lines[bpl * size_t(p) + byte] =
            uint8_t((((eight >> p) & kEveryByte) * 0x8040201008040201ull) >> 56);
    }
  }
  for (; x < width; ++x) {
    const uint8_t c = src[x];
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    const size_t byte = size_t(x) >> 3;
    for (int p = 0; p < 4; ++p)
      if (c & (1 << p)) lines[bpl * size_t(p) + byte] |= bit;
  }
}

}  // namespace

std::vector<uint8_t> Encode(const uint8_t* indices, int width, int height, size_t stride,
                            const std::array<uint8_t, 48>& palette, int xmin, int ymin) {
  Header h;
  h.manufacturer = 0x0A;
  h.version = 5;
  h.encoding = 1;
  h.bitsPerPixel = 1;
  h.planes = 4;
  h.xmin = uint16_t(xmin);
  h.ymin = uint16_t(ymin);
  h.xmax = uint16_t(xmin + width - 1);
  h.ymax = uint16_t(ymin + height - 1);
  h.hdpi = 640;
  h.vdpi = 480;
  h.palette = palette;
  size_t bpl = (size_t(width) + 7) / 8;
  bpl += bpl & 1;
  h.bytesPerLine = uint16_t(bpl);
  h.paletteInfo = 1;

  // The worst a row can take: every plane byte escaped, and the bytes the row encoder
  // may write past its end. The buffer grows as it fills, so a picture that packs well
  // never touches the worst case's memory.
  const RowShape shape(bpl, 4);
  RowTokens tokens(shape);
  const size_t row_worst = shape.bytes * 2 + kOutSlack;
  std::vector<uint8_t> out(kHeaderSize);
  WriteHeader(h, out.data());
  out.reserve(kHeaderSize + size_t(height) * shape.bytes / 2);
  std::vector<uint8_t> lines(shape.words * kWordBytes + kRowSlack);
  const size_t whole = size_t(width) / 8;  // plane bytes that PackRow fills entirely
  size_t used = kHeaderSize;
  for (int y = 0; y < height; ++y) {
    for (int p = 0; p < 4; ++p)
      std::fill(lines.begin() + ptrdiff_t(bpl * p + whole),
                lines.begin() + ptrdiff_t(bpl * (p + 1)), uint8_t(0));
    PackRow(indices + size_t(y) * stride, width, bpl, lines.data());
    // Grown 16 rows' worst at a time: a resize a row cost more than its zero-fill.
    if (out.size() < used + row_worst) out.resize(used + row_worst * 16);
    uint8_t* o = out.data() + used;
#if BACSIM_X86_SIMD
    if (kHaveAvx2Bmi)
      o = MaskAndEncodeRowAvx2(lines.data(), shape, tokens, o);
    else
#endif
      o = MaskAndEncodeRow(lines.data(), shape, tokens, o);
    used = size_t(o - out.data());
  }
  out.resize(used);
  return out;
}

}  // namespace bacsim::pcx
