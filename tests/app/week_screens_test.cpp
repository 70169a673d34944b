// The weekly activity as a user walks it: counts entered by clicks in the diary, the total
// in the hub, the result screen's marker, risk picture and limits, and a week that starts
// afresh on every visit. Every expected screen is composed here from the library's
// pictures, the font's glyphs and the rectangles of the tables, never read back from what
// the program drew.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app_harness.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "layout_tables.h"
#include "platform/font8x8.h"
#include "screens/layouts.h"
#include "week/risk.h"

namespace bacsim::testing {
namespace {

// A rating as the result screen shows it: the model's limits and levels and the marker.
struct Rating : model::WeekRisk {
  int16_t MarkerX = 0;
};

Rating Rated(int16_t sex, double height, double weight, double weekTotal, double maxDayTotal) {
  Rating r;
  static_cast<model::WeekRisk&>(r) =
      model::EvaluateWeek(model::Person{sex, height, weight}, {weekTotal, maxDayTotal});
  r.MarkerX = MarkerOf(r, weekTotal).MarkerX;
  return r;
}

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Colours the screens are drawn with, in the standard 16-colour palette's numbering.
constexpr int kBlack = 0, kBlue = 1, kRed = 4, kDarkGrey = 8, kLightBlue = 9, kLightCyan = 11,
              kLightRed = 12, kLightMagenta = 13, kWhite = 15;

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};

Image Decoded(const std::string& name) {
  kit::ImageLibrary lib;
  std::vector<uint8_t> data;
  EXPECT_EQ(kit::OpenLibrary(1, std::string(BACSIM_BUILD_DIR) + "/S0001.LIB", &lib, nullptr, 0), 0);
  EXPECT_EQ(kit::ReadMember(&lib, name, &data), 0) << name;
  kit::CloseLibrary(&lib);
  Image image;
  EXPECT_EQ(pcx::Decode(data.data(), data.size(), &image.pixels, &image.width, &image.height),
            pcx::DecodeStatus::kOk)
      << name;
  return image;
}

// A frame as the screen ought to show it, built from the same steps a user would expect.
class Canvas {
 public:
  explicit Canvas(const std::string& picture) { Paste(picture, 0, 0); }

  void Paste(const std::string& name, int x, int y) {
    Image image = Decoded(name);
    for (int row = 0; row < image.height; ++row)
      for (int col = 0; col < image.width; ++col)
        Set(x + col, y + row, image.pixels[size_t(row) * image.width + col]);
  }
  void Bar(int x1, int y1, int x2, int y2, int colour) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Set(x, y, colour);
  }
  void Frame(const ButtonEntry& e, int colour) {
    for (int x = e.x; x <= e.x + e.cx; ++x) Set(x, e.y, colour), Set(x, e.y + e.cy, colour);
    for (int y = e.y; y <= e.y + e.cy; ++y) Set(e.x, y, colour), Set(e.x + e.cx, y, colour);
  }
  // The field's inside in the field colour and the text in the 8 × 8 font: left 8 pixels
  // in, centred, or right 8 pixels in; vertically centred with halves rounded down.
  void Field(const ButtonEntry& e, const std::string& text, int textColour, int fieldColour,
             int alignment) {
    Bar(e.x + 1, e.y + 1, e.x + e.cx - 1, e.y + e.cy - 1, fieldColour);
    const int width = 8 * int(text.size());
    int x = alignment == 1   ? e.x + 8
            : alignment == 2 ? e.x + (int(e.cx) - width) / 2 + 1
                             : e.x + e.cx - 8 - width;
    int y = e.y + int(std::floor((int(e.cy) - 8) / 2.0 + 0.5));
    for (size_t i = 0; i < text.size(); ++i)
      for (int row = 0; row < 8; ++row) {
        std::string_view art = gfx::font::GlyphArt(uint8_t(text[i]), row);
        for (int col = 0; col < 8; ++col)
          if (art[col] == 'X') Set(x + 8 * int(i) + col, y + row, textColour);
      }
  }

  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kWidth) * kHeight, 0);

 private:
  void Set(int x, int y, int colour) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
      pixels[size_t(y) * kWidth + x] = uint8_t(colour);
  }
};

std::string CountPicture(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "ANN%02d.PCX", n);
  return name;
}

const ButtonEntry& Cell(int kind, int day) {
  return Layouts().Aik2Napit[33 + (kind - 1) * 7 + day];
}

// The diary as it should look: the bare grid, count pictures, zero fills and the frames,
// the selection in light cyan and the frames it left in dark grey.
struct DiaryView {
  Canvas canvas{"aik21s.pcx"};
  ButtonEntry marked = Layouts().Aik2Napit[34];

  DiaryView() { canvas.Frame(marked, kLightCyan); }
  void Select(const ButtonEntry& e) {
    canvas.Frame(marked, kDarkGrey);
    canvas.Frame(e, kLightCyan);
    marked = e;
  }
  void Enter(int count) {
    if (count == 0)
      canvas.Bar(marked.x + 1, marked.y + 1, marked.x + marked.cx - 1, marked.y + marked.cy - 1,
                 kLightRed);
    else
      canvas.Paste(CountPicture(count), marked.x, marked.y);
    canvas.Frame(marked, kLightCyan);
  }
};

Canvas Hub(const std::string& sex, const std::string& weight, const std::string& height,
           const std::string& total) {
  Canvas c("aik11s.pcx");
  c.Field(Layouts().Aik1Napit[8], sex, kBlack, kWhite, 1);
  c.Field(Layouts().Aik1Napit[10], weight, kBlack, kWhite, 1);
  c.Field(Layouts().Aik1Napit[9], height, kBlack, kWhite, 1);
  c.Field(Layouts().Aik1Napit[11], total, kBlack, kWhite, 1);
  return c;
}

std::string Whole(double v) {
  return std::to_string(std::lround(v));
}

std::string RiskPicture(int level, int dayLevel) {
  return "RISKI" + std::to_string(level) + std::to_string(dayLevel - 1) + ".PCX";
}

// The result screen: the marker line three pixels wide, then the risk picture, then the
// fields, so a field stands over whatever the picture put there.
Canvas Result(const Rating& r, const std::string& sex, const std::string& weight,
              const std::string& height) {
  Canvas c("aik31s.pcx");
  c.Bar(r.MarkerX - 1, 121, r.MarkerX + 1, 160, kLightMagenta);
  c.Paste(RiskPicture(r.RiskLevel, r.DayLevel), 8, 229);
  c.Field(Layouts().Aik3Napit[8], sex, kWhite, kRed, 1);
  c.Field(Layouts().Aik3Napit[10], weight, kWhite, kRed, 3);
  c.Field(Layouts().Aik3Napit[9], height, kWhite, kRed, 3);
  c.Field(Layouts().Aik3Napit[3], Whole(r.WeekLimit1), kWhite, kRed, 2);
  c.Field(Layouts().Aik3Napit[4], Whole(r.WeekLimit2), kWhite, kRed, 2);
  if (r.RiskLevel >= 3)
    c.Field(Layouts().Aik3Napit[6], Whole(r.WeekLimit2), kLightCyan, kLightBlue, 2);
  c.Field(Layouts().Aik3Napit[5], Whole(r.WeekLimit3), kWhite, kRed, 2);
  if (r.DayLevel == 2) c.Field(Layouts().Aik3Napit[7], Whole(r.DayLimit), kWhite, kBlue, 2);
  return c;
}

// The man of 180 cm and 75 kg the program starts with: limits 15, 25, 35 and 7.
Rating StartingMan(int level, int dayLevel, int markerX) {
  Rating r;
  r.WeekLimit1 = 15, r.WeekLimit2 = 25, r.WeekLimit3 = 35, r.DayLimit = 7;
  r.RiskLevel = int16_t(level), r.DayLevel = int16_t(dayLevel), r.MarkerX = int16_t(markerX);
  return r;
}

class WeekWalk : public AppRun {
 protected:
  void TearDown() override {
    // A parameterised test's name holds a slash, which nests the scratch directory.
    std::filesystem::path parent = scratch.parent_path();
    AppRun::TearDown();
    if (parent != std::filesystem::temp_directory_path()) std::filesystem::remove_all(parent);
  }

  void OpenWeeklyHub() {
    user.Click(600, 20);  // anywhere on the start picture
    ClickButton(Layouts().PaaMenuNapit[4]);
  }
  void QuitFromHub() {
    ClickButton(Layouts().Aik1Napit[2]);
    ClickButton(Layouts().PaaMenuNapit[2]);
    ClickButton(Layouts().LopetusNapit[2]);
  }
  void Count(int n) { ClickButton(Layouts().Aik2Napit[n + 1]); }

  void ExpectScreen(const Canvas& expected, const std::string& label) {
    std::vector<uint8_t> screen = Screen();
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        size_t i = size_t(y) * kWidth + x;
        if (screen[i] == expected.pixels[i]) continue;
        if (differing++ < 5)
          first << " (" << x << "," << y << ") is " << int(screen[i]) << " not "
                << int(expected.pixels[i]) << ";";
      }
    EXPECT_EQ(differing, 0) << label << ":" << first.str();
  }
  void Check(const Canvas& expected, const std::string& label) {
    user.Then([this, expected, label] { ExpectScreen(expected, label); });
  }
  void ExpectFrame(const ButtonEntry& e, int colour, const std::string& label) {
    int wrong = 0;
    for (int x = e.x; x <= e.x + e.cx; ++x)
      wrong += (Pixel(x, e.y) != colour) + (Pixel(x, e.y + e.cy) != colour);
    for (int y = e.y; y <= e.y + e.cy; ++y)
      wrong += (Pixel(e.x, y) != colour) + (Pixel(e.x + e.cx, y) != colour);
    EXPECT_EQ(wrong, 0) << label << " framed in " << colour;
  }
  // The marker: colour 13 on the three columns around x from y 121 to 160, the picture's
  // own pixels on the columns beside them.
  void ExpectMarker(int markerX) {
    std::vector<uint8_t> picture = Picture("aik31s.pcx");
    int wrong = 0, beside = 0;
    for (int y = 121; y <= 160; ++y) {
      for (int x = markerX - 1; x <= markerX + 1; ++x) wrong += Pixel(x, y) != kLightMagenta;
      for (int x : {markerX - 2, markerX + 2})
        beside += Pixel(x, y) != picture[size_t(y) * kWidth + x];
    }
    EXPECT_EQ(wrong, 0) << "marker at " << markerX;
    EXPECT_EQ(beside, 0) << "marker wider than three pixels at " << markerX;
    EXPECT_NE(Pixel(markerX, 120), kLightMagenta);
    EXPECT_NE(Pixel(markerX, 161), kLightMagenta);
  }
};

TEST_F(WeekWalk, DiaryCellsShowCountPicturesAndZeroFillsAndReopenOnCellOne) {
  OpenWeeklyHub();
  Check(Hub("Mies", "75", "180", "0"), "hub on entry");
  ClickButton(Layouts().Aik1Napit[6]);
  DiaryView view;
  Check(view.canvas, "diary opened, selection on cell 1");

  Count(9);  // cell 1 is selected from the start
  view.Enter(9);
  Check(view.canvas, "9 in kind 1, day 1");
  user.Click(Cell(1, 2).x + 5, Cell(1, 2).y + 5);
  view.Select(Cell(1, 2));
  Count(10);
  view.Enter(10);
  Check(view.canvas, "10 in kind 1, day 2");
  {
    // The two pictures named from the count: ANN09.PCX and ANN10.PCX, edges aside.
    Canvas nine("aik21s.pcx"), ten("aik21s.pcx");
    nine.Paste("ANN09.PCX", Cell(1, 1).x, Cell(1, 1).y);
    ten.Paste("ANN10.PCX", Cell(1, 2).x, Cell(1, 2).y);
    user.Then([this, nine, ten] {
      std::vector<uint8_t> screen = Screen();
      int off = 0;
      for (auto [cell, canvas] : {std::pair{Cell(1, 1), &nine}, std::pair{Cell(1, 2), &ten}})
        for (int y = cell.y + 1; y < cell.y + cell.cy; ++y)
          for (int x = cell.x + 1; x < cell.x + cell.cx; ++x)
            off += screen[size_t(y) * kWidth + x] != canvas->pixels[size_t(y) * kWidth + x];
      EXPECT_EQ(off, 0);
    });
  }
  ClickButton(Cell(2, 3));
  view.Select(Cell(2, 3));
  Count(15);
  view.Enter(15);
  ClickButton(Cell(8, 7));
  view.Select(Cell(8, 7));
  Count(1);
  view.Enter(1);
  ClickButton(Cell(1, 1));
  view.Select(Cell(1, 1));
  Count(0);
  view.Enter(0);
  Check(view.canvas, "0 over the 9 of kind 1, day 1");
  user.Then([&] {
    const ButtonEntry& e = Cell(1, 1);
    int notRed = 0;
    for (int y = e.y + 1; y < e.y + e.cy; ++y)
      for (int x = e.x + 1; x < e.x + e.cx; ++x) notRed += Pixel(x, y) != kLightRed;
    EXPECT_EQ(notRed, 0);
    ExpectFrame(e, kLightCyan, "the cell just set to 0");
  });

  // 10 × 1 + 15 × 1.5 + 1 × 14 = 46.5 portions.
  ClickButton(Layouts().Aik2Napit[18]);
  Check(Hub("Mies", "75", "180", "46"), "hub after the diary");

  // Through the total's field this time; the non-zero cells come back, the zero does not,
  // and the selection starts on cell 1 again.
  ClickButton(Layouts().Aik1Napit[11]);
  DiaryView again;
  for (auto [kind, day, n] : {std::tuple{1, 2, 10}, std::tuple{2, 3, 15}, std::tuple{8, 7, 1}})
    again.canvas.Paste(CountPicture(n), Cell(kind, day).x, Cell(kind, day).y);
  again.canvas.Frame(Layouts().Aik2Napit[34], kLightCyan);
  Check(again.canvas, "diary reopened");
  Count(2);
  again.Enter(2);
  Check(again.canvas, "2 lands in cell 1");
  ClickButton(Layouts().Aik2Napit[18]);
  Check(Hub("Mies", "75", "180", "48"), "hub after the second visit to the diary");
  QuitFromHub();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(WeekWalk, HeadersMoveTheSelectionAlongTheRowAndTheColumn) {
  OpenWeeklyHub();
  ClickButton(Layouts().Aik1Napit[6]);
  DiaryView view;
  ClickButton(Layouts().Aik2Napit[56]);  // kind 4, day 2
  view.Select(Layouts().Aik2Napit[56]);
  Check(view.canvas, "kind 4, day 2 chosen");

  ClickButton(Layouts().Aik2Napit[24]);  // the header of day 6
  view.Select(Layouts().Aik2Napit[60]);
  user.Then([&] {
    ExpectFrame(Layouts().Aik2Napit[60], kLightCyan, "cell 27");
    ExpectFrame(Layouts().Aik2Napit[56], kDarkGrey, "cell 23 left");
  });
  Check(view.canvas, "day 6 header");
  Count(5);
  view.Enter(5);

  ClickButton(Layouts().Aik2Napit[26]);  // the header of kind 1
  view.Select(Layouts().Aik2Napit[39]);
  user.Then([&] {
    ExpectFrame(Layouts().Aik2Napit[39], kLightCyan, "cell 6");
    ExpectFrame(Layouts().Aik2Napit[60], kDarkGrey, "cell 27 left");
  });
  Check(view.canvas, "kind 1 header");
  Count(3);
  view.Enter(3);
  Check(view.canvas, "5 and 3 entered through the headers");

  // Kind 4 and kind 1 both count one portion a drink: 8 in the week, all on day 6, one
  // over the man's day limit of 7. 8 / 15 × 22.5 + 23.91 = 35.91 % of 640 is x 229.8.
  ClickButton(Layouts().Aik2Napit[18]);
  Check(Hub("Mies", "75", "180", "8"), "hub");
  ClickButton(Layouts().Aik1Napit[7]);
  Check(Result(StartingMan(1, 2, 230), "Mies", "75", "180"), "result of the week");
  user.Then([&] { ExpectMarker(230); });
  ClickButton(Layouts().Aik3Napit[2]);
  QuitFromHub();
  EXPECT_EQ(Run(), 0);
}

TEST_F(WeekWalk, ClearButtonEmptiesTheWeekAndPutsTheSelectionOnCellOne) {
  OpenWeeklyHub();
  ClickButton(Layouts().Aik1Napit[6]);
  ClickButton(Cell(3, 4));
  Count(7);
  ClickButton(Cell(8, 1));
  Count(15);
  ClickButton(Cell(5, 6));
  Count(0);
  ClickButton(Layouts().Aik2Napit[17]);
  DiaryView bare;
  Check(bare.canvas, "the grid after clearing");
  // The next count goes into kind 1, day 1, and clearing takes it away again.
  Count(4);
  DiaryView one;
  one.Enter(4);
  Check(one.canvas, "4 after clearing");
  ClickButton(Layouts().Aik2Napit[17]);
  Check(bare.canvas, "the grid cleared twice");
  ClickButton(Layouts().Aik2Napit[18]);
  Check(Hub("Mies", "75", "180", "0"), "hub after a cleared diary");
  ClickButton(Layouts().Aik1Napit[7]);
  Check(Result(StartingMan(1, 1, 153), "Mies", "75", "180"), "result of an empty week");
  user.Then([&] { ExpectMarker(153); });
  ClickButton(Layouts().Aik3Napit[2]);
  QuitFromHub();
  EXPECT_EQ(Run(), 0);
}

TEST_F(WeekWalk, EveryVisitStartsAnEmptyWeekAndKeepsThePerson) {
  OpenWeeklyHub();
  ClickButton(Layouts().Aik1Napit[3]);  // a woman now
  Check(Hub("Nainen", "75", "180", "0"), "sex switched");
  ClickButton(Layouts().Aik1Napit[6]);
  ClickButton(Layouts().Aik2Napit[18]);  // straight out again
  Check(Hub("Nainen", "75", "180", "0"), "diary left at once");
  ClickButton(Layouts().Aik1Napit[6]);
  Count(12);
  ClickButton(Layouts().Aik2Napit[18]);
  Check(Hub("Nainen", "75", "180", "12"), "12 of kind 1");
  ClickButton(Layouts().Aik1Napit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });

  ClickButton(Layouts().PaaMenuNapit[4]);
  Check(Hub("Nainen", "75", "180", "0"), "second visit");
  // The result before the diary rates 0 and 0.
  ClickButton(Layouts().Aik1Napit[7]);
  const Rating empty = Rated(2, 180, 75, 0, 0);
  Check(Result(empty, "Nainen", "75", "180"), "result of the new week");
  user.Then([&] { ExpectMarker(153); });
  ClickButton(Layouts().Aik3Napit[2]);
  ClickButton(Layouts().Aik1Napit[6]);
  Check(DiaryView().canvas, "diary of the second visit");
  ClickButton(Layouts().Aik2Napit[18]);
  Check(Hub("Nainen", "75", "180", "0"), "hub of the second visit");
  QuitFromHub();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(WeekWalk, ThePersonTypedInTheHubIsRatedWithOwnLimits) {
  OpenWeeklyHub();
  ClickButton(Layouts().Aik1Napit[3]);
  ClickButton(Layouts().Aik1Napit[9]);  // the height's field opens its dialog too
  for (int digit : {1, 6, 5}) ClickButton(PituusNapit(1)[digit + 1]);
  ClickButton(PituusNapit(1)[12]);
  ClickButton(Layouts().Aik1Napit[5]);
  for (int digit : {6, 0}) ClickButton(PainoNapit(1)[digit + 1]);
  ClickButton(PainoNapit(1)[12]);
  Check(Hub("Nainen", "60", "165", "0"), "hub after both dialogs");

  // 6 on day 1 is over her day limit of 5, and 17 in the week is her second limit.
  ClickButton(Layouts().Aik1Napit[6]);
  Count(6);
  ClickButton(Cell(1, 2));
  Count(11);
  ClickButton(Layouts().Aik2Napit[18]);
  ClickButton(Layouts().Aik1Napit[7]);
  Rating woman;
  woman.WeekLimit1 = 10, woman.WeekLimit2 = 17, woman.WeekLimit3 = 24, woman.DayLimit = 5;
  woman.RiskLevel = 2, woman.DayLevel = 2;
  woman.MarkerX = 393;  // (17 − 10) / (17 − 10) × 15 + 46.41 = 61.41 % of 640
  Check(Result(woman, "Nainen", "60", "165"), "woman of 165 cm and 60 kg");
  ClickButton(Layouts().Aik3Napit[2]);

  // Another sex changes the rating of the same week without a visit to the diary.
  ClickButton(Layouts().Aik1Napit[8]);
  ClickButton(Layouts().Aik1Napit[7]);
  Check(Result(Rated(1, 165, 60, 17, 11), "Mies", "60", "165"), "man of the same size");
  ClickButton(Layouts().Aik3Napit[2]);
  Check(Hub("Mies", "60", "165", "17"), "hub at the end");
  QuitFromHub();
  EXPECT_EQ(Run(), 0);
}

struct Entry {
  int kind, day, count;
};

struct ResultCase {
  const char* name;
  bool woman;
  std::vector<Entry> entries;
  double weekTotal, maxDayTotal;
  // The worked rating of the man; the woman's comes from her limits.
  int level, dayLevel, markerX;
};

std::ostream& operator<<(std::ostream& os, const ResultCase& c) {
  return os << c.name;
}

class WeekResultWalk : public WeekWalk, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(WeekResultWalk, MarkerRiskPictureAndLimitsOfTheWeekEntered) {
  const ResultCase& c = GetParam();
  const std::string sex = c.woman ? "Nainen" : "Mies";
  OpenWeeklyHub();
  if (c.woman) ClickButton(Layouts().Aik1Napit[3]);
  ClickButton(Layouts().Aik1Napit[6]);
  for (const Entry& e : c.entries) {
    ClickButton(Cell(e.kind, e.day));
    Count(e.count);
  }
  ClickButton(Layouts().Aik2Napit[18]);
  Check(Hub(sex, "75", "180", Whole(c.weekTotal)), "hub total");
  ClickButton(Layouts().Aik1Napit[7]);

  Rating risk = c.woman ? Rated(2, 180, 75, c.weekTotal, c.maxDayTotal)
                        : StartingMan(c.level, c.dayLevel, c.markerX);
  const Canvas expected = Result(risk, sex, "75", "180");
  Check(expected, "result");
  user.Then([this, x = risk.MarkerX] { ExpectMarker(x); });

  // A field is never acted on, and help brings the screen back exactly.
  ClickButton(Layouts().Aik3Napit[6]);
  Check(expected, "after a click on a field");
  auto before = std::make_shared<std::vector<uint8_t>>();
  user.Then([this, before] { *before = Screen(); });
  ClickButton(Layouts().Aik3Napit[1]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("ohjes.pcx")); });
  ClickButton(Layouts().OhjeNapit[1]);
  user.Then([this, before] { EXPECT_TRUE(Screen() == *before) << "after help"; });
  Check(expected, "after help");
  ClickButton(Layouts().Aik3Napit[2]);
  Check(Hub(sex, "75", "180", Whole(c.weekTotal)), "hub after the result");
  QuitFromHub();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(TemporaryFiles().empty());
}

// The man's limits are 15, 25 and 35 a week and 7 a day; the marker is
// percent / 100 × 640 rounded, from 23.91 % at 0 through 46.41, 61.41 and 76.41 %.
INSTANTIATE_TEST_SUITE_P(
    Weeks, WeekResultWalk,
    ::testing::Values(
        // 3 × 1.25 = 3.75 portions; 3 / 15 × 22.5 + 23.91 = 28.41 % is x 181.8.
        ResultCase{"three_of_kind_3", false, {{3, 1, 3}}, 3, 3, 1, 1, 182},
        // 14 in the week, 7 on the heaviest day, which is not over the day limit.
        ResultCase{"day_limit_reached", false, {{1, 1, 7}, {1, 2, 7}}, 14, 7, 1, 1, 287},
        // 15 is the first limit itself: still band 1; 8 on a day is over the day limit.
        ResultCase{"first_limit_and_day_over", false, {{1, 1, 8}, {1, 2, 7}}, 15, 8, 1, 2, 297},
        // 20 is the middle of band 2: 46.41 + 7.5 = 53.91 % is x 345.
        ResultCase{"band_2", false, {{1, 1, 8}, {1, 2, 12}}, 20, 12, 2, 2, 345},
        // 28 spread over the week, 4 a day: (28 − 25) / 10 × 15 + 61.41 = 65.91 %, x 421.8.
        ResultCase{"band_3",
                   false,
                   {{1, 1, 4}, {1, 2, 4}, {1, 3, 4}, {1, 4, 4}, {1, 5, 4}, {1, 6, 4}, {1, 7, 4}},
                   28,
                   4,
                   3,
                   1,
                   422},
        // Kind 8 counts 14 a drink: 98 and 70, far over everything; the marker stops at 95 %.
        ResultCase{"kind_8", false, {{8, 1, 5}, {8, 2, 2}}, 98, 70, 4, 2, 608},
        // The woman of the same size has lower limits of her own: 9 × 1.5 = 13.5 of kind 2.
        ResultCase{"woman", true, {{2, 1, 9}}, 13, 13, 0, 0, 0}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bacsim::testing
