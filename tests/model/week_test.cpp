// The week's totals and its rating against the personal limits, as values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "model/person.h"
#include "model/week.h"

namespace bacsim::model {
namespace {

// A row fills an already zeroed diary, indexed by kind 1 to 8 and then day 1 to 7, so it names
// just the cells that matter. Both expected totals are whole numbers because fractions are cut
// off, not rounded.
struct TotalsCase {
  const char* name;
  std::function<void(WeekDiary&)> fill;
  double weekTotal, maxDayTotal;
};

TEST(WeekTotalsTest, WorkedWeeks) {
  const TotalsCase cases[] = {
      {"empty week", [](WeekDiary&) {}, 0, 0},
      {"3 of kind 3 is 3.75 portions, cut", [](WeekDiary& d) { d[3][5] = 3; }, 3, 3},
      {"kind 8 with 5 and 2",
       [](WeekDiary& d) {
         // Kind 8 counts 14 portions a drink: 5 * 14 = 70 on day 1 and 2 * 14 = 28 on day 2, 98
         // for the week.
         d[8][1] = 5;
         d[8][2] = 2;
       },
       98, 70},
      {"heaviest day is the largest day, not the last",
       [](WeekDiary& d) {
         // Day 2 gives 9 * 1 = 9 and day 7 gives 2 * 1.5 = 3, so the later day must not replace
         // the larger one.
         d[1][2] = 9;
         d[2][7] = 2;
       },
       12, 9},
      {"fifteen everywhere is capped",
       [](WeekDiary& d) {
         // The eight factors add up to 36.75, so a day is 15 * 36.75 = 551.25, cut to 551. Seven
         // such days make 3858.75, which the week total caps at 999.
         for (int k = 1; k <= 8; ++k)
           for (int day = 1; day <= 7; ++day) d[k][day] = 15;
       },
       999, 551},
  };
  for (const TotalsCase& c : cases) {
    SCOPED_TRACE(c.name);
    WeekDiary diary{};
    c.fill(diary);
    const WeekTotals t = WeekTotalsOf(diary);
    EXPECT_EQ(t.WeekTotal, c.weekTotal);
    EXPECT_EQ(t.MaxDayTotal, c.maxDayTotal);
  }
}

TEST(WeekTotalsTest, DrinkFactors) {
  const double expected[] = {1, 1.5, 1.25, 1, 6.5, 10.5, 1, 14};
  // DrinkFactors is indexed from kind 1, the expected list from 0.
  for (int k = 1; k <= 8; ++k) EXPECT_EQ(DrinkFactors[k], expected[k - 1]) << "kind " << k;
  // One drink of each kind alone gives its factor, cut to whole portions.
  for (int k = 1; k <= 8; ++k) {
    WeekDiary diary{};
    diary[k][4] = 1;
    EXPECT_EQ(WeekTotalsOf(diary).WeekTotal, std::trunc(expected[k - 1])) << "kind " << k;
  }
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
    // The scale is compared to five decimals, while the limits are rounded to whole numbers and
    // can be compared exactly.
    EXPECT_NEAR(r.PersonScale, c.scale, 5e-6);
    EXPECT_EQ(r.WeekLimit1, c.limit1);
    EXPECT_EQ(r.WeekLimit2, c.limit2);
    EXPECT_EQ(r.WeekLimit3, c.limit3);
    EXPECT_EQ(r.DayLimit, c.day);
    // The whole rating reads the same limits off the person.
    const WeekRisk whole = EvaluateWeek(Person{c.sex, c.height, c.weight}, WeekTotals{});
    EXPECT_EQ(whole.PersonScale, r.PersonScale);
    EXPECT_EQ(whole.DayLimit, r.DayLimit);
  }
}

TEST(WeekLimitsTest, HalvesRoundAwayFromZero) {
  // A scale of exactly 1.5 puts three of the man's limits on a half; a half-to-even
  // rounding would give 22, 52 and 10.
  WeekRisk r;
  ComputeWeekLimits(r, 1, 84.375, 1.0);
  // Stop here if the scale is not exactly 1.5, since the products below would then miss the halves
  // and prove nothing about rounding.
  ASSERT_EQ(r.PersonScale, 1.5);
  EXPECT_EQ(r.WeekLimit1, 23);  // 22.5
  EXPECT_EQ(r.WeekLimit2, 38);  // 37.5
  EXPECT_EQ(r.WeekLimit3, 53);  // 52.5
  EXPECT_EQ(r.DayLimit, 11);    // 10.5
}

// The two totals go in directly, without a diary, so each can be tested alone, even in pairs no
// diary gives, such as a heaviest day of 999 in a week of 0.
WeekRisk Rate(int16_t sex, double height, double weight, double total, double maxDay) {
  return EvaluateWeek(Person{sex, height, weight}, WeekTotals{total, maxDay});
}

TEST(ClassifyWeekTest, ManAtTheBandEdges) {
  // The limits here are 15, 25 and 35, and each belongs to the band below it: 15 is still level 1,
  // 16 is level 2.
  const std::pair<double, int> cases[] = {{0, 1},  {15, 1}, {16, 2}, {20, 2}, {25, 2},
                                          {26, 3}, {35, 3}, {36, 4}, {999, 4}};
  for (auto [total, level] : cases) {
    SCOPED_TRACE("week total " + std::to_string(int(total)));
    EXPECT_EQ(Rate(1, 180, 75, total, 0).RiskLevel, level);
  }
}

TEST(ClassifyWeekTest, DayLevel) {
  const std::pair<double, int> cases[] = {{0, 1}, {7, 1}, {8, 2}, {999, 2}};
  for (auto [maxDay, dayLevel] : cases) {
    SCOPED_TRACE("heaviest day " + std::to_string(int(maxDay)));
    const WeekRisk r = Rate(1, 180, 75, 0, maxDay);
    // Pins the limit that the edge values 7 and 8 rely on.
    EXPECT_EQ(r.DayLimit, 7);
    EXPECT_EQ(r.DayLevel, dayLevel);
  }
}

TEST(ClassifyWeekTest, WomanUsesHerOwnLimits) {
  // Woman 165/60: limits 10, 17, 24 and day limit 5.
  const std::pair<double, int> cases[] = {{10, 1}, {11, 2}, {17, 2}, {18, 3}, {24, 3}, {25, 4}};
  for (auto [total, level] : cases) {
    SCOPED_TRACE("week total " + std::to_string(int(total)));
    EXPECT_EQ(Rate(2, 165, 60, total, 0).RiskLevel, level);
  }
  // A heaviest day equal to the limit of 5 stays at level 1; one portion more raises it.
  EXPECT_EQ(Rate(2, 165, 60, 0, 5).DayLevel, 1);
  EXPECT_EQ(Rate(2, 165, 60, 0, 6).DayLevel, 2);
  // Any sex code but 1 is rated as a woman.
  EXPECT_EQ(Rate(0, 165, 60, 11, 0).RiskLevel, 2);
}

}  // namespace
}  // namespace bacsim::model
