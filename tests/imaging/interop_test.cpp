// Our encoder read by other decoders: ImageMagick and SDL2_image must see every pixel and
// the palette as we meant them. Neither writes this form, so this checks the encoder,
// and the library members as the picture tools store them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fixtures.h"
#include "imaging/kit.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

#ifdef BACSIM_HAVE_SDL2_IMAGE
#include <SDL.h>
#include <SDL_image.h>
#endif

namespace bacsim {
namespace {

using testing::RandomIndices;
using testing::TempDir;

struct Sample {
  std::string name;
  int w, h;
  std::vector<uint8_t> indices;
  std::vector<uint8_t> file;
  std::array<uint8_t, 48> palette;  // 8-bit values as in the header
};

// Pictures of awkward widths, each with all 16 colours, stored in a library and read back
// as members; and a saved screen.
std::vector<Sample> Samples(const TempDir& dir) {
  std::array<uint8_t, 48> pal{};
  for (int i = 0; i < 48; ++i) pal[size_t(i)] = uint8_t(((i * 11 + 5) % 64) * 4);
  std::vector<Sample> s;
  std::vector<kit::LibraryMember> members;
  const std::pair<int, int> sizes[] = {{49, 49}, {88, 16}, {9, 3}, {320, 190}, {640, 480}};
  for (auto [w, h] : sizes) {
    auto px = RandomIndices(w, h, uint32_t(w * 31 + h));
    for (int c = 0; c < 16 && c < w * h; ++c) px[size_t(c)] = uint8_t(c);
    std::string name = "P" + std::to_string(w) + "X" + std::to_string(h) + ".PCX";
    members.push_back({name, pcx::Encode(px.data(), w, h, size_t(w), pal)});
    s.push_back({name, w, h, px, {}, pal});
  }
  testing::WriteFile(dir / "T.LIB", kit::BuildLibrary(members));
  kit::ImageLibrary lib;
  EXPECT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, dir / "T.LIB", &lib, nullptr, 0), kit::kOk);
  for (Sample& x : s) EXPECT_EQ(kit::ReadMember(&lib, x.name, &x.file), kit::kOk);
  kit::CloseLibrary(&lib);

  // A saved screen with a palette set through the DAC.
  platform::HeadlessBackend backend;
  platform::Attach(&backend);
  kit::InitImagingKit();
  kit::SetDisplayType(kit::kVga640x480x16);
  kit::SetGraphicsMode(1);
  auto px = RandomIndices(640, 480, 99);
  std::memcpy(platform::Frame(), px.data(), px.size());
  std::array<uint8_t, 48> dac8{};
  for (int c = 0; c < 16; ++c) {
    platform::Rgb6 v{uint8_t(c * 4), uint8_t(63 - c * 2), uint8_t((c * 13) % 64)};
    platform::SetPaletteEntry(c, v);
    dac8[size_t(c * 3)] = uint8_t(v.r * 4);
    dac8[size_t(c * 3 + 1)] = uint8_t(v.g * 4);
    dac8[size_t(c * 3 + 2)] = uint8_t(v.b * 4);
  }
  Sample screen{"TEMP00.PCX", 640, 480, px, {}, dac8};
  EXPECT_EQ(kit::SavePictureFile(dir / "TEMP00.PCX", 0, 0, 639, 479, 0), kit::kOk);
  screen.file = testing::ReadFile(dir / "TEMP00.PCX");
  s.push_back(screen);
  return s;
}

// Compares an RGB24 image, row after row, with what the sample's indices and palette say.
// Columns from `columns` on are not compared.
void ExpectPixels(const Sample& s, const uint8_t* rgb, size_t pitch, int columns) {
  int bad = 0;
  for (int y = 0; y < s.h && bad < 5; ++y)
    for (int x = 0; x < columns && bad < 5; ++x) {
      const uint8_t* p = rgb + size_t(y) * pitch + size_t(x) * 3;
      uint8_t c = s.indices[size_t(y * s.w + x)];
      const uint8_t* want = &s.palette[size_t(c) * 3];
      if (p[0] != want[0] || p[1] != want[1] || p[2] != want[2]) {
        ADD_FAILURE() << s.name << " pixel " << x << "," << y << ": got " << int(p[0]) << ","
                      << int(p[1]) << "," << int(p[2]) << " for colour " << int(c);
        ++bad;
      }
    }
}

TEST(Interop, ImageMagickReadsEveryPixelAndThePalette) {
#ifndef BACSIM_IMAGEMAGICK_CONVERT
  GTEST_SKIP() << "ImageMagick's convert not found";
#else
  TempDir dir;
  for (const Sample& s : Samples(dir)) {
    SCOPED_TRACE(s.name);
    std::string in = dir / ("in-" + s.name), out = dir / (s.name + ".rgb");
    testing::WriteFile(in, s.file);
    std::string cmd = std::string("'") + BACSIM_IMAGEMAGICK_CONVERT + "' 'PCX:" + in +
                      "' -depth 8 'RGB:" + out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    auto rgb = testing::ReadFile(out);
    ASSERT_EQ(rgb.size(), size_t(s.w) * size_t(s.h) * 3);
    ExpectPixels(s, rgb.data(), size_t(s.w) * 3, s.w);
    // Its own reading of the size and colour count.
    std::string id = std::string("'") + BACSIM_IMAGEMAGICK_CONVERT + "' 'PCX:" + in +
                     "' -format '%w %h %k' info:";
    FILE* p = popen(id.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[128] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    int w = 0, h = 0, colours = 0;
    ASSERT_EQ(std::sscanf(std::string(buf, n).c_str(), "%d %d %d", &w, &h, &colours), 3);
    EXPECT_EQ(w, s.w);
    EXPECT_EQ(h, s.h);
    EXPECT_LE(colours, 16);
  }
#endif
}

TEST(Interop, Sdl2ImageReadsEveryPixelAndThePalette) {
#ifndef BACSIM_HAVE_SDL2_IMAGE
  GTEST_SKIP() << "SDL2_image not found";
#else
  TempDir dir;
  auto samples = Samples(dir);
  ASSERT_EQ(IMG_Init(0), 0);
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.name);
    SDL_RWops* rw = SDL_RWFromConstMem(s.file.data(), int(s.file.size()));
    ASSERT_NE(rw, nullptr);
    ASSERT_TRUE(IMG_isPCX(rw));
    SDL_Surface* img = IMG_LoadTyped_RW(rw, 1, "PCX");
    ASSERT_NE(img, nullptr) << IMG_GetError();
    EXPECT_EQ(img->w, s.w);
    EXPECT_EQ(img->h, s.h);
    if (img->format->palette) {
      // An indexed surface: its palette is the header's.
      ASSERT_GE(img->format->palette->ncolors, 16);
      for (int c = 0; c < 16; ++c) {
        const SDL_Color& col = img->format->palette->colors[c];
        EXPECT_EQ(col.r, s.palette[size_t(c * 3)]) << c;
        EXPECT_EQ(col.g, s.palette[size_t(c * 3 + 1)]) << c;
        EXPECT_EQ(col.b, s.palette[size_t(c * 3 + 2)]) << c;
      }
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(img, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_NE(rgb, nullptr) << SDL_GetError();
    // SDL2_image 2.6 takes the pixels of a last, partly used plane byte from its low
    // bits (the padding) instead of its high bits, so for widths that are not a multiple
    // of 8 it misreads the last few columns of any correct file; ImageMagick checks
    // those columns above.
    ExpectPixels(s, static_cast<const uint8_t*>(rgb->pixels), size_t(rgb->pitch), s.w / 8 * 8);
    SDL_FreeSurface(rgb);
    SDL_FreeSurface(img);
  }
  IMG_Quit();
#endif
}

}  // namespace
}  // namespace bacsim
