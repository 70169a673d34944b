// The run-length encoder's inner loops with vectors: the masks a vector compare for
// each vector of bytes, and a row's indices into plane bits by one mask a plane.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/encode_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/vector_ops-inl.h"

#include <bit>
#include <cstring>

#include "imaging/codec_kernels.h"
#include "imaging/encode_row.h"

HWY_BEFORE_NAMESPACE();
namespace bacsim::pcx::kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using bacsim::vec::HWY_NAMESPACE::MaskBits;
using bacsim::vec::HWY_NAMESPACE::Shuffle;

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR

void RowMasksVector(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
  RowMasksPlain(row, words, same, high);
}
int PackRowVector(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  return PackRowPlain(src, width, bpl, lines);
}
uint8_t* EncodePixelRowVector(const uint8_t* pixels, int width, uint8_t* lines,
                              const RowShape& shape, RowTokens& t, uint8_t* out) {
  return EncodePixelRowPlain(pixels, width, lines, shape, t, out);
}

#else

using D = hn::ScalableTag<uint8_t>;
constexpr size_t N = hn::MaxLanes(D());

HWY_INLINE void Masks(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
  const D d;
  const auto c0 = hn::Set(d, 0xC0);
  for (size_t k = 0; k < words; ++k) {
    const uint8_t* p = row + k * 64;
    uint64_t s = 0, h = 0;
    for (size_t i = 0; i < 64; i += N) {
      const auto a = hn::LoadU(d, p + i);
      s |= MaskBits(d, hn::Eq(a, hn::LoadU(d, p + i + 1))) << i;
      h |= MaskBits(d, hn::Eq(hn::Max(a, c0), a)) << i;
    }
    same[k] = s;
    high[k] = h;
  }
}

// kLoneOrder.order[m]: where 8 lone bytes go when those of C0h or more are the bits of
// m: each as it is, or after a C1h (lane 8 of the shuffle's source).
struct LoneOrder {
  alignas(16) uint8_t order[256][16] = {};
  constexpr LoneOrder() {
    for (int m = 0; m < 256; ++m) {
      int at = 0;
      for (int i = 0; i < 8; ++i) {
        if (m >> i & 1) order[m][at++] = 8;
        order[m][at++] = uint8_t(i);
      }
    }
  }
};
constexpr LoneOrder kLoneOrder{};

// Eight bytes from p go out through one shuffle, the first take of them (at most 8) as
// lone bytes. Returns the new end; writes 16 bytes whatever it keeps.
HWY_INLINE uint8_t* PutEightLone(const uint8_t* p, unsigned take, uint8_t* out) {
  const hn::Full128<uint8_t> d;
  const hn::Full64<uint8_t> d8;
  const auto x = hn::Combine(d, hn::Set(d8, 0xC1), hn::LoadU(d8, p));
  const auto c0 = hn::Set(d, 0xC0);
  const unsigned high = unsigned(MaskBits(d, hn::Eq(hn::Max(x, c0), x))) & ((1u << take) - 1);
  hn::StoreU(Shuffle(x, hn::Load(d, kLoneOrder.order[high])), d, out);
  return out + take + unsigned(std::popcount(high));
}

// n lone bytes from p eight at a time, the last eight whatever n, even none: the
// stretches between longer runs are mostly short.
HWY_INLINE uint8_t* PutLoneBytes(const uint8_t* p, size_t n, uint8_t* out) {
  for (; n > 8; n -= 8, p += 8) out = PutEightLone(p, 8, out);
  return PutEightLone(p, unsigned(n), out);
}

// Each 8 pixels reversed in place: a mask's bits go lowest lane first, and the leftmost
// pixel belongs in the top bit of its plane byte. Then each plane is one mask of its bit.
HWY_INLINE int Pack(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  const D d;
  HWY_ALIGN static constexpr uint8_t kReverse8[16] = {7,  6,  5,  4,  3,  2,  1, 0,
                                                      15, 14, 13, 12, 11, 10, 9, 8};
  const auto reverse = hn::LoadDup128(d, kReverse8);
  int x = 0;
  for (; x + int(N) <= width; x += int(N)) {
    const auto v = Shuffle(hn::LoadU(d, src + x), reverse);
    uint8_t* at = lines + size_t(x) / 8;
    for (int p = 0; p < 4; ++p) {
      const uint64_t bits = MaskBits(d, hn::TestBit(v, hn::Set(d, uint8_t(1 << p))));
      std::memcpy(at + bpl * size_t(p), &bits, N / 8);  // little-endian: lowest lanes first
    }
  }
  return x < width ? x + PackRowPlain(src + x, width - x, bpl, lines + size_t(x) / 8) : x;
}

// The kernels one by one, for their tests.
void RowMasksVector(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
  Masks(row, words, same, high);
}
int PackRowVector(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  return Pack(src, width, bpl, lines);
}

uint8_t* EncodePixelRowVector(const uint8_t* pixels, int width, uint8_t* lines,
                              const RowShape& shape, RowTokens& t, uint8_t* out) {
  PackTail(pixels, Pack(pixels, width, shape.bpl, lines), width, shape.bpl, lines);
  Masks(lines, shape.words, t.same.data(), t.high.data());
  return EncodeRow<true>(lines, shape, t, out, PutLoneBytes);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace bacsim::pcx::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace bacsim::pcx::kernels {

HWY_EXPORT(RowMasksVector);
HWY_EXPORT(PackRowVector);
HWY_EXPORT(EncodePixelRowVector);

void RowMasks(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
  HWY_DYNAMIC_DISPATCH(RowMasksVector)(row, words, same, high);
}
int PackRow(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  return HWY_DYNAMIC_DISPATCH(PackRowVector)(src, width, bpl, lines);
}
uint8_t* EncodePixelRow(const uint8_t* pixels, int width, uint8_t* lines, const RowShape& shape,
                        RowTokens& t, uint8_t* out) {
  return HWY_DYNAMIC_DISPATCH(EncodePixelRowVector)(pixels, width, lines, shape, t, out);
}

}  // namespace bacsim::pcx::kernels
#endif
