// PCX run-length encoder for 1-bit planar pictures: the library's pictures and the
// saved screens are written through it.
#include "imaging/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/codec_kernels.h"
#include "imaging/encode_row.h"

namespace bacsim::pcx {
namespace {

using kernels::kOutSlack;
using kernels::kRowSlack;
using kernels::kWordBytes;
using kernels::RowShape;
using kernels::RowTokens;

// One row of 8 pixels per plane byte: bit p of each index into plane p, leftmost pixel
// in the top bit. Only the bytes the row covers are written.
void PackRow(const uint8_t* src, int width, size_t bpl, uint8_t* lines) {
  int x = kernels::PackRow(src, width, bpl, lines);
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
    o = kernels::EncodeRow(lines.data(), shape, tokens, o);
    used = size_t(o - out.data());
  }
  out.resize(used);
  return out;
}

}  // namespace bacsim::pcx
