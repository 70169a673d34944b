// The encoder's row coder, shared by its plain and its vector form (encode_plain.cpp,
// encode_hwy.cpp). It works a whole row of plane lines at a time from bit masks, so that
// no token waits on the one before: a byte equal to the next is found 64 bytes at a time
// with vector compares, the runs and the bytes that must be escaped become the start and
// end places of the two-byte tokens, and what lies between two tokens goes out as a block.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace bacsim::pcx::kernels {

constexpr size_t kWordBytes = 64;

// Row bytes read past the last plane line (the mask loads and the literal copies) and
// output bytes written past the end a row returns.
constexpr size_t kRowSlack = kWordBytes + 32;
constexpr size_t kOutSlack = 32;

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
  size_t bpl = 0, bytes = 0, words = 0;
  std::vector<uint64_t> line_end, valid;

  RowShape(size_t line_bytes, int planes) : bpl(line_bytes), bytes(line_bytes * size_t(planes)) {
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
inline uint8_t* PutLongRun(uint8_t* out, unsigned v, size_t length) {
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
// is a run of one). Sets *any_apart when any byte is left out of the tokens.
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

// Writes a row of plane lines in run-length form at out and returns the end. The bytes
// between the tokens go out through put_between(p, n, out), which writes the n bytes from
// p and returns the new end: as they are when lone_apart is false (a lone byte of C0h or
// more is then a token, a run of one), else each of C0h or more after a C1h, so that it
// costs no token of its own. row must be readable kRowSlack bytes past its end, and out
// writable kOutSlack bytes past the worst case (every byte escaped).
template <bool lone_apart, class PutBetween>
[[gnu::always_inline]] inline uint8_t* EncodeRow(const uint8_t* row, const RowShape& shape,
                                                 RowTokens& t, uint8_t* out,
                                                 PutBetween put_between) {
  bool any_between;
  const size_t tokens = ListTokens<lone_apart>(shape, t, &any_between);
  const uint32_t* starts = t.starts.data();
  const uint32_t* ends = t.ends.data();
  if (!any_between) {
    // Tokens only, one after the other (a picture of dithered areas, or blank rows).
    for (size_t i = 0; i < tokens; ++i) out = PutRun(out, row[starts[i]], ends[i] - starts[i]);
    return out;
  }
  size_t next = 0;  // the first byte not yet written
  for (size_t i = 0; i < tokens; ++i) {
    const size_t s = starts[i], after = ends[i];
    out = put_between(row + next, s - next, out);
    out = PutRun(out, row[s], after - s);
    next = after;
  }
  return put_between(row + next, shape.bytes - next, out);
}

// Literals as they are, 16 bytes whatever the length: most stretches are short, and a
// branch on their length would be mispredicted.
[[gnu::always_inline]] inline uint8_t* CopyLiterals(const uint8_t* p, size_t n, uint8_t* out) {
  std::memcpy(out, p, 16);
  if (n > 16) [[unlikely]]
    std::memcpy(out + 16, p + 16, n - 16);
  return out + n;
}

// The pixels from x on that the packing kernels leave (the last part-byte): bit p of
// each index into plane p, leftmost pixel in the top bit.
inline void PackTail(const uint8_t* src, int x, int width, size_t bpl, uint8_t* lines) {
  for (; x < width; ++x) {
    const uint8_t c = src[x];
    const uint8_t bit = uint8_t(0x80 >> (x & 7));
    const size_t byte = size_t(x) >> 3;
    for (int p = 0; p < 4; ++p)
      if (c & (1 << p)) lines[bpl * size_t(p) + byte] |= bit;
  }
}

}  // namespace bacsim::pcx::kernels
