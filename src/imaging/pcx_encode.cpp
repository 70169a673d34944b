// PCX run-length encoder for 1-bit planar pictures: the library's pictures and the
// saved screens are written through it.
#include "imaging/pcx.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "imaging/codec_kernels.h"
#include "imaging/encode_row.h"

namespace bacsim::pcx {

using kernels::kOutSlack;
using kernels::kRowSlack;
using kernels::kWordBytes;
using kernels::RowShape;
using kernels::RowTokens;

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
  const size_t whole = size_t(width) / 8;  // plane bytes the packing fills entirely
  size_t used = kHeaderSize;
  for (int y = 0; y < height; ++y) {
    for (int p = 0; p < 4; ++p)
      std::fill(lines.begin() + ptrdiff_t(bpl * p + whole),
                lines.begin() + ptrdiff_t(bpl * (p + 1)), uint8_t(0));
    // Grown 16 rows' worst at a time: a resize a row cost more than its zero-fill.
    if (out.size() < used + row_worst) out.resize(used + row_worst * 16);
    uint8_t* o = out.data() + used;
    o = kernels::EncodePixelRow(indices + size_t(y) * stride, width, lines.data(), shape, tokens, o);
    used = size_t(o - out.data());
  }
  out.resize(used);
  return out;
}

}  // namespace bacsim::pcx
