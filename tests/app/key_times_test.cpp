// The evening's key times: read off curves made for their edges, agreeing with the model's
// own peak, worded and wrapped for the F2 box; and F2 on the result as a user meets it,
// the box with its figures over the graph and the screen given back byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/edition.h"
#include "imaging/kit.h"
#include "person/person.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "platform/screen_description.h"
#include "screens/layouts.h"
#include "sim/curve_figures.h"
#include "sim/result_screen.h"
#include "sim/key_times.h"
#include "sim/evening_data.h"
#include "sim_walk.h"
#include "ui/looks.h"

namespace bacsim::testing {
namespace {

using Curve = std::array<double, kLastCurveStep + 1>;

// A curve at level on the steps from..to (inclusive), 0 elsewhere; step 480 stays 0 as the
// model leaves it.
Curve Plateau(double level, int from, int to) {
  Curve c{};
  for (int k = from; k <= to && k < kLastCurveStep; ++k) c[size_t(k)] = level;
  return c;
}

CurveFigures Of(const Curve& c) {
  return FiguresOfCurve(c);
}

struct CrossingCase {
  const char* name;
  std::function<Curve()> curve;
  bool reached05;
  std::optional<int> below05;
  bool reachedZero;
  std::optional<int> zero;
  int steps05;
};

TEST(CurveFigures, CrossingsAreForGoodAndStepFourHundredEightyIsNeverAFall) {
  const CrossingCase cases[] = {
      {"flat zero", [] { return Curve{}; }, false, std::nullopt, false, std::nullopt, 0},
      // Still at the line on the last computed step: not below within the day, although
      // step 480 (never computed) is 0.
      {"at 0.5 until step 479", [] { return Plateau(0.6, 1, 479); }, true, std::nullopt, true,
       std::nullopt, 479},
      {"at 0.5 until step 478", [] { return Plateau(0.6, 1, 478); }, true, 479, true, 479, 478},
      {"exactly 0.5 counts as at it", [] { return Plateau(0.5, 10, 19); }, true, 20, true, 20, 10},
      {"just under 0.5 never reaches it", [] { return Plateau(0.4999, 10, 19); }, false,
       std::nullopt, true, 20, 0},
      // Two rounds: the first dip is no fall; both rounds count towards the time.
      {"two rounds",
       [] {
         Curve c = Plateau(0.8, 10, 20);
         for (int k = 30; k <= 40; ++k) c[size_t(k)] = 0.7;
         for (int k = 21; k < 30; ++k) c[size_t(k)] = 0.2;
         return c;
       },
       true, 41, true, 41, 22},
      // Far below the graph's visible level, yet not 0: the level is back at 0 only after.
      {"a trace of alcohol", [] { return Plateau(0.0004, 100, 300); }, false, std::nullopt, true,
       301, 0},
  };
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CurveFigures f = Of(c.curve());
    EXPECT_FALSE(f.stopped);
    EXPECT_EQ(f.below05.reached, c.reached05);
    EXPECT_EQ(f.below05.below, c.below05);
    EXPECT_EQ(f.zero.reached, c.reachedZero);
    EXPECT_EQ(f.zero.below, c.zero);
    EXPECT_EQ(f.stepsAtOrAbove05, c.steps05);
  }
}

TEST(CurveFigures, PeakPoisoningAndTheDeadlyStop) {
  // The first of equal highest steps; an empty curve keeps the model's last step.
  Curve c = Plateau(1.5, 50, 60);
  CurveFigures f = Of(c);
  EXPECT_DOUBLE_EQ(f.peak, 1.5);
  EXPECT_EQ(f.peakStep, 50);
  EXPECT_EQ(f.below12.below, 61);
  EXPECT_FALSE(f.reachesPoisoning);
  EXPECT_EQ(Of(Curve{}).peakStep, kLastCurveStep);

  // Rising to the deadly level: nothing after it was computed, so nothing fell.
  c = Curve{};
  for (int k = 1; k <= 100; ++k) c[size_t(k)] = 0.04 * k;
  f = Of(c);
  EXPECT_TRUE(f.stopped);
  EXPECT_EQ(f.peakStep, 100);
  EXPECT_EQ(f.reachesPoisoning, 75);  // 0.04 × 75 = 3.0
  EXPECT_TRUE(f.below12.reached);
  EXPECT_FALSE(f.below12.below);
  EXPECT_FALSE(f.below05.below);
  EXPECT_FALSE(f.zero.below);
}

// The figures of the model's curves carry the model's own peak.
TEST(CurveFigures, AgreeWithTheModelsPeak) {
  struct EveningCase {
    int16_t sex;
    double height, weight;
    std::vector<std::array<int, 3>> cells;  // row, column, count
  } evenings[] = {
      {1, 180, 75, {{1, 1, 4}}},
      {2, 165, 60, {{1, 3, 2}, {2, 4, 1}, {1, 5, 2}, {3, 6, 1}}},
      {1, 180, 75, {{1, 1, 5}, {1, 2, 5}, {1, 3, 5}, {1, 4, 5}, {1, 5, 5}}},  // the deadly stop
      {1, 180, 100, {{1, 1, 1}}},                                             // never above 0
  };
  for (const EveningCase& e : evenings) {
    model::Person person;
    person.SexCode = e.sex;
    person.Height = e.height;
    person.Weight = e.weight;
    model::Schedule schedule;
    for (auto [row, column, count] : e.cells) schedule.DrinkGrid[row][column] = count;
    const model::Evening evening = model::SimulateEvening(person, schedule);
    Curve c;
    std::copy(evening.LevelCurve.begin(), evening.LevelCurve.begin() + c.size(), c.begin());
    const CurveFigures f = Of(c);
    EXPECT_EQ(f.peak, evening.PeakLevel);
    EXPECT_EQ(f.peakStep, evening.PeakStep);
    EXPECT_EQ(f.stopped, evening.PeakLevel >= kDeadlyLevel);
  }
}

TEST(KeyTimes, LinesAreLabelsWithTheirValuesIndentedAndWrappedAtSpaces) {
  edition::UseFinnish();
  CurveFigures f = Of(Plateau(0.6, 20, 140));
  f.peak = 0.6;
  f.peakStep = 20;
  EXPECT_EQ(KeyTimesText(f, 34), (std::vector<std::string>{
                                     "Korkein pitoisuus",
                                     "  0,60 ‰ klo 17.00",
                                     "Laskee alle 1,2 ‰",
                                     "  ei nouse 1,2 promilleen",
                                     "Laskee alle 0,5 ‰",
                                     "  klo 23.03",
                                     "Nolla promillea",
                                     "  klo 23.03",
                                     "Kesto vähintään 0,5 ‰",
                                     "  6 h 3 min",
                                 }));
  // The deadly stop's long values wrap; no line is wider than asked, counted in
  // characters (‰ and ä are one each).
  Curve deadly{};
  for (int k = 1; k <= 400; ++k) deadly[size_t(k)] = 0.01 * k;
  const std::vector<std::string> lines = KeyTimesText(Of(deadly), 20);
  EXPECT_GT(lines.size(), 10u);
  for (const std::string& l : lines) {
    EXPECT_LE(gfx::font::CharacterCount(l), 20u) << l;
    EXPECT_NE(l.back(), ' ') << l;
  }
  EXPECT_EQ(lines[1], "  vähintään 4,00 ‰");
  EXPECT_EQ(lines[2], "  (laskenta pysähtyi");
}

// The longest words of every edition (the deadly stop's, an evening past midnight, one
// that never rises) still give a box inside the graph: 34 characters wide, at most 17
// lines of 10 pixels between its top at 88 and the frame at 276.
TEST(KeyTimes, EveryEditionsBoxFitsInsideTheGraph) {
  Curve deadly{};
  for (int k = 1; k <= 300; ++k) deadly[size_t(k)] = 0.014 * k;
  Curve late{};
  for (int k = 150; k < kLastCurveStep; ++k) late[size_t(k)] = 2.0 - 0.004 * (k - 150);
  const Curve curves[] = {deadly, late, Curve{}, Plateau(0.3, 100, 200)};
  for (const char* lang : {"fi", "sv", "en"}) {
    SCOPED_TRACE(lang);
    kit::ImageLibrary lib;
    const std::string path = std::string(BACSIM_BUILD_DIR) + "/" + lang + "/S0001.LIB";
    ASSERT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, path, &lib, nullptr, 0), 0) << path;
    std::string error;
    ASSERT_TRUE(edition::UseLibrary(&lib, &error)) << error;
    kit::CloseLibrary(&lib);
    ASSERT_EQ(edition::Language(), lang);
    for (const Curve& c : curves) {
      const std::vector<std::string> lines = KeyTimesText(Of(c), 34);
      EXPECT_LE(lines.size(), 17u) << lines.front();
      for (const std::string& l : lines) EXPECT_LE(gfx::font::CharacterCount(l), 34u) << l;
      // Every character has a glyph of the font: no hollow boxes in the edition's words.
      for (const std::string& l : lines)
        for (size_t pos = 0; pos < l.size();) {
          const char32_t ch = gfx::font::NextCharacter(l, &pos);
          EXPECT_FALSE(gfx::font::CharacterArt(ch, 0).empty()) << l << " U+" << std::hex
                                                               << uint32_t(ch);
        }
    }
  }
  edition::UseFinnish();
}

TEST(KeyTimes, TheBoxTakesTheTopCornerTheCurveLeavesFree) {
  std::array<int16_t, model::kStepTableSize> y{};
  y.fill(276);
  // A curve high on the left (steps 0 … 150, x 32 … 212): the right corner.
  for (int k = 0; k <= 150; ++k) y[size_t(k)] = 90;
  ButtonEntry box = KeyTimesPlace(200, 100, y, 0, 480, 360, 260);
  EXPECT_EQ(box.x + box.cx, 604);
  EXPECT_EQ(box.y, 88);
  EXPECT_EQ(box.cx, 199);
  EXPECT_EQ(box.cy, 99);
  // High on the right instead: the left corner.
  y.fill(276);
  for (int k = 300; k <= 480; ++k) y[size_t(k)] = 90;
  box = KeyTimesPlace(200, 100, y, 0, 480, 100, 260);
  EXPECT_EQ(box.x, 36);
  // The same steps outside the drawn part of the curve do not count.
  box = KeyTimesPlace(200, 100, y, 0, 250, 100, 260);
  EXPECT_EQ(box.x + box.cx, 604);
  // The peak's label counts as well.
  y.fill(276);
  box = KeyTimesPlace(200, 100, y, 0, 480, 500, 100);
  EXPECT_EQ(box.x, 36);
}

// ---- F2 on the result -----------------------------------------------------------------

using KeyTimesRun = SimWalk;

// The changed pixels' bounding box between two frames; cx < 0 when none changed.
struct Changed {
  int x1 = 640, y1 = 480, x2 = -1, y2 = -1;
  int count = 0;
};
Changed Between(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  Changed c;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (a[size_t(y) * 640 + x] != b[size_t(y) * 640 + x]) {
        c.x1 = std::min(c.x1, x), c.y1 = std::min(c.y1, y);
        c.x2 = std::max(c.x2, x), c.y2 = std::max(c.y2, y);
        ++c.count;
      }
  return c;
}

// Whether the frame shows text at (x, y) in colour, glyph cell by glyph cell: drawn over a
// copy it changes nothing there.
bool TextShows(int x, int y, const std::string& text, int colour) {
  uint8_t* frame = platform::Frame();
  const std::vector<uint8_t> before(frame, frame + 640 * 480);
  gfx::SetColor(colour);
  gfx::OutTextXY(x, y, text);
  const bool same = std::equal(before.begin(), before.end(), frame);
  std::copy(before.begin(), before.end(), frame);
  return same;
}

std::string Clock(int step) {
  const int m = 16 * 60 + 3 * step;
  char s[8];
  std::snprintf(s, sizeof s, "%d.%02d", m / 60 % 24, m % 60);
  return s;
}

TEST_F(KeyTimesRun, F2ShowsTheFiguresUntilTheNextKeyAndTheScreenComesBackByteForByte) {
  WalkToSchedule();
  Put(1, 3, 2);  // two beers at 18
  Put(2, 4, 1);  // a wine at 19
  Put(1, 5, 2);
  ClickButton(Layouts().Sim2Napit[3]);
  std::vector<uint8_t> before, shown;
  user.Then([&] { before = Screen(); });
  user.ExtendedKey(platform::kScanF2);
  user.Then([&] {
    shown = Screen();
    const Changed c = Between(before, shown);
    ASSERT_GT(c.count, 0);
    // Inside the graph, clear of its frame, in its top right corner (the curve of an
    // evening that ends at 21 leaves it free), and clear of the curve.
    EXPECT_GE(c.x1, 33);
    EXPECT_EQ(c.x2, 604);
    EXPECT_EQ(c.y1, 88);
    EXPECT_LE(c.y2, 275);
    const CurvePoints points = ProjectCurve(Evening());
    for (int k = Evening().FirstStep; k <= Evening().LastStep; ++k)
      if (points.CurveX[k] >= c.x1 && points.CurveX[k] <= c.x2) {
        EXPECT_GT(points.CurveY[k], c.y2) << k;
      }
    // The figures, from the model's outputs: the peak with two decimals at its time.
    const int x = c.x1 + 5, y = c.y1 + 5;
    EXPECT_TRUE(TextShows(x, y, "Korkein pitoisuus", kWhite));
    EXPECT_TRUE(TextShows(x, y + 10,
                          "  " + edition::Decimal(Evening().PeakLevel, 2) + " ‰ klo " + Clock(Evening().PeakStep),
                          kLightCyan));
    EXPECT_TRUE(TextShows(x, y + 20, "Laskee alle 1,2 ‰", kWhite));
    EXPECT_TRUE(TextShows(x, y + 80, "Kesto vähintään 0,5 ‰", kWhite));
    int last05 = -1, over05 = 0;
    for (int k = 0; k < kLastCurveStep; ++k)
      if (Evening().LevelCurve[k] >= 0.5) last05 = k, ++over05;
    ASSERT_GT(last05, 0);
    EXPECT_TRUE(TextShows(x, y + 50, "  klo " + Clock(last05 + 1), kLightCyan));
    EXPECT_TRUE(TextShows(
        x, y + 90,
        "  " + std::to_string(over05 * 3 / 60) + " h " + std::to_string(over05 * 3 % 60) + " min",
        kLightCyan));
    EXPECT_FALSE(TextShows(x, y, "Korkein pitoisuus", kLightCyan)) << "the colour is told apart";
  });
  user.ExtendedKey(platform::kScanRight);  // any key: it closes the box and does nothing else
  user.Then([&] { EXPECT_EQ(Screen(), before); });
  // A click closes it the same way and chooses nothing: not the leave button under it.
  user.ExtendedKey(platform::kScanF2);
  user.Then([&] { EXPECT_EQ(Screen(), shown); });
  ClickButton(Layouts().Sim3Napit[2]);
  user.Then([&] {
    EXPECT_EQ(Screen(), before);
    EXPECT_EQ(user.LastDescription().table, "Sim3Napit^");
  });
  ClickButton(Layouts().Sim3Napit[2]);
  user.Then([&] { EXPECT_EQ(user.LastDescription().table, "Sim2Napit^"); });
  // Elsewhere F2 is any other key: the schedule stays as it is.
  user.Then([&] { before = Screen(); });
  user.ExtendedKey(platform::kScanF2);
  user.Then([&] { EXPECT_EQ(Screen(), before); });
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[2]);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

// An evening drunk late and hard is still over 0.5 per mille at the day's last computed
// step: the page's figures say so as the handout does, with no time, rather than the
// uncomputed step 480 as a fall at 16.00.
TEST_F(KeyTimesRun, AnEveningStillOverTheLineAtTheDaysEndHasNoTimeOfFalling) {
  WalkToSchedule();
  for (int column : {8, 9, 10}) Put(1, column, 5);
  ClickButton(Layouts().Sim2Napit[3]);
  user.Then([&] {
    ASSERT_LT(Evening().PeakLevel, kDeadlyLevel);
    ASSERT_GE(Evening().LevelCurve[kLastCurveStep - 1], 0.5) << "the case this evening is for";
    const auto& figures = user.LastDescription().figures;
    auto figure = [&](const std::string& key) {
      for (const auto& [k, v] : figures)
        if (k == key) return v;
      return std::string("<none>");
    };
    EXPECT_EQ(figure("below05Time"), "");
    EXPECT_EQ(figure("zeroTime"), "");
    EXPECT_NE(figure("below12Time"), "");
  });
  std::vector<uint8_t> before;
  user.Then([&] { before = Screen(); });
  user.ExtendedKey(platform::kScanF2);
  user.Then([&] {
    const Changed c = Between(before, Screen());
    ASSERT_GT(c.count, 0);
    // Below the label of 0.5, whichever line a long peak value pushed it to.
    int row = -1;
    for (int j = 0; j < 16 && row < 0; ++j)
      if (TextShows(c.x1 + 5, c.y1 + 5 + 10 * j, "Laskee alle 0,5 ‰", kWhite)) row = j;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(TextShows(c.x1 + 5, c.y1 + 15 + 10 * row, "  ei vuorokauden aikana", kLightCyan));
  });
  user.Key('x');
  user.Then([&] { EXPECT_EQ(Screen(), before); });
  ClickButton(Layouts().Sim3Napit[2]);
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[2]);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace bacsim::testing
