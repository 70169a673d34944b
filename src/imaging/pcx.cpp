// PCX header: the 128 bytes every picture starts with, read, written and checked. The
// run-length coding is in pcx_decode.cpp and pcx_encode.cpp.
#include "imaging/pcx.h"

#include <cstring>

#include "imaging/bytes.h"

namespace bacsim::pcx {

using bytes::PutWord;
using bytes::Word;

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

}  // namespace bacsim::pcx
