// The present path's frame work: changed bands found exactly, and every conversion path
// giving the same pixels as the plain table look-up at every scale, rectangle and edge.
#include "platform/frame_convert.h"

#include <gtest/gtest.h>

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
  for (ConvertPath path : {ConvertPath::kScalar, ConvertPath::kSsse3, ConvertPath::kAvx2}) {
    if (!ConvertPathRuns(path)) continue;
    for (int scale : {1, 2, 3}) {
      // A pitch wider than the rows, so a write past a row's end would show.
      const size_t pitch = size_t(kW * scale + 8) * 4;
      std::vector<uint32_t> out(pitch / 4 * size_t(kH * scale), 0x12345678u);
      for (const FrameRect& r : rects) {
        SCOPED_TRACE(::testing::Message() << "path " << int(path) << " scale " << scale << " rect "
                                          << r.x << "," << r.y << " " << r.w << "x" << r.h);
        std::fill(out.begin(), out.end(), 0x12345678u);
        ConvertRect(frame.data(), kW, r, colours, scale, reinterpret_cast<uint8_t*>(out.data()),
                    pitch, path);
        int wrong = 0;
        for (int y = 0; y < kH * scale; ++y)
          for (int x = 0; x < int(pitch / 4); ++x) {
            const int fx = x / scale, fy = y / scale;
            const bool inside =
                x < kW * scale && fx >= r.x && fx < r.x + r.w && fy >= r.y && fy < r.y + r.h;
            const uint32_t want = inside ? colours[frame[size_t(fy) * kW + fx] & 15] : 0x12345678u;
            wrong += out[size_t(y) * (pitch / 4) + x] != want;
          }
        EXPECT_EQ(wrong, 0);
      }
    }
  }
}

}  // namespace
}  // namespace bacsim::platform
