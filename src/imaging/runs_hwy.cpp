// Run-length decoding with vectors, 64 source bytes a step, without a trip per token.
//
// Every byte is a token start (a literal, or a count byte) or the value byte after a
// count: the count bytes come from the bytes of C0h or more (CountBytes), carried from one
// block to the next. Each 16 source bytes (a piece) then give one length a byte (1 for a
// literal, the count for a count byte, 0 for a value byte), summed into each token's end
// in the output. Output byte j is the value of token k, k the number of ends at or before
// j: found with a binary search in which every step is one byte shuffle of the piece's
// ends, so a vector of output bytes costs four shuffles and a fifth for the values.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "imaging/runs_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "platform/vector_ops-inl.h"

#include <bit>
#include <cstring>
#include <utility>

#include "imaging/codec_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace bacsim::pcx::kernels {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
using bacsim::vec::HWY_NAMESPACE::MaskBits;
using bacsim::vec::HWY_NAMESPACE::MaskFromBits;
using bacsim::vec::HWY_NAMESPACE::Shuffle;

#if HWY_TARGET == HWY_EMU128 || HWY_TARGET == HWY_SCALAR

uint8_t DecodeRunsVector(const uint8_t*& p, const uint8_t* e, uint8_t*& out, uint8_t* stop) {
  return DecodeRunsPlain(p, e, out, stop);
}

#elif HWY_TARGET == HWY_WASM

// The browser's pass is written for wasm SIMD itself (runs_wasm.cpp).
uint8_t DecodeRunsVector(const uint8_t*& p, const uint8_t* e, uint8_t*& out, uint8_t* stop) {
  return DecodeRunsWasm(p, e, out, stop);
}

#else

using D = hn::ScalableTag<uint8_t>;
using DI = hn::ScalableTag<int8_t>;

// What the searches of one block of 64 source bytes need.
struct BlockTables {
  HWY_ALIGN uint8_t ends[64];    // each piece's token ends, saturating, top bit flipped
  HWY_ALIGN uint8_t values[64];  // each piece's token values, at the token's start
  uint64_t counts = 0;           // the block's count bytes
  uint64_t value_bytes = 0;      // and its value bytes
  // A piece's output length; 255: 255 or more.
  unsigned Total(int piece) const { return ends[16 * piece + 15] ^ 0x80u; }
};

// The tables of the 64 source bytes at p (p[64] readable); carry 1 means p[0] is the
// value byte of the count before it.
HWY_INLINE void WorkOutBlock(const uint8_t* p, uint64_t carry, BlockTables& t) {
  const D d;
  constexpr size_t N = hn::MaxLanes(D());
  const auto c0 = hn::Set(d, 0xC0);
  hn::Vec<D> block[64 / N];
  hn::Mask<D> high_bytes[64 / N];
  uint64_t high = 0;
  for (size_t i = 0; i < 64 / N; ++i) {
    block[i] = hn::LoadU(d, p + i * N);
    high_bytes[i] = hn::Eq(hn::Max(block[i], c0), block[i]);
    high |= MaskBits(d, high_bytes[i]) << (i * N);
  }
  const uint64_t counts = CountBytes(high, carry);
  const uint64_t values = counts << 1 | carry;
  t.counts = counts;
  t.value_bytes = values;
  const auto one = hn::Set(d, 1), top_bit = hn::Set(d, 0x80);
  for (size_t i = 0; i < 64; i += N) {
    const auto w = block[i / N];
    const auto w1 = hn::LoadU(d, p + i + 1);
    const auto is_high = high_bytes[i / N];
    // A byte >= C0h that is not a value byte is a count, any other a literal; a value
    // byte's length is 0, and its place in the values is never looked up.
    const auto is_value = MaskFromBits(d, values >> i);
    // As saturating subtracts: a byte >= C0h less C0h is its count, a smaller one gives
    // 0 and is a literal of length 1 (1 less the mask: 1 or 0), and a value byte's mask
    // (FFh) takes any length to 0. One instruction each everywhere, where the selects
    // they stand for take three in the browser.
    const auto length = hn::SaturatedSub(
        hn::Or(hn::SaturatedSub(w, c0), hn::SaturatedSub(one, hn::VecFromMask(d, is_high))),
        hn::VecFromMask(d, is_value));
    // Each token's end in its piece's output (the shifts stay within 16 bytes),
    // saturating: a piece that gives 255 bytes or more goes token by token.
    auto end = hn::SaturatedAdd(length, hn::ShiftLeftBytes<1>(d, length));
    end = hn::SaturatedAdd(end, hn::ShiftLeftBytes<2>(d, end));
    end = hn::SaturatedAdd(end, hn::ShiftLeftBytes<4>(d, end));
    end = hn::SaturatedAdd(end, hn::ShiftLeftBytes<8>(d, end));
    // Top bit flipped, so that signed compares order the ends as unsigned bytes.
    hn::Store(hn::Xor(end, top_bit), d, t.ends + i);
    hn::Store(hn::IfThenElse(is_high, w1, w), d, t.values + i);
  }
}

// The steps of the search as 255 less the step: a compare's FFh less it is the step, 0
// stays 0 (a saturating subtract for an and, which the browser would make a select).
constexpr Bytes16 kStep8 = Splat(255 - 8), kStep4 = Splat(255 - 4), kStep2 = Splat(255 - 2),
                  kSevens = Splat(7);
template <class D>
HWY_INLINE hn::Vec<D> Loaded(D d, const Bytes16& v) {
  return hn::BitCast(d, hn::LoadDup128(hn::Repartition<uint8_t, D>(), Opaque(v)));
}


// The whole blocks of [p, e) while each piece's output fits before stop; then the plain
// loop for what is left. Starts and stops on a token boundary.
uint8_t DecodeRunsVector(const uint8_t*& p_io, const uint8_t* e, uint8_t*& out_io, uint8_t* stop) {
  const D d;
  const DI di;
  constexpr size_t N = hn::MaxLanes(D());
  // Past this, a piece's few long runs are cheaper stored whole than searched a vector at
  // a time; the point was found by timing the screens at several.
  constexpr unsigned kSearchedBytes = N >= 32 ? 192 : 128;
  const uint8_t* p = p_io;
  uint8_t* out = out_io;
  // j + 1 for output byte j of a vector, top bit flipped.
  const auto first_after = hn::BitCast(di, hn::Xor(hn::Iota(d, 1), hn::Set(d, 0x80)));
  const auto step = hn::Set(di, int8_t(N));
  BlockTables tables[2];
  BlockTables* now = &tables[0];
  BlockTables* next = &tables[1];
  if (e - p >= 65) WorkOutBlock(p, 0, *now);
  while (e - p >= 65) {
    const bool more = e - (p + 64) >= 65;  // whether the next block is one for this loop
    for (int c = 0; c < 4; ++c) {
      // The next block's tables are a long chain of dependent steps: begun halfway
      // through this block, they fill the gaps between its searches.
      if (c == 2 && more) WorkOutBlock(p + 64, now->counts >> 63, *next);
      const unsigned total = now->Total(c);
      if (total < kSearchedBytes) {
        if (total > size_t(stop - out)) goto stopped_at_piece;
        const auto ends = hn::BitCast(di, hn::LoadDup128(d, now->ends + 16 * c));
        const auto values = hn::BitCast(di, hn::LoadDup128(d, now->values + 16 * c));
        const auto ends7 = Shuffle(ends, Loaded(di, kSevens));
        const auto ends3 = hn::ShiftRightBytes<3>(di, ends);
        const auto ends1 = hn::ShiftRightBytes<1>(di, ends);
        auto after = first_after;
        for (unsigned base = 0; base < total; base += unsigned(N)) {
          // The compares give -1 where an end is at or before j: the last step subtracts it.
          const auto found = [&](hn::Vec<DI> ends_at, const Bytes16& less) {
            return hn::BitCast(di, hn::SaturatedSub(hn::BitCast(d, hn::VecFromMask(di, hn::Gt(after, ends_at))),
                                                    Loaded(d, less)));
          };
          auto k = found(ends7, kStep8);
          k = hn::Add(k, found(Shuffle(ends3, k), kStep4));
          k = hn::Add(k, found(Shuffle(ends1, k), kStep2));
          k = hn::Sub(k, hn::VecFromMask(di, hn::Gt(after, Shuffle(ends, k))));
          hn::StoreU(hn::BitCast(d, Shuffle(values, k)), d, out + base);
          after = hn::Add(after, step);
        }
        out += total;
        continue;
      }
      {
        // Long runs: the tokens one by one.
        const uint8_t* q = p + 16 * c;
        const uint32_t cm = uint32_t(now->counts >> (16 * c)) & 0xFFFFu;
        const uint32_t tokens = ~uint32_t(now->value_bytes >> (16 * c)) & 0xFFFFu;
        const size_t exact = total == 255 ? PieceLength(q, cm, tokens) : total;
        if (exact > size_t(stop - out)) goto stopped_at_piece;
        for (uint32_t t = tokens; t; t &= t - 1) {
          const unsigned i = unsigned(std::countr_zero(t));
          if (!(cm >> i & 1)) {
            *out++ = q[i];
            continue;
          }
          const unsigned n = q[i] & 0x3Fu;
          const auto v = hn::Set(d, q[i + 1]);
          for (unsigned k = 0; k < n; k += unsigned(N)) hn::StoreU(v, d, out + k);
          out += n;
        }
      }
      continue;
    stopped_at_piece:
      // Piece c starts on a token boundary, or one byte further on when the piece before
      // ends with a count byte.
      p += 16 * c + (now->value_bytes >> (16 * c) & 1);
      p_io = p;
      out_io = out;
      return DecodeRunsPlain(p_io, e, out_io, stop);
    }
    const uint64_t carry = now->counts >> 63;
    p += 64;
    if (!more) {
      p += carry;
      break;
    }
    std::swap(now, next);
  }
  p_io = p;
  out_io = out;
  return DecodeRunsPlain(p_io, e, out_io, stop);
}

#endif

}  // namespace HWY_NAMESPACE
}  // namespace bacsim::pcx::kernels
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace bacsim::pcx::kernels {

HWY_EXPORT(DecodeRunsVector);

uint8_t DecodeRuns(const uint8_t*& p, const uint8_t* e, uint8_t*& out, uint8_t* stop) {
  return HWY_DYNAMIC_DISPATCH(DecodeRunsVector)(p, e, out, stop);
}

}  // namespace bacsim::pcx::kernels
#endif
