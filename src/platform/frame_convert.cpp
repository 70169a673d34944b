// Frame differences and the palette conversion of the present path. The conversion's
// inner loops are kernels (palette_kernels.h); this file is the bookkeeping around them.
#include "platform/frame_convert.h"

#include <algorithm>
#include <cstring>

#include "platform/palette_kernels.h"

namespace bacsim::platform {

void CopyFrameBytes(uint8_t* dst, const uint8_t* src, size_t n) {
  constexpr size_t kPiece = 2048;
  size_t i = 0;
  for (; i + kPiece <= n; i += kPiece) std::memcpy(dst + i, src + i, kPiece);
  if (i < n) std::memcpy(dst + i, src + i, n - i);
}

namespace {

// First and one past the last column where two rows differ; first == last when none.
void DifferingColumns(const uint8_t* a, const uint8_t* b, int width, int* first, int* last) {
  int lo = 0, hi = width;
  while (lo + 8 <= width && std::memcmp(a + lo, b + lo, 8) == 0) lo += 8;
  while (lo < width && a[lo] == b[lo]) ++lo;
  while (hi - 8 >= lo && std::memcmp(a + hi - 8, b + hi - 8, 8) == 0) hi -= 8;
  while (hi > lo && a[hi - 1] == b[hi - 1]) --hi;
  *first = lo;
  *last = hi;
}

// Consecutive changed rows gathered into bands, each band's columns the union of its
// rows' columns.
struct BandList {
  std::vector<FrameRect>* out;
  FrameRect band{};
  int right = 0;
  // Row y changed in columns [first, last); first >= last: it did not change.
  void Row(int y, int first, int last) {
    if (first >= last) {
      Close();
    } else if (band.h == 0) {
      band = {first, y, 0, 1};
      right = last;
    } else {
      band.x = std::min(band.x, first);
      right = std::max(right, last);
      ++band.h;
    }
  }
  void Close() {
    if (band.h == 0) return;
    band.w = right - band.x;
    out->push_back(band);
    band = {};
  }
};

}  // namespace

void ChangedBands(const uint8_t* before, const uint8_t* now, int width, int height, size_t stride,
                  std::vector<FrameRect>* out) {
  BandList bands{out};
  for (int y = 0; y < height; ++y) {
    const uint8_t* a = before + size_t(y) * stride;
    const uint8_t* b = now + size_t(y) * stride;
    int first = width, last = width;
    if (std::memcmp(a, b, size_t(width)) != 0) DifferingColumns(a, b, width, &first, &last);
    bands.Row(y, first, last);
  }
  bands.Close();
}

void ConvertRect(const uint8_t* indices, size_t stride, const FrameRect& r,
                 const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                 ConvertPath path, bool stream) {
  if (r.w <= 0 || r.h <= 0 || scale <= 0) return;
  const size_t row_bytes = size_t(r.w) * size_t(scale) * 4;
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint8_t* src = indices + size_t(y) * stride + size_t(r.x);
    uint8_t* row = out + size_t(y) * size_t(scale) * pitch + size_t(r.x) * size_t(scale) * 4;
    auto* dst = reinterpret_cast<uint32_t*>(row);
    int copies_from = 1;  // the output rows of this picture row still to fill by copying
    if (path == ConvertPath::kVector && scale <= 2) {
      auto* dst2 = scale == 2 ? reinterpret_cast<uint32_t*>(row + pitch) : nullptr;
      kernels::ConvertRow(src, r.w, colours, scale, dst, dst2, stream);
      copies_from = scale;
    } else {
      kernels::ConvertRowPlain(src, r.w, colours, scale, dst);
    }
    for (int k = copies_from; k < scale; ++k)
      CopyFrameBytes(row + size_t(k) * pitch, row, row_bytes);
  }
}

void ConvertChanges(uint8_t* shown, const uint8_t* now, size_t stride, const FrameRect& within,
                    const uint32_t colours[16], int scale, uint8_t* out, size_t pitch,
                    ConvertPath path, bool stream, std::vector<FrameRect>* bands) {
  if (within.w <= 0 || within.h <= 0 || scale <= 0) return;
  BandList list{bands};
  if (path == ConvertPath::kVector && scale <= 2 && within.w >= 64) {
    std::vector<int> first(size_t(within.h)), last(size_t(within.h));
    const size_t at = size_t(within.y) * stride + size_t(within.x);
    if (kernels::ConvertChangedRows(
            shown + at, now + at, stride, within.w, within.h, colours, scale,
            out + size_t(within.y) * size_t(scale) * pitch + size_t(within.x) * size_t(scale) * 4,
            pitch, stream, first.data(), last.data())) {
      for (int y = 0; y < within.h; ++y)
        list.Row(within.y + y, within.x + first[size_t(y)], within.x + last[size_t(y)]);
      list.Close();
      return;
    }
  }
  // Any scale, rectangles too narrow for the vector steps and processors without them:
  // each row's changed columns from the first to the last that differ.
  for (int y = within.y; y < within.y + within.h; ++y) {
    uint8_t* a = shown + size_t(y) * stride + size_t(within.x);
    const uint8_t* c = now + size_t(y) * stride + size_t(within.x);
    int first = within.w, last = within.w;
    if (std::memcmp(a, c, size_t(within.w)) != 0) DifferingColumns(a, c, within.w, &first, &last);
    if (first < last) {
      std::memcpy(a + first, c + first, size_t(last - first));
      ConvertRect(shown, stride, {within.x + first, y, last - first, 1}, colours, scale, out, pitch,
                  path);
    }
    list.Row(y, within.x + first, within.x + last);
  }
  list.Close();
}

}  // namespace bacsim::platform
