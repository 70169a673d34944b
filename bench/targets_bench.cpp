// The codec on each kernel target this build compiled and this processor runs, the plain
// kernels among them, beside the simple reference decoder: what each instruction set
// gives, in one process and one run, so the ratios between them hold whatever the load.
#include <cstring>

#include "bench.h"
#include "bench_pictures.h"
#include "imaging/pcx.h"
#include "platform/kernel_targets.h"
#include "simple_decoder.h"

namespace bacsim::bench {
namespace {

// The kernels on target for one benchmark's loop, the processor's choice after it.
struct OnTarget {
  explicit OnTarget(int64_t target) { platform::UseKernelTarget(target); }
  ~OnTarget() { platform::UseKernelTarget(0); }
};

void DecodeOnTarget(benchmark::State& state, const BenchPicture* p, int64_t target) {
  const OnTarget on(target);
  std::vector<uint8_t> frame(640 * 480);
  pcx::Header h;
  pcx::ParseHeader(p->pcx.data(), p->pcx.size(), &h);
  const pcx::Target t{frame.data(), 640, 480, 640, 0, 0, pcx::PlaneFill::kZero};
  for (auto _ : state) {
    pcx::ByteSource source{p->pcx.data() + pcx::kHeaderSize, p->pcx.data() + p->pcx.size(),
                           nullptr};
    pcx::DecodeTo(h, source, t);
    Touch(frame.data());
  }
  if (frame != p->indices) state.SkipWithError("decoded pixels differ from the picture");
}

void EncodeOnTarget(benchmark::State& state, const BenchPicture* p, int64_t target) {
  const OnTarget on(target);
  std::vector<uint8_t> out;
  for (auto _ : state) {
    out = pcx::Encode(p->indices.data(), 640, 480, 640, p->palette);
    Touch(out.data());
  }
  std::vector<uint8_t> back;
  int w = 0, h = 0;
  if (pcx::Decode(out.data(), out.size(), &back, &w, &h) != pcx::DecodeStatus::kOk ||
      back != p->indices)
    state.SkipWithError("the encoded picture is wrong");
}

void DecodeSimply(benchmark::State& state, const BenchPicture* p) {
  std::vector<uint8_t> frame;
  for (auto _ : state) {
    SimpleDecode(p->pcx.data(), p->pcx.size(), &frame);
    Touch(frame.data());
  }
  if (frame != p->indices) state.SkipWithError("decoded pixels differ from the picture");
}

void DecodeByteLoop(benchmark::State& state, const BenchPicture* p) {
  std::vector<uint8_t> frame;
  for (auto _ : state) {
    ByteLoopDecode(p->pcx.data(), p->pcx.size(), &frame);
    Touch(frame.data());
  }
  if (frame != p->indices) state.SkipWithError("decoded pixels differ from the picture");
}

}  // namespace

std::string TargetKey(int64_t target) {
  return platform::IsPlainTarget(target) ? "plain" : platform::KernelTargetName(target);
}

void RegisterTargetBenchmarks() {
  for (const BenchPicture& p : Pictures()) {
    benchmark::RegisterBenchmark(("decode/simple_reference/" + p.name).c_str(), DecodeSimply, &p);
    benchmark::RegisterBenchmark(("decode/byte_loop_reference/" + p.name).c_str(), DecodeByteLoop, &p);
  }
  for (int64_t target : platform::KernelTargets()) {
    const std::string key = TargetKey(target);
    for (const BenchPicture& p : Pictures()) {
      benchmark::RegisterBenchmark(("decode/kernels_" + key + "/" + p.name).c_str(),
                                   DecodeOnTarget, &p, target);
      benchmark::RegisterBenchmark(("encode/kernels_" + key + "/" + p.name).c_str(),
                                   EncodeOnTarget, &p, target);
    }
  }
}

}  // namespace bacsim::bench
