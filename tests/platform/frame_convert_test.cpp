// The present path's frame work: changed bands found exactly, and every conversion path
// giving the same pixels as the plain table look-up at every scale, rectangle and edge.
#include "platform/frame_convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>

namespace bacsim::platform {
namespace {

constexpr int kW = 640, kH = 480;

std::vector<uint8_t> RandomFrame(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> f(size_t(kW) * kH);
  // Bytes above 15 too: only the low four bits may count.
  for (uint8_t& p : f) p = uint8_t(rng());
  return f;
}

struct BandCase {
  const char* name;
  std::vector<std::pair<int, int>> changed;  // pixels (x, y) made different
  std::vector<FrameRect> bands;
};

TEST(ChangedBands, FindsEachRunOfChangedRowsWithItsColumns) {
  const std::vector<BandCase> cases = {
      {"nothing", {}, {}},
      {"one pixel", {{5, 7}}, {{5, 7, 1, 1}}},
      {"corners", {{0, 0}, {kW - 1, kH - 1}}, {{0, 0, 1, 1}, {kW - 1, kH - 1, 1, 1}}},
      {"a band's columns are the union of its rows'",
       {{100, 10}, {130, 11}, {9, 12}},
       {{9, 10, 122, 3}}},
      {"two bands apart", {{300, 20}, {301, 40}}, {{300, 20, 1, 1}, {301, 40, 1, 1}}},
      {"the last row, both ends", {{0, kH - 1}, {kW - 1, kH - 1}}, {{0, kH - 1, kW, 1}}},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> before = RandomFrame(1), now = before;
    for (auto [x, y] : c.changed) now[size_t(y) * kW + x] ^= 0x40;
    std::vector<FrameRect> bands;
    ChangedBands(before.data(), now.data(), kW, kH, kW, &bands);
    EXPECT_EQ(bands, c.bands);
  }
}

TEST(CopyFrameBytes, CopiesEveryByteOfAnyLength) {
  const std::vector<uint8_t> src = RandomFrame(2);
  for (size_t n : {size_t(0), size_t(1), size_t(2047), size_t(2048), size_t(4097), src.size()}) {
    std::vector<uint8_t> dst(src.size() + 1, 0xAA);
    CopyFrameBytes(dst.data(), src.data(), n);
    EXPECT_TRUE(std::equal(src.begin(), src.begin() + ptrdiff_t(n), dst.begin())) << n;
    EXPECT_EQ(dst[n], 0xAA) << n;
  }
}

TEST(ConvertRect, EveryPathGivesTheTablesPixelsAndWritesNothingElse) {
  const std::vector<uint8_t> frame = RandomFrame(3);
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | uint32_t(i * 0x0A1B2C + 0x030405);
  const FrameRect rects[] = {{0, 0, kW, kH}, {3, 1, 29, 5},   {kW - 33, kH - 2, 33, 2},
                             {17, 9, 1, 1},  {40, 40, 15, 3}, {8, 100, 47, 4}};
  for (ConvertPath path : {ConvertPath::kPlain, ConvertPath::kVector}) {
    for (int scale : {1, 2, 3}) {
      // A pitch wider than the rows, so a write past a row's end would show.
      const size_t pitch = size_t(kW * scale + 8) * 4;
      // Rows 32-byte aligned, as a window's often are, so that streamed stores are taken.
      std::vector<uint32_t> out(pitch / 4 * size_t(kH * scale) + 8, 0x12345678u);
      const size_t skip = (32 - reinterpret_cast<uintptr_t>(out.data()) % 32) % 32 / 4;
      uint32_t* origin = out.data() + skip;
      for (const FrameRect& r : rects)
        for (bool stream : {false, true}) {
          SCOPED_TRACE(::testing::Message()
                       << "path " << int(path) << " scale " << scale << " rect " << r.x << ","
                       << r.y << " " << r.w << "x" << r.h << " stream " << stream);
          std::fill(out.begin(), out.end(), 0x12345678u);
          ConvertRect(frame.data(), kW, r, colours, scale, reinterpret_cast<uint8_t*>(origin),
                      pitch, path, stream);
          int wrong = 0;
          for (int y = 0; y < kH * scale; ++y)
            for (int x = 0; x < int(pitch / 4); ++x) {
              const int fx = x / scale, fy = y / scale;
              const bool inside =
                  x < kW * scale && fx >= r.x && fx < r.x + r.w && fy >= r.y && fy < r.y + r.h;
              const uint32_t want =
                  inside ? colours[frame[size_t(fy) * kW + fx] & 15] : 0x12345678u;
              wrong += origin[size_t(y) * (pitch / 4) + x] != want;
            }
          EXPECT_EQ(wrong, 0);
          EXPECT_EQ(std::count(out.begin(), out.begin() + ptrdiff_t(skip), 0x12345678u),
                    ptrdiff_t(skip));
        }
    }
  }
}

// The fused pass against the two steps it replaces: the output must end as a whole
// conversion of the new frame, though only changed pieces were written, shown must be
// the new frame inside the rectangle and untouched outside, and the bands must be the
// ones ChangedBands finds.
TEST(ConvertChanges, LeavesTheOutputAsAWholeConversionOfTheNewFrame) {
  const std::vector<uint8_t> before = RandomFrame(4);
  uint32_t colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | uint32_t(i * 0x0B1C2D + 0x010203);
  struct Change {
    const char* name;
    void (*apply)(std::vector<uint8_t>&);
  };
  const Change changes[] = {
      {"nothing", [](std::vector<uint8_t>&) {}},
      {"one pixel in each corner",
       [](std::vector<uint8_t>& f) {
         for (size_t at : {size_t(0), size_t(kW - 1), size_t(kH - 1) * kW, f.size() - 1})
           f[at] ^= 0x03;
       }},
      // Only above the low four bits: the same colours, yet a change of the frame.
      {"high bits only", [](std::vector<uint8_t>& f) { f[size_t(50) * kW + 77] ^= 0x80; }},
      {"sparse pixels, one in a piece",
       [](std::vector<uint8_t>& f) {
         std::mt19937 rng(5);
         for (int i = 0; i < 400; ++i) f[rng() % f.size()] ^= uint8_t(1 + rng() % 15);
       }},
      {"a new screen: blocks and rows",
       [](std::vector<uint8_t>& f) {
         for (int y = 30; y < 200; ++y)
           for (int x = 37; x < 611; ++x)
             if ((x / 24 + y / 16) % 3 == 0) f[size_t(y) * kW + x] = uint8_t(x + y);
         std::fill_n(f.begin() + ptrdiff_t(300) * kW, kW * 3, uint8_t(7));
       }},
  };
  const FrameRect rects[] = {{0, 0, kW, kH},   {5, 2, 600, 300}, {31, 40, 33, 9},
                             {100, 7, 16, 20}, {3, 3, 15, 15},   {kW - 17, kH - 1, 17, 1}};
  for (ConvertPath path : {ConvertPath::kPlain, ConvertPath::kVector}) {
    for (int scale : {1, 2, 3})
      for (bool stream : {false, true})
        for (const Change& change : changes)
          for (const FrameRect& r : rects) {
            SCOPED_TRACE(::testing::Message()
                         << "path " << int(path) << " scale " << scale << " stream " << stream
                         << " " << change.name << " rect " << r.x << "," << r.y << " " << r.w << "x"
                         << r.h);
            std::vector<uint8_t> now = before;
            change.apply(now);
            // The first row 32-byte aligned and rows 8 bytes more than a multiple of 32
            // apart, so rows of every alignment, streamed and not, are covered.
            const size_t pitch = size_t(kW * scale + 10) * 4;
            std::vector<uint32_t> out(pitch / 4 * size_t(kH * scale) + 10, 0x12345678u);
            const size_t skip =
                2 + (32 - reinterpret_cast<uintptr_t>(out.data() + 2) % 32) % 32 / 4;
            uint8_t* origin = reinterpret_cast<uint8_t*>(out.data() + skip);
            ConvertRect(before.data(), kW, {0, 0, kW, kH}, colours, scale, origin, pitch,
                        ConvertPath::kPlain);
            std::vector<uint8_t> shown = before;
            std::vector<FrameRect> bands;
            ConvertChanges(shown.data(), now.data(), kW, r, colours, scale, origin, pitch, path,
                           stream, &bands);

            std::vector<uint8_t> expect_shown = before;
            for (int y = r.y; y < r.y + r.h; ++y)
              std::copy_n(now.begin() + ptrdiff_t(y) * kW + r.x, r.w,
                          expect_shown.begin() + ptrdiff_t(y) * kW + r.x);
            EXPECT_TRUE(shown == expect_shown);
            std::vector<FrameRect> expect_bands;
            ChangedBands(before.data() + size_t(r.y) * kW + size_t(r.x),
                         now.data() + size_t(r.y) * kW + size_t(r.x), r.w, r.h, kW, &expect_bands);
            for (FrameRect& b : expect_bands) {
              b.x += r.x;
              b.y += r.y;
            }
            EXPECT_EQ(bands, expect_bands);
            int wrong = 0;
            for (int y = 0; y < kH * scale; ++y)
              for (int x = 0; x < int(pitch / 4); ++x) {
                const uint32_t got = out[skip + size_t(y) * (pitch / 4) + size_t(x)];
                const uint32_t want =
                    x < kW * scale
                        ? colours[expect_shown[size_t(y / scale) * kW + size_t(x / scale)] & 15]
                        : 0x12345678u;
                wrong += got != want;
              }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(std::count(out.begin(), out.begin() + ptrdiff_t(skip), 0x12345678u),
                      ptrdiff_t(skip));
          }
  }
}

}  // namespace
}  // namespace bacsim::platform
