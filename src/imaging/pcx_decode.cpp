// PCX run-length decoder for 1-bit planar pictures.
//
// The decoder is the cost of every screen change, so it works a row at a time: the
// run-length data of all plane lines of a row go into one byte buffer, then 8 pixels at
// a time become colour indices through a table that spreads a plane byte into 8 bytes.
#include "imaging/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/simd.h"

#if BACSIM_X86_SIMD
#include <immintrin.h>
#elif BACSIM_SSE2
#include <emmintrin.h>
#endif
#if BACSIM_WASM_SIMD
#include <wasm_simd128.h>
#endif

namespace bacsim::pcx {
namespace {

// Spread[b]: 8 bytes in memory order, byte i being bit (7 - i) of b, the leftmost pixel
// first as PCX stores it.
constexpr std::array<uint64_t, 256> MakeSpread() {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
      uint64_t bit = (b >> (7 - i)) & 1;
      int byte = std::endian::native == std::endian::little ? i : 7 - i;
      v |= bit << (8 * byte);
    }
    t[b] = v;
  }
  return t;
}
constexpr std::array<uint64_t, 256> kSpread = MakeSpread();
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;  // wasm, compiled again by the browser
#else
constexpr bool kInBrowser = false;
#endif

// How much run-length data the decoder asks for at a time: well inside the first-level cache.
constexpr size_t kBatchBytes = 8192;

#if BACSIM_X86_SIMD || BACSIM_WASM_SIMD
// How many bytes the tokens of one piece give, exactly: q the piece's source bytes,
// counts its count bytes and tokens the bytes that start a token (not value bytes).
// The vector sums saturate, so a piece of long runs is counted again here.
inline size_t PieceLength(const uint8_t* q, uint32_t counts, uint32_t tokens) {
  size_t n = 0;
  for (uint32_t t = tokens; t; t &= t - 1) {
    const unsigned i = unsigned(std::countr_zero(t));
    n += counts >> i & 1 ? q[i] & 0x3Fu : 1;
  }
  return n;
}
#endif

#if BACSIM_X86_SIMD
const bool kHaveAvx2 = __builtin_cpu_supports("avx2");

// Constants of the AVX2 run-length pass, read from memory where they are used: short of
// registers, the compiler would otherwise build each of them again for every piece.
struct alignas(32) ByteVector {
  uint8_t b[32];
};
constexpr ByteVector Splat(uint8_t v) {
  ByteVector r{};
  for (uint8_t& x : r.b) x = v;
  return r;
}
constexpr ByteVector kEights = Splat(8), kFours = Splat(4), kTwos = Splat(2), kSevens = Splat(7);
[[gnu::target("avx2")]] inline __m256i Load(const ByteVector& v) {
  const ByteVector* from = &v;
  asm("" : "+r"(from));  // the bytes unknown to the compiler: loaded, not built
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(from->b));
}

// 32 output bytes of a piece: byte j is the value of the first token whose end is past j,
// that is of token k, k the number of ends at or before j. ends holds the 16 ends in both
// halves, endsN the same moved down N bytes; after is j + 1 for each byte. ends and after
// both have their top bit flipped, so that signed compares order them as unsigned bytes.
[[gnu::target("avx2")]] inline __m256i Searched(__m256i after, __m256i ends, __m256i ends1,
                                                __m256i ends3, __m256i ends7, __m256i values) {
  // A compare gives -1 where an end is at or before j: the last step subtracts it.
  __m256i k = _mm256_and_si256(_mm256_cmpgt_epi8(after, ends7), Load(kEights));
  k = _mm256_add_epi8(
      k, _mm256_and_si256(_mm256_cmpgt_epi8(after, _mm256_shuffle_epi8(ends3, k)), Load(kFours)));
  k = _mm256_add_epi8(
      k, _mm256_and_si256(_mm256_cmpgt_epi8(after, _mm256_shuffle_epi8(ends1, k)), Load(kTwos)));
  k = _mm256_sub_epi8(k, _mm256_cmpgt_epi8(after, _mm256_shuffle_epi8(ends, k)));
  return _mm256_shuffle_epi8(values, k);
}

// What one block's searches need: its four pieces' ends and values, two pieces to a
// register, and what the scalar paths and the stop need.
struct BlockTables {
  __m256i ends[2];       // each half's two pieces' ends, top bit flipped
  __m256i values[2];     // each half's two pieces' values
  uint32_t totals;       // each piece's output length, a byte each; 255: 255 or more
  uint64_t counts;       // the block's count bytes
  uint64_t value_bytes;  // and its value bytes
};

// The tables of the 64 source bytes at p; carry 1 means p[0] is the value byte of the
// count before it.
[[gnu::target("avx2")]] inline void WorkOutBlock(const uint8_t* p, uint64_t carry, BlockTables& t) {
  const __m256i c0 = _mm256_set1_epi8(char(0xC0));
  const __m256i block[2] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
  const __m256i high_bytes[2] = {_mm256_cmpeq_epi8(_mm256_max_epu8(block[0], c0), block[0]),
                                 _mm256_cmpeq_epi8(_mm256_max_epu8(block[1], c0), block[1])};
  uint64_t high = uint64_t(uint32_t(_mm256_movemask_epi8(high_bytes[0]))) |
                  uint64_t(uint32_t(_mm256_movemask_epi8(high_bytes[1]))) << 32;
  high &= ~carry;  // a value byte carried in ends its token as a byte below C0h would
  // Adding a stretch's first bit clears the whole stretch: what is left of it is the
  // stretches that start at an odd place.
  constexpr uint64_t kEven = 0x5555555555555555ull;
  const uint64_t starts = high & ~(high << 1);
  const uint64_t odd = (high + (starts & kEven)) & high;
  const uint64_t counts = (high & ~odd & kEven) | (odd & ~kEven);
  const uint64_t values = counts << 1 | carry;
  t.counts = counts;
  t.value_bytes = values;
  const __m256i bit_of_lane = _mm256_set1_epi64x(int64_t(0x8040201008040201ull));
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                          2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i low6 = _mm256_set1_epi8(0x3F), one = _mm256_set1_epi8(1);
  const __m256i top_bit = _mm256_set1_epi8(char(0x80));
  __m256i sums[2];  // each half's ends as they are, for the totals
#pragma GCC unroll 2
  for (int half = 0; half < 2; ++half) {
    // Two pieces at once, one in each half. A byte >= C0h that is not a value byte is a
    // count, any other a literal; a value byte's length is 0, and its place in the
    // values is never looked up.
    const __m256i w = block[half];
    const __m256i w1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 1));
    const __m256i vm = _mm256_set1_epi32(int(uint32_t(values >> (32 * half))));
    const __m256i is_value = _mm256_cmpeq_epi8(
        _mm256_and_si256(_mm256_shuffle_epi8(vm, spread), bit_of_lane), bit_of_lane);
    const __m256i length = _mm256_andnot_si256(
        is_value, _mm256_blendv_epi8(one, _mm256_and_si256(w, low6), high_bytes[half]));
    // Each token's end in the output, saturating: a piece that gives 255 bytes or more
    // goes the scalar way.
    __m256i end = _mm256_adds_epu8(length, _mm256_bslli_epi128(length, 1));
    end = _mm256_adds_epu8(end, _mm256_bslli_epi128(end, 2));
    end = _mm256_adds_epu8(end, _mm256_bslli_epi128(end, 4));
    end = _mm256_adds_epu8(end, _mm256_bslli_epi128(end, 8));
    t.values[half] = _mm256_blendv_epi8(w, w1, high_bytes[half]);
    // The ends with their top bit flipped, so that signed compares order them as
    // unsigned bytes.
    t.ends[half] = _mm256_xor_si256(end, top_bit);
    sums[half] = end;
  }
  // The four totals (byte 15 of each half of the sums) gathered into one register before
  // they leave for the scalar side: a move out of the vector registers costs more than
  // these shuffles, and moving each total out alone took about a sixth of the time of
  // working out a block. The unpack puts the two sums' byte 15 side by side at the top of
  // each half, the permute those words into the low half.
  const __m256i tops = _mm256_permute4x64_epi64(_mm256_unpackhi_epi8(sums[0], sums[1]), 0x0D);
  const __m128i order = _mm_setr_epi8(6, 14, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  t.totals = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi8(_mm256_castsi256_si128(tops), order)));
}

// The run-length stream 64 source bytes a step, without a trip per token. Every byte is a
// token start (a literal, or a count byte), or the value byte after a count. A byte below
// C0h always ends its token, so each stretch of bytes >= C0h starts a token and its count
// bytes are those an even distance from the stretch's start; the masks carry on from one
// block to the next. Each 16 source bytes then give one length a byte (1 for a literal,
// the count for a count byte, 0 for a value byte), summed into each token's end in the
// output, and every 32 output bytes are one shuffle of the 16 bytes' values: the token
// that covers output byte j is the number of ends at or before j, found with a binary
// search in which every step is one shuffle of the ends.
//
// Starts and stops on a token boundary; p_io has at least 65 bytes before e. Stops before a
// 16-byte piece whose tokens would pass stop, so no token crosses the end of what is asked
// for and no run is left over; writes up to 63 bytes past the last token it gives. Leaves
// the last 64 source bytes to the caller.
//
// A block's tables are worked out while the block before is being searched: they are a
// long chain of dependent steps (masks, then lengths, then sums), and worked out just
// before their own searches the processor would mostly wait on them. Begun halfway through
// the block before, their steps fill the gaps between the searches, whose inputs are
// ready.
[[gnu::target("avx2")]] void FillBlocksAvx2(const uint8_t*& p_io, const uint8_t* e,
                                            uint8_t*& out_io, uint8_t* stop) {
  const uint8_t* p = p_io;
  uint8_t* out = out_io;
  const __m256i top_bit = _mm256_set1_epi8(char(0x80));
  const __m256i first_lanes =
      _mm256_xor_si256(_mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                        18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32),
                       top_bit);
  const __m256i next_lanes = _mm256_set1_epi8(32);
  int c = 0;                    // where it stopped: the piece
  uint64_t stopped_values = 0;  // and its block's value bytes
  BlockTables now, next;
  WorkOutBlock(p, 0, now);
  for (;;) {
    const bool more = e - (p + 64) >= 65;  // whether the next block is one for this loop
#pragma GCC unroll 4
    for (int piece_c = 0; piece_c < 4; ++piece_c) {
      if (piece_c == 2 && more) WorkOutBlock(p + 64, now.counts >> 63, next);
      const int half = piece_c >> 1, k = piece_c & 1;
      const unsigned total = now.totals >> (8 * piece_c) & 0xFFu;
      if (total < 255) {
        if (total > size_t(stop - out)) {
          c = piece_c;
          stopped_values = now.value_bytes;
          goto stopped;
        }
        const __m256i ends = k ? _mm256_permute4x64_epi64(now.ends[half], 0xEE)
                               : _mm256_permute4x64_epi64(now.ends[half], 0x44);
        const __m256i piece = k ? _mm256_permute4x64_epi64(now.values[half], 0xEE)
                                : _mm256_permute4x64_epi64(now.values[half], 0x44);
        const __m256i ends7 = _mm256_shuffle_epi8(ends, Load(kSevens));
        const __m256i ends3 = _mm256_bsrli_epi128(ends, 3);
        const __m256i ends1 = _mm256_bsrli_epi128(ends, 1);
        __m256i j = first_lanes;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            Searched(j, ends, ends1, ends3, ends7, piece));
        for (unsigned base = 32; base < total; base += 32) {
          j = _mm256_add_epi8(j, next_lanes);
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + base),
                              Searched(j, ends, ends1, ends3, ends7, piece));
        }
        out += total;
        continue;
      }
      // Long runs: the tokens one by one, each run in 32-byte stores.
      const uint8_t* q = p + 16 * piece_c;
      const uint32_t cm = uint32_t(now.counts >> (16 * piece_c)) & 0xFFFFu;
      const uint32_t tokens = ~uint32_t(now.value_bytes >> (16 * piece_c)) & 0xFFFFu;
      const size_t exact = PieceLength(q, cm, tokens);
      if (exact > size_t(stop - out)) {
        c = piece_c;
        stopped_values = now.value_bytes;
        goto stopped;
      }
      for (uint32_t t = tokens; t; t &= t - 1) {
        const unsigned i = unsigned(std::countr_zero(t));
        if (!(cm >> i & 1)) {
          *out++ = q[i];
          continue;
        }
        const unsigned n = q[i] & 0x3Fu;
        const __m256i v = _mm256_set1_epi8(char(q[i + 1]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
        if (n > 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), v);
        out += n;
      }
    }
    p += 64;
    if (!more) break;
    now = next;
  }
  p_io = p + (now.counts >> 63);
  out_io = out;
  return;
stopped:
  // Piece c starts on a token boundary, or one byte further on when the piece before
  // ends with a count byte.
  p_io = p + 16 * c + (stopped_values >> (16 * c) & 1);
  out_io = out;
}
#endif

#if BACSIM_WASM_SIMD
// Constants of the pass, read from memory where they are used: the browser builds a
// vector constant from scalar moves, three or four instructions, each time it needs one,
// for every piece; as a load it is one, or none where an instruction takes it as operand.
struct alignas(16) WasmBytes {
  uint8_t b[16];
};
constexpr WasmBytes WasmSplat(uint8_t v) {
  WasmBytes r{};
  for (uint8_t& x : r.b) x = v;
  return r;
}
inline v128_t Load(const WasmBytes& v) {
  const WasmBytes* from = &v;
  asm("" : "+r"(from));  // the bytes unknown to the compiler: loaded, not built
  return wasm_v128_load(from->b);
}
constexpr WasmBytes kStep8 = WasmSplat(255 - 8), kStep4 = WasmSplat(255 - 4),
                    kStep2 = WasmSplat(255 - 2), kTopBits = WasmSplat(0x80),
                    kSixteens = WasmSplat(16), kHighBytes = WasmSplat(0xC0), kOnes = WasmSplat(1);
// The byte of a block's 64 value bits that each lane of its piece q takes its bit from.
constexpr WasmBytes kPieceLanes[4] = {{{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}},
                                      {{2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3}},
                                      {{4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5}},
                                      {{6, 6, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7}}};
constexpr WasmBytes kBitOfLane = {{1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128}};
constexpr WasmBytes kFirstLanes = {{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A,
                                    0x8B, 0x8C, 0x8D, 0x8E, 0x8F, 0x90}};  // 1-16, top bit flipped

// The browser's run-length pass: FillBlocksAvx2's search at 16 bytes a piece, written
// for how the browser compiles wasm SIMD rather than through the SSE intrinsics. Whole-
// vector shifts and picks of fixed lanes are shuffles with constant lanes, one
// instruction each; each swizzle (two or three instructions there) is one the search
// needs. The steps' masks come from saturating subtracts: a compare is 0 or FFh, and FFh
// less 255 - s is s. Written as ands, the compiler turns them into selects of three
// instructions each.
// The steps' constants, loaded once a call: loaded where they are used, the browser
// loads them again for every 16 bytes.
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
  k = wasm_i8x16_sub(k, wasm_i8x16_gt(after, wasm_i8x16_swizzle(ends, k)));
  return wasm_i8x16_swizzle(values, k);
}

// As FillBlocksAvx2 (the same masks, ends and stops), a piece being 16 source bytes, and
// a piece that gives kSearchedBytes or more going token by token.
void FillBlocksWasm(const uint8_t*& p_io, const uint8_t* e, uint8_t*& out_io, uint8_t* stop) {
  const uint8_t* p = p_io;
  uint8_t* out = out_io;
  uint64_t carry = 0;  // 1: p[0] is the value byte of the count before it
  const v128_t zero = wasm_i8x16_splat(0);
  const SearchSteps st{Load(kStep8), Load(kStep4), Load(kStep2)};
  const v128_t sixteens = Load(kSixteens);
  constexpr uint64_t kEven = 0x5555555555555555ull;
  // Past this, a piece's few long runs are cheaper stored whole than searched 16 bytes at
  // a time (the screens' run-heavy pieces: 40 to 100 came out alike, all below 255 and
  // 16 both slower).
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
    high &= ~carry;  // a value byte carried in ends its token as a byte below C0h would
    const uint64_t starts = high & ~(high << 1);
    const uint64_t odd = (high + (starts & kEven)) & high;
    const uint64_t counts = (high & ~odd & kEven) | (odd & ~kEven);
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
#endif

// Run-length state that carries on from one row to the next.
struct RunDecoder {
  ByteSource* source;
  unsigned run = 0;  // bytes of value still to give
  uint8_t value = 0;
  bool exhausted = false;

  bool More() {
    if (source->next != source->end) return true;
    if (exhausted || !source->refill || !source->refill(*source) || source->next == source->end) {
      exhausted = true;
      return false;
    }
    return true;
  }

  // Gives k (at most 63) bytes of value as whole words, which may spill up to 63 bytes
  // past k: cheaper than a call to memset for runs this short.
  static void PutRun(uint8_t* out, uint8_t value, size_t k) {
    const uint64_t word = value * kEveryByte;
    for (size_t i = 0; i < k; i += 8) std::memcpy(out + i, &word, 8);
  }

  // Fills out[0, n) with the next n decoded bytes; zeros once the data have run out.
  // out must have kSlack bytes of room after n, which may be overwritten.
  static constexpr size_t kSlack = 64;
  void Fill(uint8_t* out, size_t n) {
    uint8_t* const stop = out + n;
    // The source pointers live in locals: writes through out may alias anything.
    const uint8_t* p = source->next;
    const uint8_t* e = source->end;
    auto refill = [&] {
      source->next = p;
      bool more = More();
      p = source->next;
      e = source->end;
      return more;
    };
    while (out < stop) {
      if (run) {
        size_t k = std::min<size_t>(run, size_t(stop - out));
        PutRun(out, value, k);
        out += k;
        run -= unsigned(k);
        continue;
      }
#if BACSIM_X86_SIMD
      if (kHaveAvx2 && e - p >= 65) FillBlocksAvx2(p, e, out, stop);
#elif BACSIM_WASM_SIMD
      if (e - p >= 65) FillBlocksWasm(p, e, out, stop);
#endif
      // The hot loop. A run is written as whole words, which may spill past the end into
      // the slack; what it has left over carries on into the next line. A byte below
      // C0h starts a stretch of literals that ends at the next count byte, found eight
      // source bytes at a time and copied in one store; it stops at the end of the line,
      // since the bytes after it are not one value a left-over could stand for.
      while (out < stop && e - p >= 8) {
        const uint8_t b = p[0];
        if (b < 0xC0) {
          // Most stretches on the program's screens are one byte long: for those the
          // pointers move on by a constant, without waiting on the search.
          if (p[1] >= 0xC0) {
            *out++ = b;
            ++p;
            continue;
          }
          if constexpr (std::endian::native == std::endian::little) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            // Bit 7 of a byte is set here where both its top bits are: a count byte.
            const uint64_t counts = w & (w << 1) & 0x8080808080808080ull;
            const size_t k =
                std::min<size_t>(unsigned(std::countr_zero(counts)) / 8, size_t(stop - out));
            std::memcpy(out, &w, 8);
            out += k;
            p += k;
          } else {
            *out++ = b;
            ++p;
          }
          continue;
        }
        const size_t count = b & 0x3Fu;
        value = p[1];
        p += 2;
        const uint64_t word = value * kEveryByte;
#if BACSIM_SSE2
        // 32 bytes whatever the count: the screens' runs are mostly shorter, and a
        // branch on their varied lengths would be mispredicted. In the browser a store
        // the run does not need costs more than that branch: there the second store is
        // for runs of more than 16 only (the screens 5 % faster; natively 2 % slower).
        const __m128i v = _mm_set1_epi64x(int64_t(word));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
        if (!kInBrowser || count > 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), v);
        if (count > 32) {
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), v);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 48), v);
        }
#else
        std::memcpy(out, &word, 8);
        for (size_t i = 8; i < count; i += 8) std::memcpy(out + i, &word, 8);
#endif
        out += count;
      }
      if (out >= stop) {
        run = unsigned(out - stop);
        break;
      }
      // Near the end of what the source holds: one token at a time, refilling.
      if (p == e && !refill()) {
        std::memset(out, 0, size_t(stop - out));
        break;
      }
      const uint8_t b = *p++;
      if (b < 0xC0) {
        *out++ = b;
        continue;
      }
      // A count byte, then the byte it repeats (C0h repeats it no times).
      if (p == e && !refill()) {
        std::memset(out, 0, size_t(stop - out));
        break;
      }
      value = *p++;
      run = b & 0x3Fu;
    }
    source->next = p;
  }
};

#if BACSIM_X86_SIMD
// The 16-group step below at twice the width: 32 groups, each 128-bit half of a vector
// doing what one vector does there (the unpacks stay within their half), so the first
// half's groups are 0-15 and the second's 16-31.
// As merge in ConvertGroups: bits traded between two vectors with one exclusive-or mask.
template <int kShift>
[[gnu::target("avx2")]] inline void MergeAvx2(__m256i& lo, __m256i& hi, __m256i keep) {
  const __m256i t = _mm256_and_si256(_mm256_xor_si256(_mm256_srli_epi16(lo, kShift), hi), keep);
  hi = _mm256_xor_si256(hi, t);
  lo = _mm256_xor_si256(lo, _mm256_slli_epi16(t, kShift));
}

// 32 groups from their four plane vectors: the first half's 128 output bytes at first,
// the second half's at second.
[[gnu::target("avx2")]] inline void ConvertBlockAvx2(const __m256i pl[4], uint8_t* first,
                                                     uint8_t* second) {
  const __m256i m_55 = _mm256_set1_epi8(0x55), m_33 = _mm256_set1_epi8(0x33);
  const __m256i m_0f = _mm256_set1_epi8(0x0F);
  __m256i e01 = pl[1], o01 = pl[0], e23 = pl[3], o23 = pl[2];
  MergeAvx2<1>(o01, e01, m_55);
  MergeAvx2<1>(o23, e23, m_55);
  __m256i x = e23, y = e01, z = o23, w = o01;
  MergeAvx2<2>(y, x, m_33);
  MergeAvx2<2>(w, z, m_33);
  const __m256i xz_lo = _mm256_unpacklo_epi8(x, z), xz_hi = _mm256_unpackhi_epi8(x, z);
  const __m256i yw_lo = _mm256_unpacklo_epi8(y, w), yw_hi = _mm256_unpackhi_epi8(y, w);
  const __m256i d[4] = {_mm256_unpacklo_epi16(xz_lo, yw_lo), _mm256_unpackhi_epi16(xz_lo, yw_lo),
                        _mm256_unpacklo_epi16(xz_hi, yw_hi), _mm256_unpackhi_epi16(xz_hi, yw_hi)};
  for (int i = 0; i < 4; ++i) {
    const __m256i left = _mm256_and_si256(_mm256_srli_epi16(d[i], 4), m_0f);
    const __m256i right = _mm256_and_si256(d[i], m_0f);
    const __m256i a = _mm256_unpacklo_epi32(left, right);  // groups 4i, 4i+1 of each half
    const __m256i b = _mm256_unpackhi_epi32(left, right);  // groups 4i+2, 4i+3
    // The low halves together are the first half's 32 bytes, the high halves the
    // second's.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(first + 32 * i),
                        _mm256_permute2x128_si256(a, b, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(second + 32 * i),
                        _mm256_permute2x128_si256(a, b, 0x31));
  }
}

[[gnu::target("avx2")]] inline int ConvertGroupsAvx2(const uint8_t* const plane[4], bool spread15,
                                                     int count, uint8_t* out) {
  // The last 32 groups overlap the block before rather than leave a tail to the narrower
  // code: the same groups give the same bytes.
  for (int g = 0; g < count; g += 32) {
    if (g + 32 > count) g = count - 32;
    __m256i pl[4];
    for (int p = 0; p < 4; ++p) {
      const uint8_t* from = spread15 ? plane[0] : plane[p];
      // Groups g..g+15 in the low half, g+16..g+31 in the high half: the 16-group
      // layout in each half.
      pl[p] = from ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + g))
                   : _mm256_setzero_si256();
    }
    uint8_t* o = out + size_t(g) * 8;
    ConvertBlockAvx2(pl, o, o + 128);
  }
  return count;
}

// Two rows that each end 16 groups past a multiple of 32 (640 pixels are 80 groups):
// their first body groups block by block, then the last 16 of both in one block, the
// first row's in the low half, rather than a whole block for each row's last 16.
[[gnu::target("avx2")]] void ConvertRowPairAvx2(const uint8_t* const plane_a[4],
                                                const uint8_t* const plane_b[4], bool spread15,
                                                int body, uint8_t* out_a, uint8_t* out_b) {
  ConvertGroupsAvx2(plane_a, spread15, body, out_a);
  ConvertGroupsAvx2(plane_b, spread15, body, out_b);
  __m256i pl[4];
  for (int p = 0; p < 4; ++p) {
    const uint8_t* a = spread15 ? plane_a[0] : plane_a[p];
    const uint8_t* b = spread15 ? plane_b[0] : plane_b[p];
    pl[p] =
        a ? _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + body))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + body)), 1)
          : _mm256_setzero_si256();
  }
  ConvertBlockAvx2(pl, out_a + size_t(body) * 8, out_b + size_t(body) * 8);
}
#endif

#if BACSIM_WASM_SIMD
// ConvertGroups' 16-group step for the browser, where pictures of four planes take it a
// whole batch of rows at a time. The browser runs shifts and shuffles on only two of its
// vector units, and this step is mostly those: the merges' left shifts are adds (t + t
// is t << 1 here, the masks keep every byte's bits from crossing into the next). Added
// with saturation, as no byte overflows: a plain add the compiler turns back into a
// byte shift, which the browser spells out in three instructions.
inline void MergeWasm1(v128_t& lo, v128_t& hi, v128_t keep) {
  const v128_t t = wasm_v128_and(wasm_v128_xor(wasm_u16x8_shr(lo, 1), hi), keep);
  hi = wasm_v128_xor(hi, t);
  lo = wasm_v128_xor(lo, wasm_u8x16_add_sat(t, t));
}
inline void MergeWasm2(v128_t& lo, v128_t& hi, v128_t keep) {
  const v128_t t = wasm_v128_and(wasm_v128_xor(wasm_u16x8_shr(lo, 2), hi), keep);
  hi = wasm_v128_xor(hi, t);
  const v128_t t2 = wasm_u8x16_add_sat(t, t);
  lo = wasm_v128_xor(lo, wasm_u8x16_add_sat(t2, t2));
}
// 16 groups from their four plane vectors into 128 bytes at o.
inline void ConvertBlockWasm(v128_t o01, v128_t e01, v128_t o23, v128_t e23, uint8_t* o) {
  const v128_t m_55 = wasm_i8x16_splat(0x55), m_33 = wasm_i8x16_splat(0x33);
  const v128_t m_0f = wasm_i8x16_splat(0x0F);
  MergeWasm1(o01, e01, m_55);
  MergeWasm1(o23, e23, m_55);
  v128_t x = e23, y = e01, z = o23, w = o01;
  MergeWasm2(y, x, m_33);
  MergeWasm2(w, z, m_33);
  const v128_t xz_lo =
      wasm_i8x16_shuffle(x, z, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const v128_t xz_hi =
      wasm_i8x16_shuffle(x, z, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  const v128_t yw_lo =
      wasm_i8x16_shuffle(y, w, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
  const v128_t yw_hi =
      wasm_i8x16_shuffle(y, w, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
  const v128_t d[4] = {wasm_i16x8_shuffle(xz_lo, yw_lo, 0, 8, 1, 9, 2, 10, 3, 11),
                       wasm_i16x8_shuffle(xz_lo, yw_lo, 4, 12, 5, 13, 6, 14, 7, 15),
                       wasm_i16x8_shuffle(xz_hi, yw_hi, 0, 8, 1, 9, 2, 10, 3, 11),
                       wasm_i16x8_shuffle(xz_hi, yw_hi, 4, 12, 5, 13, 6, 14, 7, 15)};
  for (int i = 0; i < 4; ++i) {
    const v128_t left = wasm_v128_and(wasm_u16x8_shr(d[i], 4), m_0f);
    const v128_t right = wasm_v128_and(d[i], m_0f);
    wasm_v128_store(o + 32 * i, wasm_i32x4_shuffle(left, right, 0, 4, 1, 5));
    wasm_v128_store(o + 32 * i + 16, wasm_i32x4_shuffle(left, right, 2, 6, 3, 7));
  }
}

// count (at least 16) groups in each of rows rows: the first row's four plane lines bpl
// apart from line, each next row row_bytes on; the rows' pixels stride apart from out.
void ConvertRowsWasm(const uint8_t* line, size_t bpl, size_t row_bytes, int rows, int count,
                     uint8_t* out, size_t stride) {
  for (int r = 0; r < rows; ++r, line += row_bytes, out += stride) {
    // The last 16 groups overlap the block before rather than leave a tail: the same
    // groups give the same bytes.
    for (int g = 0; g < count; g += 16) {
      if (g + 16 > count) g = count - 16;
      const uint8_t* const from = line + g;
      ConvertBlockWasm(wasm_v128_load(from), wasm_v128_load(from + bpl),
                       wasm_v128_load(from + 2 * bpl), wasm_v128_load(from + 3 * bpl),
                       out + size_t(g) * 8);
    }
  }
}
#endif

#if BACSIM_X86_SIMD
// 32 groups of four plane lines bpl apart from from, into 256 bytes at o.
[[gnu::target("avx2")]] inline void ConvertLinesAvx2(const uint8_t* from, size_t bpl, uint8_t* o) {
  const __m256i pl[4] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + bpl)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 2 * bpl)),
                         _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 3 * bpl))};
  ConvertBlockAvx2(pl, o, o + 128);
}

// Four-plane rows of count (at least 32) groups, a whole batch in one call: the first
// row's four plane lines bpl apart from line, each next row row_bytes on; the rows'
// pixels stride apart from out. Rows that end 16 groups past a multiple of 32 go in pairs,
// as ConvertRowPairAvx2 takes them, where the target's rows do not overlap; otherwise
// row by row in order, each row's last block overlapping the one before.
[[gnu::target("avx2")]] void ConvertRowsAvx2(const uint8_t* line, size_t bpl, size_t row_bytes,
                                             int rows, int count, uint8_t* out, size_t stride) {
  int r = 0;
  if (count % 32 == 16 && stride >= size_t(count) * 8) {
    const int body = count - 16;
    for (; r + 1 < rows; r += 2, line += 2 * row_bytes, out += 2 * stride) {
      const uint8_t* const next = line + row_bytes;
      uint8_t* const out_next = out + stride;
      for (int g = 0; g < body; g += 32) ConvertLinesAvx2(line + g, bpl, out + size_t(g) * 8);
      for (int g = 0; g < body; g += 32) ConvertLinesAvx2(next + g, bpl, out_next + size_t(g) * 8);
      __m256i pl[4];
      for (int p = 0; p < 4; ++p) {
        const size_t at = size_t(body) + bpl * size_t(p);
        pl[p] = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + at))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + at)), 1);
      }
      ConvertBlockAvx2(pl, out + size_t(body) * 8, out_next + size_t(body) * 8);
    }
  }
  for (; r < rows; ++r, line += row_bytes, out += stride) {
    for (int g = 0; g < count; g += 32) {
      if (g + 32 > count) g = count - 32;
      ConvertLinesAvx2(line + g, bpl, out + size_t(g) * 8);
    }
  }
}
#endif

#if BACSIM_X86_SIMD || BACSIM_WASM_SIMD
// The batch conversion of four-plane rows this build has, whether this CPU runs it, and
// the fewest groups a row needs for it (one step's width).
#if BACSIM_X86_SIMD
constexpr auto ConvertRowsBatch = ConvertRowsAvx2;
constexpr int kBatchMinGroups = 32;
const bool kBatchConvertRuns = kHaveAvx2;
#else
constexpr auto ConvertRowsBatch = ConvertRowsWasm;
constexpr int kBatchMinGroups = 16;
constexpr bool kBatchConvertRuns = true;
#endif
#endif

// Colour indices of count groups of 8 pixels from their plane bytes (nullptr: a plane
// the picture lacks, zero bits); spread15 gives one plane as 0 or 15.
void ConvertGroups(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out) {
  int g = 0;
#if BACSIM_SSE2
  // The widest the CPU has: AVX2 for 32 groups at a time, then SSE2 (every x86-64 CPU has
  // it) for 16.
#if BACSIM_X86_SIMD
  if (kHaveAvx2 && count >= 32) g = ConvertGroupsAvx2(plane, spread15, count, out);
#endif
  // 16 groups at a time, the planes merged into 4-bit indices before they are spread
  // into bytes: first each pair of planes into 2-bit pairs, pixels of even and odd
  // columns apart, then the pairs into nibbles, two pixels a byte, and last the nibbles
  // into bytes in pixel order. A plane the picture lacks is zero; a single plane that
  // stands for all four bits is given as all four planes.
  const __m128i zero = _mm_setzero_si128();
  auto mask = [](int m) { return _mm_set1_epi8(char(m)); };
  const __m128i m_55 = mask(0x55), m_33 = mask(0x33);
  const __m128i m_0f = mask(0x0F);
  for (; g + 16 <= count; g += 16) {
    __m128i pl[4];
    for (int p = 0; p < 4; ++p) {
      const uint8_t* from = spread15 ? plane[0] : plane[p];
      pl[p] = from ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + g)) : zero;
    }
    // Each merge trades bits between two vectors with one exclusive-or mask: the high
    // vector gets the low one's bits that sit s places lower, the low one gets the high
    // one's bits that sit s places higher.
    auto merge = [](__m128i& lo, __m128i& hi, int s, __m128i keep) {
      const __m128i t = _mm_and_si128(
          _mm_xor_si128(s == 1 ? _mm_srli_epi16(lo, 1) : _mm_srli_epi16(lo, 2), hi), keep);
      hi = _mm_xor_si128(hi, t);
      lo = _mm_xor_si128(lo, s == 1 ? _mm_slli_epi16(t, 1) : _mm_slli_epi16(t, 2));
    };
    __m128i e01 = pl[1], o01 = pl[0], e23 = pl[3], o23 = pl[2];
    merge(o01, e01, 1, m_55);
    merge(o23, e23, 1, m_55);
    // Now e01: bits 7-6 hold pixel 0 as (plane 1, plane 0), bits 5-4 pixel 2, and so on;
    // o01 the same for pixels 1, 3, 5, 7; e23 and o23 likewise for planes 3 and 2.
    // Two indices a byte, the left one in the high nibble: x holds pixels 0 and 4, y 2
    // and 6, z 1 and 5, w 3 and 7.
    __m128i x = e23, y = e01, z = o23, w = o01;
    merge(y, x, 2, m_33);
    merge(w, z, 2, m_33);
    // Each group's four bytes in the order x z y w: their high nibbles are pixels 0-3,
    // their low nibbles pixels 4-7.
    const __m128i xz_lo = _mm_unpacklo_epi8(x, z), xz_hi = _mm_unpackhi_epi8(x, z);
    const __m128i yw_lo = _mm_unpacklo_epi8(y, w), yw_hi = _mm_unpackhi_epi8(y, w);
    const __m128i d[4] = {_mm_unpacklo_epi16(xz_lo, yw_lo), _mm_unpackhi_epi16(xz_lo, yw_lo),
                          _mm_unpacklo_epi16(xz_hi, yw_hi), _mm_unpackhi_epi16(xz_hi, yw_hi)};
    __m128i* o = reinterpret_cast<__m128i*>(out + size_t(g) * 8);
    for (int i = 0; i < 4; ++i) {
      const __m128i left = _mm_and_si128(_mm_srli_epi16(d[i], 4), m_0f);
      const __m128i right = _mm_and_si128(d[i], m_0f);
      _mm_storeu_si128(o + 2 * i, _mm_unpacklo_epi32(left, right));
      _mm_storeu_si128(o + 2 * i + 1, _mm_unpackhi_epi32(left, right));
    }
  }
#endif
  for (; g < count; ++g) {
    uint64_t v;
    if (spread15) {
      v = kSpread[plane[0][g]] * 15;
    } else {
      v = kSpread[plane[0][g]];
      for (int p = 1; p < 4; ++p)
        if (plane[p]) v |= kSpread[plane[p][g]] << p;
    }
    std::memcpy(out + size_t(g) * 8, &v, 8);
  }
}

}  // namespace

DecodeStatus DecodeTo(const Header& h, ByteSource& source, const Target& t) {
  DecodeStatus status = CheckHeader(h);
  if (status != DecodeStatus::kOk) return status;
  if (!t.pixels || t.width <= 0 || t.height <= 0) return DecodeStatus::kOk;

  const int width = h.Width(), height = h.Height(), planes = h.planes;
  const size_t bpl = h.bytesPerLine;
  // Picture columns and rows that land inside the target.
  const int c0 = std::max(0, -t.x), c1 = std::min(width, t.width - t.x);
  const int r1 = std::min(height, t.height - t.y);  // rows past r1 are never needed
  if (r1 <= 0) return DecodeStatus::kOk;

  // Several rows' run-length data at a time where they are small: the stream is the same
  // bytes whatever the pieces it is asked for in, and each piece's end costs the run-length
  // loop a slower stretch.
  const size_t row_bytes = bpl * size_t(planes);
  const int batch = int(std::clamp<size_t>(kBatchBytes / row_bytes, 1, size_t(r1)));
  // Neither buffer is cleared: every byte is written before it is read. Clearing them
  // cost the browser, whose memset is a loop of its own, about 4 % of a screen's decode.
  const std::unique_ptr<uint8_t[]> rows_buf(
      new uint8_t[row_bytes * size_t(batch) + RunDecoder::kSlack]);
  uint8_t* const rows_data = rows_buf.get();

  const int g0 = c0 / 8;
  const int groups = c1 > c0 ? (c1 + 7) / 8 - g0 : 0;
  const std::unique_ptr<uint8_t[]> chunky_buf(new uint8_t[size_t(groups) * 8 + 8]);
  uint8_t* const chunky = chunky_buf.get();

  uint64_t keep = 0;  // bits of the target that the picture's planes do not write
  if (t.fill == PlaneFill::kScreen && planes > 1 && planes < 4)
    keep = (0x0Fu & ~((1u << planes) - 1)) * kEveryByte;
  const bool one_plane_screen = t.fill == PlaneFill::kScreen && planes == 1;

  RunDecoder rle{&source};
  // b is r's place in the rows at hand, counted: dividing for it on every row took a few
  // per cent of a screen's decode.
  for (int r = 0, b = 0; r < r1; ++r, ++b) {
    if (b == batch) b = 0;
    if (b == 0) {
      const int rows_here = std::min(batch, r1 - r);
      rle.Fill(rows_data, row_bytes * size_t(rows_here));
#if BACSIM_X86_SIMD || BACSIM_WASM_SIMD
      // The usual case, four planes of whole groups straight into the target: a batch of
      // rows in one call. Row by row through the loop below, the same work made a
      // screen's decode about a tenth slower on the desktop and 7 % in the browser.
      const int n = c1 - c0;
      if (kBatchConvertRuns && planes == 4 && !keep && c0 % 8 == 0 && n % 8 == 0 &&
          n >= 8 * kBatchMinGroups && t.y + r >= 0) {
        ConvertRowsBatch(rows_data + g0, bpl, row_bytes, rows_here, n / 8,
                         t.pixels + size_t(t.y + r) * t.stride + (t.x + c0), t.stride);
        r += rows_here - 1;
        b += rows_here - 1;
        continue;
      }
#endif
    }
    const uint8_t* const row = rows_data + row_bytes * size_t(b);
    const uint8_t* plane_line[4];
    for (int p = 0; p < 4; ++p) plane_line[p] = p < planes ? row + bpl * size_t(p) : nullptr;
    const int ty = t.y + r;
    if (ty < 0 || groups == 0) continue;

    uint8_t* const dst = t.pixels + size_t(ty) * t.stride + (t.x + c0);
    const int n = c1 - c0;
    const uint8_t* lines[4];
    for (int p = 0; p < 4; ++p) lines[p] = plane_line[p] ? plane_line[p] + g0 : nullptr;
    if (c0 % 8 == 0 && !keep) {
      // The usual case: whole groups straight into the target, the last part-group
      // through the scratch row.
      const int whole = n / 8;
#if BACSIM_X86_SIMD
      // Two rows at a time where each ends 16 groups past a multiple of 32, as the
      // program's full screens do, the next row is in the rows at hand, and the target's
      // rows do not overlap (where they do, the later row has to be written last).
      if (kHaveAvx2 && n % 8 == 0 && whole % 32 == 16 && r + 1 < r1 && b + 1 < batch &&
          t.stride >= size_t(n)) {
        const uint8_t* next[4];
        for (int p = 0; p < 4; ++p) next[p] = lines[p] ? lines[p] + row_bytes : nullptr;
        ConvertRowPairAvx2(lines, next, one_plane_screen, whole - 16, dst, dst + t.stride);
        ++r;
        ++b;
        continue;
      }
#endif
      ConvertGroups(lines, one_plane_screen, whole, dst);
      if (n % 8) {
        for (int p = 0; p < 4; ++p)
          if (lines[p]) lines[p] += whole;
        ConvertGroups(lines, one_plane_screen, 1, chunky);
        std::memcpy(dst + size_t(whole) * 8, chunky, size_t(n % 8));
      }
      continue;
    }
    ConvertGroups(lines, one_plane_screen, groups, chunky);
    const uint8_t* from = chunky + (c0 - g0 * 8);
    if (keep) {
      for (int i = 0; i < n; ++i) dst[i] = uint8_t((dst[i] & keep) | from[i]);
    } else {
      std::memcpy(dst, from, size_t(n));
    }
  }
  return DecodeStatus::kOk;
}

DecodeStatus Decode(const uint8_t* data, size_t size, std::vector<uint8_t>* indices, int* width,
                    int* height) {
  Header h;
  if (!ParseHeader(data, size, &h)) return DecodeStatus::kNotPcx;
  DecodeStatus status = CheckHeader(h);
  if (status != DecodeStatus::kOk) return status;
  // A whole-picture image of what a lying header claims could be gigabytes.
  if (int64_t(h.Width()) * h.Height() > (int64_t(1) << 26)) return DecodeStatus::kUnfit;
  indices->assign(size_t(h.Width()) * size_t(h.Height()), 0);
  *width = h.Width();
  *height = h.Height();
  ByteSource source{data + kHeaderSize, data + size, nullptr};
  Target t{indices->data(), h.Width(), h.Height(), size_t(h.Width()), 0, 0, PlaneFill::kZero};
  return DecodeTo(h, source, t);
}

}  // namespace bacsim::pcx
