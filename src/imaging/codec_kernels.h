// The inner loops of the PCX coder, each in two forms: a plain one (the *_plain.cpp files)
// that reads as the definition of what the loop does, and a vector one (the *_hwy.cpp
// files) written once for every instruction set and chosen at run time for the processor
// at hand. The two give the same bytes for the same input; the tests hold them to that.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

namespace bacsim::pcx::kernels {

// Output bytes DecodeRuns may write past stop, and that a plane-line buffer holds after
// its last line.
inline constexpr size_t kRunSlack = 64;

// Run-length decoding: the tokens of [p, e) into out, whole tokens only, while out is
// before stop and at least 8 source bytes are left (the caller takes the last few, and
// the ends of the data, one token at a time). A run may go on past stop into the slack;
// then the bytes past stop are the start of the next row, and the returned value is the
// run's byte. p and out are moved on past what was done.
uint8_t DecodeRunsPlain(const uint8_t*& p, const uint8_t* e, uint8_t*& out, uint8_t* stop);
uint8_t DecodeRuns(const uint8_t*& p, const uint8_t* e, uint8_t*& out, uint8_t* stop);
// The browser's own form of the vector one (runs_wasm.cpp; in wasm builds only).
uint8_t DecodeRunsWasm(const uint8_t*& p, const uint8_t* e, uint8_t*& out, uint8_t* stop);
// What the vector forms work out for a piece whose output length saturated: how many
// bytes its tokens give, q its source bytes, counts its count bytes and tokens the bytes
// that start a token.
inline size_t PieceLength(const uint8_t* q, uint32_t counts, uint32_t tokens) {
  size_t n = 0;
  for (uint32_t t = tokens; t; t &= t - 1) {
    const unsigned i = unsigned(std::countr_zero(t));
    n += counts >> i & 1 ? q[i] & 0x3Fu : 1;
  }
  return n;
}
// The count bytes of a block of 64 source bytes, bit i for byte i, from its bytes of C0h
// or more (high) and carry, 1 when byte 0 is the value byte of the count before the
// block. A byte below C0h always ends its token, so each stretch of high bytes starts a
// token and its count bytes are those an even distance from the stretch's start.
inline uint64_t CountBytes(uint64_t high, uint64_t carry) {
  high &= ~carry;  // a value byte carried in ends its token as a byte below C0h would
  // Adding a stretch's first bit clears the whole stretch: what is left of it is the
  // stretches that start at an odd place.
  constexpr uint64_t kEven = 0x5555555555555555ull;
  const uint64_t odd = (high + (high & ~(high << 1) & kEven)) & high;
  return (high & ~odd & kEven) | (odd & ~kEven);
}
// A vector constant of the run-length passes, read from memory where it is used: short of
// registers, or in the browser, the compiler would build it again from scalar moves for
// every piece. Opaque hides the address, so that the bytes are loaded, not built.
struct alignas(16) Bytes16 {
  uint8_t b[16];
};
constexpr Bytes16 Splat(uint8_t v) {
  Bytes16 r{};
  for (uint8_t& x : r.b) x = v;
  return r;
}
[[gnu::always_inline]] inline const uint8_t* Opaque(const Bytes16& v) {
  const Bytes16* from = &v;
  asm("" : "+r"(from));
  return from->b;
}

// Plane conversion: count groups of 8 pixels from their plane bytes into colour indices,
// 8 bytes a group at out. plane[p] is plane p's bytes, nullptr for a plane the picture
// lacks (zero bits; those are the last planes); spread15 gives plane 0 as the whole index, 0 or 15. The vector form
// takes rows rows at once, in order: row r's planes row_bytes * r further on, its indices
// at out + stride * r.
void PlanesToIndicesPlain(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out);
void PlanesToIndices(const uint8_t* const plane[4], bool spread15, int count, uint8_t* out,
                     int rows = 1, size_t row_bytes = 0, size_t stride = 0);

// The run-length encoder's masks, 64 bytes of row a word: bit j of same[k] says byte
// 64k + j equals the one after it, bit j of high[k] that it is C0h or more (and has to be
// escaped). row is readable 64 bytes past the last word.
void RowMasksPlain(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high);
void RowMasks(const uint8_t* row, size_t words, uint64_t* same, uint64_t* high);

// A row of width indices packed into four plane lines at lines (PackRow, and the last
// part-byte; the bytes past the pixels must be zero), then in run-length form
// (encode_row.h) at out; returns the end. The plain form copies the bytes between runs as
// they are; the vector form writes the runs of one between longer runs through a byte
// shuffle, escaping each of C0h or more. Both give the same bytes.
struct RowShape;
struct RowTokens;
uint8_t* EncodePixelRowPlain(const uint8_t* pixels, int width, uint8_t* lines,
                             const RowShape& shape, RowTokens& t, uint8_t* out);
uint8_t* EncodePixelRow(const uint8_t* pixels, int width, uint8_t* lines, const RowShape& shape,
                        RowTokens& t, uint8_t* out);

// A row of width indices as four plane lines bpl bytes apart, 8 pixels a byte with the
// leftmost in the top bit. Only the bytes the row covers whole are written; returns the
// pixels done (a multiple of 8), the rest being the caller's.
int PackRowPlain(const uint8_t* src, int width, size_t bpl, uint8_t* lines);
int PackRow(const uint8_t* src, int width, size_t bpl, uint8_t* lines);

}  // namespace bacsim::pcx::kernels
