// The few vector operations the kernels take from here rather than from Highway: its
// 1.0.3 (Debian's) does a byte shuffle on wasm as a loop over the 16 bytes in memory,
// written while V8's swizzle had a bug (mended in 2021), and builds its mask loads on that
// shuffle; every browser that runs this program has the fixed swizzle. Elsewhere these are
// Highway's own. Included once per target, after hwy/highway.h, as Highway's -inl headers
// are.
#if defined(BACSIM_VECTOR_OPS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef BACSIM_VECTOR_OPS_INL_H_
#undef BACSIM_VECTOR_OPS_INL_H_
#else
#define BACSIM_VECTOR_OPS_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

HWY_BEFORE_NAMESPACE();
namespace bacsim::vec::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Byte i of the result is byte from[i] of bytes' 16-byte block (from[i] below 16).
template <class V, class VI>
HWY_INLINE VI Shuffle(V bytes, VI from) {
#if HWY_TARGET == HWY_WASM
  return VI{wasm_i8x16_swizzle(bytes.raw, from.raw)};
#else
  return hn::TableLookupBytes(bytes, from);
#endif
}

// A mask of byte lanes as bits, lane i in bit i, in a register rather than through
// memory.
template <class D>
HWY_INLINE uint64_t MaskBits(D d, hn::Mask<D> m) {
#if HWY_TARGET == HWY_WASM
  (void)d;
  return uint32_t(wasm_i8x16_bitmask(m.raw));
#else
  uint64_t bits = 0;
  hn::StoreMaskBits(d, m, reinterpret_cast<uint8_t*>(&bits));
  return bits;
#endif
}

// The mask of byte lanes whose bits are set in bits, lane i bit i.
template <class D>
HWY_INLINE hn::Mask<D> MaskFromBits(D d, uint64_t bits) {
#if HWY_TARGET == HWY_WASM
  alignas(16) static constexpr uint8_t kRep8[16] = {0, 0, 0, 0, 0, 0, 0, 0,
                                                    1, 1, 1, 1, 1, 1, 1, 1};
  alignas(16) static constexpr uint8_t kBit[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                                   1, 2, 4, 8, 16, 32, 64, 128};
  const hn::Vec<D> spread{wasm_i8x16_swizzle(wasm_i32x4_splat(int32_t(bits)), wasm_v128_load(kRep8))};
  return hn::TestBit(spread, hn::Load(d, kBit));
#else
  uint8_t bytes[8];
  std::memcpy(bytes, &bits, 8);
  return hn::LoadMaskBits(d, bytes);
#endif
}

}  // namespace bacsim::vec::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif
