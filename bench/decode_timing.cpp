// The decoder's time per full-screen picture of the library, the same source built
// natively and for the browser, so the two figures compare one decoder on one input.
// Each round decodes a picture many times over (the browser's clock is coarse); the
// fastest round is reported, since whatever else the machine does only adds time.
//
//   bacsim-decode-timing [LIBRARY]      one line per screen: "decode NAME MICROSECONDS"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/kit.h"
#include "imaging/library.h"
#include "imaging/pcx.h"

using namespace bacsim;

int main(int argc, char** argv) {
  std::string path = argc > 1 ? argv[1] : "/bacsim/S0001.LIB";
  kit::ImageLibrary lib;
  if (kit::OpenLibrary(kit::kLibraryFileMode, path, &lib, nullptr, 0) != kit::kOk) {
    std::fprintf(stderr, "decode-timing: cannot open %s\n", path.c_str());
    return 1;
  }
  constexpr int kRounds = 15, kPerRound = 40, kWarmUpMs = 300;
  std::vector<uint8_t> frame(640 * 480);
  const pcx::Target target{frame.data(), 640, 480, 640, 0, 0, pcx::PlaneFill::kZero};
  for (uint32_t i = 0; i < lib.count; ++i) {
    if (kit::LoadDirectoryWindow(&lib, int(i)) != kit::kOk) break;
    const auto& raw = lib.window[size_t(int(i) - lib.windowFirst)].name;
    std::string name(raw.data());
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    std::vector<uint8_t> data;
    pcx::Header h;
    if (kit::ReadMember(&lib, name, &data) != kit::kOk ||
        !pcx::ParseHeader(data.data(), data.size(), &h) || h.Width() != 640 || h.Height() != 480)
      continue;  // the small pictures are drawn in place, never as a screen
    auto decode = [&] {
      pcx::ByteSource source{data.data() + pcx::kHeaderSize, data.data() + data.size(), nullptr};
      pcx::DecodeTo(h, source, target);
    };
    // Long enough for a browser to have compiled the decoder at its top tier.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWarmUpMs);
         std::chrono::steady_clock::now() < until;)
      decode();
    std::vector<double> rounds;
    for (int r = 0; r < kRounds; ++r) {
      auto start = std::chrono::steady_clock::now();
      for (int k = 0; k < kPerRound; ++k) decode();
      std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
      rounds.push_back(took.count() / kPerRound);
    }
    std::printf("decode %s %.1f\n", name.c_str(), *std::min_element(rounds.begin(), rounds.end()));
  }
  kit::CloseLibrary(&lib);
  return 0;
}
