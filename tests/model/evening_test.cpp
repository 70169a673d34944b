// The blood alcohol model and the schedule's sums, against values worked out by hand
// from the model's rules. Every run takes its person and schedule as values.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "model/evening.h"
#include "model/person.h"

namespace bacsim::model {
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
    // The person's own overload reads the same three values.
    const Person person{int16_t(c.sex), c.height, c.weight};
    EXPECT_EQ(BodyFactor(person), BodyFactor(c.sex, c.height, c.weight));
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
  std::optional<int> firstStep, lastStep;
  int slowdownStep;
  double scale;
};

Evening RunEvening(int16_t sex, double height, double weight,
                   const std::vector<std::pair<int, double>>& portions, int slowdownColumn = 0,
                   bool halfHour = false) {
  HourTable hourly{};
  for (auto [column, count] : portions) hourly[column] = count;
  return SimulateEvening(Person{sex, height, weight}, hourly, slowdownColumn > 0 ? 1 : 0,
                         int16_t(slowdownColumn), halfHour);
}

Evening RunEvening(const EveningCase& c) {
  return RunEvening(c.sex, c.height, c.weight, c.portions, c.slowdownColumn, c.halfHour);
}

std::vector<std::pair<int, double>> EveryColumn(double portions) {
  std::vector<std::pair<int, double>> all;
  for (int j = 1; j <= 10; ++j) all.push_back({j, portions});
  return all;
}

constexpr std::nullopt_t kAny = std::nullopt;

const std::vector<EveningCase>& EveningCases() {
  // name, sex, height, weight, portions, mark column, half hour, peak, tolerance, peak step,
  // first step, last step, slowdown step, scale
  static const std::vector<EveningCase> cases = {
      {"empty schedule", 1, 180, 75, {}, 0, false, 0.0, 0.0, 480, 478, 1, 580, 2.0},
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
       kAny,
       kAny,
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
       kAny,
       kAny,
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
       kAny,
       kAny,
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
       kAny,
       kAny,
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
       2,
       240,
       580,
       2.0},
      {"five portions in every column stop at 4.0", 1, 180, 75, EveryColumn(5), 0, false, 4.0379,
       5e-5, 95, kAny, 95, 580, 1.0},
  };
  return cases;
}

TEST(SimulateEveningTest, WorkedEvenings) {
  for (const EveningCase& c : EveningCases()) {
    SCOPED_TRACE(c.name);
    const Evening e = RunEvening(c);
    EXPECT_NEAR(e.PeakLevel, c.peak, c.peakTolerance);
    EXPECT_EQ(e.PeakStep, c.peakStep);
    if (c.firstStep) {
      EXPECT_EQ(e.FirstStep, *c.firstStep);
    }
    if (c.lastStep) {
      EXPECT_EQ(e.LastStep, *c.lastStep);
    }
    EXPECT_EQ(e.SlowdownStep, c.slowdownStep);
    EXPECT_EQ(e.GraphScale, c.scale);
    EXPECT_EQ(e.StoppedAtDeadlyLevel, c.peak >= 4.0);
    // Facts every run keeps: the ends of the curve are 0 and the peak is on the curve.
    EXPECT_EQ(e.LevelCurve[0], 0.0);
    EXPECT_EQ(e.LevelCurve[480], 0.0);
    EXPECT_EQ(e.LevelCurve[e.PeakStep], c.peak == 0.0 ? 0.0 : e.PeakLevel);
  }
}

TEST(SimulateEveningTest, EmptyAndEliminatedEveningsLeaveTheWholeCurveAtZero) {
  for (const EveningCase& c : EveningCases()) {
    if (c.peak != 0.0) continue;
    SCOPED_TRACE(c.name);
    const Evening e = RunEvening(c);
    for (int k = 0; k <= 480; ++k) ASSERT_EQ(e.LevelCurve[k], 0.0) << "step " << k;
  }
}

// The schedule's own entry point reads its hour columns as the hourly portions, without
// the mark's row, and its mark as the slowdown.
TEST(SimulateEveningTest, ScheduleGivesTheSameEveningAsItsHours) {
  Schedule schedule;
  schedule.DrinkGrid[1][2] = 3;
  schedule.DrinkGrid[2][2] = 1;
  schedule.DrinkGrid[3][5] = 2;
  schedule.DrinkGrid[kSlowdownRow][4] = 1.0;
  schedule.SlowdownSet = 1;
  schedule.SlowdownColumn = 4;
  schedule.SlowdownHalfHour = true;
  const Person woman{2, 165, 60};
  const Evening from_schedule = SimulateEvening(woman, schedule);
  const Evening from_hours = RunEvening(2, 165, 60, {{2, 4}, {5, 2}}, 4, true);
  EXPECT_EQ(from_schedule.LevelCurve, from_hours.LevelCurve);
  EXPECT_EQ(from_schedule.StepIntake, from_hours.StepIntake);
  EXPECT_EQ(from_schedule.PeakStep, from_hours.PeakStep);
  EXPECT_EQ(from_schedule.SlowdownStep, 70);
  EXPECT_GT(from_schedule.PeakLevel, 0.0);
}

// A meal at 16.00 slows the absorption as a meal at any other moment does: the level
// falls behind the evening without a meal from the first step that has any, and the
// peak comes later and lower.
TEST(SimulateEveningTest, MarkOnTheFullHourOfColumnOneSlowsFromTheFirstStep) {
  const Evening plain = RunEvening(1, 180, 75, {{1, 4}}, 0, false);
  const Evening marked = RunEvening(1, 180, 75, {{1, 4}}, 1, false);
  EXPECT_EQ(marked.SlowdownStep, 0);
  EXPECT_NE(marked.LevelCurve, plain.LevelCurve);
  for (int k = 1; k <= plain.PeakStep; ++k)
    ASSERT_LE(marked.LevelCurve[k], plain.LevelCurve[k]) << "step " << k;
  EXPECT_LT(marked.LevelCurve[plain.PeakStep], plain.LevelCurve[plain.PeakStep]);
  EXPECT_LT(marked.PeakLevel, plain.PeakLevel);
  EXPECT_GT(marked.PeakStep, plain.PeakStep);
}

TEST(SimulateEveningTest, DeadlyLevelEndsTheCurve) {
  const Evening e = RunEvening(1, 180, 75, EveryColumn(5), 0, false);
  ASSERT_EQ(e.PeakStep, 95);
  EXPECT_TRUE(e.StoppedAtDeadlyLevel);
  EXPECT_GE(e.LevelCurve[95], 4.0);
  EXPECT_LT(e.LevelCurve[94], 4.0);
  for (int k = 96; k <= 481; ++k) ASSERT_EQ(e.LevelCurve[k], 0.0) << "step " << k;
  for (int k = 240; k <= 479; ++k) ASSERT_EQ(e.StepIntake[k], 0.0) << "step " << k;
  EXPECT_DOUBLE_EQ(e.StepIntake[0], 5.0 / 20 * 12);
  EXPECT_DOUBLE_EQ(e.StepIntake[199], 5.0 / 20 * 12);
}

// A run keeps nothing of an earlier one: the same inputs give the same evening whatever
// ran before, a long low curve included.
TEST(SimulateEveningTest, RunsAreIndependent) {
  const Evening alone = RunEvening(1, 180, 75, EveryColumn(5));
  (void)RunEvening(1, 180, 75, EveryColumn(1));
  const Evening after = RunEvening(1, 180, 75, EveryColumn(5));
  EXPECT_EQ(after.LevelCurve, alone.LevelCurve);
  EXPECT_EQ(after.LastStep, alone.LastStep);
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
      const Evening e = RunEvening(1, 180, weight, {{1, portions}}, 0, false);
      if (e.PeakLevel < 2.0 && e.PeakLevel > below) {
        below = e.PeakLevel;
        scale_below = e.GraphScale;
      }
      if (e.PeakLevel >= 2.0 && e.PeakLevel < at_or_above) {
        at_or_above = e.PeakLevel;
        scale_above = e.GraphScale;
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
  const Evening plain = RunEvening(1, 180, 75, {{2, 4}}, 0, false);
  const Evening slowed = RunEvening(1, 180, 75, {{2, 4}}, 2, true);  // column 2's half hour: 30
  EXPECT_EQ(slowed.SlowdownStep, 30);
  for (int k = 0; k < 30; ++k) ASSERT_EQ(slowed.LevelCurve[k], plain.LevelCurve[k]) << "step " << k;
  EXPECT_LT(slowed.LevelCurve[30], plain.LevelCurve[30]);
  EXPECT_GT(slowed.PeakStep, plain.PeakStep);
}

TEST(ScheduleTotalsTest, RowsAndHoursAreSummedWithoutTheMark) {
  Schedule schedule;
  for (int i = 1; i <= 3; ++i) schedule.DrinkGrid[i][4] = 5;
  schedule.DrinkGrid[1][1] = 2;
  schedule.DrinkGrid[4][7] = 1.0;  // the slowdown mark
  const ScheduleTotals t = ScheduleTotalsOf(schedule);
  EXPECT_EQ(t.KindTotals[1], 7);
  EXPECT_EQ(t.KindTotals[2], 5);
  EXPECT_EQ(t.KindTotals[3], 5);
  EXPECT_EQ(t.KindTotals[4], 1);
  EXPECT_EQ(t.HourlyPortions[4], 15);
  EXPECT_EQ(t.HourlyPortions[1], 2);
  EXPECT_EQ(t.HourlyPortions[7], 0);
  for (int j = 11; j <= 24; ++j) EXPECT_EQ(t.HourlyPortions[j], 0.0) << j;

  const ScheduleTotals empty = ScheduleTotalsOf(Schedule{});
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(empty.KindTotals[i], 0.0);
  for (int j = 1; j <= 24; ++j) EXPECT_EQ(empty.HourlyPortions[j], 0.0);
}

TEST(ScheduleTotalsTest, OnlyASlowdownMarkGivesAFlatCurve) {
  Schedule schedule;
  schedule.DrinkGrid[4][3] = 1.0;
  schedule.SlowdownSet = 1;
  schedule.SlowdownColumn = 3;
  schedule.SlowdownHalfHour = false;
  const Evening e = SimulateEvening(Person{1, 180, 75}, schedule);
  EXPECT_EQ(e.PeakLevel, 0.0);
  EXPECT_EQ(e.PeakStep, 480);
  EXPECT_EQ(e.SlowdownStep, 40);
}

}  // namespace
}  // namespace bacsim::model
