// The blood alcohol model and the schedule's sums, against values worked out by hand
// from the model's rules.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "person/person.h"
#include "sim/model.h"

namespace bacsim {
namespace {

struct BodyCase {
  const char* name;
  double sex, height, weight;
  double expected;
};

TEST(BodyFactorTest, WorkedValuesAndClamps) {
  const BodyCase cases[] = {
      {"man 180/75", 1, 180, 75, 0.74421},
      {"woman 165/60", 2, 165, 60, 0.68261},
      {"man clamped high", 1, 250, 20, 0.80},
      {"man clamped low", 1, 50, 200, 0.63},
      {"woman clamped high", 2, 250, 20, 0.75},
      {"woman t = 2 rises past the high clamp", 2, 100, 200, 0.75},
      {"woman t = 1", 2, 150, 150, 0.58055},
      {"woman at the parabola's minimum", 2, 100, 92.35, 0.58},
      {"sex code 0 counts as a woman", 0, 165, 60, 0.68261},
  };
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(BodyFactor(c.sex, c.height, c.weight), c.expected, 5e-6);
  }
}

struct EveningCase {
  const char* name;
  int16_t sex;
  double height, weight;
  std::vector<std::pair<int, double>> portions;  // hour column, portions
  int slowdownColumn;                            // 0: no mark
  bool halfHour;
  double peak;
  double peakTolerance;  // half a unit of the last digit known
  int peakStep;
  std::optional<int> peakX, peakY, firstStep, lastStep, slowdownStep;
  std::optional<double> scale;
};

void RunEvening(int16_t sex, double height, double weight,
                const std::vector<std::pair<int, double>>& portions, int slowdownColumn = 0,
                bool halfHour = false) {
  SexCode = sex;
  Height = height;
  Weight = weight;
  ResetHourlyPortions();
  for (auto [column, count] : portions) HourlyPortions[column] = count;
  SlowdownSet = slowdownColumn > 0 ? 1 : 0;
  SlowdownColumn = int16_t(slowdownColumn);
  SlowdownHalfHour = halfHour;
  SimulateEvening();
}

void RunEvening(const EveningCase& c) {
  RunEvening(c.sex, c.height, c.weight, c.portions, c.slowdownColumn, c.halfHour);
}

std::vector<std::pair<int, double>> EveryColumn(double portions) {
  std::vector<std::pair<int, double>> all;
  for (int j = 1; j <= 10; ++j) all.push_back({j, portions});
  return all;
}

const std::vector<EveningCase>& EveningCases() {
  static const std::vector<EveningCase> cases = {
      {"empty schedule", 1, 180, 75, {}, 0, false, 0.0, 0.0, 480, 608, 276, 478, 1, 580, 2.0},
      {"four portions in column 1",
       1,
       180,
       75,
       {{1, 4}},
       0,
       false,
       0.5617,
       5e-5,
       35,
       74,
       222,
       0,
       128,
       580,
       2.0},
      {"column 1, mark at the half hour",
       1,
       180,
       75,
       {{1, 4}},
       1,
       true,
       0.4981,
       5e-5,
       44,
       85,
       228,
       std::nullopt,
       std::nullopt,
       10,
       2.0},
      // Step 0 comes before the first step the loop computes; the mark acts from step 1.
      {"column 1, mark on the full hour is step 0, acting from step 1",
       1,
       180,
       75,
       {{1, 4}},
       1,
       false,
       0.5339,
       5e-5,
       40,
       80,
       225,
       std::nullopt,
       std::nullopt,
       0,
       2.0},
      {"four portions in column 2",
       1,
       180,
       75,
       {{2, 4}},
       0,
       false,
       0.5561,
       5e-5,
       55,
       std::nullopt,
       std::nullopt,
       21,
       147,
       580,
       2.0},
      {"column 2, mark on the full hour",
       1,
       180,
       75,
       {{2, 4}},
       2,
       false,
       0.5367,
       5e-5,
       60,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       20,
       2.0},
      {"one portion, the body amount starts below 0.1 g",
       1,
       180,
       75,
       {{1, 1}},
       0,
       false,
       0.0169,
       5e-5,
       22,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       std::nullopt,
       580,
       2.0},
      {"one portion for 100 kg is eliminated as it comes",
       1,
       180,
       100,
       {{1, 1}},
       0,
       false,
       0.0,
       0.0,
       480,
       608,
       276,
       478,
       1,
       580,
       2.0},
      {"woman, two portions in columns 1 to 3",
       2,
       165,
       60,
       {{1, 2}, {2, 2}, {3, 2}},
       0,
       false,
       1.1642,
       5e-5,
       72,
       std::nullopt,
       std::nullopt,
       2,
       240,
       580,
       2.0},
      {"five portions in every column stop at 4.0", 1, 180, 75, EveryColumn(5), 0, false, 4.0379,
       5e-5, 95, 146, 82, std::nullopt, 95, 580, 1.0},
  };
  return cases;
}

TEST(SimulateEveningTest, WorkedEvenings) {
  for (const EveningCase& c : EveningCases()) {
    SCOPED_TRACE(c.name);
    RunEvening(c);
    EXPECT_NEAR(PeakLevel, c.peak, c.peakTolerance);
    EXPECT_EQ(PeakStep, c.peakStep);
    if (c.peakX) {
      EXPECT_EQ(PeakX, *c.peakX);
    }
    if (c.peakY) {
      EXPECT_EQ(PeakY, *c.peakY);
    }
    if (c.firstStep) {
      EXPECT_EQ(FirstStep, *c.firstStep);
    }
    if (c.lastStep) {
      EXPECT_EQ(LastStep, *c.lastStep);
    }
    if (c.slowdownStep) {
      EXPECT_EQ(SlowdownStep, *c.slowdownStep);
    }
    if (c.scale) {
      EXPECT_EQ(GraphScale, *c.scale);
    }
    // Facts every run keeps: the ends of the curve are 0 and the peak is on the curve.
    EXPECT_EQ(LevelCurve[0], 0.0);
    EXPECT_EQ(LevelCurve[480], 0.0);
    EXPECT_EQ(LevelCurve[PeakStep], c.peak == 0.0 ? 0.0 : PeakLevel);
  }
}

TEST(SimulateEveningTest, EmptyAndEliminatedEveningsLeaveTheWholeCurveAtZero) {
  for (const EveningCase& c : EveningCases()) {
    if (c.peak != 0.0) continue;
    SCOPED_TRACE(c.name);
    RunEvening(c);
    for (int k = 0; k <= 480; ++k) {
      ASSERT_EQ(LevelCurve[k], 0.0) << "step " << k;
      ASSERT_EQ(CurveY[k], 276) << "step " << k;
    }
  }
}

// A meal at 16.00 slows the absorption as a meal at any other moment does: the level
// falls behind the evening without a meal from the first step that has any, and the
// peak comes later and lower.
TEST(SimulateEveningTest, MarkOnTheFullHourOfColumnOneSlowsFromTheFirstStep) {
  RunEvening(1, 180, 75, {{1, 4}}, 0, false);
  auto without_mark = LevelCurve;
  double plain_peak = PeakLevel;
  int plain_step = PeakStep;
  RunEvening(1, 180, 75, {{1, 4}}, 1, false);
  EXPECT_EQ(SlowdownStep, 0);
  EXPECT_NE(LevelCurve, without_mark);
  for (int k = 1; k <= plain_step; ++k) ASSERT_LE(LevelCurve[k], without_mark[k]) << "step " << k;
  EXPECT_LT(LevelCurve[plain_step], without_mark[plain_step]);
  EXPECT_LT(PeakLevel, plain_peak);
  EXPECT_GT(int(PeakStep), plain_step);
}

TEST(SimulateEveningTest, DeadlyLevelEndsTheCurveEvenAfterALongerRun) {
  // A long, low evening first, so that stale values would be left behind if the tables
  // were not cleared.
  RunEvening(1, 180, 75, EveryColumn(1), 0, false);
  ASSERT_GT(LevelCurve[200], 0.0);
  RunEvening(1, 180, 75, EveryColumn(5), 0, false);
  ASSERT_EQ(PeakStep, 95);
  EXPECT_GE(LevelCurve[95], 4.0);
  EXPECT_LT(LevelCurve[94], 4.0);
  for (int k = 96; k <= 481; ++k) {
    ASSERT_EQ(LevelCurve[k], 0.0) << "step " << k;
  }
  for (int k = 240; k <= 479; ++k) ASSERT_EQ(StepIntake[k], 0.0) << "step " << k;
  EXPECT_DOUBLE_EQ(StepIntake[0], 5.0 / 20 * 12);
  EXPECT_DOUBLE_EQ(StepIntake[199], 5.0 / 20 * 12);
}

TEST(SimulateEveningTest, CurvePointsFollowTheGraphMapping) {
  RunEvening(EveningCases()[1]);  // four portions in column 1, scale 2.0
  // Step 0 at x 32 and 1.2 pixels per step; 96 pixels per mille at the magnified scale.
  const std::pair<int, int> xs[] = {{0, 32}, {1, 33}, {2, 34},   {3, 36},
                                    {4, 37}, {5, 38}, {480, 608}};
  for (auto [k, x] : xs) EXPECT_EQ(CurveX[k], x) << "step " << k;
  for (int k = 0; k <= 480; ++k)
    ASSERT_EQ(CurveY[k], std::lround(276 - LevelCurve[k] * 96)) << "step " << k;
  EXPECT_EQ(CurveX[481], 0);
  EXPECT_EQ(CurveY[481], 0);

  RunEvening(EveningCases()[9]);  // scale 1.0: 48 pixels per mille
  EXPECT_EQ(CurveY[95], std::lround(276 - LevelCurve[95] * 48));
}

TEST(SimulateEveningTest, ScaleSwitchesAtExactlyTwoPerMille) {
  EXPECT_EQ(GraphScaleFor(2.0), 1.0);
  EXPECT_EQ(GraphScaleFor(std::nextafter(2.0, 0.0)), 2.0);
  EXPECT_EQ(GraphScaleFor(0.0), 2.0);

  // Real evenings on both sides of the boundary: the lowest peak at or above 2.0 and the
  // highest below it among one hour's portions for every whole weight.
  double below = 0.0, at_or_above = 1e9;
  double scale_below = 0.0, scale_above = 0.0;
  for (double weight = 40; weight <= 120; weight += 1) {
    for (double portions = 1; portions <= 15; portions += 1) {
      RunEvening(1, 180, weight, {{1, portions}}, 0, false);
      if (PeakLevel < 2.0 && PeakLevel > below) {
        below = PeakLevel;
        scale_below = GraphScale;
      }
      if (PeakLevel >= 2.0 && PeakLevel < at_or_above) {
        at_or_above = PeakLevel;
        scale_above = GraphScale;
      }
    }
  }
  ASSERT_GT(below, 1.95);
  ASSERT_LT(at_or_above, 2.05);
  EXPECT_EQ(scale_below, 2.0) << "peak " << below;
  EXPECT_EQ(scale_above, 1.0) << "peak " << at_or_above;
}

TEST(SimulateEveningTest, SlowdownActsFromItsMarkedStepOn) {
  // The same intake with the mark and without: from the mark on the stomach empties more
  // slowly, so the level falls behind, and the slowed run peaks later.
  RunEvening(1, 180, 75, {{2, 4}}, 0, false);
  auto plain = LevelCurve;
  int plain_peak = PeakStep;
  RunEvening(1, 180, 75, {{2, 4}}, 2, true);  // half hour of column 2: step 30
  EXPECT_EQ(SlowdownStep, 30);
  for (int k = 0; k < 30; ++k) ASSERT_EQ(LevelCurve[k], plain[k]) << "step " << k;
  EXPECT_LT(LevelCurve[30], plain[30]);
  EXPECT_GT(PeakStep, plain_peak);
}

TEST(ScheduleTotalsTest, RowsAndHoursAreSummedWithoutTheMark) {
  ClearSchedule();
  for (int i = 1; i <= 3; ++i) DrinkGrid[i][4] = 5;
  DrinkGrid[1][1] = 2;
  DrinkGrid[4][7] = 1.0;  // the slowdown mark
  ComputeScheduleTotals();
  EXPECT_EQ(KindTotals[1], 7);
  EXPECT_EQ(KindTotals[2], 5);
  EXPECT_EQ(KindTotals[3], 5);
  EXPECT_EQ(KindTotals[4], 1);
  EXPECT_EQ(HourlyPortions[4], 15);
  EXPECT_EQ(HourlyPortions[1], 2);
  EXPECT_EQ(HourlyPortions[7], 0);

  ClearSchedule();
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= 24; ++j) EXPECT_EQ(DrinkGrid[i][j], 0.0);
  for (int j = 1; j <= 24; ++j) EXPECT_EQ(HourlyPortions[j], 0.0);
}

TEST(ScheduleTotalsTest, OnlyASlowdownMarkGivesAFlatCurve) {
  ClearSchedule();
  DrinkGrid[4][3] = 1.0;
  ComputeScheduleTotals();
  SexCode = 1;
  Height = 180;
  Weight = 75;
  SlowdownSet = 1;
  SlowdownColumn = 3;
  SlowdownHalfHour = false;
  SimulateEvening();
  EXPECT_EQ(PeakLevel, 0.0);
  EXPECT_EQ(PeakStep, 480);
  EXPECT_EQ(SlowdownStep, 40);
}

TEST(ModelResetTest, ResetHourlyPortionsZeroesAllHours) {
  for (int h = 1; h <= 24; ++h) HourlyPortions[h] = h;
  ResetHourlyPortions();
  for (int h = 1; h <= 24; ++h) EXPECT_EQ(HourlyPortions[h], 0.0);
}

}  // namespace
}  // namespace bacsim
