// Fuzzes the PCX decoder on its own. Every decode goes into a target surrounded by guard
// bytes (rows wider than the target, rows above and below), so a write outside the
// target is caught even where it stays inside the allocation and the sanitizer is blind.
#include <algorithm>
#include <cstring>

#include "imaging/pcx.h"
#include "platform/kernel_targets.h"
#include "support.h"
#include "targets.h"

namespace bacsim::fuzz {
namespace {

constexpr uint8_t kGuard = 0xEE;

struct Placement {
  int width, height, x, y;
  pcx::PlaneFill fill;
};

// A band as wide as the screen, small targets the picture overhangs on every side, and
// positions that leave only a corner or nothing inside. A small picture also goes into a
// target of exactly its own size.
constexpr Placement kPlacements[] = {
    {640, 24, 0, 0, pcx::PlaneFill::kScreen},   {13, 7, -5, -3, pcx::PlaneFill::kScreen},
    {64, 40, 50, 30, pcx::PlaneFill::kZero},    {64, 16, -600, 10, pcx::PlaneFill::kZero},
    {9, 9, -70000, 3, pcx::PlaneFill::kScreen},
};

// The largest picture decoded whole and encoded again. Larger ones (whatever a lying
// header claims) still run through the decoder into the targets above, which take only
// the rows that land in them: every execution stays well under a millisecond under the
// sanitizers, so the fuzzer tries thousands of inputs a second.
constexpr int64_t kWholeLimit = 128 * 128;

void DecodeGuarded(const pcx::Header& h, const uint8_t* data, size_t size, const Placement& p,
                   std::vector<uint8_t>* inside) {
  const size_t margin = 8, stride = size_t(p.width) + 2 * margin;
  std::vector<uint8_t> mem(stride * size_t(p.height + 2), kGuard);
  uint8_t* pixels = mem.data() + stride + margin;
  auto at = [&](int x, int y) -> uint8_t& { return pixels[size_t(y) * stride + size_t(x)]; };
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) at(x, y) = uint8_t((x * 5 + y * 3) & 15);
  const std::vector<uint8_t> before = mem;

  pcx::ByteSource source{data + pcx::kHeaderSize, data + size, nullptr};
  pcx::Target t{pixels, p.width, p.height, stride, p.x, p.y, p.fill};
  const pcx::DecodeStatus status = pcx::DecodeTo(h, source, t);
  Check(status == pcx::CheckHeader(h), "DecodeTo gives the status of CheckHeader");

  const int64_t px0 = p.x, py0 = p.y, px1 = px0 + h.Width(), py1 = py0 + h.Height();
  bool guards_ok = true, colours_ok = true, outside_ok = true;
  for (int y = -1; y <= p.height; ++y)
    for (int x = -int(margin); x < p.width + int(margin); ++x) {
      const size_t i = size_t(y + 1) * stride + size_t(x + int(margin));
      const bool in_target = y >= 0 && y < p.height && x >= 0 && x < p.width;
      if (!in_target) {
        guards_ok &= mem[i] == kGuard;
        continue;
      }
      colours_ok &= mem[i] <= 15;
      const bool in_picture =
          status == pcx::DecodeStatus::kOk && x >= px0 && x < px1 && y >= py0 && y < py1;
      if (!in_picture) outside_ok &= mem[i] == before[i];
    }
  Check(guards_ok, "nothing written outside the target");
  Check(colours_ok, "colour indices stay below 16");
  Check(outside_ok, "only the picture's rectangle changes");
  if (inside) {
    inside->clear();
    for (int y = 0; y < p.height; ++y)
      inside->insert(inside->end(), &at(0, y), &at(0, y) + p.width);
  }
}

// The decodes (and the encode of indices, when given) again with the plain kernels, where
// the vector ones ran: both give the same bytes. A build of the plain kernels alone has
// nothing to compare.
void CompareWithPlainKernels(const pcx::Header& h, const uint8_t* data, size_t size,
                             const std::vector<uint8_t>* indices) {
  const auto& targets = platform::KernelTargets();
  const int64_t chosen = platform::ChosenKernelTarget();
  if (platform::IsPlainTarget(chosen) || !platform::IsPlainTarget(targets.back())) return;
  auto run = [&] {
    std::vector<uint8_t> all, part;
    for (const Placement& p : {kPlacements[0], kPlacements[2]}) {
      DecodeGuarded(h, data, size, p, &part);
      all.insert(all.end(), part.begin(), part.end());
    }
    if (indices) {
      const auto coded = pcx::Encode(indices->data(), h.Width(), h.Height(), size_t(h.Width()),
                                     h.palette);
      all.insert(all.end(), coded.begin(), coded.end());
    }
    return all;
  };
  const std::vector<uint8_t> vector_bytes = run();
  platform::UseKernelTarget(targets.back());
  const std::vector<uint8_t> plain_bytes = run();
  platform::UseKernelTarget(0);
  Check(vector_bytes == plain_bytes, "the vector and the plain kernels give the same bytes");
}

}  // namespace

int FuzzPcx(const uint8_t* data, size_t size) {
  pcx::Header h;
  const bool parsed = pcx::ParseHeader(data, size, &h);
  Check(parsed == (size >= pcx::kHeaderSize), "a header is exactly 128 bytes or more");

  std::vector<uint8_t> indices;
  int w = -1, h_px = -1;
  if (parsed && int64_t(h.Width()) * h.Height() > kWholeLimit) {
    for (const Placement& p : kPlacements) DecodeGuarded(h, data, size, p, nullptr);
    CompareWithPlainKernels(h, data, size, nullptr);
    return 0;
  }
  const pcx::DecodeStatus whole = pcx::Decode(data, size, &indices, &w, &h_px);
  if (!parsed) {
    Check(whole == pcx::DecodeStatus::kNotPcx, "a short file is not a picture");
    return 0;
  }

  // The header's fields survive writing and reading again.
  uint8_t raw[pcx::kHeaderSize];
  pcx::WriteHeader(h, raw);
  pcx::Header again;
  Check(pcx::ParseHeader(raw, sizeof raw, &again), "a written header parses");
  Check(again.manufacturer == h.manufacturer && again.version == h.version &&
            again.bitsPerPixel == h.bitsPerPixel && again.xmin == h.xmin && again.ymin == h.ymin &&
            again.xmax == h.xmax && again.ymax == h.ymax && again.planes == h.planes &&
            again.bytesPerLine == h.bytesPerLine && again.palette == h.palette,
        "header fields survive a round trip");

  for (const Placement& p : kPlacements) DecodeGuarded(h, data, size, p, nullptr);
  // A target of the picture's own size (the header is known to be small here).
  const Placement own{std::max(h.Width(), 1), std::max(h.Height(), 1), 0, 0, pcx::PlaneFill::kZero};
  std::vector<uint8_t> own_pixels;
  DecodeGuarded(h, data, size, own, &own_pixels);

  CompareWithPlainKernels(h, data, size, whole == pcx::DecodeStatus::kOk ? &indices : nullptr);

  if (whole != pcx::DecodeStatus::kOk) {
    Check(pcx::CheckHeader(h) != pcx::DecodeStatus::kOk,
          "the whole decode refuses only what the header check refuses");
    return 0;
  }
  Check(w == h.Width() && h_px == h.Height() && indices.size() == size_t(w) * size_t(h_px),
        "the whole decode has the header's size");
  Check(
      std::all_of(indices.begin(), indices.end(), [&](uint8_t c) { return c < (1u << h.planes); }),
      "planes the picture lacks are zero");

  // The whole decode and a decode onto a target of the picture's size agree.
  Check(own_pixels == indices, "whole decode and target decode agree");

  // What the encoder writes (the screens saved while a screen above is open) reads back
  // as the same pixels.
  std::vector<uint8_t> coded = pcx::Encode(indices.data(), w, h_px, size_t(w), h.palette);
  std::vector<uint8_t> back;
  int bw = 0, bh = 0;
  Check(pcx::Decode(coded.data(), coded.size(), &back, &bw, &bh) == pcx::DecodeStatus::kOk,
        "an encoded picture decodes");
  Check(bw == w && bh == h_px && back == indices, "an encoded picture reads back the same");
  return 0;
}

}  // namespace bacsim::fuzz
