// The decoder's time per full-screen picture of the library, the same source built
// natively and for the browser, so the two figures compare one decoder on one input.
// Each round decodes every screen many times over (the browser's clock is coarse) and
// gives one time a screen; the fastest round counts, since whatever else the machine
// does only adds time.
//
//   bacsim-decode-timing [LIBRARY]            warms up, then 15 rounds; one line per
//                                             screen, the fastest: "decode NAME MICROSECONDS"
//   bacsim-decode-timing --rounds [LIBRARY]   warms up, prints "ready", then one round for
//                                             each line read, its lines closed by "round end"
//   --kernels NAME (first)                    the kernels on one target: AVX2, SSE4, SSSE3,
//                                             plain, ... (the processor's choice without it)
//
// The browser tests take turns with the --rounds form: a native round, a browser round,
// and so on, so that a busy machine slows both alike. In the browser, main only reads
// the library; the page calls bacsim_decode_warm_up and bacsim_decode_round.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/kit.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "platform/kernel_targets.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define BACSIM_TIMING_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define BACSIM_TIMING_EXPORT extern "C"
#endif

using namespace bacsim;

namespace {

constexpr int kPerRound = 40, kWarmUpMs = 300;

struct Screen {
  std::string name;
  pcx::Header header;
  std::vector<uint8_t> data;
};

// What main reads and the rounds decode; in the browser it outlives main.
std::vector<Screen> screens;
std::vector<uint8_t> frame(640 * 480);

bool ReadScreens(const std::string& path) {
  kit::ImageLibrary lib;
  if (kit::OpenLibrary(kit::kLibraryFileMode, path, &lib, nullptr, 0) != kit::kOk) return false;
  for (uint32_t i = 0; i < lib.count; ++i) {
    if (kit::LoadDirectoryWindow(&lib, int(i)) != kit::kOk) break;
    const auto& raw = lib.window[size_t(int(i) - lib.windowFirst)].name;
    Screen s;
    s.name = raw.data();
    s.name.erase(std::remove(s.name.begin(), s.name.end(), ' '), s.name.end());
    if (kit::ReadMember(&lib, s.name, &s.data) != kit::kOk ||
        !pcx::ParseHeader(s.data.data(), s.data.size(), &s.header) || s.header.Width() != 640 ||
        s.header.Height() != 480)
      continue;  // the small pictures are drawn in place, never as a screen
    screens.push_back(std::move(s));
  }
  kit::CloseLibrary(&lib);
  return !screens.empty();
}

void Decode(const Screen& s) {
  const pcx::Target target{frame.data(), 640, 480, 640, 0, 0, pcx::PlaneFill::kZero};
  pcx::ByteSource source{s.data.data() + pcx::kHeaderSize, s.data.data() + s.data.size(), nullptr};
  pcx::DecodeTo(s.header, source, target);
}

// One round: the time of one decode of each screen, in microseconds, in library order.
// Each screen is decoded once untimed first: what the other side of a comparison did
// between two rounds (or which core the scheduler chose) then does not decide how warm
// the caches are.
std::vector<double> Round() {
  std::vector<double> us;
  for (const Screen& s : screens) {
    Decode(s);
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < kPerRound; ++k) Decode(s);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    us.push_back(took.count() / kPerRound);
  }
  return us;
}

void Print(const std::vector<double>& us) {
  for (size_t i = 0; i < screens.size(); ++i)
    std::printf("decode %s %.2f\n", screens[i].name.c_str(), us[i]);
}

}  // namespace

// Long enough for a browser to have compiled the decoder at its top tier; every screen
// in turn, so each has been through the decoder before it is timed.
BACSIM_TIMING_EXPORT void bacsim_decode_warm_up() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWarmUpMs);
  while (std::chrono::steady_clock::now() < until)
    for (const Screen& s : screens) Decode(s);
}

BACSIM_TIMING_EXPORT void bacsim_decode_round() {
  Print(Round());
  std::printf("round end\n");
  std::fflush(stdout);
}

// The compiled target of that name ("plain": the plain kernels), or 0 when there is none.
int64_t TargetNamed(const std::string& name) {
  for (int64_t t : platform::KernelTargets()) {
    const std::string own = platform::KernelTargetName(t);
    if (own == name || own.substr(0, own.find(' ')) == name ||
        (name == "plain" && platform::IsPlainTarget(t)))
      return t;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc > 2 && std::strcmp(argv[1], "--kernels") == 0) {
    const int64_t target = TargetNamed(argv[2]);
    if (!target) {
      std::fprintf(stderr, "decode-timing: no kernels for %s in this build on this processor\n",
                   argv[2]);
      return 1;
    }
    platform::UseKernelTarget(target);
    argc -= 2;
    argv += 2;
  }
  bool rounds = argc > 1 && std::strcmp(argv[1], "--rounds") == 0;
  std::string path = argc > 1 + rounds ? argv[1 + rounds] : "/bacsim/S0001.LIB";
  if (!ReadScreens(path)) {
    std::fprintf(stderr, "decode-timing: cannot read the screens of %s\n", path.c_str());
    return 1;
  }
#ifdef __EMSCRIPTEN__
  std::printf("ready\n");
  return 0;
#else
  bacsim_decode_warm_up();
  if (rounds) {
    std::printf("ready\n");
    std::fflush(stdout);
    for (int c; (c = std::getchar()) != EOF;)
      if (c == '\n') bacsim_decode_round();
    return 0;
  }
  constexpr int kRounds = 15;
  std::vector<double> best(screens.size(), 1e300);
  for (int r = 0; r < kRounds; ++r) {
    const std::vector<double> us = Round();
    for (size_t i = 0; i < us.size(); ++i) best[i] = std::min(best[i], us[i]);
  }
  Print(best);
  return 0;
#endif
}
