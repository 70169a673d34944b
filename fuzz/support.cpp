// Shared set-up and checks of the fuzz targets.
#include "support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "imaging/kit.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "targets.h"

namespace bacsim::fuzz {

// Sets up the display and scratch folder once per process, on first use, and gives the targets
// their frame, file and byte helpers. A failed Check ends the process by abort, so callers need no
// error paths. The frame helpers work on platform::Frame(), so EnsureDisplay comes before them.
std::string current_input;

void EnsureDisplay() {
  static bool ready = false;
  if (ready) return;
  // Static because Attach is handed its address and the display is used long after this call
  // returns.
  static platform::HeadlessBackend backend;
  platform::Attach(&backend);
  kit::InitImagingKit();
  Check(kit::SetDisplayType(kit::kVga640x480x16) == kit::kOk, "display type");
  Check(kit::SetGraphicsMode(1) == kit::kOk, "graphics mode");
  ready = true;
}

std::string ScratchPath(const std::string& name) {
  // Plain storage, not a std::string: the removal at exit runs after static destructors.
  static char dir[256] = {};
  if (!dir[0]) {
    std::string t = (std::filesystem::temp_directory_path() / "bacsim-fuzz-XXXXXX").string();
    // The strict size test leaves room for the terminating zero; mkdtemp fills in the X's within t
    // itself, so the copy comes after it.
    if (t.size() >= sizeof dir || !mkdtemp(t.data())) std::abort();
    std::memcpy(dir, t.c_str(), t.size() + 1);
    // Leave no litter when the fuzzer ends normally.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    });
  }
  return name.empty() ? std::string(dir) : std::string(dir) + "/" + name;
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  Check(f != nullptr, "scratch file can be written");
  // Empty input still leaves an empty file, and data is not touched.
  if (size) Check(std::fwrite(data, 1, size, f) == size, "scratch file written whole");
  std::fclose(f);
}

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "broken invariant: %s%s%s\n", what, current_input.empty() ? "" : " in ",
               current_input.c_str());
  std::abort();
}

const std::vector<uint8_t>& PaintFrame() {
  static const std::vector<uint8_t> pattern = [] {
    std::vector<uint8_t> p(size_t(platform::kScreenWidth) * platform::kScreenHeight);
    // The row term keeps rows apart: 640 * 7 is a multiple of 16, so without it each row would
    // repeat the first. Pixel 640 gives 4480 + 3, colour 3, where pixel 0 has 0.
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((i * 7 + i / 640 * 3) & 15);
    return p;
  }();
  std::memcpy(platform::Frame(), pattern.data(), pattern.size());
  return pattern;
}

std::vector<uint8_t> FrameCopy() {
  const uint8_t* f = platform::Frame();
  return {f, f + size_t(platform::kScreenWidth) * platform::kScreenHeight};
}

void CopyFrameInto(std::vector<uint8_t>* out) {
  const uint8_t* f = platform::Frame();
  out->assign(f, f + size_t(platform::kScreenWidth) * platform::kScreenHeight);
}

bool FrameIs(const std::vector<uint8_t>& frame) {
  // Sizes are compared first, so memcmp never reads past a shorter copy.
  return frame.size() == size_t(platform::kScreenWidth) * platform::kScreenHeight &&
         std::memcmp(platform::Frame(), frame.data(), frame.size()) == 0;
}

uint16_t Word(const uint8_t* p) {
  // Low byte first: 34 12 in hex reads as 0x1234.
  return uint16_t(p[0] | p[1] << 8);
}
uint32_t Long(const uint8_t* p) {
  // Widened before shifting: a top byte of 0x80 or more would not fit a signed int.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace bacsim::fuzz
