// Frame differences and the palette conversion of the present path. The conversion is
// a table look-up of 16 entries, which a byte shuffle does 16 or 32 pixels at a time:
// one shuffle per byte of the 32-bit colour, then the four byte vectors interleaved
// into pixels. The wider paths are compiled for their own instruction sets and chosen
// when the CPU has them.
#include "platform/frame_convert.h"

#include <algorithm>
#include <cstring>

#include "platform/simd.h"

#if BACSIM_X86_SIMD
#include <immintrin.h>
#endif

namespace bacsim::platform {

void CopyFrameBytes(uint8_t* dst, const uint8_t* src, size_t n) {
  constexpr size_t kPiece = 2048;
  size_t i = 0;
  for (; i + kPiece <= n; i += kPiece) std::memcpy(dst + i, src + i, kPiece);
  if (i < n) std::memcpy(dst + i, src + i, n - i);
}

namespace {

// First and one past the last column where two rows differ; first == last when none.
void DifferingColumns(const uint8_t* a, const uint8_t* b, int width, int* first, int* last) {
  int lo = 0;
  while (lo + 8 <= width) {
    uint64_t x, y;
    std::memcpy(&x, a + lo, 8);
    std::memcpy(&y, b + lo, 8);
    if (x != y) break;
    lo += 8;
  }
  while (lo < width && a[lo] == b[lo]) ++lo;
  if (lo == width) {
    *first = *last = width;
    return;
  }
  int hi = width;
  while (hi - 8 >= lo) {
    uint64_t x, y;
    std::memcpy(&x, a + hi - 8, 8);
    std::memcpy(&y, b + hi - 8, 8);
    if (x != y) break;
    hi -= 8;
  }
  while (a[hi - 1] == b[hi - 1]) --hi;
  *first = lo;
  *last = hi;
}

// Consecutive changed rows gathered into bands, each band's columns the union of its
// rows' columns.
struct BandList {
  std::vector<FrameRect>* out;
  FrameRect band{};
  int right = 0;
  // Row y changed in columns [first, last); first >= last: it did not change.
  void Row(int y, int first, int last) {
    if (first >= last) {
      Close();
    } else if (band.h == 0) {
      band = {first, y, 0, 1};
      right = last;
    } else {
      band.x = std::min(band.x, first);
      right = std::max(right, last);
      ++band.h;
    }
  }
  void Close() {
    if (band.h == 0) return;
    band.w = right - band.x;
    out->push_back(band);
    band = {};
  }
};

}  // namespace

void ChangedBands(const uint8_t* before, const uint8_t* now, int width, int height, size_t stride,
                  std::vector<FrameRect>* out) {
  BandList bands{out};
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = before + size_t(y) * stride;
    const uint8_t* b = now + size_t(y) * stride;
    int first = width, last = width;
    if (std::memcmp(a, b, size_t(width)) != 0) DifferingColumns(a, b, width, &first, &last);
    bands.Row(y, first, last);
  }
  bands.Close();
}

namespace {

// n pixels of one row, each written scale times across (scale 1 or 2 in the vector
// paths); the scalar path takes any scale.
void ConvertRowScalar(const uint8_t* src, int n, const uint32_t colours[16], int scale,
                      uint32_t* dst) {
  if (scale == 1) {
    for (int i = 0; i < n; ++i) dst[i] = colours[src[i] & 15];
    return;
  }
  for (int i = 0; i < n; ++i) std::fill_n(dst + size_t(i) * scale, scale, colours[src[i] & 15]);
}

#if BACSIM_X86_SIMD

// The colours split into four tables of 16 bytes, one per byte of a pixel.
struct ByteTables {
  uint8_t t[4][16];
  explicit ByteTables(const uint32_t colours[16]) {
    for (int i = 0; i < 16; ++i)
      for (int b = 0; b < 4; ++b) t[b][i] = uint8_t(colours[i] >> (8 * b));
  }
};

// 16 pixels' colours in order, four to a register.
[[gnu::target("ssse3")]] inline void Ssse3Pixels(const __m128i t[4], __m128i raw, __m128i p[4]) {
  const __m128i idx = _mm_and_si128(raw, _mm_set1_epi8(0x0F));
  const __m128i b0 = _mm_shuffle_epi8(t[0], idx), b1 = _mm_shuffle_epi8(t[1], idx);
  const __m128i b2 = _mm_shuffle_epi8(t[2], idx), b3 = _mm_shuffle_epi8(t[3], idx);
  const __m128i lo01 = _mm_unpacklo_epi8(b0, b1), hi01 = _mm_unpackhi_epi8(b0, b1);
  const __m128i lo23 = _mm_unpacklo_epi8(b2, b3), hi23 = _mm_unpackhi_epi8(b2, b3);
  p[0] = _mm_unpacklo_epi16(lo01, lo23);
  p[1] = _mm_unpackhi_epi16(lo01, lo23);
  p[2] = _mm_unpacklo_epi16(hi01, hi23);
  p[3] = _mm_unpackhi_epi16(hi01, hi23);
}

template <int kScale>
[[gnu::target("ssse3")]] void ConvertRowSsse3Scaled(const uint8_t* src, int n,
                                                    const uint32_t colours[16], uint32_t* dst,
                                                    uint32_t* dst2) {
  const ByteTables tables(colours);
  __m128i t[4];
  for (int b = 0; b < 4; ++b) t[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[b]));
  int i = 0;
  // The indices of the next 16 pixels are loaded before this step's stores: a load that
  // follows stores whose addresses match it modulo 4 KB waits for them, and the output
  // runs through every such offset as it moves four times as fast as the input.
  __m128i next = n >= 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)) : __m128i{};
  for (; i + 16 <= n; i += 16) {
    const __m128i raw = next;
    if (i + 32 <= n) next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
    __m128i p[4];
    Ssse3Pixels(t, raw, p);
    if constexpr (kScale == 1) {
      __m128i* o = reinterpret_cast<__m128i*>(dst + i);
      for (int k = 0; k < 4; ++k) _mm_storeu_si128(o + k, p[k]);
    } else {
      __m128i* o = reinterpret_cast<__m128i*>(dst + size_t(i) * 2);
      __m128i* o2 = reinterpret_cast<__m128i*>(dst2 + size_t(i) * 2);
      auto put = [&](int k, __m128i p) {
        const __m128i a = _mm_unpacklo_epi32(p, p), c = _mm_unpackhi_epi32(p, p);
        _mm_storeu_si128(o + 2 * k, a);
        _mm_storeu_si128(o + 2 * k + 1, c);
        _mm_storeu_si128(o2 + 2 * k, a);
        _mm_storeu_si128(o2 + 2 * k + 1, c);
      };
      for (int k = 0; k < 4; ++k) put(k, p[k]);
    }
  }
  if (i < n) {
    ConvertRowScalar(src + i, n - i, colours, kScale, dst + size_t(i) * kScale);
    if (kScale == 2) ConvertRowScalar(src + i, n - i, colours, 2, dst2 + size_t(i) * 2);
  }
}

void ConvertRowSsse3(const uint8_t* src, int n, const uint32_t colours[16], int scale,
                     uint32_t* dst, uint32_t* dst2) {
  if (scale == 1)
    ConvertRowSsse3Scaled<1>(src, n, colours, dst, dst2);
  else
    ConvertRowSsse3Scaled<2>(src, n, colours, dst, dst2);
}

// A piece of output: streamed past the cache when asked and aligned, else stored.
template <bool kStream>
[[gnu::target("avx2")]] inline void Put256(uint8_t* at, __m256i v) {
  if (kStream && (reinterpret_cast<uintptr_t>(at) & 31) == 0)
    _mm256_stream_si256(reinterpret_cast<__m256i*>(at), v);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), v);
}

template <bool kStream>
[[gnu::target("ssse3")]] inline void Put128(uint8_t* at, __m128i v) {
  if (kStream && (reinterpret_cast<uintptr_t>(at) & 15) == 0)
    _mm_stream_si128(reinterpret_cast<__m128i*>(at), v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
}

// 32 pixels' colours in order, eight to a register. The indices' 4-byte groups are first
// spread so that each 128-bit lane's unpacking yields whole runs of eight pixels: one
// lane crossing for 32 pixels instead of four.
[[gnu::target("avx2")]] inline void Avx2Pixels(const __m256i t[4], __m256i raw, __m256i px[4]) {
  const __m256i idx = _mm256_permutevar8x32_epi32(_mm256_and_si256(raw, _mm256_set1_epi8(0x0F)),
                                                  _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7));
  const __m256i b0 = _mm256_shuffle_epi8(t[0], idx), b1 = _mm256_shuffle_epi8(t[1], idx);
  const __m256i b2 = _mm256_shuffle_epi8(t[2], idx), b3 = _mm256_shuffle_epi8(t[3], idx);
  const __m256i lo01 = _mm256_unpacklo_epi8(b0, b1), hi01 = _mm256_unpackhi_epi8(b0, b1);
  const __m256i lo23 = _mm256_unpacklo_epi8(b2, b3), hi23 = _mm256_unpackhi_epi8(b2, b3);
  px[0] = _mm256_unpacklo_epi16(lo01, lo23);
  px[1] = _mm256_unpackhi_epi16(lo01, lo23);
  px[2] = _mm256_unpacklo_epi16(hi01, hi23);
  px[3] = _mm256_unpackhi_epi16(hi01, hi23);
}

template <bool kStream>
[[gnu::target("avx2")]] void ConvertRowAvx2(const uint8_t* src, int n, const uint32_t colours[16],
                                            int scale, uint32_t* dst, uint32_t* dst2) {
  const ByteTables tables(colours);
  __m256i t[4];
  for (int b = 0; b < 4; ++b)
    t[b] =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[b])));
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    __m256i px[4];
    Avx2Pixels(t, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), px);
    if (scale == 1) {
      auto* o = reinterpret_cast<uint8_t*>(dst + i);
      for (int k = 0; k < 4; ++k) Put256<kStream>(o + 32 * k, px[k]);
    } else {
      auto* o = reinterpret_cast<uint8_t*>(dst + size_t(i) * 2);
      auto* o2 = reinterpret_cast<uint8_t*>(dst2 + size_t(i) * 2);
      // Each pixel twice: the first four pixels doubled, then the last four.
      const __m256i first = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
      const __m256i second = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
      for (int k = 0; k < 4; ++k) {
        const __m256i a = _mm256_permutevar8x32_epi32(px[k], first);
        const __m256i c = _mm256_permutevar8x32_epi32(px[k], second);
        Put256<kStream>(o + 64 * k, a);
        Put256<kStream>(o + 64 * k + 32, c);
        Put256<kStream>(o2 + 64 * k, a);
        Put256<kStream>(o2 + 64 * k + 32, c);
      }
    }
  }
  if (i < n)
    ConvertRowSsse3(src + i, n - i, colours, scale, dst + size_t(i) * scale,
                    dst2 ? dst2 + size_t(i) * scale : nullptr);
}

// The fused comparison and conversion. Each output row is written in 64-byte pieces
// (a cache line where the row is aligned), and only the pieces whose pixels changed:
// after a screen change a third or more of the changed rows' pixels are the same as
// before, and at scale 2 the writes to the window's memory are most of the work.

// Rows of within at least 32 pixels wide, 32 pixels a step; a row's last step overlaps
// the one before it when the width is not a multiple of 32 (the overlap, already
// brought up to date, then compares equal).
template <int kScale, bool kStream>
[[gnu::target("avx2")]] void ChangesAvx2(uint8_t* shown, const uint8_t* now, size_t stride,
                                         const FrameRect& r, const uint32_t colours[16],
                                         uint8_t* out, size_t pitch, BandList* bands) {
  const ByteTables tables(colours);
  __m256i t[4];
  for (int b = 0; b < 4; ++b)
    t[b] =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[b])));
  const __m256i first_half = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256i second_half = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  for (int y = r.y; y < r.y + r.h; ++y) {
    uint8_t* a = shown + size_t(y) * stride + size_t(r.x);
    const uint8_t* c = now + size_t(y) * stride + size_t(r.x);
    uint8_t* o = out + size_t(y) * kScale * pitch + size_t(r.x) * kScale * 4;
    int first = r.w, last = 0;
    for (int s = 0, steps = (r.w + 31) / 32; s < steps; ++s) {
      const int x = std::min(32 * s, r.w - 32);
      const __m256i was = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x));
      const __m256i is = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c + x));
      const uint32_t differ = ~uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(was, is)));
      if (differ == 0) continue;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(a + x), is);
      first = std::min(first, x + __builtin_ctz(differ));
      last = std::max(last, x + 32 - __builtin_clz(differ));
      __m256i px[4];
      Avx2Pixels(t, is, px);
      uint8_t* row = o + size_t(x) * kScale * 4;
      if constexpr (kScale == 1) {
        // 16 pixels to a piece.
        for (int k = 0; k < 2; ++k) {
          if (((differ >> (16 * k)) & 0xFFFF) == 0) continue;
          Put256<kStream>(row + 64 * k, px[2 * k]);
          Put256<kStream>(row + 64 * k + 32, px[2 * k + 1]);
        }
      } else {
        // Eight pixels, doubled, to a piece of each of the two output rows.
        for (int k = 0; k < 4; ++k) {
          if (((differ >> (8 * k)) & 0xFF) == 0) continue;
          const __m256i lo = _mm256_permutevar8x32_epi32(px[k], first_half);
          const __m256i hi = _mm256_permutevar8x32_epi32(px[k], second_half);
          Put256<kStream>(row + 64 * k, lo);
          Put256<kStream>(row + 64 * k + 32, hi);
          Put256<kStream>(row + pitch + 64 * k, lo);
          Put256<kStream>(row + pitch + 64 * k + 32, hi);
        }
      }
    }
    bands->Row(y, r.x + first, r.x + last);
  }
  if (kStream) _mm_sfence();
}

// The same 16 pixels a step, for CPUs without AVX2; a piece is the whole step at scale 1
// and half of it at scale 2.
template <int kScale, bool kStream>
[[gnu::target("ssse3")]] void ChangesSsse3(uint8_t* shown, const uint8_t* now, size_t stride,
                                           const FrameRect& r, const uint32_t colours[16],
                                           uint8_t* out, size_t pitch, BandList* bands) {
  const ByteTables tables(colours);
  __m128i t[4];
  for (int b = 0; b < 4; ++b) t[b] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[b]));
  for (int y = r.y; y < r.y + r.h; ++y) {
    uint8_t* a = shown + size_t(y) * stride + size_t(r.x);
    const uint8_t* c = now + size_t(y) * stride + size_t(r.x);
    uint8_t* o = out + size_t(y) * kScale * pitch + size_t(r.x) * kScale * 4;
    int first = r.w, last = 0;
    for (int s = 0, steps = (r.w + 15) / 16; s < steps; ++s) {
      const int x = std::min(16 * s, r.w - 16);
      const __m128i was = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
      const __m128i is = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
      const uint32_t differ = ~uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(was, is))) & 0xFFFF;
      if (differ == 0) continue;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(a + x), is);
      first = std::min(first, x + __builtin_ctz(differ));
      last = std::max(last, x + 32 - __builtin_clz(differ));
      __m128i p[4];
      Ssse3Pixels(t, is, p);
      uint8_t* row = o + size_t(x) * kScale * 4;
      if constexpr (kScale == 1) {
        for (int k = 0; k < 4; ++k) Put128<kStream>(row + 16 * k, p[k]);
      } else {
        for (int k = 0; k < 4; ++k) {
          if (((differ >> (4 * k)) & 0xF) == 0 && ((differ >> (4 * (k ^ 1))) & 0xF) == 0) continue;
          const __m128i lo = _mm_unpacklo_epi32(p[k], p[k]), hi = _mm_unpackhi_epi32(p[k], p[k]);
          Put128<kStream>(row + 32 * k, lo);
          Put128<kStream>(row + 32 * k + 16, hi);
          Put128<kStream>(row + pitch + 32 * k, lo);
          Put128<kStream>(row + pitch + 32 * k + 16, hi);
        }
      }
    }
    bands->Row(y, r.x + first, r.x + last);
  }
  if (kStream) _mm_sfence();
}

#endif

}  // namespace

bool ConvertPathRuns(ConvertPath path) {
  switch (path) {
    case ConvertPath::kScalar:
      return true;
#if BACSIM_X86_SIMD
    case ConvertPath::kSsse3:
      return __builtin_cpu_supports("ssse3");
    case ConvertPath::kAvx2:
      return __builtin_cpu_supports("avx2");
#endif
    default:
      return false;
  }
}

ConvertPath BestConvertPath() {
  static const bool avx2 = ConvertPathRuns(ConvertPath::kAvx2);
  static const bool ssse3 = ConvertPathRuns(ConvertPath::kSsse3);
  // The 32-pixel path at every scale: with one lane crossing a step it converts a whole
  // frame as fast as the 16-pixel one or faster, and in the fused pass it compares and
  // converts a screen change in half the time (61 µs against 135 at scale 1, 149 against
  // 243 at scale 2, menu to help, caches warm).
  if (avx2) return ConvertPath::kAvx2;
  return ssse3 ? ConvertPath::kSsse3 : ConvertPath::kScalar;
}

void ConvertRect(const uint8_t* indices, size_t stride, const FrameRect& r,
                 const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                 ConvertPath path, bool stream) {
  if (r.w <= 0 || r.h <= 0 || scale <= 0) return;
  if (!ConvertPathRuns(path)) path = ConvertPath::kScalar;
  const size_t row_bytes = size_t(r.w) * size_t(scale) * 4;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint8_t* src = indices + size_t(y) * stride + size_t(r.x);
    uint8_t* row = out + size_t(y) * size_t(scale) * pitch + size_t(r.x) * size_t(scale) * 4;
    auto* dst = reinterpret_cast<uint32_t*>(row);
    int copies_from = 1;  // the output rows of this picture row still to fill by copying
    bool converted = false;
#if BACSIM_X86_SIMD
    if (path != ConvertPath::kScalar && scale <= 2) {
      auto* dst2 = scale == 2 ? reinterpret_cast<uint32_t*>(row + pitch) : nullptr;
      if (path == ConvertPath::kAvx2 && stream)
        ConvertRowAvx2<true>(src, r.w, colours, scale, dst, dst2);
      else if (path == ConvertPath::kAvx2)
        ConvertRowAvx2<false>(src, r.w, colours, scale, dst, dst2);
      else
        ConvertRowSsse3(src, r.w, colours, scale, dst, dst2);
      copies_from = scale;
      converted = true;
    }
#endif
    if (!converted) ConvertRowScalar(src, r.w, colours, scale, dst);
    for (int k = copies_from; k < scale; ++k)
      CopyFrameBytes(row + size_t(k) * pitch, row, row_bytes);
  }
#if BACSIM_X86_SIMD
  if (stream && path == ConvertPath::kAvx2) _mm_sfence();
#endif
}

void ConvertChanges(uint8_t* shown, const uint8_t* now, size_t stride, const FrameRect& within,
                    const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                    ConvertPath path, bool stream, std::vector<FrameRect>* bands) {
  if (within.w <= 0 || within.h <= 0 || scale <= 0) return;
  if (!ConvertPathRuns(path)) path = ConvertPath::kScalar;
  BandList list{bands};
#if BACSIM_X86_SIMD
  if (path == ConvertPath::kAvx2 && scale <= 2 && within.w >= 32) {
    auto run = scale == 1 ? (stream ? ChangesAvx2<1, true> : ChangesAvx2<1, false>)
                          : (stream ? ChangesAvx2<2, true> : ChangesAvx2<2, false>);
    run(shown, now, stride, within, colours, out, pitch, &list);
    list.Close();
    return;
  }
  if (path != ConvertPath::kScalar && scale <= 2 && within.w >= 16) {
    auto run = scale == 1 ? (stream ? ChangesSsse3<1, true> : ChangesSsse3<1, false>)
                          : (stream ? ChangesSsse3<2, true> : ChangesSsse3<2, false>);
    run(shown, now, stride, within, colours, out, pitch, &list);
    list.Close();
    return;
  }
#endif
  // Any scale, and rectangles too narrow for a vector step: each row's changed columns
  // from the first to the last that differ.
  for (int y = within.y; y < within.y + within.h; ++y) {
    uint8_t* a = shown + size_t(y) * stride + size_t(within.x);
    const uint8_t* c = now + size_t(y) * stride + size_t(within.x);
    int first = within.w, last = within.w;
    if (std::memcmp(a, c, size_t(within.w)) != 0) DifferingColumns(a, c, within.w, &first, &last);
    if (first < last) {
      std::memcpy(a + first, c + first, size_t(last - first));
      ConvertRect(shown, stride, {within.x + first, y, last - first, 1}, colours, scale, out, pitch,
                  path);
    }
    list.Row(y, within.x + first, within.x + last);
  }
  list.Close();
}

}  // namespace bacsim::platform
