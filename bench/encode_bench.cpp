// Saving the whole screen as PCX, the first step of every screen opened with
// redrawBelow false: into memory (the encoder alone) and into a file as the stack
// writes it, the file removed again each time as the matching pop does.
#include <unistd.h>

#include <cstring>

#include "bench.h"
#include "bench_pictures.h"
#include "bitmask_reference.h"
#include "imaging/kit.h"
#include "imaging/pcx.h"
#include "platform/platform.h"

namespace bacsim::bench {
namespace {

void ShowOnScreen(const BenchPicture& p) {
  std::memcpy(platform::Frame(), p.indices.data(), p.indices.size());
  for (int c = 0; c < 16; ++c)
    platform::SetPaletteEntry(
        c, platform::Rgb6{platform::PcxToDacLevel(p.palette[size_t(3 * c)]),
                          platform::PcxToDacLevel(p.palette[size_t(3 * c + 1)]),
                          platform::PcxToDacLevel(p.palette[size_t(3 * c + 2)])});
}

// The saved screen must come back as it was, or the timing was of something else.
bool DecodesBack(const std::vector<uint8_t>& saved, const BenchPicture& p) {
  std::vector<uint8_t> back;
  int w = 0, h = 0;
  return pcx::Decode(saved.data(), saved.size(), &back, &w, &h) == pcx::DecodeStatus::kOk &&
         back == p.indices;
}

void EncodeToMemory(benchmark::State& state, const BenchPicture* p) {
  ShowOnScreen(*p);
  std::vector<uint8_t> out;
  int16_t status = kit::kOk;
  for (auto _ : state) {
    status = kit::SavePictureToMemory(&out, 0, 0, 640, 480);
    Touch(out.data());
  }
  if (status != kit::kOk || !DecodesBack(out, *p)) state.SkipWithError("the saved screen is wrong");
  state.counters["bytes"] = double(out.size());
}

// The encoder alone on the picture's indices, and the bit-mask reference beside it: the
// same bytes, or the timing is of something else.
template <bool reference>
void EncodeDirect(benchmark::State& state, const BenchPicture* p) {
  auto encode = [&] {
    return reference ? BitMaskReferenceEncode(p->indices.data(), 640, 480, 640, p->palette)
                     : pcx::Encode(p->indices.data(), 640, 480, 640, p->palette);
  };
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out = encode();
    Touch(out.data());
  }
  if (out != pcx::Encode(p->indices.data(), 640, 480, 640, p->palette) || !DecodesBack(out, *p))
    state.SkipWithError("the encoded picture is wrong");
}

void EncodeToFile(benchmark::State& state, const BenchPicture* p) {
  ShowOnScreen(*p);
  const std::string path = ScratchDirectory() + "/TEMP00.PCX";
  ::unlink(path.c_str());
  int16_t status = kit::kOk;
  for (auto _ : state) {
    status = kit::SavePictureFile(path, 0, 0, 640, 480, 0);
    if (status != kit::kOk) break;
    ::unlink(path.c_str());
  }
  if (status != kit::kOk) {
    state.SkipWithError("SavePictureFile failed");
    return;
  }
  kit::SavePictureFile(path, 0, 0, 640, 480, 0);
  std::vector<uint8_t> saved;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
      saved.insert(saved.end(), buf, buf + n);
    std::fclose(f);
  }
  ::unlink(path.c_str());
  if (!DecodesBack(saved, *p)) state.SkipWithError("the saved file is wrong");
}

}  // namespace

void RegisterEncodeBenchmarks() {
  for (const BenchPicture& p : Pictures())
    benchmark::RegisterBenchmark(("encode/memory/" + p.name).c_str(), EncodeToMemory, &p);
  for (const BenchPicture& p : Pictures())
    benchmark::RegisterBenchmark(("encode/file/" + p.name).c_str(), EncodeToFile, &p);
  for (const BenchPicture& p : Pictures())
    benchmark::RegisterBenchmark(("encode/direct/" + p.name).c_str(), EncodeDirect<false>, &p);
  for (const BenchPicture& p : Pictures())
    benchmark::RegisterBenchmark(("encode/bitmask_reference/" + p.name).c_str(), EncodeDirect<true>,
                                 &p);
}

}  // namespace bacsim::bench
