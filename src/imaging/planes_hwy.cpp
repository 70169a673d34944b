// Plane conversion with vectors: a vector's worth of groups a step, the planes merged into
// 4-bit indices before they are spread into bytes. First each pair of planes into 2-bit
// pairs, pixels of even and odd columns apart, then the pairs into nibbles, two pixels a
// byte, and last the nibbles into bytes in pixel order. A plane the picture lacks is zero;
// a single plane that stands for all four bits is given as all four planes.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/planes_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/vector_ops-inl.h"

#include "imaging/codec_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace bacsim::pcx::kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using bacsim::vec::HWY_NAMESPACE::MaskBits;
using bacsim::vec::HWY_NAMESPACE::MaskFromBits;
using bacsim::vec::HWY_NAMESPACE::Shuffle;

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR

void PlanesToIndicesVector(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out,
                           int rows, size_t row_bytes, size_t stride) {
  for (int r = 0; r < rows; ++r, out += stride) {
    const uint8_t* from[4];
    for (int p = 0; p < 4; ++p) from[p] = plane[p] ? plane[p] + size_t(r) * row_bytes : nullptr;
    PlanesToIndicesPlain(from, spread15, count, out);
  }
}

#else

// Trades bits between two vectors with one exclusive-or mask: hi gets lo's bits that sit
// kShift places lower, lo gets hi's bits that sit kShift places higher.
template <int kShift, class D, class V>
HWY_INLINE void Merge(D d, V& lo, V& hi, V keep) {
  const hn::Repartition<uint16_t, D> d16;
  const V t = hn::And(hn::Xor(hn::BitCast(d, hn::ShiftRight<kShift>(hn::BitCast(d16, lo))), hi), keep);
  hi = hn::Xor(hi, t);
  lo = hn::Xor(lo, hn::BitCast(d, hn::ShiftLeft<kShift>(hn::BitCast(d16, t))));
}

// The unpacks below work within each 16-byte block, so with more than one block a
// vector's eight results would each hold a piece of every block's output. With two
// blocks, pairs of results are put together as they are stored (one move of halves a
// store); with four, the planes are loaded in an order that undoes it: block b, 16-bit word m takes the groups of word
// m * kBlocks + b, which puts the output in memory order. One shuffle within the blocks
// sorts each block's words by their place modulo kBlocks, one move of 32-bit lanes
// gathers them.
template <size_t kN>
struct LoadOrder {
  static constexpr size_t kBlocks = kN / 16;
  alignas(16) uint8_t bytes[16] = {};
  alignas(64) int32_t lanes[kN / 4] = {};
  constexpr LoadOrder() {
    constexpr size_t kPer = 8 / kBlocks;  // words of a block that go to each block
    for (size_t s = 0; s < 8; ++s) {
      const size_t i = (s % kPer) * kBlocks + s / kPer;
      bytes[2 * s] = uint8_t(2 * i);
      bytes[2 * s + 1] = uint8_t(2 * i + 1);
    }
    for (size_t lane = 0; lane < kN / 4; ++lane) {
      const size_t b = lane / 4, q = lane % 4;
      const size_t w = 2 * q * kBlocks + b, block = w / 8, i = w % 8;
      const size_t s = (i % kBlocks) * kPer + i / kBlocks;
      lanes[lane] = int32_t(4 * block + s / 2);
    }
  }
};
template <size_t kN>
constexpr LoadOrder<kN> kLoadOrder{};

// The plane vectors of a step, in the order the conversion needs.
template <class D>
HWY_INLINE hn::Vec<D> InOrder(D d, hn::Vec<D> v) {
  constexpr size_t N = hn::MaxLanes(D());
  if constexpr (N > 32) {
    const hn::Repartition<uint32_t, D> d32;
    const auto in_blocks = hn::LoadDup128(d, kLoadOrder<N>.bytes);
    const auto across = hn::SetTableIndices(d32, kLoadOrder<N>.lanes);
    v = hn::BitCast(d, hn::TableLookupLanes(hn::BitCast(d32, Shuffle(v, in_blocks)), across));
  }
  return v;
}

// A vector's worth of groups from their four plane vectors: the first half's indices at
// first, the second half's at second.
template <class D>
HWY_INLINE void Convert(D d, const hn::Vec<D> pl[4], uint8_t* first, uint8_t* second) {
  constexpr size_t N = hn::MaxLanes(D());
  const hn::Repartition<uint16_t, D> d16;
  const hn::Repartition<uint32_t, D> d32;
  const auto m_55 = hn::Set(d, 0x55), m_33 = hn::Set(d, 0x33), m_0f = hn::Set(d, 0x0F);
  auto e01 = pl[1], o01 = pl[0], e23 = pl[3], o23 = pl[2];
  Merge<1>(d, o01, e01, m_55);
  Merge<1>(d, o23, e23, m_55);
  // Now e01: bits 7-6 hold pixel 0 as (plane 1, plane 0), bits 5-4 pixel 2, and so on;
  // o01 the same for pixels 1, 3, 5, 7; e23 and o23 likewise for planes 3 and 2.
  // Two indices a byte, the left one in the high nibble: x holds pixels 0 and 4, y 2
  // and 6, z 1 and 5, w 3 and 7.
  auto x = e23, y = e01, z = o23, w = o01;
  Merge<2>(d, y, x, m_33);
  Merge<2>(d, w, z, m_33);
  // Each group's four bytes in the order x z y w: their high nibbles are pixels 0-3,
  // their low nibbles pixels 4-7.
  const auto xz_lo = hn::BitCast(d16, hn::InterleaveLower(d, x, z));
  const auto xz_hi = hn::BitCast(d16, hn::InterleaveUpper(d, x, z));
  const auto yw_lo = hn::BitCast(d16, hn::InterleaveLower(d, y, w));
  const auto yw_hi = hn::BitCast(d16, hn::InterleaveUpper(d, y, w));
  const decltype(xz_lo) four[4] = {
      hn::InterleaveLower(d16, xz_lo, yw_lo), hn::InterleaveUpper(d16, xz_lo, yw_lo),
      hn::InterleaveLower(d16, xz_hi, yw_hi), hn::InterleaveUpper(d16, xz_hi, yw_hi)};
  for (size_t i = 0; i < 4; ++i) {
    const auto left = hn::BitCast(d32, hn::And(hn::BitCast(d, hn::ShiftRight<4>(four[i])), m_0f));
    const auto right = hn::BitCast(d32, hn::And(hn::BitCast(d, four[i]), m_0f));
    const auto a = hn::BitCast(d, hn::InterleaveLower(d32, left, right));
    const auto b = hn::BitCast(d, hn::InterleaveUpper(d32, left, right));
    if constexpr (N == 32) {
      // Two blocks: each block's groups 4i to 4i + 3 are the low halves of a and b
      // together, or the high halves.
      hn::StoreU(hn::ConcatLowerLower(d, b, a), d, first + 32 * i);
      hn::StoreU(hn::ConcatUpperUpper(d, b, a), d, second + 32 * i);
    } else {
      uint8_t* o = i < 2 ? first + 2 * i * N : second + 2 * (i - 2) * N;
      hn::StoreU(a, d, o);
      hn::StoreU(b, d, o + N);
    }
  }
}

// Groups g to g + lanes of d from the four planes (nullptr: zero) into out + 8 g.
template <class D>
HWY_INLINE void Step(D d, const uint8_t* const from[4], size_t g, uint8_t* out) {
  constexpr size_t N = hn::MaxLanes(D());
  hn::Vec<D> pl[4];
  for (int p = 0; p < 4; ++p) pl[p] = from[p] ? InOrder(d, hn::LoadU(d, from[p] + g)) : hn::Zero(d);
  Convert(d, pl, out + g * 8, out + g * 8 + 4 * N);
}

// Half a step's groups from each of two rows, g on in both: a row of 80 groups (a 640-pixel
// screen) is two and a half steps of 32.
template <class D>
HWY_INLINE void PairStep(D d, const uint8_t* const a[4], const uint8_t* const b[4], size_t g,
                         uint8_t* out_a, uint8_t* out_b) {
  const hn::Half<D> dh;
  hn::Vec<D> pl[4];
  for (int p = 0; p < 4; ++p)
    pl[p] = a[p] ? InOrder(d, hn::Combine(d, hn::LoadU(dh, b[p] + g), hn::LoadU(dh, a[p] + g)))
                 : hn::Zero(d);
  Convert(d, pl, out_a + g * 8, out_b + g * 8);
}

// Whole steps of d while they fit, then of half its width, down to 16 groups; returns
// the groups done.
template <class D>
HWY_INLINE size_t Steps(D d, const uint8_t* const from[4], size_t count, size_t g, uint8_t* out) {
  constexpr size_t N = hn::MaxLanes(D());
  for (; g + N <= count; g += N) Step(d, from, g, out);
  if constexpr (N > 16) g = Steps(hn::Half<D>(), from, count, g, out);
  return g;
}

void PlanesToIndicesVector(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out,
                           int rows, size_t row_bytes, size_t stride) {
  const hn::ScalableTag<uint8_t> d;
  const hn::Full128<uint8_t> d16;
  constexpr size_t N = hn::MaxLanes(d);
  auto row_planes = [&](int r, const uint8_t* from[4]) {
    for (int p = 0; p < 4; ++p) {
      const uint8_t* f = spread15 ? plane[0] : plane[p];
      from[p] = f ? f + size_t(r) * row_bytes : nullptr;
    }
  };
  int r = 0;
  // Rows that end half a step past a whole number of steps go in pairs, their last half
  // steps together, where the target's rows do not overlap (where they do, the later row
  // has to be written last).
  if constexpr (N > 16) {
    const size_t body = size_t(count) / N * N;
    if (size_t(count) - body == N / 2 && stride >= size_t(count) * 8) {
      for (; r + 1 < rows; r += 2, out += 2 * stride) {
        const uint8_t *a[4], *b[4];
        row_planes(r, a);
        row_planes(r + 1, b);
        for (size_t g = 0; g < body; g += N) Step(d, a, g, out);
        for (size_t g = 0; g < body; g += N) Step(d, b, g, out + stride);
        PairStep(d, a, b, body, out, out + stride);
      }
    }
  }
  for (; r < rows; ++r, out += stride) {
    const uint8_t* from[4];
    row_planes(r, from);
    if (count < 16) {
      PlanesToIndicesPlain(from, false, count, out);
      continue;
    }
    const size_t done = Steps(d, from, size_t(count), 0, out);
    // The last few groups overlap the step before rather than leave a tail: the same
    // groups give the same bytes.
    if (done < size_t(count)) Step(d16, from, size_t(count) - 16, out);
  }
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace bacsim::pcx::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace bacsim::pcx::kernels {

HWY_EXPORT(PlanesToIndicesVector);

void PlanesToIndices(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out,
                     int rows, size_t row_bytes, size_t stride) {
  HWY_DYNAMIC_DISPATCH(PlanesToIndicesVector)(plane, spread15, count, out, rows, row_bytes, stride);
}

}  // namespace bacsim::pcx::kernels
#endif
