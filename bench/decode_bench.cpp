// Our decoder on every bench picture: from memory, as the peers are given the same
// bytes, and from the library file through the kit's work buffer, as a screen change
// does it. The memcpy of one frame is the floor that no decoder into memory can beat.
#include <cstdint>
#include <cstring>
#include <map>

#include "bench.h"
#include "bench_pictures.h"
#include "imaging/kit.h"
#include "imaging/pcx.h"
#include "platform/platform.h"

namespace bacsim::bench {
namespace {

constexpr size_t kFrameBytes = 640 * 480;

// Both frames lie in one block, page aligned and a whole number of pages apart. Where
// two separate allocations put them matters: with the destination 16 bytes past a page
// multiple from the source, this machine's memcpy of a frame took 14 times as long,
// which would make every ratio to the floor look better than it is.
void MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> block(2 * kFrameBytes + 8192);
  uint8_t* from = block.data() + (4096 - reinterpret_cast<uintptr_t>(block.data()) % 4096);
  uint8_t* to = from + (kFrameBytes + 4095) / 4096 * 4096;
  for (size_t i = 0; i < kFrameBytes; ++i) from[i] = uint8_t(i * 7 % 16);
  for (auto _ : state) {
    std::memcpy(to, from, kFrameBytes);
    Touch(to);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}

kit::VirtualBuffer& OffScreenBuffer() {
  static kit::VirtualBuffer buffer = [] {
    kit::VirtualBuffer b;
    kit::CreateVirtualBuffer(kit::kConventionalMemory, &b, kit::kVga640x480x16, 640, 480);
    return b;
  }();
  return buffer;
}

void DecodeFromMemory(benchmark::State& state, const BenchPicture* p) {
  kit::VirtualBuffer& buffer = OffScreenBuffer();
  pcx::Header h;
  pcx::ParseHeader(p->pcx.data(), p->pcx.size(), &h);
  const pcx::Target target{buffer.pixels.data(), 640, 480, 640, 0, 0, pcx::PlaneFill::kZero};
  for (auto _ : state) {
    pcx::ByteSource source{p->pcx.data() + pcx::kHeaderSize, p->pcx.data() + p->pcx.size(),
                           nullptr};
    pcx::DecodeTo(h, source, target);
    Touch(buffer.pixels.data());
  }
  if (buffer.pixels != p->indices) state.SkipWithError("decoded pixels differ from the picture");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(p->pcx.size()));
}

kit::ImageLibrary* OpenedLibrary(const std::string& path) {
  static std::map<std::string, kit::ImageLibrary> open;
  auto [it, fresh] = open.try_emplace(path);
  if (fresh && kit::OpenLibrary(kit::kLibraryFileMode, path, &it->second, nullptr, 0) != kit::kOk) {
    open.erase(it);
    return nullptr;
  }
  return &it->second;
}

// What a screen change pays: the lookup, the reads through the work buffer and the
// decode into the off-screen buffer.
void DecodeFromLibrary(benchmark::State& state, const BenchPicture* p) {
  kit::ImageLibrary* lib = OpenedLibrary(p->library_path);
  if (!lib) {
    state.SkipWithError("cannot open the library");
    return;
  }
  kit::VirtualBuffer& buffer = OffScreenBuffer();
  int16_t status = kit::kOk;
  for (auto _ : state) {
    status = kit::LoadPictureToBuffer(lib, p->name, &buffer, 0, 0);
    Touch(buffer.pixels.data());
  }
  if (status != kit::kOk)
    state.SkipWithError("LoadPictureToBuffer failed");
  else if (buffer.pixels != p->indices)
    state.SkipWithError("decoded pixels differ from the picture");
}

// The second half of every screen change: the off-screen buffer onto the screen.
void CopyToScreen(benchmark::State& state) {
  kit::VirtualBuffer& buffer = OffScreenBuffer();
  int16_t status = kit::kOk;
  for (auto _ : state) {
    status = kit::CopyBufferToScreen(&buffer, 0, 0, 0, 0, 639, 479, 0);
    Touch(platform::Frame());
  }
  if (status != kit::kOk) state.SkipWithError("CopyBufferToScreen failed");
}

}  // namespace

void RegisterDecodeBenchmarks() {
  // Cold pages and a clock still ramping up would make the floor look low; warm it.
  benchmark::RegisterBenchmark(kFloorName, MemcpyFrame)->MinWarmUpTime(0.1);
  benchmark::RegisterBenchmark("copy/buffer_to_screen", CopyToScreen);
  for (const BenchPicture& p : Pictures())
    benchmark::RegisterBenchmark(("decode/ours/" + p.name).c_str(), DecodeFromMemory, &p);
  for (const BenchPicture& p : Pictures())
    benchmark::RegisterBenchmark(("decode/ours_library/" + p.name).c_str(), DecodeFromLibrary, &p);
}

}  // namespace bacsim::bench
