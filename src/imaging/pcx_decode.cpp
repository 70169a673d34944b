// PCX run-length decoder for 1-bit planar pictures.
//
// The decoder is the cost of every screen change, so it works a batch of rows at a time:
// the run-length data of the rows' plane lines go into one byte buffer (DecodeRuns), then
// each row's planes become colour indices (PlanesToIndices). Both loops are kernels with
// a plain and a vector form (codec_kernels.h); this file is the bookkeeping around them.
#include "imaging/pcx.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/codec_kernels.h"

namespace bacsim::pcx {
namespace {

using kernels::DecodeRuns;
using kernels::PlanesToIndices;

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// How much run-length data the decoder asks for at a time: well inside the first-level cache.
constexpr size_t kBatchBytes = 8192;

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

  // Fills out[0, n) with the next n decoded bytes; zeros once the data have run out.
  // out must have kSlack bytes of room after n, which may be overwritten.
  static constexpr size_t kSlack = kernels::kRunSlack;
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
        const size_t k = std::min<size_t>(run, size_t(stop - out));
        std::memset(out, value, k);
        out += k;
        run -= unsigned(k);
        continue;
      }
      // The tokens in bulk; a run that goes past the end of the rows carries on into the
      // next batch.
      const uint8_t last = DecodeRuns(p, e, out, stop);
      if (out >= stop) {
        run = unsigned(out - stop);
        value = last;
        break;
      }
      // Near the end of what the source holds: one token at a time, refilling.
      if (p == e && !refill()) break;
      const uint8_t b = *p++;
      if (b < 0xC0) {
        *out++ = b;
        continue;
      }
      // A count byte, then the byte it repeats (C0h repeats it no times).
      if (p == e && !refill()) break;
      value = *p++;
      run = b & 0x3Fu;
    }
    if (out < stop) std::memset(out, 0, size_t(stop - out));  // the data ran out
    source->next = p;
  }
};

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
  // Neither buffer is cleared: every byte is written before it is read, and the browser's
  // memset is a slow loop of its own.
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
  // b is r's place in the rows at hand, counted rather than divided for on every row.
  for (int r = 0, b = 0; r < r1; ++r, ++b) {
    if (b == batch) b = 0;
    if (b == 0) {
      const int rows_here = std::min(batch, r1 - r);
      rle.Fill(rows_data, row_bytes * size_t(rows_here));
      // The usual case, whole groups straight into the target: the batch of rows in one
      // call.
      const int n = c1 - c0;
      if (!keep && c0 % 8 == 0 && n % 8 == 0 && n > 0 && t.y + r >= 0) {
        const uint8_t* lines[4];
        for (int p = 0; p < 4; ++p) lines[p] = p < planes ? rows_data + bpl * size_t(p) + g0 : nullptr;
        PlanesToIndices(lines, one_plane_screen, n / 8,
                        t.pixels + size_t(t.y + r) * t.stride + (t.x + c0), rows_here, row_bytes,
                        t.stride);
        r += rows_here - 1;
        b += rows_here - 1;
        continue;
      }
    }
    // Any other row (cut at the sides, or bits kept): its groups through the scratch row.
    const int ty = t.y + r;
    if (ty < 0 || groups == 0) continue;
    const uint8_t* const row = rows_data + row_bytes * size_t(b);
    uint8_t* const dst = t.pixels + size_t(ty) * t.stride + (t.x + c0);
    const int n = c1 - c0;
    const uint8_t* lines[4];
    for (int p = 0; p < 4; ++p) lines[p] = p < planes ? row + bpl * size_t(p) + g0 : nullptr;
    PlanesToIndices(lines, one_plane_screen, groups, chunky);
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
