// The browser's run-length pass, written for wasm SIMD itself: the Highway kernel
// (runs_hwy.cpp) built for wasm falls well behind the same source natively at 128 bits
// (bench/README.md has the figures). The search is the same; what differs is how the
// browser compiles it: whole-vector shifts and picks of fixed lanes as shuffles with
// constant lanes, the steps' masks from saturating subtracts, and constants loaded rather
// than built for every piece.
#include <bit>
#include <cstdint>
#include <cstring>

#include "imaging/codec_kernels.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

namespace bacsim::pcx::kernels {
namespace {


inline v128_t Load(const Bytes16& v) { return wasm_v128_load(Opaque(v)); }
constexpr Bytes16 kStep8 = Splat(255 - 8), kStep4 = Splat(255 - 4), kStep2 = Splat(255 - 2),
                  kTopBits = Splat(0x80), kSixteens = Splat(16), kHighBytes = Splat(0xC0),
                  kOnes = Splat(1);
// The byte of a block's 64 value bits that each lane of its piece q takes its bit from.
constexpr Bytes16 kPieceLanes[4] = {{{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
                                    {{2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3}},
                                    {{4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5}},
                                    {{6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7}}};
constexpr Bytes16 kBitOfLane = {{1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128}};
constexpr Bytes16 kFirstLanes = {{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A,
                                  0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90}};  // 1-16, top bit flipped

// The search of 16 output bytes. A step's mask comes from a saturating subtract: a compare
// is 0 or FFh, and FFh less 255 - s is s (as an and, the compiler makes it a select of
// three instructions). The steps' constants are loaded once a call: loaded where they are
// used, the browser loads them again for every 16 bytes.
struct SearchSteps {
  v128_t step8, step4, step2;
};
inline v128_t SearchedWasm(v128_t after, v128_t ends, v128_t ends1, v128_t ends3, v128_t ends7,
                           v128_t values, const SearchSteps& st) {
  v128_t k = wasm_u8x16_sub_sat(wasm_i8x16_gt(after, ends7), st.step8);
  k = wasm_i8x16_add(
      k, wasm_u8x16_sub_sat(wasm_i8x16_gt(after, wasm_i8x16_swizzle(ends3, k)), st.step4));
  k = wasm_i8x16_add(
      k, wasm_u8x16_sub_sat(wasm_i8x16_gt(after, wasm_i8x16_swizzle(ends1, k)), st.step2));
  // A plain subtract of the mask the compiler turns into an and with 1 and an add; a
  // saturating one (k is 0-15, it never saturates) it leaves as the one instruction.
  k = wasm_i8x16_sub_sat(k, wasm_i8x16_gt(after, wasm_i8x16_swizzle(ends, k)));
  return wasm_i8x16_swizzle(values, k);
}

// As the Highway kernel (the same masks, ends and stops), a piece being 16 source bytes,
// and a piece that gives kSearchedBytes or more going token by token. Starts and stops on
// a token boundary; leaves the last 64 source bytes to the caller.
void FillBlocksWasm(const uint8_t*& p_io, const uint8_t* e, uint8_t*& out_io, uint8_t* stop) {
  const uint8_t* p = p_io;
  uint8_t* out = out_io;
  uint64_t carry = 0;  // 1: p[0] is the value byte of the count before it
  const v128_t zero = wasm_i8x16_splat(0);
  const SearchSteps st{Load(kStep8), Load(kStep4), Load(kStep2)};
  const v128_t sixteens = Load(kSixteens);
  // Past this, a piece's few long runs are cheaper stored whole than searched 16 bytes at
  // a time; lower than the native kernel's, found the same way.
  constexpr unsigned kSearchedBytes = 72;
  int c = 0;                    // where it stopped: the piece
  uint64_t stopped_values = 0;  // and its block's value bytes
  while (e - p >= 65) {
    v128_t high_bytes[4];
    uint64_t high = 0;
    for (int q = 0; q < 4; ++q) {
      high_bytes[q] = wasm_u8x16_ge(wasm_v128_load(p + 16 * q), Load(kHighBytes));
      high |= uint64_t(uint32_t(wasm_i8x16_bitmask(high_bytes[q]))) << (16 * q);
    }
    const uint64_t counts = CountBytes(high, carry);
    const uint64_t values = counts << 1 | carry;
    const v128_t all_values = wasm_i64x2_splat(int64_t(values));
    // Unrolled, each piece's lane picks and shifts are constants and the block's masks
    // stay in registers rather than in an array on the stack.
#pragma clang loop unroll(full)
    for (int piece_c = 0; piece_c < 4; ++piece_c) {
      const uint8_t* const q = p + 16 * piece_c;
      const v128_t w = wasm_v128_load(q);
      const v128_t w1 = wasm_v128_load(q + 1);
      // The piece's 16 value bits, one a lane.
      const v128_t is_value =
          wasm_i8x16_eq(wasm_v128_and(wasm_i8x16_swizzle(all_values, Load(kPieceLanes[piece_c])),
                                      Load(kBitOfLane)),
                        Load(kBitOfLane));
      const v128_t high_q = high_bytes[piece_c];
      // A byte >= C0h less C0h is its count; a smaller byte saturates to 0 and is a
      // literal, length 1. Fewer steps than picking between the count and 1, and a
      // saturating subtract of a mask (FFh or 0) is an and-not in one instruction, where
      // the browser needs two, or three where the compiler makes it a select.
      const v128_t length =
          wasm_u8x16_sub_sat(wasm_v128_or(wasm_u8x16_sub_sat(w, Load(kHighBytes)),
                                          wasm_u8x16_sub_sat(Load(kOnes), high_q)),
                             is_value);
      v128_t end =
          wasm_u8x16_add_sat(length, wasm_i8x16_shuffle(zero, length, 15, 16, 17, 18, 19, 20, 21,
                                                        22, 23, 24, 25, 26, 27, 28, 29, 30));
      end = wasm_u8x16_add_sat(end, wasm_i8x16_shuffle(zero, end, 14, 15, 16, 17, 18, 19, 20, 21,
                                                       22, 23, 24, 25, 26, 27, 28, 29));
      end = wasm_u8x16_add_sat(end, wasm_i8x16_shuffle(zero, end, 12, 13, 14, 15, 16, 17, 18, 19,
                                                       20, 21, 22, 23, 24, 25, 26, 27));
      end = wasm_u8x16_add_sat(end, wasm_i8x16_shuffle(zero, end, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                                       17, 18, 19, 20, 21, 22, 23));
      const unsigned total = wasm_u8x16_extract_lane(end, 15);
      if (total < kSearchedBytes) {
        if (total > size_t(stop - out)) {
          c = piece_c;
          stopped_values = values;
          goto stopped;
        }
        const v128_t piece = wasm_v128_or(wasm_v128_and(high_q, w1), wasm_v128_andnot(w, high_q));
        const v128_t ends = wasm_v128_xor(end, Load(kTopBits));
        const v128_t ends7 =
            wasm_i8x16_shuffle(ends, ends, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
        // Only lanes 0 and 8 of ends3 are looked up: as a plain move down by 3 bytes it is
        // one instruction, where a shuffle with any other lanes needs a table the browser
        // builds again for every piece.
        const v128_t ends3 =
            wasm_i8x16_shuffle(ends, zero, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18);
        const v128_t ends1 =
            wasm_i8x16_shuffle(ends, zero, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        v128_t j = Load(kFirstLanes);
        wasm_v128_store(out, SearchedWasm(j, ends, ends1, ends3, ends7, piece, st));
        for (unsigned base = 16; base < total; base += 16) {
          j = wasm_i8x16_add(j, sixteens);
          wasm_v128_store(out + base, SearchedWasm(j, ends, ends1, ends3, ends7, piece, st));
        }
        out += total;
        continue;
      }
      // Long runs: the tokens one by one, each run in 16-byte stores.
      const uint32_t cm = uint32_t(counts >> (16 * piece_c)) & 0xFFFFu;
      const uint32_t tokens = ~uint32_t(values >> (16 * piece_c)) & 0xFFFFu;
      const size_t exact = total == 255 ? PieceLength(q, cm, tokens) : total;  // 255: saturated
      if (exact > size_t(stop - out)) {
        c = piece_c;
        stopped_values = values;
        goto stopped;
      }
      for (uint32_t t = tokens; t; t &= t - 1) {
        const unsigned i = unsigned(std::countr_zero(t));
        if (!(cm >> i & 1)) {
          *out++ = q[i];
          continue;
        }
        const unsigned n = q[i] & 0x3Fu;
        const v128_t v = wasm_i8x16_splat(char(q[i + 1]));
        wasm_v128_store(out, v);
        wasm_v128_store(out + 16, v);
        if (n > 32) {
          wasm_v128_store(out + 32, v);
          wasm_v128_store(out + 48, v);
        }
        out += n;
      }
    }
    carry = counts >> 63;
    p += 64;
  }
  p_io = p + carry;
  out_io = out;
  return;
stopped:
  // Piece c starts on a token boundary, or one byte further on when the piece before
  // ends with a count byte.
  p_io = p + 16 * c + (stopped_values >> (16 * c) & 1);
  out_io = out;
}

}  // namespace

uint8_t DecodeRunsWasm(const uint8_t*& p, const uint8_t* e, uint8_t*& out, uint8_t* stop) {
  if (e - p >= 65) FillBlocksWasm(p, e, out, stop);
  return DecodeRunsPlain(p, e, out, stop);
}

}  // namespace bacsim::pcx::kernels
#endif
