// The result screen after schedules entered by clicks: the picture by the scale, the
// graph pixel by pixel from the model's outputs, the peak label, the warning picture,
// and the person data, schedule values and totals in their fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "layout_tables.h"
#include "screens/layouts.h"
#include "sim/evening_data.h"
#include "sim/result_screen.h"
#include "sim/schedule_screen.h"
#include "sim_walk.h"

namespace bacsim::testing {
namespace {

// Rows 1 to 3 hold portions. Row 4 holds a single mark, whose count picks a time instead of an
// amount: 1 is the full hour, 2 the half hour.
struct Count {
  int row, column, count;
};

// A zero height or weight leaves that dialog unopened, and the test then expects 180 or 75.
struct Person {
  bool woman = false;
  int height = 0, weight = 0;  // 0: the start value
};

// Values worked out by hand from the model's rules; -1 where none was worked out.
struct Worked {
  // The text is compared with its decimal comma, as Label() builds it.
  const char* label;
  // Top left pixel of the label: the peak's x, held to at most 370, less 10, and the peak's y less
  // 16.
  int labelX, labelY;
  // Only lastStep may be -1 to skip its check; firstStep is compared whenever a Worked is given.
  int firstStep, lastStep;
};

struct ResultCase {
  const char* name;
  Person person;
  std::vector<Count> schedule;
  const char* picture;
  bool warning;
  std::optional<Worked> worked;
};

// googletest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const ResultCase& c, std::ostream* os) {
  *os << c.name;
}

class ResultTest : public SimWalk, public ::testing::WithParamInterface<ResultCase> {
 protected:
  // Digit d sits on button d + 1 and done on button 12, so 165 clicks 2, 7, 6 and then 12. The
  // dialog must already be open at this point of the script.
  void Digits(ButtonTable& keypad, int value) {
    for (char c : std::to_string(value)) ClickButton(keypad[c - '0' + 1]);
    ClickButton(keypad[12]);
  }

  // What the graph area holds after the drawing, from the model's outputs and the
  // picture under it: the filled curve, the gap columns, the baseline, then the frame,
  // hour and level lines, then the label and the warning picture on top.
  std::vector<int> ExpectedScreen(const std::string& picture) const {
    // Painting follows the order of the drawing, since later layers cover earlier ones. The result
    // holds palette indices, row by row, 640 to a row.
    const std::vector<uint8_t> under = Picture(picture);
    std::vector<int> want(under.begin(), under.end());
    auto set = [&](int x, int y, int c) { want[size_t(y) * 640 + x] = c; };
    // Fills down to the baseline at 276. The min keeps at least that one pixel when top lies below
    // it.
    auto column = [&](int x, int top) {
      for (int y = std::min(top, 276); y <= 276; ++y) set(x, y, 1);
    };
    // The projection is the program's own, so the pixel comparison tests the drawing; the
    // coordinates themselves are pinned by the Worked values.
    const CurvePoints points = ProjectCurve(Evening());
    const auto& CurveX = points.CurveX;
    const auto& CurveY = points.CurveY;
    for (int x = 32; x <= CurveX[Evening().FirstStep]; ++x) set(x, 275, 1);
    if (Evening().PeakLevel > 0.01) {
      // p is the column right after the last one painted and q the height there. On the first step
      // CurveX[k] equals p, so the initial q of 0 is never used.
      int p = CurveX[Evening().FirstStep], q = 0;
      for (int k = Evening().FirstStep; k <= Evening().LastStep; ++k) {
        // A skipped column gets the mean of its neighbours' heights, halves rounded up: with x
        // going from 100 to 102 and y from 200 to 197, column 101 starts at 199. Just one column
        // is filled per step.
        if (CurveX[k] > p) column(p, int(std::floor((q + CurveY[k]) / 2.0 + 0.5)));
        column(CurveX[k], CurveY[k]);
        p = CurveX[k] + 1;
        q = CurveY[k];
      }
    }
    // Below the warning level the line at 275 runs the full width, also past the last step.
    if (Evening().PeakLevel < 4.0)
      for (int x = 32; x <= 608; ++x) set(x, 275, 1);
    for (int x = 32; x <= 608; ++x) set(x, 84, 7), set(x, 276, 7);
    for (int y = 84; y <= 276; ++y) set(32, y, 7), set(608, y, 7);
    for (int x : {80, 152, 224, 296, 368, 440, 512, 584})
      for (int y = 84; y <= 276; ++y) set(x, y, 7);
    // At scale 2.0 the lines are an even 48 pixels apart; at 1.0 the gaps are 48, 72, 48 and 24.
    const std::vector<int> levels = Evening().GraphScale == 2.0
                                        ? std::vector<int>{84, 132, 180, 228, 276}
                                        : std::vector<int>{84, 132, 204, 252, 276};
    for (int y : levels)
      for (int x = 32; x <= 608; ++x) set(x, y, 7);
    // The cap keeps a late peak's label inside the frame: any PeakX from 370 up puts it at 360.
    const int lx = std::min<int>(points.PeakX, 370) - 10, ly = points.PeakY - 16;
    const std::string label = Label();
    for (int y = ly; y < ly + 8; ++y)
      for (int x = lx; x < lx + 8 * int(label.size()); ++x)
        if (TextCovers(label, lx, ly, x, y)) set(x, y, 11);
    if (Evening().PeakLevel >= 4.0) {
      MemberPicture skull = Member("Kallo.pcx");
      // Asked for at PeakX + 32; the kit takes a picture's x down to a multiple of 8.
      const int kx = (std::min<int>(points.PeakX, 370) + 32) / 8 * 8, ky = points.PeakY - 35;
      for (int j = 0; j < skull.height; ++j)
        for (int i = 0; i < skull.width; ++i) set(kx + i, ky + j, skull.At(i, j));
    }
    return want;
  }

  // The peak in one decimal, halves away from zero, at least three characters, with the
  // Finnish library's decimal comma.
  static std::string Label() {
    // Working in whole tenths keeps the leading zero: 0.56 becomes 6, which is written "0,6".
    long tenths = std::lround(Evening().PeakLevel * 10);
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
  }
};

// The clicks and checks below are only queued; they take place in order inside Run(). The model's
// outputs can therefore be read only within the callbacks.
TEST_P(ResultTest, GraphFieldsAndPictureAsTheModelComputed) {
  const ResultCase& c = GetParam();
  WalkToHub();
  if (c.person.woman) ClickButton(Layouts().Sim1Napit[3]);
  if (c.person.height) {
    ClickButton(Layouts().Sim1Napit[4]);
    Digits(PituusNapit(2), c.person.height);
  }
  if (c.person.weight) {
    ClickButton(Layouts().Sim1Napit[5]);
    Digits(PainoNapit(2), c.person.weight);
  }
  const std::string sex = c.person.woman ? "Nainen" : "Mies";
  const std::string height = std::to_string(c.person.height ? c.person.height : 180);
  const std::string weight = std::to_string(c.person.weight ? c.person.weight : 75);
  user.Then([&, sex, height, weight] {
    EXPECT_EQ(FieldDiffers(Layouts().Sim1Napit[7], sex, 0, 15, 1), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim1Napit[8], height, 0, 15, 1), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim1Napit[9], weight, 0, 15, 1), 0);
  });
  ClickButton(Layouts().Sim1Napit[6]);
  for (const Count& n : c.schedule) Put(n.row, n.column, n.count);
  ClickButton(Layouts().Sim2Napit[3]);
  user.Then([&, sex, height, weight] {
    SCOPED_TRACE(c.name);
    // The fields: what the user entered, the mark as "1", the row sums.
    int grid[5][11] = {};
    // Replays the clicks as the screen should show them. A new mark clears the whole of row 4
    // first, as only one can stand, and {4, 1, 2} shows "1", not 2.
    for (const Count& n : c.schedule) {
      if (n.row == 4)
        for (int j = 1; j <= 10; ++j) grid[4][j] = 0;
      grid[n.row][n.column] = n.row == 4 && n.count > 0 ? 1 : n.count;
    }
    // Fields checked on their own are collected here and left out of the pixel comparison. An
    // empty cell is not added, so it must match the bare picture.
    std::vector<Rect> drawn;
    for (int i = 1; i <= 4; ++i) {
      int total = 0;
      for (int j = 1; j <= 10; ++j) {
        // Cells take entries 3 to 42, row by row, the totals 43 to 46 and the person data 47 to
        // 49.
        const ButtonEntry field = Layouts().Sim3Napit[2 + 10 * (i - 1) + j];
        total += grid[i][j];
        if (grid[i][j] > 0) {
          EXPECT_EQ(FieldDiffers(field, std::to_string(grid[i][j]), 15, 4, 2), 0) << i << j;
          drawn.push_back(Inside(field));
        }
      }
      EXPECT_EQ(FieldDiffers(Layouts().Sim3Napit[42 + i], std::to_string(total), 15, 4, 2), 0) << i;
      drawn.push_back(Inside(Layouts().Sim3Napit[42 + i]));
    }
    EXPECT_EQ(FieldDiffers(Layouts().Sim3Napit[47], sex, 15, 4, 1), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim3Napit[48], height, 15, 4, 3), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim3Napit[49], weight, 15, 4, 3), 0);
    for (int b = 47; b <= 49; ++b) drawn.push_back(Inside(Layouts().Sim3Napit[b]));
    // Everything else: the picture of the scale with the graph drawn on it.
    EXPECT_EQ(Evening().GraphScale, Evening().PeakLevel < 2.0 ? 2.0 : 1.0);
    std::vector<int> want = ExpectedScreen(c.picture);
    auto scr = Screen();
    int differ = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        bool field = false;
        for (const Rect& r : drawn) field = field || r.Contains(x, y);
        if (!field && scr[size_t(y) * 640 + x] != want[size_t(y) * 640 + x]) ++differ;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(Evening().PeakLevel >= 4.0, c.warning);
    if (c.worked) {
      const Worked& w = *c.worked;
      EXPECT_EQ(Label(), w.label);
      const CurvePoints points = ProjectCurve(Evening());
      EXPECT_EQ(std::min<int>(points.PeakX, 370) - 10, w.labelX);
      EXPECT_EQ(points.PeakY - 16, w.labelY);
      EXPECT_EQ(Evening().FirstStep, w.firstStep);
      if (w.lastStep >= 0) {
        EXPECT_EQ(Evening().LastStep, w.lastStep);
      }
    }
  });
  EXPECT_EQ(Run(), 0);
  // Without this, a run that ended early could pass with its checks never called.
  EXPECT_TRUE(user.ScriptDone());
}

std::vector<Count> FiveInEveryColumn() {
  std::vector<Count> s;
  // The rows take turns, so the totals are 20, 15 and 15.
  for (int j = 1; j <= 10; ++j) s.push_back({1 + (j - 1) % 3, j, 5});
  return s;
}

// Where nothing rises, the first step is 478 and the last 1, a reversed pair that leaves no steps
// to draw, and the label rests at its capped x.
const ResultCase kCases[] = {
    {"empty schedule", {}, {}, "Sim31s.pcx", false, Worked{"0,0", 360, 260, 478, 1}},
    {"four portions in column 1",
     {},
     {{1, 1, 4}},
     "Sim31s.pcx",
     false,
     Worked{"0,6", 64, 206, 0, 128}},
    {"four portions, mark at the half hour by count 2",
     {},
     {{1, 1, 4}, {4, 1, 2}},
     "Sim31s.pcx",
     false,
     Worked{"0,5", 75, 212, 0, -1}},
    {"four portions, mark on the full hour slows from the first step",
     {},
     {{1, 1, 4}, {4, 1, 1}},
     "Sim31s.pcx",
     false,
     Worked{"0,5", 70, 209, 5, 129}},
    {"five portions of each kind over three columns",
     {},
     {{1, 1, 5}, {2, 2, 5}, {3, 3, 5}},
     "Sim32s.pcx",
     false,
     std::nullopt},
    {"five portions in every column",
     {},
     FiveInEveryColumn(),
     "Sim32s.pcx",
     true,
     Worked{"4,0", 136, 66, 0, 95}},
    {"woman 165/60, two portions in columns 1 to 3",
     {true, 165, 60},
     {{2, 1, 2}, {2, 2, 2}, {3, 3, 2}},
     "Sim31s.pcx",
     false,
     Worked{"1,2", 108, 148, 2, 240}},
    {"a peak of 0.01 or less draws no curve",
     {false, 0, 80},
     {{1, 1, 1}},
     "Sim31s.pcx",
     false,
     Worked{"0,0", 47, 259, 15, 27}},
    {"one portion for 100 kg never rises",
     {false, 0, 100},
     {{1, 1, 1}},
     "Sim31s.pcx",
     false,
     Worked{"0,0", 360, 260, 478, 1}},
};

INSTANTIATE_TEST_SUITE_P(Evenings, ResultTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ResultCase>& info) {
                           std::string n;
                           // Test names may not hold spaces or punctuation, and must still differ
                           // after the replacement. The cast is needed because isalnum is
                           // undefined for negative values.
                           for (char ch : std::string(info.param.name))
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
}  // namespace bacsim::testing
