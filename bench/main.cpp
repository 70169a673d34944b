// bacsim-bench: times every step of a screen change and the decoders a user might use
// instead, then prints the ratios. Arguments are Google Benchmark's, plus
// --library=PATH for a picture library other than the built one, and --write-made=PATH
// to write the made pictures' library there and stop (bench/side_by_side.sh times them).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_pictures.h"
#include "imaging/kit.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

using namespace bacsim;

namespace {

// The kit as start-up leaves it: a display type, graphics mode on a window that is never
// shown, and the work buffer of the program's size.
bool StartKit(platform::HeadlessBackend* backend) {
  static uint8_t work[20000];
  platform::Attach(backend);
  std::string error;
  if (!platform::StartVideo(&error)) return false;
  return kit::InitImagingKit() == 0 && kit::SetWorkBuffer(work, sizeof work) == 0 &&
         kit::SetDisplayType(kit::kVga640x480x16) == 0 && kit::SetGraphicsMode(1) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  std::string write_made;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--write-made=", 13) == 0) {
      write_made = argv[i] + 13;
      continue;
    }
    if (std::strncmp(argv[i], "--library=", 10) == 0) {
      bench::SetProgramLibraryPath(argv[i] + 10);
      continue;
    }
    args.push_back(argv[i]);
  }
  int n = int(args.size());
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;

  platform::HeadlessBackend backend;
  if (!StartKit(&backend)) {
    std::fprintf(stderr, "bacsim-bench: the imaging kit did not start\n");
    return 1;
  }
  std::string error;
  if (bench::Pictures(&error).empty()) {
    std::fprintf(stderr, "bacsim-bench: %s\n", error.c_str());
    bench::RemoveScratchDirectory();
    return 1;
  }

  if (!write_made.empty()) {
    std::error_code ec;
    std::filesystem::copy_file(bench::ScratchDirectory() + "/MADE.LIB", write_made,
                               std::filesystem::copy_options::overwrite_existing, ec);
    bench::RemoveScratchDirectory();
    if (ec) std::fprintf(stderr, "bacsim-bench: cannot write %s\n", write_made.c_str());
    return ec ? 1 : 0;
  }

  std::vector<std::string> skipped;
  bench::RegisterDecodeBenchmarks();
#ifdef BACSIM_BENCH_SDL_IMAGE
  if (std::string why; !bench::RegisterSdlImageBenchmarks(&why)) skipped.push_back(why);
#else
  skipped.push_back("SDL2_image: not found by pkg-config when the bench was configured");
#endif
#ifdef BACSIM_BENCH_MAGICK
  if (std::string why; !bench::RegisterMagickBenchmarks(&why)) skipped.push_back(why);
#else
  skipped.push_back(
      "ImageMagick: MagickCore not found by pkg-config when the bench was configured");
#endif
  bench::RegisterEncodeBenchmarks();
  bench::RegisterTargetBenchmarks();
  if (std::string why; !bench::RegisterStackBenchmarks(&why)) skipped.push_back(why);
  bench::RegisterLibraryBenchmarks();
  bench::RegisterModelBenchmarks();
  for (const std::string& s : skipped) std::fprintf(stderr, "skipped: %s\n", s.c_str());

  bench::KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bench::PrintReport(reporter, skipped);
  benchmark::Shutdown();
  bench::RemoveScratchDirectory();
  return 0;
}
