// PCX header, run-length decoder and encoder for 1-bit planar pictures.
//
// The decoder is the cost of every screen change, so it works a row at a time: the
// run-length data of all plane lines of a row go into one byte buffer, then 8 pixels at
// a time become colour indices through a table that spreads a plane byte into 8 bytes.
#include "imaging/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/bytes.h"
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

using bytes::PutWord;
using bytes::Word;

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
// Starts and stops on a token boundary. Stops before a 16-byte piece whose tokens would
// pass stop, so no token crosses the end of what is asked for and no run is left over;
// writes up to 63 bytes past the last token it gives. Leaves the last 64 source bytes to
// the caller.
[[gnu::target("avx2")]] void FillBlocksAvx2(const uint8_t*& p_io, const uint8_t* e,
                                            uint8_t*& out_io, uint8_t* stop) {
  const uint8_t* p = p_io;
  uint8_t* out = out_io;
  uint64_t carry = 0;  // 1: p[0] is the value byte of the count before it
  const __m256i bit_of_lane = _mm256_set1_epi64x(int64_t(0x8040201008040201ull));
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2,
                                          2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i low6 = _mm256_set1_epi8(0x3F), one = _mm256_set1_epi8(1);
  const __m256i c0 = _mm256_set1_epi8(char(0xC0));
  const __m256i top_bit = _mm256_set1_epi8(char(0x80));
  const __m256i first_lanes =
      _mm256_xor_si256(_mm256_setr_epi8(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                                        18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32),
                       top_bit);
  const __m256i next_lanes = _mm256_set1_epi8(32);
  constexpr uint64_t kEven = 0x5555555555555555ull;
  int c = 0;                    // where it stopped: the piece
  uint64_t stopped_values = 0;  // and its block's value bytes
  while (e - p >= 65) {
    const __m256i block[2] = {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32))};
    const __m256i high_bytes[2] = {_mm256_cmpeq_epi8(_mm256_max_epu8(block[0], c0), block[0]),
                                   _mm256_cmpeq_epi8(_mm256_max_epu8(block[1], c0), block[1])};
    uint64_t high = uint64_t(uint32_t(_mm256_movemask_epi8(high_bytes[0]))) |
                    uint64_t(uint32_t(_mm256_movemask_epi8(high_bytes[1]))) << 32;
    high &= ~carry;  // a value byte carried in ends its token as a byte below C0h would
    // Adding a stretch's first bit clears the whole stretch: what is left of it is the
    // stretches that start at an odd place.
    const uint64_t starts = high & ~(high << 1);
    const uint64_t odd = (high + (starts & kEven)) & high;
    const uint64_t counts = (high & ~odd & kEven) | (odd & ~kEven);
    const uint64_t values = counts << 1 | carry;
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
      // goes the scalar way below.
      __m256i end = _mm256_adds_epu8(length, _mm256_bslli_epi128(length, 1));
      end = _mm256_adds_epu8(end, _mm256_bslli_epi128(end, 2));
      end = _mm256_adds_epu8(end, _mm256_bslli_epi128(end, 4));
      end = _mm256_adds_epu8(end, _mm256_bslli_epi128(end, 8));
      const __m256i pair_values = _mm256_blendv_epi8(w, w1, high_bytes[half]);
      // The ends with their top bit flipped, so that signed compares order them as
      // unsigned bytes.
      const __m256i pair_ends = _mm256_xor_si256(end, top_bit);
      const unsigned totals[2] = {unsigned(_mm256_extract_epi8(end, 15)),
                                  unsigned(_mm256_extract_epi8(end, 31))};
#pragma GCC unroll 2
      for (int k = 0; k < 2; ++k) {
        const int piece_c = 2 * half + k;
        const unsigned total = totals[k];
        if (total < 255) {
          if (total > size_t(stop - out)) {
            c = piece_c;
            stopped_values = values;
            goto stopped;
          }
          const __m256i ends = k ? _mm256_permute4x64_epi64(pair_ends, 0xEE)
                                 : _mm256_permute4x64_epi64(pair_ends, 0x44);
          const __m256i piece = k ? _mm256_permute4x64_epi64(pair_values, 0xEE)
                                  : _mm256_permute4x64_epi64(pair_values, 0x44);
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
        const uint32_t cm = uint32_t(counts >> (16 * piece_c)) & 0xFFFFu;
        const uint32_t tokens = ~uint32_t(values >> (16 * piece_c)) & 0xFFFFu;
        const size_t exact = PieceLength(q, cm, tokens);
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
          const __m256i v = _mm256_set1_epi8(char(q[i + 1]));
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
          if (n > 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 32), v);
          out += n;
        }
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
                    kSixteens = WasmSplat(16), kHighBytes = WasmSplat(0xC0),
                    kLow6 = WasmSplat(0x3F), kOnes = WasmSplat(1);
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
inline v128_t SearchedWasm(v128_t after, v128_t ends, v128_t ends1, v128_t ends3, v128_t ends7,
                           v128_t values) {
  v128_t k = wasm_u8x16_sub_sat(wasm_i8x16_gt(after, ends7), Load(kStep8));
  k = wasm_i8x16_add(
      k, wasm_u8x16_sub_sat(wasm_i8x16_gt(after, wasm_i8x16_swizzle(ends3, k)), Load(kStep4)));
  k = wasm_i8x16_add(
      k, wasm_u8x16_sub_sat(wasm_i8x16_gt(after, wasm_i8x16_swizzle(ends1, k)), Load(kStep2)));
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
    for (int piece_c = 0; piece_c < 4; ++piece_c) {
      const uint8_t* const q = p + 16 * piece_c;
      const v128_t w = wasm_v128_load(q);
      const v128_t w1 = wasm_v128_load(q + 1);
      // The piece's 16 value bits, one a lane.
      const v128_t vm = wasm_i16x8_splat(int16_t(uint16_t(values >> (16 * piece_c))));
      const v128_t is_value = wasm_i8x16_eq(
          wasm_v128_and(wasm_i8x16_shuffle(vm, vm, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1),
                        Load(kBitOfLane)),
          Load(kBitOfLane));
      const v128_t high_q = high_bytes[piece_c];
      const v128_t length =
          wasm_v128_andnot(wasm_v128_or(wasm_v128_and(high_q, wasm_v128_and(w, Load(kLow6))),
                                        wasm_v128_andnot(Load(kOnes), high_q)),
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
        const v128_t ends3 =
            wasm_i8x16_shuffle(ends, zero, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16, 16);
        const v128_t ends1 =
            wasm_i8x16_shuffle(ends, zero, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        v128_t j = Load(kFirstLanes);
        wasm_v128_store(out, SearchedWasm(j, ends, ends1, ends3, ends7, piece));
        for (unsigned base = 16; base < total; base += 16) {
          j = wasm_i8x16_add(j, Load(kSixteens));
          wasm_v128_store(out + base, SearchedWasm(j, ends, ends1, ends3, ends7, piece));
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

bool ParseHeader(const uint8_t* data, size_t size, Header* h) {
  if (!data || size < kHeaderSize) return false;
  h->manufacturer = data[0];
  h->version = data[1];
  h->encoding = data[2];
  h->bitsPerPixel = data[3];
  h->xmin = Word(data + 4);
  h->ymin = Word(data + 6);
  h->xmax = Word(data + 8);
  h->ymax = Word(data + 10);
  h->hdpi = Word(data + 12);
  h->vdpi = Word(data + 14);
  std::memcpy(h->palette.data(), data + 16, 48);
  h->planes = data[65];
  h->bytesPerLine = Word(data + 66);
  h->paletteInfo = Word(data + 68);
  return true;
}

void WriteHeader(const Header& h, uint8_t out[128]) {
  std::memset(out, 0, kHeaderSize);
  out[0] = h.manufacturer;
  out[1] = h.version;
  out[2] = h.encoding;
  out[3] = h.bitsPerPixel;
  PutWord(out + 4, h.xmin);
  PutWord(out + 6, h.ymin);
  PutWord(out + 8, h.xmax);
  PutWord(out + 10, h.ymax);
  PutWord(out + 12, h.hdpi);
  PutWord(out + 14, h.vdpi);
  std::memcpy(out + 16, h.palette.data(), 48);
  out[65] = h.planes;
  PutWord(out + 66, h.bytesPerLine);
  PutWord(out + 68, h.paletteInfo);
}

DecodeStatus CheckHeader(const Header& h) {
  if (h.manufacturer != 0x0A) return DecodeStatus::kNotPcx;
  if (h.bitsPerPixel != 1 || h.planes == 0 || h.planes > 4) return DecodeStatus::kUnfit;
  // A picture of no width, or plane lines too short to hold its width, has no sensible
  // reading: refuse it rather than guess.
  if (h.Width() <= 0 || h.Height() <= 0) return DecodeStatus::kUnfit;
  if (int(h.bytesPerLine) * 8 < h.Width()) return DecodeStatus::kUnfit;
  return DecodeStatus::kOk;
}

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
  std::vector<uint8_t> rows(row_bytes * size_t(batch) + RunDecoder::kSlack);

  const int g0 = c0 / 8;
  const int groups = c1 > c0 ? (c1 + 7) / 8 - g0 : 0;
  std::vector<uint8_t> chunky(size_t(groups) * 8 + 8);

  uint64_t keep = 0;  // bits of the target that the picture's planes do not write
  if (t.fill == PlaneFill::kScreen && planes > 1 && planes < 4)
    keep = (0x0Fu & ~((1u << planes) - 1)) * kEveryByte;
  const bool one_plane_screen = t.fill == PlaneFill::kScreen && planes == 1;

  RunDecoder rle{&source};
  for (int r = 0; r < r1; ++r) {
    if (r % batch == 0) rle.Fill(rows.data(), row_bytes * size_t(std::min(batch, r1 - r)));
    const uint8_t* const row = rows.data() + row_bytes * size_t(r % batch);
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
      if (kHaveAvx2 && n % 8 == 0 && whole % 32 == 16 && r + 1 < r1 && (r + 1) % batch != 0 &&
          t.stride >= size_t(n)) {
        const uint8_t* next[4];
        for (int p = 0; p < 4; ++p) next[p] = lines[p] ? lines[p] + row_bytes : nullptr;
        ConvertRowPairAvx2(lines, next, one_plane_screen, whole - 16, dst, dst + t.stride);
        ++r;
        continue;
      }
#endif
      ConvertGroups(lines, one_plane_screen, whole, dst);
      if (n % 8) {
        for (int p = 0; p < 4; ++p)
          if (lines[p]) lines[p] += whole;
        ConvertGroups(lines, one_plane_screen, 1, chunky.data());
        std::memcpy(dst + size_t(whole) * 8, chunky.data(), size_t(n % 8));
      }
      continue;
    }
    ConvertGroups(lines, one_plane_screen, groups, chunky.data());
    const uint8_t* from = chunky.data() + (c0 - g0 * 8);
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

namespace {

// The run-length pass works a whole row of plane lines at a time from bit masks, so that
// no token waits on the one before: a byte equal to the next is found for 64 bytes at a
// time with vector compares, the runs and the bytes that must be escaped become the
// start and end places of the two-byte tokens, and everything between two such tokens
// is a stretch of literals, copied as a block.
constexpr size_t kWordBytes = 64;

// Row bytes read past the last plane line (the mask loads and the literal copies) and
// output bytes written past the end a row returns.
constexpr size_t kRowSlack = kWordBytes + 32;
constexpr size_t kOutSlack = 32;

// Bit j of same[k]: byte 64k + j equals the one after it; of high[k]: it is C0h or more.
void RowMasks(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high) {
  for (size_t k = 0; k < words; ++k) {
    const uint8_t* p = row + k * kWordBytes;
    uint64_t s = 0, h = 0;
#if BACSIM_SSE2
    for (int q = 0; q < 4; ++q) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * q + 1));
      const uint64_t eq = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)));
      // Both top bits: bit 7 as it is, bit 6 moved up by adding the byte to itself.
      const uint64_t top = unsigned(_mm_movemask_epi8(a) & _mm_movemask_epi8(_mm_add_epi8(a, a)));
      s |= eq << (16 * q);
      h |= top << (16 * q);
    }
#else
    for (size_t j = 0; j < kWordBytes; ++j) {
      s |= uint64_t(p[j] == p[j + 1]) << j;
      h |= uint64_t(p[j] >= 0xC0) << j;
    }
#endif
    same[k] = s;
    high[k] = h;
  }
}

#if BACSIM_X86_SIMD
[[gnu::target("avx2"), gnu::always_inline]] inline void RowMasksAvx2(const uint8_t* row,
                                                                     size_t words, uint64_t* same,
                                                                     uint64_t* high) {
  for (size_t k = 0; k < words; ++k) {
    const uint8_t* p = row + k * kWordBytes;
    uint64_t s = 0, h = 0;
    for (int q = 0; q < 2; ++q) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * q));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * q + 1));
      const uint64_t eq = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, b)));
      const uint64_t top =
          uint32_t(_mm256_movemask_epi8(a) & _mm256_movemask_epi8(_mm256_add_epi8(a, a)));
      s |= eq << (32 * q);
      h |= top << (32 * q);
    }
    same[k] = s;
    high[k] = h;
  }
}
#endif

// Appends base + the place of each set bit of bits to at, lowest first; returns the new
// end. Up to eight places past the end may be written, so at needs room for them.
[[gnu::always_inline]] inline uint32_t* SetBits(uint64_t bits, uint32_t base, uint32_t* at) {
  const int count = std::popcount(bits);
  // A screen's words mostly hold a few tokens: four places whatever the count, then four
  // more, and only then a loop on the count, whose end would be mispredicted.
  auto put = [&](int i) {
    at[i] = base + unsigned(std::countr_zero(bits));
    bits &= bits - 1;
  };
  for (int i = 0; i < 4; ++i) put(i);
  if (count > 4) {
    for (int i = 4; i < 8; ++i) put(i);
    for (int i = 8; i < count; ++i) put(i);
  }
  return at + count;
}

// The masks of a picture's rows that do not depend on the pixels: a run ends at the end
// of each plane line whatever follows, and bits past the row's last byte count for
// nothing.
struct RowShape {
  size_t bytes = 0, words = 0;
  std::vector<uint64_t> line_end, valid;

  RowShape(size_t bpl, int planes) : bytes(bpl * size_t(planes)) {
    words = (bytes + kWordBytes - 1) / kWordBytes;
    line_end.assign(words, 0);
    valid.assign(words, ~uint64_t(0));
    for (int p = 1; p <= planes; ++p) {
      const size_t last = bpl * size_t(p) - 1;
      line_end[last / kWordBytes] |= uint64_t(1) << (last % kWordBytes);
    }
    if (bytes % kWordBytes) valid[words - 1] = (uint64_t(1) << (bytes % kWordBytes)) - 1;
  }
};

// Scratch of one row's token places, kept for the whole picture.
struct RowTokens {
  std::vector<uint64_t> same, high;
  std::vector<uint32_t> starts, ends;  // first and last byte of each two-byte token's bytes

  explicit RowTokens(const RowShape& shape)
      : same(shape.words), high(shape.words), starts(shape.bytes + 8), ends(shape.bytes + 8) {}
};

// A run of length bytes of v (more than 63) as runs of 63 and what is left over, which
// is a literal when it is one byte below C0h.
uint8_t* PutLongRun(uint8_t* out, unsigned v, size_t length) {
  for (; length > 63; length -= 63) {
    out[0] = 0xC0 | 63;
    out[1] = uint8_t(v);
    out += 2;
  }
  if (length == 1 && v < 0xC0) {
    *out++ = uint8_t(v);
  } else {
    out[0] = uint8_t(0xC0 | length);
    out[1] = uint8_t(v);
    out += 2;
  }
  return out;
}

// Lists the tokens of a row from its masks: the first byte of each in t.starts and one
// past its last in t.ends; returns how many. Runs stop at the end of each plane line,
// as most readers expect. With lone_apart, the tokens are the runs of two or more bytes
// and every run of one is left to the bytes between them; without, the tokens are every
// run but a lone byte below C0h, which goes out as it is (a lone byte of C0h or above
// is a run of one).
// Sets *any_apart when any byte is left out of the tokens.
template <bool lone_apart>
[[gnu::always_inline]] inline size_t ListTokens(const RowShape& shape, RowTokens& t,
                                                bool* any_apart) {
  uint32_t* s_end = t.starts.data();
  uint32_t* e_end = t.ends.data();
  uint64_t after_end = 1;  // the bit before the row's first byte "ends a run"
  uint64_t any = 0;
  for (size_t k = 0; k < shape.words; ++k) {
    const uint64_t end = (~t.same[k] | shape.line_end[k]) & shape.valid[k];
    const uint64_t start = ((end << 1) | after_end) & shape.valid[k];
    after_end = end >> 63;
    const uint64_t apart = lone_apart ? start & end : start & end & ~t.high[k];
    any |= apart;
    const auto base = uint32_t(k * kWordBytes);
    s_end = SetBits(start & ~apart, base, s_end);
    e_end = SetBits(end & ~apart, base + 1, e_end);
  }
  *any_apart = any != 0;
  return size_t(s_end - t.starts.data());
}

// Both bytes of a run token in one store.
[[gnu::always_inline]] inline uint8_t* PutRun(uint8_t* out, unsigned v, size_t length) {
  if (length > 63) [[unlikely]]
    return PutLongRun(out, v, length);
  if constexpr (std::endian::native == std::endian::little) {
    const uint16_t pair = uint16_t(0xC0u | unsigned(length) | v << 8);
    std::memcpy(out, &pair, 2);
  } else {
    out[0] = uint8_t(0xC0u | unsigned(length));
    out[1] = uint8_t(v);
  }
  return out + 2;
}

// Writes a row of plane lines in run-length form at out and returns the end. row must be
// readable kRowSlack bytes past its end, and out writable kOutSlack bytes past the worst
// case (every byte escaped).
[[gnu::always_inline]] inline uint8_t* EncodeRow(const uint8_t* row, const RowShape& shape,
                                                 RowTokens& t, uint8_t* out) {
  bool any_literal;
  const size_t tokens = ListTokens<false>(shape, t, &any_literal);
  const uint32_t* starts = t.starts.data();
  const uint32_t* ends = t.ends.data();
  if (!any_literal) {
    // Tokens only, one after the other (a picture of dithered areas, or blank rows).
    for (size_t i = 0; i < tokens; ++i) out = PutRun(out, row[starts[i]], ends[i] - starts[i]);
    return out;
  }
  size_t next = 0;  // the first byte not yet written
  auto literals = [&](size_t to) {
    // 16 bytes whatever the length: most stretches are short, and a branch on their
    // length would be mispredicted (32 measured slower: more stores in flight).
    size_t n = to - next;
    std::memcpy(out, row + next, 16);
    if (n > 16) [[unlikely]]
      std::memcpy(out + 16, row + next + 16, n - 16);
    out += n;
  };
  for (size_t i = 0; i < tokens; ++i) {
    const size_t s = starts[i], after = ends[i];
    literals(s);
    out = PutRun(out, row[s], after - s);
    next = after;
  }
  literals(shape.bytes);
  return out;
}

uint8_t* MaskAndEncodeRow(const uint8_t* row, const RowShape& shape, RowTokens& t, uint8_t* out) {
  RowMasks(row, shape.words, t.same.data(), t.high.data());
  return EncodeRow(row, shape, t, out);
}

#if BACSIM_X86_SIMD
// kLoneBytes[m]: where 8 lone bytes go when those of C0h or more are bits of m: each as
// it is, or after a C1h (lane 8 of the shuffle's source).
constexpr std::array<std::array<uint8_t, 16>, 256> MakeLoneBytes() {
  std::array<std::array<uint8_t, 16>, 256> t{};
  for (int m = 0; m < 256; ++m) {
    int at = 0;
    for (int i = 0; i < 8; ++i) {
      if (m >> i & 1) t[size_t(m)][size_t(at++)] = 8;
      t[size_t(m)][size_t(at++)] = uint8_t(i);
    }
  }
  return t;
}
alignas(16) constexpr std::array<std::array<uint8_t, 16>, 256> kLoneBytes = MakeLoneBytes();

// Eight bytes from p go out through a shuffle, the first take of them (at most 8) as
// lone bytes: each as it is or, when C0h or more, after a C1h. Returns the new end.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline uint8_t* PutEightLone(
    const uint8_t* p, unsigned take, uint8_t* out) {
  const __m128i x = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  const unsigned high =
      _bzhi_u32(unsigned(_mm_movemask_epi8(_mm_and_si128(x, _mm_add_epi8(x, x)))), take);
  const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kLoneBytes[high].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_shuffle_epi8(_mm_unpacklo_epi64(x, _mm_set1_epi8(char(0xC1))), order));
  return out + take + unsigned(std::popcount(high));
}

// Writes n lone bytes from p eight at a time, the last eight whatever n, even none: the
// stretches between longer runs are mostly short.
[[gnu::target("avx2,bmi,bmi2,popcnt"), gnu::always_inline]] inline uint8_t* PutLoneBytes(
    const uint8_t* p, size_t n, uint8_t* out) {
  for (; n > 8; n -= 8, p += 8) out = PutEightLone(p, 8, out);
  return PutEightLone(p, unsigned(n), out);
}

// The same with the masks 32 bytes a compare, the bit counts and scans in one
// instruction each (the baseline x86-64 has no popcnt: a library call per word), and
// the runs of one between two longer runs written by PutLoneBytes, so that a lone byte
// of C0h or more costs no token of its own.
const bool kHaveAvx2Bmi = kHaveAvx2 && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt");
[[gnu::target("avx2,bmi,bmi2,popcnt")]] uint8_t* MaskAndEncodeRowAvx2(const uint8_t* row,
                                                                      const RowShape& shape,
                                                                      RowTokens& t, uint8_t* out) {
  RowMasksAvx2(row, shape.words, t.same.data(), t.high.data());
  bool any_lone;
  const size_t tokens = ListTokens<true>(shape, t, &any_lone);
  const uint32_t* starts = t.starts.data();
  const uint32_t* ends = t.ends.data();
  if (!any_lone) {
    // Runs only, one after the other (a picture of dithered areas, or blank rows): no
    // stretches between them to write.
    for (size_t i = 0; i < tokens; ++i) out = PutRun(out, row[starts[i]], ends[i] - starts[i]);
    return out;
  }
  size_t next = 0;  // the first byte not yet written
  for (size_t i = 0; i < tokens; ++i) {
    const size_t s = starts[i], after = ends[i];
    out = PutLoneBytes(row + next, s - next, out);
    out = PutRun(out, row[s], after - s);
    next = after;
  }
  out = PutLoneBytes(row + next, shape.bytes - next, out);
  return out;
}
#endif

#if BACSIM_X86_SIMD
// PackRow's step 32 pixels at a time. Each 8 pixels reversed in place puts the leftmost
// on the top bit of its byte of the mask, so the mask is the four plane bytes in order.
// Returns the pixels done.
[[gnu::target("avx2")]] int PackRowAvx2(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  const __m256i reverse8 = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                            6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
    v = _mm256_shuffle_epi8(v, reverse8);
    const size_t byte = size_t(x) >> 3;
    const uint32_t m0 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(v, 7)));
    const uint32_t m1 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(v, 6)));
    const uint32_t m2 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(v, 5)));
    const uint32_t m3 = uint32_t(_mm256_movemask_epi8(_mm256_slli_epi16(v, 4)));
    std::memcpy(lines + byte, &m0, 4);
    std::memcpy(lines + bpl + byte, &m1, 4);
    std::memcpy(lines + 2 * bpl + byte, &m2, 4);
    std::memcpy(lines + 3 * bpl + byte, &m3, 4);
  }
  return x;
}
#endif

// One row of 8 pixels per plane byte: bit p of each index into plane p, leftmost pixel
// in the top bit. Only the bytes the row covers are written.
void PackRow(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  int x = 0;
#if BACSIM_X86_SIMD
  if (kHaveAvx2) x = PackRowAvx2(src, width, bpl, lines);
#endif
#if BACSIM_SSE2
  // 16 pixels at a time: reversed, the leftmost pixel's byte is the top bit of the byte
  // mask, so each plane is one shift and one movemask.
  for (; x + 16 <= width; x += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
    v = _mm_shuffle_epi32(v, 0x4E);
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0x1B), 0x1B);
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    const size_t byte = size_t(x) >> 3;
    // The mask's high byte holds the left eight pixels: stored big-end first.
    auto put = [&](int p, __m128i shifted) {
      const unsigned m = unsigned(_mm_movemask_epi8(shifted));
      const uint8_t two[2] = {uint8_t(m >> 8), uint8_t(m)};
      std::memcpy(lines + bpl * size_t(p) + byte, two, 2);
    };
    put(0, _mm_slli_epi16(v, 7));
    put(1, _mm_slli_epi16(v, 6));
    put(2, _mm_slli_epi16(v, 5));
    put(3, _mm_slli_epi16(v, 4));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    // Eight pixels at a time: bit p of each index lands on its own bit of the product's
    // top byte (no two partial products meet, so nothing carries), leftmost pixel first.
    for (; x + 8 <= width; x += 8) {
      uint64_t eight;
      std::memcpy(&eight, src + x, 8);
      const size_t byte = size_t(x) >> 3;
      for (int p = 0; p < 4; ++p)
        lines[bpl * size_t(p) + byte] =
            uint8_t((((eight >> p) & kEveryByte) * 0x8040201008040201ull) >> 56);
    }
  }
  for (; x < width; ++x) {
    const uint8_t c = src[x];
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    const size_t byte = size_t(x) >> 3;
    for (int p = 0; p < 4; ++p)
      if (c & (1 << p)) lines[bpl * size_t(p) + byte] |= bit;
  }
}

}  // namespace

std::vector<uint8_t> Encode(const uint8_t* indices, int width, int height, size_t stride,
                            const std::array<uint8_t, 48>& palette, int xmin, int ymin) {
  Header h;
  h.manufacturer = 0x0A;
  h.version = 5;
  h.encoding = 1;
  h.bitsPerPixel = 1;
  h.planes = 4;
  h.xmin = uint16_t(xmin);
  h.ymin = uint16_t(ymin);
  h.xmax = uint16_t(xmin + width - 1);
  h.ymax = uint16_t(ymin + height - 1);
  h.hdpi = 640;
  h.vdpi = 480;
  h.palette = palette;
  size_t bpl = (size_t(width) + 7) / 8;
  bpl += bpl & 1;
  h.bytesPerLine = uint16_t(bpl);
  h.paletteInfo = 1;

  // The worst a row can take: every plane byte escaped, and the bytes the row encoder
  // may write past its end. The buffer grows as it fills, so a picture that packs well
  // never touches the worst case's memory.
  const RowShape shape(bpl, 4);
  RowTokens tokens(shape);
  const size_t row_worst = shape.bytes * 2 + kOutSlack;
  std::vector<uint8_t> out(kHeaderSize);
  WriteHeader(h, out.data());
  out.reserve(kHeaderSize + size_t(height) * shape.bytes / 2);
  std::vector<uint8_t> lines(shape.words * kWordBytes + kRowSlack);
  const size_t whole = size_t(width) / 8;  // plane bytes that PackRow fills entirely
  size_t used = kHeaderSize;
  for (int y = 0; y < height; ++y) {
    for (int p = 0; p < 4; ++p)
      std::fill(lines.begin() + ptrdiff_t(bpl * p + whole),
                lines.begin() + ptrdiff_t(bpl * (p + 1)), uint8_t(0));
    PackRow(indices + size_t(y) * stride, width, bpl, lines.data());
    // Grown 16 rows' worst at a time: a resize a row cost more than its zero-fill.
    if (out.size() < used + row_worst) out.resize(used + row_worst * 16);
    uint8_t* o = out.data() + used;
#if BACSIM_X86_SIMD
    if (kHaveAvx2Bmi)
      o = MaskAndEncodeRowAvx2(lines.data(), shape, tokens, o);
    else
#endif
      o = MaskAndEncodeRow(lines.data(), shape, tokens, o);
    used = size_t(o - out.data());
  }
  out.resize(used);
  return out;
}

}  // namespace bacsim::pcx
