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

}  // namespace

void ChangedBands(const uint8_t* before, const uint8_t* now, int width, int height, size_t stride,
                  std::vector<FrameRect>* out) {
  FrameRect band;
  int band_right = 0;
  auto close = [&] {
    if (band.h == 0) return;
    band.w = band_right - band.x;
    out->push_back(band);
    band = {};
  };
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = before + size_t(y) * stride;
    const uint8_t* b = now + size_t(y) * stride;
    if (std::memcmp(a, b, size_t(width)) == 0) {
      close();
      continue;
    }
    int first, last;
    DifferingColumns(a, b, width, &first, &last);
    if (band.h == 0) {
      band = {first, y, 0, 1};
      band_right = last;
    } else {
      band.x = std::min(band.x, first);
      band_right = std::max(band_right, last);
      ++band.h;
    }
  }
  close();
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

template <int kScale>
[[gnu::target("ssse3")]] void ConvertRowSsse3Scaled(const uint8_t* src, int n,
                                                    const uint32_t colours[16], uint32_t* dst,
                                                    uint32_t* dst2) {
  const ByteTables tables(colours);
  const __m128i t0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[0]));
  const __m128i t1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[1]));
  const __m128i t2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[2]));
  const __m128i t3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[3]));
  const __m128i low4 = _mm_set1_epi8(0x0F);
  int i = 0;
  // The indices of the next 16 pixels are loaded before this step's stores: a load that
  // follows stores whose addresses match it modulo 4 KB waits for them, and the output
  // runs through every such offset as it moves four times as fast as the input.
  __m128i next = n >= 16 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)) : low4;
  for (; i + 16 <= n; i += 16) {
    const __m128i idx = _mm_and_si128(next, low4);
    if (i + 32 <= n) next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
    const __m128i b0 = _mm_shuffle_epi8(t0, idx), b1 = _mm_shuffle_epi8(t1, idx);
    const __m128i b2 = _mm_shuffle_epi8(t2, idx), b3 = _mm_shuffle_epi8(t3, idx);
    const __m128i lo01 = _mm_unpacklo_epi8(b0, b1), hi01 = _mm_unpackhi_epi8(b0, b1);
    const __m128i lo23 = _mm_unpacklo_epi8(b2, b3), hi23 = _mm_unpackhi_epi8(b2, b3);
    const __m128i p0 = _mm_unpacklo_epi16(lo01, lo23), p1 = _mm_unpackhi_epi16(lo01, lo23);
    const __m128i p2 = _mm_unpacklo_epi16(hi01, hi23), p3 = _mm_unpackhi_epi16(hi01, hi23);
    if constexpr (kScale == 1) {
      __m128i* o = reinterpret_cast<__m128i*>(dst + i);
      _mm_storeu_si128(o, p0);
      _mm_storeu_si128(o + 1, p1);
      _mm_storeu_si128(o + 2, p2);
      _mm_storeu_si128(o + 3, p3);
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
      put(0, p0);
      put(1, p1);
      put(2, p2);
      put(3, p3);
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

[[gnu::target("avx2")]] void ConvertRowAvx2(const uint8_t* src, int n, const uint32_t colours[16],
                                            int scale, uint32_t* dst, uint32_t* dst2) {
  const ByteTables tables(colours);
  __m256i t[4];
  for (int b = 0; b < 4; ++b)
    t[b] =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(tables.t[b])));
  const __m256i low4 = _mm256_set1_epi8(0x0F);
  int i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i idx =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)), low4);
    const __m256i b0 = _mm256_shuffle_epi8(t[0], idx), b1 = _mm256_shuffle_epi8(t[1], idx);
    const __m256i b2 = _mm256_shuffle_epi8(t[2], idx), b3 = _mm256_shuffle_epi8(t[3], idx);
    const __m256i lo01 = _mm256_unpacklo_epi8(b0, b1), hi01 = _mm256_unpackhi_epi8(b0, b1);
    const __m256i lo23 = _mm256_unpacklo_epi8(b2, b3), hi23 = _mm256_unpackhi_epi8(b2, b3);
    // Within each 128-bit lane, as in the 16-pixel path: lane 0 holds pixels 0-15,
    // lane 1 pixels 16-31.
    const __m256i p0 = _mm256_unpacklo_epi16(lo01, lo23), p1 = _mm256_unpackhi_epi16(lo01, lo23);
    const __m256i p2 = _mm256_unpacklo_epi16(hi01, hi23), p3 = _mm256_unpackhi_epi16(hi01, hi23);
    const __m256i px[4] = {
        _mm256_permute2x128_si256(p0, p1, 0x20), _mm256_permute2x128_si256(p2, p3, 0x20),
        _mm256_permute2x128_si256(p0, p1, 0x31), _mm256_permute2x128_si256(p2, p3, 0x31)};
    if (scale == 1) {
      __m256i* o = reinterpret_cast<__m256i*>(dst + i);
      for (int k = 0; k < 4; ++k) _mm256_storeu_si256(o + k, px[k]);
    } else {
      __m256i* o = reinterpret_cast<__m256i*>(dst + size_t(i) * 2);
      __m256i* o2 = reinterpret_cast<__m256i*>(dst2 + size_t(i) * 2);
      // Each pixel twice: the first four pixels doubled, then the last four.
      const __m256i first = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
      const __m256i second = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
      for (int k = 0; k < 4; ++k) {
        const __m256i a = _mm256_permutevar8x32_epi32(px[k], first);
        const __m256i c = _mm256_permutevar8x32_epi32(px[k], second);
        _mm256_storeu_si256(o + 2 * k, a);
        _mm256_storeu_si256(o + 2 * k + 1, c);
        _mm256_storeu_si256(o2 + 2 * k, a);
        _mm256_storeu_si256(o2 + 2 * k + 1, c);
      }
    }
  }
  if (i < n)
    ConvertRowSsse3(src + i, n - i, colours, scale, dst + size_t(i) * scale,
                    dst2 ? dst2 + size_t(i) * scale : nullptr);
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

ConvertPath BestConvertPath(int scale) {
  static const bool avx2 = ConvertPathRuns(ConvertPath::kAvx2);
  static const bool ssse3 = ConvertPathRuns(ConvertPath::kSsse3);
  // At scale 1 the 16-pixel path measured faster (51-53 µs a frame against 60 for the
  // 32-pixel one, whose lane crossings cost more than they save there); at scale 2 the
  // 32-pixel one is (109-112 against 116-121).
  if (avx2 && scale >= 2) return ConvertPath::kAvx2;
  if (ssse3) return ConvertPath::kSsse3;
  return avx2 ? ConvertPath::kAvx2 : ConvertPath::kScalar;
}

void ConvertRect(const uint8_t* indices, size_t stride, const FrameRect& r,
                 const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                 ConvertPath path) {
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
      if (path == ConvertPath::kAvx2)
        ConvertRowAvx2(src, r.w, colours, scale, dst, dst2);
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
}

}  // namespace bacsim::platform
