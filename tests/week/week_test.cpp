// The week's records the screens share, and the result screen's reading of a rating: the
// marker, the fields it opens and the risk picture.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/week.h"
#include "week/risk.h"
#include "week/week_data.h"

namespace bacsim {
namespace {

// These tests check the week's records and the reading of a rating against fixed numbers kept in
// small tables. The first two bind a WeekData of their own, write amounts through Week(), let
// ComputeWeekTotals work out the totals and read them back. The marker tests need no binding: Rate
// builds a rating from plain values and MarkerOf turns it into a position on the scale. In the
// tables each row is labelled by SCOPED_TRACE, so a failure names its case.
struct TotalsCase {
  const char* name;
  std::function<void()> fill;
  double weekTotal, maxDayTotal;
  const char* text;
};

TEST(WeekTotalsTest, WorkedWeeks) {
  WeekData week;
  WeekBinding bound(week);
  const TotalsCase cases[] = {
      {"empty week", [] {}, 0, 0, "0"},
      {"3 of kind 3 is 3.75 portions, cut", [] { Week().WeekDiary[3][5] = 3; }, 3, 3, "3"},
      {"kind 8 with 5 and 2",
       [] {
         // Kind 8 counts 14 per unit here: day 1 gives 5 × 14 = 70 and day 2 gives 2 × 14 = 28,
         // together 98 with 70 as the heaviest day.
         Week().WeekDiary[8][1] = 5;
         Week().WeekDiary[8][2] = 2;
       },
       98, 70, "98"},
      {"heaviest day is the largest day, not the last",
       [] {
         // Day 2 holds 9 and day 7 adds 3, so the total is 12 while the maximum stays at the
         // earlier day's 9.
         Week().WeekDiary[1][2] = 9;
         Week().WeekDiary[2][7] = 2;
       },
       12, 9, "12"},
      {"fifteen everywhere is capped",
       [] {
         // Kinds and days are counted from 1. Seven days of about 551 come to over 3800, so the
         // week total stops at 999.
         for (int k = 1; k <= 8; ++k)
           for (int d = 1; d <= 7; ++d) Week().WeekDiary[k][d] = 15;
       },
       999, 551, "999"},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one WeekData, so without this an earlier case's amounts would add to the
    // next one's totals.
    ClearWeek();
    c.fill();
    ComputeWeekTotals();
    EXPECT_EQ(Week().WeekTotal, c.weekTotal);
    EXPECT_EQ(Week().MaxDayTotal, c.maxDayTotal);
    EXPECT_EQ(Week().WeekTotalText, c.text);
  }
}

TEST(WeekTotalsTest, ClearWeekZeroesDiaryAndTotals) {
  WeekData week;
  WeekBinding bound(week);
  for (int k = 1; k <= 8; ++k)
    for (int d = 1; d <= 7; ++d) Week().WeekDiary[k][d] = 15;
  ComputeWeekTotals();
  // Proves the totals were really filled; otherwise the zeros checked below could pass without
  // ClearWeek doing anything.
  ASSERT_EQ(Week().WeekTotalText, "999");
  ClearWeek();
  EXPECT_EQ(Week().WeekTotal, 0.0);
  EXPECT_EQ(Week().MaxDayTotal, 0.0);
  EXPECT_EQ(Week().WeekTotalText, "0");
  for (int k = 1; k <= 8; ++k)
    for (int d = 1; d <= 7; ++d) EXPECT_EQ(Week().WeekDiary[k][d], 0.0);
}

model::WeekRisk Rate(int16_t sex, double height, double weight, double total, double maxDay) {
  return model::EvaluateWeek(model::Person{sex, height, weight}, model::WeekTotals{total, maxDay});
}

struct BandCase {
  double total;
  int level;
  int markerX;  // -1: not given
};

TEST(RiskMarkerTest, ManAtTheBandEdges) {
  // A limit belongs to the band below it: 15 is still level 1 and 16 is level 2.
  const BandCase cases[] = {
      {0, 1, 153}, {15, 1, 297}, {16, 2, -1}, {20, 2, 345},  {25, 2, 393},
      {26, 3, -1}, {35, 3, 489}, {36, 4, -1}, {999, 4, 608},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE("week total " + std::to_string(int(c.total)));
    const model::WeekRisk r = Rate(1, 180, 75, c.total, 0);
    EXPECT_EQ(r.RiskLevel, c.level);
    const RiskMarker m = MarkerOf(r, c.total);
    if (c.markerX >= 0) {
      EXPECT_EQ(m.MarkerX, c.markerX);
    }
    // The marker never leaves the scale.
    EXPECT_GE(m.MarkerX, 153);
    EXPECT_LE(m.MarkerX, 608);
  }
}

TEST(RiskMarkerTest, MarkerMovesThroughEachBandAndStopsAtNinetyFivePercent) {
  // The man's limits 15, 25, 35: band 2 and 3 are ten wide, 15 % of the screen each, and
  // band 4 borrows the width of band 3.
  const std::pair<double, double> cases[] = {
      {7.5, 35.16}, {30, 68.91}, {40, 83.91}, {47, 94.41}, {48, 95.0}, {200, 95.0},
  };
  // The first band is 22.5 % wide and starts near 23.91 %, so 7.5 of 15 gives 23.91 + 11.25 =
  // 35.16. A total of 48 would reach 95.91 and is held at 95.
  for (auto [total, percent] : cases) {
    SCOPED_TRACE("week total " + std::to_string(total));
    EXPECT_NEAR(MarkerOf(Rate(1, 180, 75, total, 0), total).MarkerPercent, percent, 1e-9);
  }
}

TEST(RiskMarkerTest, DayLevelAndTheFieldsItOpens) {
  const struct {
    double maxDay;
    int dayLevel;
  } cases[] = {{0, 1}, {7, 1}, {8, 2}, {999, 2}};
  for (auto c : cases) {
    SCOPED_TRACE("heaviest day " + std::to_string(int(c.maxDay)));
    const model::WeekRisk r = Rate(1, 180, 75, 0, c.maxDay);
    EXPECT_EQ(r.DayLimit, 7);
    EXPECT_EQ(r.DayLevel, c.dayLevel);
    EXPECT_EQ(ShowsDayLimit(r), c.dayLevel == 2);
  }
}

TEST(RiskMarkerTest, SecondLimitRepeatedOnlyInTheUpperBands) {
  const struct {
    double total;
    bool shown;
  } cases[] = {{0, false}, {25, false}, {26, true}, {36, true}};
  // 25, the second limit itself, still counts as band 2; the repeat starts with band 3 at 26.
  for (auto c : cases) {
    SCOPED_TRACE("week total " + std::to_string(int(c.total)));
    EXPECT_EQ(ShowsSecondLimitAgain(Rate(1, 180, 75, c.total, 0)), c.shown);
  }
}

// The first digit is the level and the second the day level less one, so (2, 2) gives 21.
TEST(RiskPictureTest, NamesByLevelAndDayLevel) {
  EXPECT_EQ(RiskPictureName(1, 1), "RISKI10.PCX");
  EXPECT_EQ(RiskPictureName(2, 2), "RISKI21.PCX");
  EXPECT_EQ(RiskPictureName(3, 1), "RISKI30.PCX");
  EXPECT_EQ(RiskPictureName(4, 2), "RISKI41.PCX");
}

}  // namespace
}  // namespace bacsim
