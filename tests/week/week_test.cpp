// The week's totals and its rating against the personal limits.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "sim/model.h"
#include "week/risk.h"
#include "week/week_data.h"

namespace bacsim {
namespace {

// Runs tables of worked cases through the week totals and through the rating of a person's week.
// The totals tests share global state: a case writes WeekDiary[kind][day], ComputeWeekTotals turns
// it into WeekTotal, MaxDayTotal and WeekTotalText, and ClearWeek has to come first so that one
// case does not add to the next. The rating tests pass sex, height, weight and totals as arguments
// and check the resulting WeekRisk, often on a limit and just above it.
struct TotalsCase {
  const char* name;
  std::function<void()> fill;
  double weekTotal, maxDayTotal;
  const char* text;
};

TEST(WeekTotalsTest, WorkedWeeks) {
  const TotalsCase cases[] = {
      {"empty week", [] {}, 0, 0, "0"},
      {"3 of kind 3 is 3.75 portions, cut", [] { WeekDiary[3][5] = 3; }, 3, 3, "3"},
      {"kind 8 with 5 and 2",
       [] {
         // The factor of kind 8 is 14, so day 1 gives 5 * 14 = 70 and day 2 gives 2 * 14 = 28: 98
         // for the week, 70 for the heaviest day.
         WeekDiary[8][1] = 5;
         WeekDiary[8][2] = 2;
       },
       98, 70, "98"},
      {"heaviest day is the largest day, not the last",
       [] {
         WeekDiary[1][2] = 9;
         WeekDiary[2][7] = 2;
       },
       12, 9, "12"},
      {"fifteen everywhere is capped",
       [] {
         // The eight factors add up to 36.75, so a day holds 15 * 36.75 = 551.25, cut to 551.
         // Seven such days would be 3858.75, and the week is expected to stop at 999.
         for (int k = 1; k <= 8; ++k)
           for (int d = 1; d <= 7; ++d) WeekDiary[k][d] = 15;
       },
       999, 551, "999"},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearWeek();
    c.fill();
    ComputeWeekTotals();
    EXPECT_EQ(WeekTotal, c.weekTotal);
    EXPECT_EQ(MaxDayTotal, c.maxDayTotal);
    EXPECT_EQ(WeekTotalText, c.text);
  }
}

TEST(WeekTotalsTest, ClearWeekZeroesDiaryAndTotals) {
  for (int k = 1; k <= 8; ++k)
    for (int d = 1; d <= 7; ++d) WeekDiary[k][d] = 15;
  ComputeWeekTotals();
  // Proves there is something to clear; without it the zero checks below would also pass on a
  // diary that was never filled.
  ASSERT_EQ(WeekTotalText, "999");
  ClearWeek();
  EXPECT_EQ(WeekTotal, 0.0);
  EXPECT_EQ(MaxDayTotal, 0.0);
  EXPECT_EQ(WeekTotalText, "0");
  for (int k = 1; k <= 8; ++k)
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(WeekDiary[k][d], 0.0);
}

TEST(WeekTotalsTest, DrinkFactorsStartValues) {
  // Wipes the table first, so a factor that SetDrinkFactors failed to write shows up as 0 instead
  // of passing on an old value.
  DrinkFactors.fill(0.0);
  SetDrinkFactors();
  const double expected[] = {1, 1.5, 1.25, 1, 6.5, 10.5, 1, 14};
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(DrinkFactors[k], expected[k - 1]) << "kind " << k;
}

struct PersonCase {
  const char* name;
  int16_t sex;
  double height, weight;
  double scale;
  double limit1, limit2, limit3, day;
};

TEST(WeekLimitsTest, WorkedPersons) {
  const PersonCase cases[] = {
      {"man 180/75", 1, 180, 75, 0.99228, 15, 25, 35, 7},
      {"woman 165/60", 2, 165, 60, 1.03426, 10, 17, 24, 5},
  };
  for (const PersonCase& c : cases) {
    SCOPED_TRACE(c.name);
    WeekRisk r;
    ComputeWeekLimits(r, c.sex, c.weight, BodyFactor(c.sex, c.height, c.weight));
    EXPECT_NEAR(r.PersonScale, c.scale, 5e-6);
    EXPECT_EQ(r.WeekLimit1, c.limit1);
    EXPECT_EQ(r.WeekLimit2, c.limit2);
    EXPECT_EQ(r.WeekLimit3, c.limit3);
    EXPECT_EQ(r.DayLimit, c.day);
  }
}

TEST(WeekLimitsTest, HalvesRoundAwayFromZero) {
  // A scale of exactly 1.5 puts three of the man's limits on a half; a half-to-even
  // rounding would give 22, 52 and 10.
  WeekRisk r;
  // 84.375 and 1.0 have exact binary forms, and the ASSERT stops the test if the scale is not
  // exactly 1.5, since the products would then no longer lie on a half.
  ComputeWeekLimits(r, 1, 84.375, 1.0);
  ASSERT_EQ(r.PersonScale, 1.5);
  EXPECT_EQ(r.WeekLimit1, 23);  // 22.5
  EXPECT_EQ(r.WeekLimit2, 38);  // 37.5
  EXPECT_EQ(r.WeekLimit3, 53);  // 52.5
  EXPECT_EQ(r.DayLimit, 11);    // 10.5
}

struct BandCase {
  double total;
  int level;
  int markerX;  // -1: not given
};

TEST(ClassifyWeekTest, ManAtTheBandEdges) {
  const BandCase cases[] = {
      {0, 1, 153}, {15, 1, 297}, {16, 2, -1}, {20, 2, 345},  {25, 2, 393},
      {26, 3, -1}, {35, 3, 489}, {36, 4, -1}, {999, 4, 608},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE("week total " + std::to_string(int(c.total)));
    // A total equal to a limit still belongs to the lower band: 15 is level 1 and 16 is level 2,
    // 35 is level 3 and 36 is level 4.
    WeekRisk r = EvaluateWeek(1, 180, 75, c.total, 0);
    EXPECT_EQ(r.RiskLevel, c.level);
    if (c.markerX >= 0) {
      EXPECT_EQ(r.MarkerX, c.markerX);
    }
    // The marker never leaves the scale.
    EXPECT_GE(r.MarkerX, 153);
    EXPECT_LE(r.MarkerX, 608);
  }
}

TEST(ClassifyWeekTest, MarkerMovesThroughEachBandAndStopsAtNinetyFivePercent) {
  // The man's limits 15, 25, 35: band 2 and 3 are ten wide, 15 % of the screen each, and
  // band 4 borrows the width of band 3.
  const std::pair<double, double> cases[] = {
      {7.5, 35.16}, {30, 68.91}, {40, 83.91}, {47, 94.41}, {48, 95.0}, {200, 95.0},
  };
  for (auto [total, percent] : cases) {
    SCOPED_TRACE("week total " + std::to_string(total));
    WeekRisk r = EvaluateWeek(1, 180, 75, total, 0);
    // Band 3 runs from 61.41 to 76.41 percent, so 30 lies at 61.41 + 7.5 = 68.91. Above 35 each
    // portion still adds 1.5: 47 gives 94.41, while 48 would give 95.91 and is held at 95.
    EXPECT_NEAR(r.MarkerPercent, percent, 1e-9);
  }
}

TEST(ClassifyWeekTest, DayLevelAndTheFieldsItOpens) {
  const struct {
    double maxDay;
    int dayLevel;
  } cases[] = {{0, 1}, {7, 1}, {8, 2}, {999, 2}};
  for (auto c : cases) {
    SCOPED_TRACE("heaviest day " + std::to_string(int(c.maxDay)));
    WeekRisk r = EvaluateWeek(1, 180, 75, 0, c.maxDay);
    EXPECT_EQ(r.DayLimit, 7);
    EXPECT_EQ(r.DayLevel, c.dayLevel);
    EXPECT_EQ(ShowsDayLimit(r), c.dayLevel == 2);
  }
}

TEST(ClassifyWeekTest, SecondLimitRepeatedOnlyInTheUpperBands) {
  const struct {
    double total;
    bool shown;
  } cases[] = {{0, false}, {25, false}, {26, true}, {36, true}};
  for (auto c : cases) {
    SCOPED_TRACE("week total " + std::to_string(int(c.total)));
    EXPECT_EQ(ShowsSecondLimitAgain(EvaluateWeek(1, 180, 75, c.total, 0)), c.shown);
  }
}

TEST(ClassifyWeekTest, WomanUsesHerOwnLimits) {
  // Woman 165/60: limits 10, 17, 24 and day limit 5.
  const BandCase cases[] = {{10, 1, -1}, {11, 2, -1}, {17, 2, -1},
                            {18, 3, -1}, {24, 3, -1}, {25, 4, -1}};
  for (const BandCase& c : cases) {
    SCOPED_TRACE("week total " + std::to_string(int(c.total)));
    EXPECT_EQ(EvaluateWeek(2, 165, 60, c.total, 0).RiskLevel, c.level);
  }
  EXPECT_EQ(EvaluateWeek(2, 165, 60, 0, 5).DayLevel, 1);
  EXPECT_EQ(EvaluateWeek(2, 165, 60, 0, 6).DayLevel, 2);
}

// The first digit is the week's level, the second the day level less one: level 2 with day level 2
// gives 21.
TEST(RiskPictureTest, NamesByLevelAndDayLevel) {
  EXPECT_EQ(RiskPictureName(1, 1), "RISKI10.PCX");
  EXPECT_EQ(RiskPictureName(2, 2), "RISKI21.PCX");
  EXPECT_EQ(RiskPictureName(3, 1), "RISKI30.PCX");
  EXPECT_EQ(RiskPictureName(4, 2), "RISKI41.PCX");
}

}  // namespace
}  // namespace bacsim
