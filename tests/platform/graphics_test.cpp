// Exact pixels of the graphics library on the core's frame: lines, styles and widths,
// exclusive-or that undoes itself, rectangles, bars, saved images, text, clipping, and
// the driver registration start-up reports on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace bacsim::gfx {
namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;
using Point = std::pair<int, int>;
using Points = std::set<Point>;

// The pointer pair picks the vector's range constructor, since pointers cannot become an
// initializer list of bytes. The result is an independent copy, so later drawing leaves it alone.
std::vector<uint8_t> FrameCopy() {
  const uint8_t* f = platform::Frame();
  return {f, f + kScreenWidth * kScreenHeight};
}

// Every pixel whose colour differs from the snapshot.
Points Changed(const std::vector<uint8_t>& before) {
  // A pixel is found by its value, not by being written: drawing a colour over the same colour
  // leaves no trace here. Tests therefore start from a background the drawing colour differs from,
  // or check with GetPixel as well. The set is ordered by x and then y, which the line tests below
  // build on.
  Points out;
  const uint8_t* f = platform::Frame();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (f[y * kScreenWidth + x] != before[y * kScreenWidth + x]) out.insert({x, y});
  return out;
}

// GoogleTest builds a new fixture for each test, so colour, line style and write mode are set up
// afresh and a test may change them without putting them back. A failed ASSERT in SetUp keeps the
// test body from running.
class Graphics : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the backend is attached before the video mode is set, and the driver is
    // registered before InitGraph asks for it. The backend is passed by address and, as a member,
    // is still alive when TearDown closes the graphics.
    platform::Attach(&backend);
    std::string error;
    ASSERT_TRUE(platform::SetVideoMode(platform::kGraphicsMode, &error));
    ASSERT_GT(RegisterBuiltinDriver(), 0);
    int driver = kVgaDriver, mode = kVgaHiMode;
    InitGraph(&driver, &mode, " ");
    // Reading the result also clears it, so a test starts with no result left over from the
    // set-up.
    ASSERT_EQ(GraphResult(), 0);
    SetDefaultTextStyle();
  }
  void TearDown() override { CloseGraph(); }

  // A background where neighbours differ, so an exclusive-or that is applied twice or
  // a pixel that lands one off shows up.
  static void PaintPattern() {
    // One step right adds 3 and one step down adds 7, modulo 16, so side neighbours always differ,
    // and diagonal ones too (by 10 or 4). Pixel (20, 30) gets (60 + 210) & 15 = 14, and an
    // exclusive-or with 15 turns it into 1.
    uint8_t* f = platform::Frame();
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        f[y * kScreenWidth + x] = uint8_t((x * 3 + y * 7) & 15);
  }

  platform::HeadlessBackend backend;
};

// ---- Lines --------------------------------------------------------------------------

struct LineCase {
  int x1, y1, x2, y2;
  Points expected;
};

TEST_F(Graphics, LinesDrawExactlyTheirPixelsWithBothEnds) {
  // The last two cases pin down how a half is rounded. From (0, 0) to (4, 1) the exact y at x = 2
  // is 0.5, and the pixel is (2, 1); from (10, 10) to (11, 14) the exact x at y = 12 is 10.5, and
  // the pixel is (11, 12).
  const LineCase cases[] = {
      {5, 5, 5, 5, {{5, 5}}},                                  // a point to itself
      {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},  // horizontal
      {4, 7, 4, 4, {{4, 4}, {4, 5}, {4, 6}, {4, 7}}},          // vertical, drawn upwards
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},          // diagonal
      {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},          // the other diagonal
      {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},  // shallow
      {10, 10, 11, 14, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {11, 14}}},  // steep
  };
  SetColor(12);
  for (const LineCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    Bar(0, 0, 639, 479);  // fill colour 15 by default, so colour 12 always shows
    auto before = FrameCopy();
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Changed(before), c.expected);
    // The comparison above only shows that the pixels are no longer 15; this shows that they took
    // the drawing colour.
    EXPECT_EQ(GetPixel(c.x1, c.y1), 12);
  }
}

TEST_F(Graphics, AnyLineIsConnectedHasBothEndsAndIsTheSameEitherWayRound) {
  // The line from (320, 10) to (319, 470) is the telling one for direction. It has 460 steps and
  // moves one column, so at y = 240 the exact x is 319.5. Rounding away from whichever end was
  // given first would yield 319 one way and 320 the other, so the line code has to settle on one
  // end itself.
  const int lines[][4] = {{0, 0, 17, 5},    {100, 200, 37, 211}, {320, 10, 319, 470},
                          {5, 400, 600, 7}, {20, 20, 27, 13},    {639, 479, 0, 0},
                          {50, 60, 53, 61}, {300, 300, 301, 300}};
  SetColor(9);
  for (const auto& l : lines) {
    SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " -> " << l[2] << "," << l[3]);
    Bar(0, 0, 639, 479);
    auto blank = FrameCopy();
    Line(l[0], l[1], l[2], l[3]);
    Points forward = Changed(blank);
    // The bar brings back the plain background, which is why one snapshot serves both directions.
    Bar(0, 0, 639, 479);
    Line(l[2], l[3], l[0], l[1]);
    Points backward = Changed(blank);
    EXPECT_EQ(forward, backward);
    EXPECT_TRUE(forward.count({l[0], l[1]}));
    EXPECT_TRUE(forward.count({l[2], l[3]}));
    // The line from (0, 0) to (17, 5) has 17 steps and so must have 18 pixels. A gap or a doubled
    // pixel at a step would change the count.
    int steps = std::max(std::abs(l[2] - l[0]), std::abs(l[3] - l[1]));
    EXPECT_EQ(forward.size(), size_t(steps + 1)) << "one pixel per step of the major axis";
    // Sorted along the major axis, each pixel touches the next.
    std::vector<Point> v(forward.begin(), forward.end());
    bool x_major = std::abs(l[2] - l[0]) >= std::abs(l[3] - l[1]);
    // The set is already sorted by x, which is the right order for a line that is wider than it is
    // high. A steep line has several pixels in one column, so it is sorted by y instead; with one
    // pixel per row there are no ties.
    if (!x_major)
      std::sort(v.begin(), v.end(), [](Point a, Point b) { return a.second < b.second; });
    for (size_t i = 1; i < v.size(); ++i) {
      EXPECT_LE(std::abs(v[i].first - v[i - 1].first), 1);
      EXPECT_LE(std::abs(v[i].second - v[i - 1].second), 1);
    }
  }
}

// The pattern has a period of four steps, counted along the major axis from the first point given,
// and it starts again with each call. Unlike a solid line, a dotted one therefore depends on its
// direction: between x = 10 and x = 21 the first case lights 18 and 19, while the second, started
// at 21, lights 16 and 17.
TEST_F(Graphics, DottedLinesRunTwoOnTwoOffFromTheFirstEnd) {
  SetColor(15);
  SetLineStyle(LineStyle::kDotted, kNormalWidth);
  struct Case {
    int x1, y1, x2, y2;
    Points expected;
  } cases[] = {
      {10, 10, 21, 10, {{10, 10}, {11, 10}, {14, 10}, {15, 10}, {18, 10}, {19, 10}}},
      {21, 10, 10, 10, {{21, 10}, {20, 10}, {17, 10}, {16, 10}, {13, 10}, {12, 10}}},
      {3, 30, 3, 36, {{3, 30}, {3, 31}, {3, 34}, {3, 35}}},
      {0, 0, 5, 5, {{0, 0}, {1, 1}, {4, 4}, {5, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    // Earlier cases share pixels with later ones, and a pixel that is already 15 would not show as
    // changed, so the frame is blackened before each case.
    std::fill(platform::Frame(), platform::Frame() + kScreenWidth * kScreenHeight, 0);
    auto before = FrameCopy();
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Changed(before), c.expected);
  }
}

TEST_F(Graphics, ThickLinesAreThreePixelsAcrossTheirMajorAxis) {
  SetColor(13);
  SetLineStyle(LineStyle::kSolid, kThickWidth);
  auto before = FrameCopy();
  Line(100, 121, 100, 124);  // the week marker's kind of line
  // The extra pixels lie one on either side of the line and none beyond its ends: x runs from 99
  // to 101, but y only from 121 to 124.
  Points expected;
  for (int y = 121; y <= 124; ++y)
    for (int x = 99; x <= 101; ++x) expected.insert({x, y});
  EXPECT_EQ(Changed(before), expected);

  // A new snapshot keeps the line drawn before out of the comparison.
  before = FrameCopy();
  Line(200, 50, 203, 50);
  expected.clear();
  for (int x = 200; x <= 203; ++x)
    for (int y = 49; y <= 51; ++y) expected.insert({x, y});
  EXPECT_EQ(Changed(before), expected);

  // A shallow line thickens vertically: three pixels in each column it crosses.
  before = FrameCopy();
  Line(300, 300, 310, 303);
  Points got = Changed(before);
  // Eleven columns, 300 to 310, of three pixels each. The total together with the count per column
  // rules out pixels outside those columns.
  EXPECT_EQ(got.size(), 33u);
  for (int x = 300; x <= 310; ++x)
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [x](Point p) { return p.first == x; }), 3);

  // Back to normal width: one pixel.
  SetLineStyle(LineStyle::kSolid, kNormalWidth);
  before = FrameCopy();
  Line(400, 121, 400, 160);
  EXPECT_EQ(Changed(before).size(), 40u);
}

TEST_F(Graphics, ThickLinesAtTheScreenEdgeKeepWhatFits) {
  SetColor(13);
  SetLineStyle(LineStyle::kSolid, kThickWidth);
  auto before = FrameCopy();
  Line(0, 10, 0, 11);
  // Column -1 is dropped and columns 0 and 1 stay: the thick line is cut at the edge, not shifted
  // inwards to keep its width. At the bottom, row 480 is lost in the same way and rows 478 and 479
  // remain.
  EXPECT_EQ(Changed(before), (Points{{0, 10}, {1, 10}, {0, 11}, {1, 11}}));
  before = FrameCopy();
  Line(630, 479, 631, 479);
  EXPECT_EQ(Changed(before), (Points{{630, 479}, {631, 479}, {630, 478}, {631, 478}}));
}

// ---- Exclusive-or -------------------------------------------------------------------

TEST_F(Graphics, ExclusiveOrTwiceLeavesTheFrameAsItWas) {
  PaintPattern();
  // One snapshot serves all the shapes, because each must leave the frame as it found it. A shape
  // that fails to do so will make the later ones fail too.
  const auto original = FrameCopy();
  SetColor(15);
  SetWriteMode(WriteMode::kXor);
  struct Shape {
    bool rectangle;
    LineStyle style;
    int width;
    int x1, y1, x2, y2;
  } shapes[] = {
      {false, LineStyle::kSolid, kNormalWidth, 10, 10, 200, 77},
      {false, LineStyle::kDotted, kNormalWidth, 300, 5, 290, 400},
      {false, LineStyle::kSolid, kThickWidth, 50, 300, 90, 250},
      {false, LineStyle::kSolid, kNormalWidth, 7, 7, 7, 7},
      {true, LineStyle::kSolid, kNormalWidth, 251, 269, 301, 314},
      {true, LineStyle::kDotted, kNormalWidth, 100, 100, 140, 117},
      {true, LineStyle::kDotted, kNormalWidth, 101, 100, 140, 118},  // corners off the dots
      {true, LineStyle::kSolid, kThickWidth, 400, 400, 420, 410},
      {true, LineStyle::kSolid, kNormalWidth, 500, 20, 500, 20},    // a point
      {true, LineStyle::kSolid, kNormalWidth, 500, 30, 540, 30},    // a flat one
      {true, LineStyle::kSolid, kNormalWidth, 620, 460, 660, 500},  // over the edge
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(testing::Message() << (s.rectangle ? "rectangle " : "line ") << s.x1 << "," << s.y1
                                    << " -> " << s.x2 << "," << s.y2);
    SetLineStyle(s.style, s.width);
    // Both calls must go through the same arguments and style, since the second one undoes the
    // first only if it hits exactly the same pixels.
    auto draw = [&] {
      if (s.rectangle)
        Rectangle(s.x1, s.y1, s.x2, s.y2);
      else
        Line(s.x1, s.y1, s.x2, s.y2);
    };
    draw();
    // Without this check a shape that draws nothing would pass. It also catches the flat rectangle
    // and the single point, where opposite edges coincide: drawing both edges there would cancel
    // them within a single call.
    EXPECT_FALSE(Changed(original).empty());
    draw();
    EXPECT_TRUE(Changed(original).empty());
  }
}

TEST_F(Graphics, ExclusiveOrRectangleChangesEachCornerOnce) {
  PaintPattern();
  const auto original = FrameCopy();
  SetColor(15);
  SetWriteMode(WriteMode::kXor);
  // A corner belongs to two edges, and if both drew it the two exclusive-ors would cancel and
  // leave the old colour. For colours 0 to 15 an exclusive-or with 15 equals 15 minus the colour,
  // which is the form tested below.
  Rectangle(20, 30, 60, 45);
  for (Point p : {Point{20, 30}, Point{60, 30}, Point{20, 45}, Point{60, 45}, Point{40, 30}})
    EXPECT_EQ(GetPixel(p.first, p.second), 15 - original[p.second * kScreenWidth + p.first])
        << p.first << "," << p.second;
  // The top and bottom edges have 41 pixels each (x from 20 to 60), and the sides add the 14 rows
  // between them (y from 31 to 44), 110 in all.
  EXPECT_EQ(Changed(original).size(), size_t(2 * 41 + 2 * 14));
}

TEST_F(Graphics, CopyModeRectangleIsItsFourEdgesCornersIncluded) {
  PaintPattern();
  auto before = FrameCopy();
  SetColor(4);
  Rectangle(30, 20, 10, 25);  // corners given in any order
  Points expected;
  for (int x = 10; x <= 30; ++x) expected.insert({x, 20}), expected.insert({x, 25});
  for (int y = 20; y <= 25; ++y) expected.insert({10, y}), expected.insert({30, y});
  Points got = Changed(before);
  // Pixels that already were colour 4 do not show as changed.
  for (Point p : expected) EXPECT_EQ(GetPixel(p.first, p.second), 4);
  // This is the other half of the check: nothing off the edges changed. Plain equality of the two
  // sets would fail, as the pattern already has colour 4 at (24, 20): (72 + 140) & 15 = 4.
  for (Point p : got) EXPECT_TRUE(expected.count(p));
}

// ---- Bars ---------------------------------------------------------------------------

TEST_F(Graphics, BarsFillInclusiveInTheFillColourWithNoOutline) {
  struct Case {
    int x1, y1, x2, y2;
    // For the bar wholly off the left side the table gives left = 1 and right = 0, so the loop
    // over x never runs and the expected set stays empty.
    int left, top, right, bottom;  // what is filled; left > right when nothing is
  } cases[] = {
      {2, 3, 5, 7, 2, 3, 5, 7},
      {5, 7, 2, 3, 2, 3, 5, 7},  // corners swapped
      {9, 9, 9, 9, 9, 9, 9, 9},
      {-5, -5, 2, 2, 0, 0, 2, 2},
      {630, 470, 700, 500, 630, 470, 639, 479},
      {-50, 10, -1, 20, 1, 0, 0, 0},
  };
  SetColor(4);                    // the drawing colour must not show
  SetWriteMode(WriteMode::kXor);  // and the write mode does not apply to bars
  SetFillColor(11);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    // Colour 2 shows up a bar that wrongly follows the write mode: an exclusive-or with 11 would
    // give 9 after one bar and 2 again after the second, so the filled area would seem untouched.
    std::fill(platform::Frame(), platform::Frame() + kScreenWidth * kScreenHeight, 2);
    Bar(c.x1, c.y1, c.x2, c.y2);
    Bar(c.x1, c.y1, c.x2, c.y2);  // twice: still filled
    Points expected;
    for (int y = c.top; y <= c.bottom; ++y)
      for (int x = c.left; x <= c.right; ++x) expected.insert({x, y});
    // The frame was filled evenly, so the state before the bar can be written out directly instead
    // of being copied.
    EXPECT_EQ(Changed(std::vector<uint8_t>(kScreenWidth * kScreenHeight, 2)), expected);
    for (Point p : expected) ASSERT_EQ(GetPixel(p.first, p.second), 11);
  }
}

// ---- Saved images -------------------------------------------------------------------

TEST_F(Graphics, SavedImagePutBackInCopyModeRestoresItPixelForPixel) {
  PaintPattern();
  const auto original = FrameCopy();
  Image image;
  GetImage(100, 50, 195, 86, &image);
  // Both corners belong to the image, hence 195 - 100 + 1 = 96 columns and 86 - 50 + 1 = 37 rows.
  EXPECT_EQ(image.width, 96);
  EXPECT_EQ(image.height, 37);
  SetFillColor(0);
  // The bar reaches past the saved rectangle on all four sides. If the image were not put back,
  // the pixels inside would stay 0 and show as changed wherever the pattern is not 0; if it landed
  // one off, pixels inside would differ as well.
  Bar(90, 40, 200, 90);
  PutImage(100, 50, image, PutMode::kCopy);
  Points changed = Changed(original);
  for (Point p : changed) {
    // Only the bar's margin outside the saved rectangle differs.
    bool inside = p.first >= 100 && p.first <= 195 && p.second >= 50 && p.second <= 86;
    EXPECT_FALSE(inside) << p.first << "," << p.second;
  }
}

TEST_F(Graphics, InvertingPutShowsFifteenMinusEachColour) {
  uint8_t* f = platform::Frame();
  // The colours are written straight into the frame, row 10 and columns 20 to 35, so that all
  // sixteen go through one image a single row high.
  for (int x = 0; x < 16; ++x) f[10 * kScreenWidth + 20 + x] = uint8_t(x);
  Image image;
  GetImage(20, 10, 35, 10, &image);
  PutImage(20, 10, image, PutMode::kInvert);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(GetPixel(20 + x, 10), 15 - x) << x;
  // The pixels on either side of the strip must keep the 0 they had, so this relies on the frame
  // being black after SetUp.
  EXPECT_EQ(GetPixel(19, 10), 0);
  EXPECT_EQ(GetPixel(36, 10), 0);
  // A button over colour 4 shows colour 11 while pressed.
  SetFillColor(4);
  Bar(300, 300, 340, 320);
  // The same Image is used again for a larger rectangle, so GetImage has to replace its size and
  // its pixels.
  GetImage(300, 300, 340, 320, &image);
  PutImage(300, 300, image, PutMode::kInvert);
  EXPECT_EQ(GetPixel(320, 310), 11);
}

TEST_F(Graphics, ImagesPutPartlyOffTheScreenKeepWhatFits) {
  PaintPattern();
  Image image;
  GetImage(0, 0, 19, 9, &image);
  auto before = FrameCopy();
  PutImage(630, 475, image, PutMode::kInvert);
  Points changed = Changed(before);
  for (Point p : changed) EXPECT_TRUE(p.first >= 630 && p.second >= 475);
  // The image is 20 wide and stored row by row. Put at (630, 475), its column 9 and row 4 land on
  // (639, 479), which is index 4 * 20 + 9 = 89.
  EXPECT_EQ(GetPixel(639, 479), 15 - image.pixels[4 * 20 + 9]);
  PutImage(-5, -5, image, PutMode::kCopy);
  // With the corner at (-5, -5) the first five rows and columns are cut off, so the screen's (0,
  // 0) shows column 5 of row 5. Clipping must skip into the image and not merely shorten it.
  EXPECT_EQ(GetPixel(0, 0), image.pixels[5 * 20 + 5]);
  // Adding the width of 20 to INT_MAX - 3 does not fit an int, so the clipping has to manage
  // without that plain sum.
  PutImage(INT_MAX - 3, INT_MIN + 2, image, PutMode::kCopy);  // nothing lands, no fault
}

TEST_F(Graphics, ImageSizeGrowsWithTheRectangle) {
  EXPECT_EQ(ImageSize(0, 0, 7, 0), ImageSize(7, 0, 0, 0));
  // Eight pixels fill one byte of a plane and a ninth needs another, so the size must grow between
  // these two widths.
  EXPECT_LT(ImageSize(0, 0, 7, 0), ImageSize(0, 0, 8, 0));
  EXPECT_LT(ImageSize(0, 0, 95, 36), ImageSize(0, 0, 95, 37));
  // Four planes of 80 bytes for each of 480 rows, and a small header.
  EXPECT_GE(ImageSize(0, 0, 639, 479), 4u * 80 * 480);
  EXPECT_LT(ImageSize(0, 0, 639, 479), 4u * 80 * 480 + 16);
}

// ---- Text ---------------------------------------------------------------------------

// The pixels a text should light, taken from the font's drawings.
Points FromArt(int x, int y, std::string_view text) {
  // The pixels are not clipped, and the additions would overflow near INT_MAX; callers must see to
  // both. Each byte is taken as one character, so this suits ASCII only.
  Points out;
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 8; ++row) {
      // The cast keeps a byte above 127 from turning negative where char is signed. A character
      // outside the font has empty art, which the loop below must not index, so the text may hold
      // only characters the font has.
      std::string_view art = font::GlyphArt(static_cast<unsigned char>(text[i]), row);
      for (int col = 0; col < 8; ++col)
        if (art[col] == 'X') out.insert({x + int(i) * 8 + col, y + row});
    }
  return out;
}

TEST_F(Graphics, TextStandsWithItsTopLeftCornerAtThePointInTheDrawingColour) {
  for (std::string_view text : {"0", "12", "180", "4.0", "Mies", "Nainen", "+-"}) {
    SCOPED_TRACE(text);
    std::fill(platform::Frame(), platform::Frame() + kScreenWidth * kScreenHeight, 4);
    auto before = FrameCopy();
    SetColor(15);
    OutTextXY(137, 66, text);
    Points expected = FromArt(137, 66, text);
    EXPECT_EQ(Changed(before), expected);
    for (Point p : expected) ASSERT_EQ(GetPixel(p.first, p.second), 15);
  }
  // The 4 of "4.0" has a pixel in its top row: the text starts right at y.
  std::fill(platform::Frame(), platform::Frame() + kScreenWidth * kScreenHeight, 0);
  SetColor(11);
  OutTextXY(136, 66, "4.0");
  bool top_row_lit = false;
  for (int x = 136; x < 144; ++x) top_row_lit |= GetPixel(x, 66) == 11;
  EXPECT_TRUE(top_row_lit);
  // The row above and the column to the left must stay black. Together with the lit top row this
  // fixes y as the first row of the glyph, not a baseline.
  for (int x = 130; x < 170; ++x) EXPECT_EQ(GetPixel(x, 65), 0);
  for (int y = 60; y < 80; ++y) EXPECT_EQ(GetPixel(135, y), 0);
}

TEST_F(Graphics, TextIsNotAffectedByTheWriteModeAndLeavesItsBackground) {
  PaintPattern();
  auto before = FrameCopy();
  SetColor(14);
  SetWriteMode(WriteMode::kXor);
  OutTextXY(10, 10, "8");
  Points expected = FromArt(10, 10, "8");
  // The text must show 14 itself and not 14 combined with the pattern, which is what an
  // exclusive-or would leave.
  for (Point p : expected) EXPECT_EQ(GetPixel(p.first, p.second), 14);
  for (Point p : Changed(before)) EXPECT_TRUE(expected.count(p));
}

TEST_F(Graphics, TextIsClippedAtTheScreenEdges) {
  // "MW" is 16 pixels wide and 8 high. At x = 636 only the first four columns of the M fit, at x =
  // -4 its last four and the whole W, at y = 476 the top four rows and at y = -5 the bottom three.
  struct Case {
    int x, y;
  } cases[] = {{636, 10},  {-4, 10},         {300, 476},        {300, -5},
               {-20, -20}, {INT_MAX - 9, 0}, {INT_MIN, INT_MIN}};
  SetColor(15);
  for (Case c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    std::fill(platform::Frame(), platform::Frame() + kScreenWidth * kScreenHeight, 0);
    auto before = FrameCopy();
    OutTextXY(c.x, c.y, "MW");
    Points expected;
    // FromArt would overflow for the extreme positions, so it is not called there. The expected
    // set then stays empty, which is right: text that far out cannot reach the screen.
    if (c.x > INT_MIN + 100 && c.x < INT_MAX - 100)
      for (Point p : FromArt(c.x, c.y, "MW"))
        if (p.first >= 0 && p.first < kScreenWidth && p.second >= 0 && p.second < kScreenHeight)
          expected.insert(p);
    EXPECT_EQ(Changed(before), expected);
  }
}

TEST_F(Graphics, TextMeasuresEightPixelsPerCharacterAndEightHigh) {
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("A"), 8);
  EXPECT_EQ(TextWidth("180"), 24);
  EXPECT_EQ(TextWidth("Nainen"), 48);
  EXPECT_EQ(TextHeight("A"), 8);
  EXPECT_EQ(TextHeight(""), 8);
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(GetMaxY(), 479);
  EXPECT_EQ(GetMaxColor(), 15);
}

TEST(Font, EveryPrintableCharacterHasItsOwnWellFormedGlyph) {
  std::set<std::vector<uint8_t>> seen;
  for (int c = font::kFirstChar; c <= font::kLastChar; ++c) {
    SCOPED_TRACE(std::string(1, char(c)));
    std::vector<uint8_t> rows;
    for (int row = 0; row < 8; ++row) {
      std::string_view art = font::GlyphArt(uint8_t(c), row);
      ASSERT_EQ(art.size(), 8u);
      uint8_t bits = 0;
      for (char a : art) {
        ASSERT_TRUE(a == 'X' || a == '.');
        // The leftmost column ends up in the highest bit: "X......." gives 0x80 and ".......X"
        // gives 0x01. GlyphRow must use the same order.
        bits = uint8_t(bits << 1 | (a == 'X'));
      }
      EXPECT_EQ(font::GlyphRow(uint8_t(c), row), bits);
      rows.push_back(bits);
    }
    bool empty = std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; });
    EXPECT_EQ(empty, c == ' ');
    EXPECT_TRUE(seen.insert(rows).second) << "the same drawing as an earlier character";
  }
  // Digits and capitals keep the last column free, so neighbours never touch.
  for (int c : {'0', '1', '4', '7', '8', 'M', 'W', 'N'})
    for (int row = 0; row < 8; ++row) EXPECT_EQ(font::GlyphRow(uint8_t(c), row) & 1, 0) << char(c);
  // Outside the font: a visible box, not nothing.
  EXPECT_NE(font::GlyphRow(200, 3), 0);
  EXPECT_TRUE(font::GlyphArt(200, 3).empty());
}

// The editions' own letters and the per mille sign: each read from its UTF-8 as one
// character with a glyph of its own, unlike its base letter and every ASCII one.
TEST(Font, TheLettersBeyondAsciiDecodeFromUtf8ToTheirOwnGlyphs) {
  struct Case {
    const char* utf8;
    char32_t code;
  } cases[] = {{"ä", 0xE4}, {"ö", 0xF6}, {"å", 0xE5},  {"Ä", 0xC4},
               {"Ö", 0xD6}, {"Å", 0xC5}, {"‰", 0x2030}};
  // The set starts with the ASCII glyphs, so the insertion further down fails for a letter that
  // looks like one of them as well as for two extra letters that look alike.
  std::set<std::vector<uint8_t>> seen;
  for (int c = font::kFirstChar; c <= font::kLastChar; ++c) {
    std::vector<uint8_t> rows;
    for (int row = 0; row < 8; ++row) rows.push_back(font::GlyphRow(uint8_t(c), row));
    seen.insert(rows);
  }
  // The count and the search in the loop work together: as the seven codes here differ, finding
  // each of them in a list of seven means the two lists agree. A letter added to the font must be
  // added to this table too.
  EXPECT_EQ(font::ExtraCharacters().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    size_t pos = 0;
    const std::string_view text = c.utf8;
    // The position is both input and output: it is moved past the bytes just read, so it ends at 2
    // for "ä" and at 3 for "‰".
    EXPECT_EQ(font::NextCharacter(text, &pos), c.code);
    EXPECT_EQ(pos, text.size());
    EXPECT_EQ(font::CharacterCount(text), 1u);
    std::vector<uint8_t> rows;
    for (int row = 0; row < 8; ++row) {
      std::string_view art = font::CharacterArt(c.code, row);
      ASSERT_EQ(art.size(), 8u);
      uint8_t bits = 0;
      for (char a : art) bits = uint8_t(bits << 1 | (a == 'X'));
      EXPECT_EQ(font::CharacterRow(c.code, row), bits);
      rows.push_back(bits);
    }
    EXPECT_TRUE(seen.insert(rows).second) << "the same drawing as another character";
    EXPECT_TRUE(std::find(font::ExtraCharacters().begin(), font::ExtraCharacters().end(), c.code) !=
                font::ExtraCharacters().end());
  }
  // ASCII reads through the same door as before.
  for (int c : {'A', 'z', '0', ' '})
    for (int row = 0; row < 8; ++row)
      EXPECT_EQ(font::CharacterRow(char32_t(c), row), font::GlyphRow(uint8_t(c), row));
}

// What is no character of the font, or no UTF-8 at all, shows as one hollow box per stray
// byte and never swallows what follows it.
TEST(Font, BrokenUtf8AndUnknownCharactersAreBoxesAndTheRestStillReads) {
  struct Case {
    const char* name;
    // Some literals are split after a hex escape because the escape takes in as many hex digits as
    // follow: "\x80A" would be read as one number and not as a byte and the letter A.
    std::string text;
    // A failed read uses up one byte only. In E2 80 41 the lead gives a box, the 80 is then read
    // on its own and gives another, and the A comes through intact.
    std::vector<char32_t> read;
  } cases[] = {
      {"a lone continuation byte",
       "\x80"
       "A",
       {font::kNotUtf8, 'A'}},
      {"a lead cut short at the end", "A\xC3", {'A', font::kNotUtf8}},
      {"a lead followed by ASCII",
       "\xC3"
       "A",
       {font::kNotUtf8, 'A'}},
      {"a three-byte character cut short",
       "\xE2\x80"
       "A",
       {font::kNotUtf8, font::kNotUtf8, 'A'}},
      {"an overlong slash", "\xC0\xAF", {font::kNotUtf8, font::kNotUtf8}},
      {"an overlong three-byte form",
       "\xE0\x80\xAF",
       {font::kNotUtf8, font::kNotUtf8, font::kNotUtf8}},
      {"a surrogate", "\xED\xA0\x80", {font::kNotUtf8, font::kNotUtf8, font::kNotUtf8}},
      {"a four-byte character", "\xF0\x9F\x98\x80!", {0x1F600, '!'}},
      {"Latin-1 bytes", "p\xE4iv\xE4", {'p', font::kNotUtf8, 'i', 'v', font::kNotUtf8}},
      {"a word of the editions",
       "Högsta 0,5 ‰",
       {'H', 0xF6, 'g', 's', 't', 'a', ' ', '0', ',', '5', ' ', 0x2030}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char32_t> read;
    // The loop ends only because NextCharacter moves the position on even when the bytes are no
    // UTF-8; a call that left it in place would hang the test.
    for (size_t pos = 0; pos < c.text.size();) read.push_back(font::NextCharacter(c.text, &pos));
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(font::CharacterCount(c.text), c.read.size());
  }
  // Characters the font lacks (the box) show something, with no drawing of their own.
  for (char32_t c : {font::kNotUtf8, char32_t(0xE9), char32_t(0x1F600)}) {
    EXPECT_NE(font::CharacterRow(c, 3), 0);
    EXPECT_TRUE(font::CharacterArt(c, 3).empty());
    // The box is the same one the byte-wise look-up gives for a code outside the font, for which
    // 200 stands here.
    EXPECT_EQ(font::CharacterRow(c, 3), font::GlyphRow(200, 3));
  }
}

TEST_F(Graphics, TextDrawsAndMeasuresUtf8CharacterByCharacter) {
  // Each glyph one cell on, whatever its bytes: "ä" takes two, "‰" three.
  const std::string text = "Kesto vähintään 0,5 ‰";
  std::fill(platform::Frame(), platform::Frame() + kScreenWidth * kScreenHeight, 0);
  auto before = FrameCopy();
  SetColor(15);
  OutTextXY(20, 30, text);
  Points expected;
  int i = 0;
  // Two counters run side by side: NextCharacter moves the byte position, while i counts cells and
  // sets the x of the glyph, 20 + 8 * i.
  for (size_t pos = 0; pos < text.size(); ++i) {
    const char32_t c = font::NextCharacter(text, &pos);
    for (int row = 0; row < 8; ++row) {
      std::string_view art = font::CharacterArt(c, row);
      for (int col = 0; col < 8; ++col)
        if (art[size_t(col)] == 'X') expected.insert({20 + 8 * i + col, 30 + row});
    }
  }
  // The text has 21 characters in 26 bytes: three times "ä" adds one byte each and "‰" adds two.
  // Measuring by bytes would give 208 pixels instead of 168.
  EXPECT_EQ(i, 21);
  EXPECT_EQ(Changed(before), expected);
  EXPECT_EQ(TextWidth(text), 21 * 8);
  EXPECT_EQ(TextWidth("ä"), 8);
  EXPECT_EQ(TextWidth("\xC3"), 8) << "a stray byte is one box";
}

// ---- Clipping -----------------------------------------------------------------------

TEST_F(Graphics, LinesAreClippedToTheScreenWhereverTheyRun) {
  SetColor(15);
  // Only the number of pixels is checked. The line from x = -10 to 10 keeps columns 0 to 10, which
  // makes 11. The lines from INT_MIN to INT_MAX span 2^32 - 1 steps, more than an int holds, so
  // they also test the arithmetic of the clipping.
  struct Case {
    int x1, y1, x2, y2;
    size_t pixels;
  } cases[] = {
      {-10, 5, 10, 5, 11},
      {630, 100, 700, 100, 10},
      {20, -1000, 20, 1000, 480},
      {-5, -5, -1, -1, 0},
      {INT_MIN, 0, INT_MAX, 0, 640},
      {0, INT_MIN, 0, INT_MAX, 480},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 480},  // through the screen's diagonal band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    std::fill(platform::Frame(), platform::Frame() + kScreenWidth * kScreenHeight, 0);
    auto before = FrameCopy();
    Line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Changed(before).size(), c.pixels);
  }
  // Pixels off the screen read as 0 and are never written.
  PutPixel(-1, 0, 5);
  // With rows stored one after another, (640, 0) would fall on (0, 1) if only the index were
  // checked, so x and y have to be tested separately.
  PutPixel(640, 0, 5);
  PutPixel(0, 480, 5);
  EXPECT_EQ(GetPixel(-1, 0), 0);
  EXPECT_EQ(GetPixel(640, 479), 0);
}

// Each step's minor coordinate is the step times the slope rounded to the nearest, halves
// away from the first end, whatever the span: the pixels of long and far-off lines
// against that rule worked out directly, so an error carried from step to step shows.
TEST_F(Graphics, LongAndFarOffLinesKeepTheNearestPixelAtEveryStep) {
  const int lines[][4] = {{0, 0, 639, 479},
                          {639, 0, 0, 479},
                          {-1000003, 7, 1000001, 300},
                          {5, -7777777, 600, 9999991},
                          {INT_MIN, 3, INT_MAX, 470},
                          {12, INT_MAX, 630, INT_MIN},
                          {-5, 100, 3000, 101},
                          {100, -2, 103, 5000}};
  SetColor(6);
  for (const auto& l : lines) {
    SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " -> " << l[2] << "," << l[3]);
    std::fill(platform::Frame(), platform::Frame() + kScreenWidth * kScreenHeight, 0);
    const auto blank = FrameCopy();
    Line(l[0], l[1], l[2], l[3]);
    // The differences are taken in long long, since INT_MAX - INT_MIN does not fit an int.
    long long a0 = l[0], b0 = l[1], a1 = l[2], b1 = l[3];
    const bool x_major = std::llabs(a1 - a0) >= std::llabs(b1 - b0);
    if (!x_major) {
      // From here on a is the major axis and b the minor one, so one loop covers flat and steep
      // lines. A line of equal width and height counts as flat.
      std::swap(a0, b0);
      std::swap(a1, b1);
    }
    if (a1 < a0) {
      // The end with the smaller major coordinate becomes the first end, whichever was passed
      // first. This makes the rounding of halves the same in both directions.
      std::swap(a0, a1);
      std::swap(b0, b1);
    }
    Points want;
    const long long n = a1 - a0, db = b1 - b0;
    // Only major positions on the screen are walked, so a line of four thousand million steps
    // costs at most 640 rounds here.
    for (long long a = std::max(a0, 0LL); a <= std::min(a1, x_major ? 639LL : 479LL); ++a) {
      // The product 2 * i * |db| can come near 2^65 when both spans are close to 2^32, which is
      // too much for 64 bits.
      const __int128 i = a - a0;
      // Adding n before dividing by 2n rounds i * |db| / n to the nearest, halves upwards. For (0,
      // 0) to (639, 479), step 1 gives (958 + 639) / 1278 = 1 and step 2 gives (1916 + 639) / 1278
      // = 1. A line that is a single point has n = 0 and must not reach the division.
      const long long off = n ? (long long)((2 * i * std::llabs(db) + n) / (2 * (__int128)n)) : 0;
      // The sign is put on after rounding, so a half moves away from b0 on falling lines as well
      // as on rising ones.
      const long long b = b0 + (db < 0 ? -off : off);
      const long long x = x_major ? a : b, y = x_major ? b : a;
      if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) want.insert({int(x), int(y)});
    }
    EXPECT_EQ(Changed(blank), want);
  }
}

// ---- Driver registration ------------------------------------------------------------

TEST(GraphicsDriver, RegistrationFailureCarriesTheVideoSystemsReason) {
  platform::HeadlessBackend backend;
  // The failure is arranged before registering, because registration is the step expected to
  // report it. The Graphics fixture cannot be used here, as its SetUp insists that registration
  // succeeds.
  backend.FailVideo("No available video device");
  platform::Attach(&backend);
  int registered = RegisterBuiltinDriver();
  EXPECT_LE(registered, 0);
  // The code is kept in a variable because a second read would return 0. ErrorText must still give
  // the reason for that code after the result has been cleared.
  int code = GraphResult();
  EXPECT_LT(code, 0);
  EXPECT_EQ("Error registering graphics driver: " + ErrorText(code),
            "Error registering graphics driver: No available video device");
  EXPECT_EQ(GraphResult(), 0) << "reading the result clears it";
}

TEST(GraphicsDriver, RegistrationSucceedsAndInitialisationChecksItsRequest) {
  platform::HeadlessBackend backend;
  platform::Attach(&backend);
  EXPECT_GT(RegisterBuiltinDriver(), 0);
  std::string error;
  ASSERT_TRUE(platform::SetVideoMode(platform::kGraphicsMode, &error));
  int driver = kVgaDriver, mode = kVgaHiMode;
  InitGraph(&driver, &mode, " ");
  EXPECT_EQ(GraphResult(), 0);
  EXPECT_EQ(driver, kVgaDriver);
  EXPECT_EQ(GetColor(), 15);
  // A mode the driver does not offer must leave a negative result with a text to it, although the
  // initialisation just before succeeded.
  mode = 7;
  InitGraph(&driver, &mode, " ");
  int code = GraphResult();
  EXPECT_LT(code, 0);
  EXPECT_FALSE(ErrorText(code).empty());
  CloseGraph();
}

}  // namespace
}  // namespace bacsim::gfx
