// What the bench's parts share: the registration of each group of benchmarks, the
// reporter that keeps every figure for the ratios, and the naming the ratios rely on.
//
// Names: "decode/<decoder>/<picture>" (decoders: ours, ours_library, sdl2_image, magick,
// simple_reference, kernels_<TARGET>),
// "floor/memcpy_frame", "encode/<memory|file|direct|bitmask_reference>/<picture>",
// "lookup/...", "stack/...", "model/...".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bacsim::bench {

inline constexpr const char* kFloorName = "floor/memcpy_frame";

void RegisterDecodeBenchmarks();
void RegisterEncodeBenchmarks();
void RegisterLibraryBenchmarks();
void RegisterModelBenchmarks();
// The codec on each kernel target ("decode/kernels_<TARGET>/<picture>", the same for
// encode; TARGET as TargetKey names it) and the simple reference decoder
// ("decode/simple_reference/<picture>").
void RegisterTargetBenchmarks();
std::string TargetKey(int64_t target);
// Each returns false with the reason when the group cannot run here.
bool RegisterStackBenchmarks(std::string* why);
bool RegisterSdlImageBenchmarks(std::string* why);
bool RegisterMagickBenchmarks(std::string* why);

// The console table as usual, and the best time per iteration of every benchmark over
// its repetitions (the machine is shared: the best run is the one least disturbed).
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  std::map<std::string, double> best_real_ns;  // by benchmark name, without "/repeats"
  std::map<std::string, double> best_cpu_ns;
  std::map<std::string, std::map<std::string, double>> counters;
};

// The ratio tables after the runs: each decoder against ours and against the floor,
// encode against the floor, and the goals with met or missed.
void PrintReport(const KeepingReporter& reporter, const std::vector<std::string>& skipped);

}  // namespace bacsim::bench
