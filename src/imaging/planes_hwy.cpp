// Plane conversion with vectors: a vector's worth of groups a step, the planes merged into
// 4-bit indices before they are spread into bytes. First each pair of planes into 2-bit
// pairs, pixels of even and odd columns apart, then the pairs into nibbles, two pixels a
// byte, and last the nibbles into bytes in pixel order. A plane the picture lacks is zero;
// a single plane that stands for all four bits is given as all four planes.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/planes_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "imaging/codec_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace bacsim::pcx::kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR

void PlanesToIndicesVector(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out) {
  PlanesToIndicesPlain(plane, spread15, count, out);
}

#else

using D = hn::ScalableTag<uint8_t>;
using D16 = hn::Repartition<uint16_t, D>;
using D32 = hn::Repartition<uint32_t, D>;
constexpr size_t N = hn::MaxLanes(D());
constexpr size_t kBlocks = N / 16;

// Trades bits between two vectors with one exclusive-or mask: hi gets lo's bits that sit
// kShift places lower, lo gets hi's bits that sit kShift places higher.
template <int kShift, class V>
HWY_INLINE void Merge(V& lo, V& hi, V keep) {
  const D d;
  const D16 d16;
  const V t = hn::And(hn::Xor(hn::BitCast(d, hn::ShiftRight<kShift>(hn::BitCast(d16, lo))), hi), keep);
  hi = hn::Xor(hi, t);
  lo = hn::Xor(lo, hn::BitCast(d, hn::ShiftLeft<kShift>(hn::BitCast(d16, t))));
}

// The unpacks below work within each 16-byte block, so with more than one block a
// vector's eight results would each hold a piece of every block's output. The planes are
// loaded in an order that undoes it: block b, 16-bit word m takes the groups of word
// m * kBlocks + b, which puts the output in memory order. One shuffle within the blocks
// sorts each block's words by their place modulo kBlocks, one move of 32-bit lanes
// gathers them.
struct LoadOrder {
  HWY_ALIGN uint8_t bytes[16];
  HWY_ALIGN int32_t lanes[N / 4 > 0 ? N / 4 : 1];
  LoadOrder() {
    constexpr size_t kPer = 8 / kBlocks;  // words of a block that go to each block
    for (size_t s = 0; s < 8; ++s) {
      const size_t i = (s % kPer) * kBlocks + s / kPer;
      bytes[2 * s] = uint8_t(2 * i);
      bytes[2 * s + 1] = uint8_t(2 * i + 1);
    }
    for (size_t lane = 0; lane < N / 4; ++lane) {
      const size_t b = lane / 4, q = lane % 4;
      const size_t w = 2 * q * kBlocks + b, block = w / 8, i = w % 8;
      const size_t s = (i % kBlocks) * kPer + i / kBlocks;
      lanes[lane] = int32_t(4 * block + s / 2);
    }
  }
};

void PlanesToIndicesVector(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out) {
  if (count < int(N)) return PlanesToIndicesPlain(plane, spread15, count, out);
  const D d;
  const D16 d16;
  const D32 d32;
  const auto m_55 = hn::Set(d, 0x55), m_33 = hn::Set(d, 0x33), m_0f = hn::Set(d, 0x0F);
  static const LoadOrder order;
  const auto in_blocks = hn::LoadDup128(d, order.bytes);
  const auto across = hn::SetTableIndices(d32, order.lanes);
  const uint8_t* from[4];
  for (int p = 0; p < 4; ++p) from[p] = spread15 ? plane[0] : plane[p];
  // The last step overlaps the one before rather than leave a tail: the same groups give
  // the same bytes.
  for (int g = 0; g < count; g += int(N)) {
    if (g + int(N) > count) g = count - int(N);
    decltype(hn::Zero(d)) pl[4];
    for (int p = 0; p < 4; ++p) {
      if (!from[p]) {
        pl[p] = hn::Zero(d);
        continue;
      }
      pl[p] = hn::LoadU(d, from[p] + g);
      if constexpr (kBlocks > 1)
        pl[p] = hn::BitCast(
            d, hn::TableLookupLanes(hn::BitCast(d32, hn::TableLookupBytes(pl[p], in_blocks)), across));
    }
    auto e01 = pl[1], o01 = pl[0], e23 = pl[3], o23 = pl[2];
    Merge<1>(o01, e01, m_55);
    Merge<1>(o23, e23, m_55);
    // Now e01: bits 7-6 hold pixel 0 as (plane 1, plane 0), bits 5-4 pixel 2, and so on;
    // o01 the same for pixels 1, 3, 5, 7; e23 and o23 likewise for planes 3 and 2.
    // Two indices a byte, the left one in the high nibble: x holds pixels 0 and 4, y 2
    // and 6, z 1 and 5, w 3 and 7.
    auto x = e23, y = e01, z = o23, w = o01;
    Merge<2>(y, x, m_33);
    Merge<2>(w, z, m_33);
    // Each group's four bytes in the order x z y w: their high nibbles are pixels 0-3,
    // their low nibbles pixels 4-7.
    const auto xz_lo = hn::BitCast(d16, hn::InterleaveLower(d, x, z));
    const auto xz_hi = hn::BitCast(d16, hn::InterleaveUpper(d, x, z));
    const auto yw_lo = hn::BitCast(d16, hn::InterleaveLower(d, y, w));
    const auto yw_hi = hn::BitCast(d16, hn::InterleaveUpper(d, y, w));
    const decltype(xz_lo) four[4] = {
        hn::InterleaveLower(d16, xz_lo, yw_lo), hn::InterleaveUpper(d16, xz_lo, yw_lo),
        hn::InterleaveLower(d16, xz_hi, yw_hi), hn::InterleaveUpper(d16, xz_hi, yw_hi)};
    uint8_t* o = out + size_t(g) * 8;
    for (int i = 0; i < 4; ++i) {
      const auto left = hn::BitCast(d32, hn::And(hn::BitCast(d, hn::ShiftRight<4>(four[i])), m_0f));
      const auto right = hn::BitCast(d32, hn::And(hn::BitCast(d, four[i]), m_0f));
      hn::StoreU(hn::BitCast(d, hn::InterleaveLower(d32, left, right)), d, o + 2 * i * N);
      hn::StoreU(hn::BitCast(d, hn::InterleaveUpper(d32, left, right)), d, o + (2 * i + 1) * N);
    }
  }
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace bacsim::pcx::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace bacsim::pcx::kernels {

HWY_EXPORT(PlanesToIndicesVector);

void PlanesToIndices(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out) {
  HWY_DYNAMIC_DISPATCH(PlanesToIndicesVector)(plane, spread15, count, out);
}

}  // namespace bacsim::pcx::kernels
#endif
