// Every colour pair the program draws is legible on the palette the pictures set: WCAG
// contrast of at least 4.5:1 for text and 3:1 for graphics, computed on the colours as
// the 6-bit display shows them.
#include <gtest/gtest.h>

#include "contrast.h"
#include "palette.h"

namespace bacsim::pictures {
namespace {

struct Pair {
  int fg, bg;
  double minimum;
  const char* what;
};

TEST(PaletteTest, EveryPairTheProgramDrawsIsLegible) {
  const Pair pairs[] = {
      {15, 4, 4.5, "white values on red result fields"},
      {0, 15, 4.5, "black values on white person fields"},
      {15, 1, 4.5, "white day limit on blue"},
      {11, 9, 4.5, "light cyan second limit on light blue"},
      {11, 0, 4.5, "light cyan peak label on the graph background"},
      {1, 0, 3.0, "blue curve on the graph background"},
      {7, 0, 3.0, "light grey frame and grid lines on the graph background"},
      {1, 7, 3.0, "blue selection frame where light grey cell edges were"},
      {1, 4, 3.0, "blue selection frame between empty schedule cells"},
      {1, 14, 3.0, "blue selection frame beside a count's yellow face"},
      {11, 8, 3.0, "light cyan selection frame where dark grey cell edges were"},
      {11, 12, 3.0, "light cyan selection frame between empty diary cells"},
      {0, 14, 4.5, "black counts on yellow faces"},
      {14, 1, 3.0, "yellow arrowheads of the drink-driving limits on blue"},
      {0, 7, 4.5, "black button labels on light grey faces"},
      {15, 1, 4.5, "white prose on the blue screens"},
      {14, 1, 4.5, "yellow titles on the blue screens"},
  };
  for (const Pair& p : pairs) {
    EXPECT_GE(Contrast(p.fg, p.bg), p.minimum) << p.what;
  }
}

TEST(PaletteTest, EachIndexKeepsItsHueFamily) {
  auto rgb = [](int i) { return kPalette[i]; };
  EXPECT_EQ(rgb(0).r + rgb(0).g + rgb(0).b, 0);
  EXPECT_EQ(rgb(15).r + rgb(15).g + rgb(15).b, 3 * 255);
  for (int i : {1, 9}) EXPECT_GT(rgb(i).b, std::max(rgb(i).r, rgb(i).g)) << i;
  for (int i : {2, 10}) EXPECT_GT(rgb(i).g, std::max(rgb(i).r, rgb(i).b)) << i;
  EXPECT_GT(rgb(4).r, std::max(rgb(4).g, rgb(4).b));
  // Light red paints only the empty diary cells and is a neutral grey on purpose: an
  // empty week must not read as a warning.
  const Rgb& empty = rgb(12);
  EXPECT_LE(std::max({empty.r, empty.g, empty.b}) - std::min({empty.r, empty.g, empty.b}), 32);
  for (int i : {3, 11}) EXPECT_GT(std::min(rgb(i).g, rgb(i).b), rgb(i).r) << i;
  for (int i : {5, 13}) EXPECT_GT(std::min(rgb(i).r, rgb(i).b), rgb(i).g) << i;
  EXPECT_GT(rgb(6).r, rgb(6).g);
  EXPECT_GT(rgb(6).g, rgb(6).b);
  EXPECT_GT(std::min(rgb(14).r, rgb(14).g), rgb(14).b);
  // Greys are grey, and each light shade is lighter than its dark one.
  for (int i : {7, 8}) EXPECT_TRUE(rgb(i).r == rgb(i).g && rgb(i).g == rgb(i).b) << i;
  for (int i = 1; i <= 6; ++i) EXPECT_GE(Luminance(i + 8), Luminance(i)) << i;
  EXPECT_GT(Luminance(7), Luminance(8));
}

}  // namespace
}  // namespace bacsim::pictures
