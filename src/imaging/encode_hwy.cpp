// The run-length encoder's inner loops with vectors: the masks a vector compare for
// each vector of bytes, and a row's indices into plane bits by one mask a plane.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/encode_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/vector_ops-inl.h"

#include <cstring>

#include "imaging/codec_kernels.h"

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

#else

using D = hn::ScalableTag<uint8_t>;
constexpr size_t N = hn::MaxLanes(D());

void RowMasksVector(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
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

// Each 8 pixels reversed in place: a mask's bits go lowest lane first, and the leftmost
// pixel belongs in the top bit of its plane byte. Then each plane is one mask of its bit.
int PackRowVector(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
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
  return x + PackRowPlain(src + x, width - x, bpl, lines + size_t(x) / 8);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace bacsim::pcx::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace bacsim::pcx::kernels {

HWY_EXPORT(RowMasksVector);
HWY_EXPORT(PackRowVector);

void RowMasks(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
  HWY_DYNAMIC_DISPATCH(RowMasksVector)(row, words, same, high);
}
int PackRow(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  return HWY_DYNAMIC_DISPATCH(PackRowVector)(src, width, bpl, lines);
}

}  // namespace bacsim::pcx::kernels
#endif
