// The palette conversion with vectors. A table of 16 entries is a byte shuffle: one
// shuffle per byte of the 32-bit colour, then the four byte vectors interleaved into
// pixels, a vector of indices a step.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "platform/palette_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include "platform/vector_ops-inl.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/palette_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace bacsim::platform::kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using bacsim::vec::HWY_NAMESPACE::MaskBits;
using bacsim::vec::HWY_NAMESPACE::MaskFromBits;
using bacsim::vec::HWY_NAMESPACE::Shuffle;

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR

// No vector steps: every pixel the plain way.
int ConvertRowVector(const uint8_t*, int, const uint32_t*, int, uint32_t*, uint32_t*, bool) {
  return 0;
}
bool ChangedRowsVector(uint8_t*, const uint8_t*, size_t, int, int, const uint32_t*, int, uint8_t*,
                       size_t, bool, int*, int*) {
  return false;
}

#else
using D = hn::ScalableTag<uint8_t>;
using D16 = hn::Repartition<uint16_t, D>;
using D32 = hn::Repartition<uint32_t, D>;
using V = hn::Vec<D>;
using V32 = hn::Vec<D32>;
constexpr int kStep = int(hn::MaxLanes(D()));  // pixels a step
constexpr size_t kBlocks = size_t(kStep) / 16;

// The interleaves work within each 16-byte block. With more than one block, the indices'
// 4-byte groups are first gathered so that each block's unpacking yields whole runs of
// pixels (the gather), and at scale 2 each vector's pixels so that doubling them within
// the blocks yields them in order (the doubling order).
struct Orders {
  HWY_ALIGN int32_t gather[kStep / 4];
  HWY_ALIGN int32_t doubling[kStep / 4];
  Orders() {
    for (size_t b = 0; b < kBlocks; ++b)
      for (size_t l = 0; l < 4; ++l) {
        gather[4 * b + l] = int32_t(l * kBlocks + b);
        doubling[4 * b + l] = int32_t((l / 2) * 2 * kBlocks + 2 * b + l % 2);
      }
  }
};

struct Tables {
  V t[4];
  using Indices = decltype(hn::SetTableIndices(D32(), static_cast<const int32_t*>(nullptr)));
  Indices gather, doubling;
  explicit Tables(const uint32_t colours[16]) {
    const D d;
    const D32 d32;
    HWY_ALIGN uint8_t bytes[4][16];
    for (int i = 0; i < 16; ++i)
      for (int b = 0; b < 4; ++b) bytes[b][i] = uint8_t(colours[i] >> (8 * b));
    for (int b = 0; b < 4; ++b) t[b] = hn::LoadDup128(d, bytes[b]);
    static const Orders orders;
    gather = hn::SetTableIndices(d32, orders.gather);
    doubling = hn::SetTableIndices(d32, orders.doubling);
  }
};

// kStep pixels' colours in order, a quarter of them to each of px.
HWY_INLINE void Pixels(const Tables& t, V raw, V32 px[4]) {
  const D d;
  const D16 d16;
  const D32 d32;
  V idx = hn::And(raw, hn::Set(d, 0x0F));
  if constexpr (kBlocks > 1) idx = hn::BitCast(d, hn::TableLookupLanes(hn::BitCast(d32, idx), t.gather));
  const V b0 = Shuffle(t.t[0], idx), b1 = Shuffle(t.t[1], idx);
  const V b2 = Shuffle(t.t[2], idx), b3 = Shuffle(t.t[3], idx);
  const auto lo01 = hn::BitCast(d16, hn::InterleaveLower(d, b0, b1));
  const auto hi01 = hn::BitCast(d16, hn::InterleaveUpper(d, b0, b1));
  const auto lo23 = hn::BitCast(d16, hn::InterleaveLower(d, b2, b3));
  const auto hi23 = hn::BitCast(d16, hn::InterleaveUpper(d, b2, b3));
  px[0] = hn::BitCast(d32, hn::InterleaveLower(d16, lo01, lo23));
  px[1] = hn::BitCast(d32, hn::InterleaveUpper(d16, lo01, lo23));
  px[2] = hn::BitCast(d32, hn::InterleaveLower(d16, hi01, hi23));
  px[3] = hn::BitCast(d32, hn::InterleaveUpper(d16, hi01, hi23));
}

// A vector's pixels each twice: the first half's, then the second half's.
HWY_INLINE void Doubled(const Tables& t, V32 px, V32& first, V32& second) {
  const D32 d32;
  if constexpr (kBlocks > 1) px = hn::TableLookupLanes(px, t.doubling);
  first = hn::InterleaveLower(d32, px, px);
  second = hn::InterleaveUpper(d32, px, px);
}

// A piece of output: streamed past the cache when asked and aligned, else stored.
HWY_INLINE void Put(bool stream, uint8_t* at, V32 v) {
  const D32 d32;
  auto* to = reinterpret_cast<uint32_t*>(at);
  if (stream && reinterpret_cast<uintptr_t>(at) % size_t(kStep) == 0)
    hn::Stream(v, d32, to);
  else
    hn::StoreU(v, d32, to);
}

// Returns the pixels done, a whole number of steps.
int ConvertRowVector(const uint8_t* src, int n, const uint32_t colours[16], int scale,
                     uint32_t* dst, uint32_t* dst2, bool stream) {
  int i = 0;
  const D d;
  const Tables t(colours);
  for (; i + kStep <= n; i += kStep) {
    V32 px[4];
    Pixels(t, hn::LoadU(d, src + i), px);
    if (scale == 1) {
      auto* o = reinterpret_cast<uint8_t*>(dst + i);
      for (int k = 0; k < 4; ++k) Put(stream, o + k * kStep, px[k]);
    } else {
      auto* o = reinterpret_cast<uint8_t*>(dst + size_t(i) * 2);
      auto* o2 = reinterpret_cast<uint8_t*>(dst2 + size_t(i) * 2);
      for (int k = 0; k < 4; ++k) {
        V32 first, second;
        Doubled(t, px[k], first, second);
        Put(stream, o + 2 * k * kStep, first);
        Put(stream, o + 2 * k * kStep + kStep, second);
        Put(stream, o2 + 2 * k * kStep, first);
        Put(stream, o2 + 2 * k * kStep + kStep, second);
      }
    }
  }
  if (stream) hwy::FlushStream();
  return i;
}

// Each row in steps of a vector of pixels; a row's last step overlaps the one before it
// when the width is not a whole number of steps (the overlap, already brought up to date,
// then compares equal). Only the output vectors whose pixels changed are written: after a
// screen change a third or more of the changed rows' pixels are as before, and at scale 2
// the writes to the window's memory are most of the work.
bool ChangedRowsVector(uint8_t* shown, const uint8_t* now, size_t stride, int w, int h,
                       const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                       bool stream, int* first_out, int* last_out) {
  const D d;
  const Tables t(colours);
  constexpr int kQuarter = kStep / 4, kEighth = kStep / 8;
  for (int y = 0; y < h; ++y) {
    uint8_t* a = shown + size_t(y) * stride;
    const uint8_t* c = now + size_t(y) * stride;
    uint8_t* o = out + size_t(y) * size_t(scale) * pitch;
    int first = w, last = 0;
    for (int s = 0, steps = (w + kStep - 1) / kStep; s < steps; ++s) {
      const int x = std::min(kStep * s, w - kStep);
      const V was = hn::LoadU(d, a + x), is = hn::LoadU(d, c + x);
      const uint64_t differ = MaskBits(d, hn::Not(hn::Eq(was, is)));
      if (differ == 0) continue;
      hn::StoreU(is, d, a + x);
      first = std::min(first, x + std::countr_zero(differ));
      last = std::max(last, x + 64 - std::countl_zero(differ));
      V32 px[4];
      Pixels(t, is, px);
      uint8_t* row = o + size_t(x) * size_t(scale) * 4;
      for (int k = 0; k < 4; ++k) {
        if (scale == 1) {
          if ((differ >> (k * kQuarter)) & ((uint64_t(1) << kQuarter) - 1))
            Put(stream, row + k * kStep, px[k]);
          continue;
        }
        V32 halves[2];
        Doubled(t, px[k], halves[0], halves[1]);
        for (int half = 0; half < 2; ++half) {
          if (!((differ >> ((2 * k + half) * kEighth)) & ((uint64_t(1) << kEighth) - 1))) continue;
          uint8_t* at = row + (2 * k + half) * kStep;
          Put(stream, at, halves[half]);
          Put(stream, at + pitch, halves[half]);
        }
      }
    }
    first_out[y] = first;
    last_out[y] = last;
  }
  if (stream) hwy::FlushStream();
  return true;
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace bacsim::platform::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace bacsim::platform::kernels {

HWY_EXPORT(ConvertRowVector);
HWY_EXPORT(ChangedRowsVector);

void ConvertRow(const uint8_t* src, int n, const uint32_t colours[16], int scale, uint32_t* dst,
                uint32_t* dst2, bool stream) {
  const int done = HWY_DYNAMIC_DISPATCH(ConvertRowVector)(src, n, colours, scale, dst, dst2, stream);
  if (done < n) {
    ConvertRowPlain(src + done, n - done, colours, scale, dst + size_t(done) * size_t(scale));
    if (scale == 2) ConvertRowPlain(src + done, n - done, colours, 2, dst2 + size_t(done) * 2);
  }
}

bool ConvertChangedRows(uint8_t* shown, const uint8_t* now, size_t stride, int w, int h,
                        const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                        bool stream, int* first, int* last) {
  return HWY_DYNAMIC_DISPATCH(ChangedRowsVector)(shown, now, stride, w, h, colours, scale, out,
                                                 pitch, stream, first, last);
}

}  // namespace bacsim::platform::kernels
#endif
