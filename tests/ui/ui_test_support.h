// What the toolkit's tests share: a scripted backend in graphics mode, a fresh current
// directory, a fresh toolkit state, and small fixture pictures in a library.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "imaging/kit.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "platform/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/mouse.h"
#include "ui/picture_state.h"
#include "ui/screen_stack.h"
#include "ui/ui_state.h"

namespace bacsim::testing {

inline constexpr int kW = platform::kScreenWidth;
inline constexpr int kH = platform::kScreenHeight;

inline uint8_t Pixel(int x, int y) {
  return platform::Frame()[size_t(y) * kW + x];
}
inline std::vector<uint8_t> Snapshot() {
  return std::vector<uint8_t>(platform::Frame(), platform::Frame() + kW * kH);
}
// Fills the screen with a pattern in which neighbouring pixels differ.
inline void PaintPattern(int seed = 0) {
  uint8_t* f = platform::Frame();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) f[size_t(y) * kW + x] = uint8_t((x * 7 + y * 3 + seed) % 16);
  platform::MarkFrameChanged();
}

// A full-screen fixture picture: its own pattern of colours and, in colour 1, a palette
// entry whose red value tells the pictures apart.
struct FixturePicture {
  std::string name;
  int seed;       // pattern
  int paletteId;  // red of colour 1, 0..63
  int width = kW, height = kH;
};

inline std::vector<uint8_t> PictureIndices(const FixturePicture& p) {
  std::vector<uint8_t> px(size_t(p.width) * p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      px[size_t(y) * p.width + x] = uint8_t(((x / 8) * 5 + (y / 4) + p.seed) % 16);
  return px;
}

inline std::vector<uint8_t> EncodePicture(const FixturePicture& p) {
  std::array<uint8_t, 48> palette{};
  for (int c = 0; c < 16; ++c)
    palette[3 * c] = palette[3 * c + 1] = palette[3 * c + 2] = uint8_t(c * 16);
  palette[3] = uint8_t(p.paletteId * 4);
  std::vector<uint8_t> px = PictureIndices(p);
  return pcx::Encode(px.data(), p.width, p.height, p.width, palette);
}

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Attach(&backend);
    kit::InitImagingKit();
    ASSERT_EQ(kit::SetDisplayType(kit::kVga640x480x16), 0);
    ASSERT_EQ(kit::SetGraphicsMode(1), 0);
    int driver = gfx::kVgaDriver, mode = gfx::kVgaHiMode;
    gfx::InitGraph(&driver, &mode, " ");
    gfx::SetDefaultTextStyle();
    CheckMouseDriver(true);
    old_cwd = std::filesystem::current_path();
    char tmpl[] = "/tmp/bacsim-ui-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd);
    platform::RemoveTemporaryFiles();
    std::error_code ec;
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
    if (Pictures().ImageLibrary.mode >= 0) kit::CloseLibrary(&Pictures().ImageLibrary);
    kit::FreeVirtualBuffer(&Pictures().ScreenBuffer);
  }

  // Writes the pictures into a library in the test directory and opens it as the run's.
  void OpenFixtureLibrary(const std::vector<FixturePicture>& pictures) {
    std::vector<kit::LibraryMember> members;
    for (const FixturePicture& p : pictures) members.push_back({p.name, EncodePicture(p)});
    std::vector<uint8_t> bytes = kit::BuildLibrary(members);
    std::string path = (dir / "S0001.LIB").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    ASSERT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, path, &Pictures().ImageLibrary, nullptr, 0),
              0);
    ASSERT_EQ(kit::CreateVirtualBuffer(kit::kConventionalMemory, &Pictures().ScreenBuffer,
                                       kit::kVga640x480x16, kW, kH),
              0);
  }

  platform::HeadlessBackend backend;
  // Each test's own toolkit state, fresh as a run's.
  UiState ui;
  UiBinding bound{ui};
  std::filesystem::path dir, old_cwd;
};

}  // namespace bacsim::testing
