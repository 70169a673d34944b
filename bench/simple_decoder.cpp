// The simple reference decoder (see simple_decoder.h): the run-length data a row at a
// time into a buffer of its plane lines, a run that passes the row's end carried into
// the next, then each plane byte spread into its 8 pixels through a table of 8-byte
// words, a plane's bit in each byte, ored together.
#include "simple_decoder.h"

#include <algorithm>
#include <cstring>

namespace bacsim::bench {
namespace {

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// kBits[b]: byte i of the word is bit 7 - i of b, the leftmost pixel first.
struct BitTable {
  uint64_t bits[256];
  BitTable() {
    for (int b = 0; b < 256; ++b) {
      uint8_t bytes[8];
      for (int i = 0; i < 8; ++i) bytes[i] = uint8_t((b >> (7 - i)) & 1);
      std::memcpy(&bits[b], bytes, 8);
    }
  }
};
const BitTable kBits;

}  // namespace

bool SimpleDecode(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels) {
  if (size < 128 || data[0] != 0x0A || data[3] != 1) return false;
  const int width = Word(data + 8) - Word(data + 4) + 1;
  const int height = Word(data + 10) - Word(data + 6) + 1;
  const int planes = data[65];
  const size_t bpl = Word(data + 66);
  if (width <= 0 || height <= 0 || planes < 1 || planes > 4 || bpl * 8 < size_t(width)) return false;
  pixels->resize(size_t(width) * size_t(height));
  std::vector<uint8_t> row(bpl * size_t(planes));
  const uint8_t* p = data + 128;
  const uint8_t* const end = data + size;
  size_t run = 0;  // bytes of value still to give
  uint8_t value = 0;
  for (int y = 0; y < height; ++y) {
    size_t n = 0;
    while (n < row.size()) {
      if (run > 0) {
        const size_t k = std::min(run, row.size() - n);
        std::memset(row.data() + n, value, k);
        n += k;
        run -= k;
      } else if (p == end) {
        std::memset(row.data() + n, 0, row.size() - n);
        n = row.size();
      } else if (*p < 0xC0) {
        row[n++] = *p++;
      } else {
        run = *p++ & 0x3Fu;
        value = p < end ? *p++ : 0;
      }
    }
    uint8_t* out = pixels->data() + size_t(y) * size_t(width);
    for (int x = 0; x < width; x += 8) {
      uint64_t eight = 0;
      for (int plane = 0; plane < planes; ++plane)
        eight |= kBits.bits[row[bpl * size_t(plane) + size_t(x / 8)]] << plane;
      std::memcpy(out + x, &eight, size_t(std::min(8, width - x)));
    }
  }
  return true;
}

bool ByteLoopDecode(const uint8_t* data, size_t size, std::vector<uint8_t>* pixels) {
  if (size < 128 || data[0] != 0x0A || data[3] != 1) return false;
  const int width = Word(data + 8) - Word(data + 4) + 1;
  const int height = Word(data + 10) - Word(data + 6) + 1;
  const int planes = data[65];
  const size_t bpl = Word(data + 66), line = bpl * size_t(planes);
  if (width <= 0 || height <= 0 || planes < 1 || planes > 4 || bpl * 8 < size_t(width)) return false;
  std::vector<uint8_t> lines(line * size_t(height), 0);
  const uint8_t *p = data + 128, *end = data + size;
  for (size_t n = 0; n < lines.size() && p < end;) {
    uint8_t b = *p++;
    unsigned count = 1;
    if (b >= 0xC0) {
      count = b & 0x3Fu;
      b = p < end ? *p++ : 0;
    }
    for (; count > 0 && n < lines.size(); --count) lines[n++] = b;
  }
  pixels->resize(size_t(width) * size_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t index = 0;
      for (int plane = 0; plane < planes; ++plane)
        index |= uint8_t(((lines[size_t(y) * line + size_t(plane) * bpl + size_t(x / 8)] >> (7 - x % 8)) & 1) << plane);
      (*pixels)[size_t(y) * size_t(width) + size_t(x)] = index;
    }
  return true;
}

}  // namespace bacsim::bench
