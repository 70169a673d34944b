// The week's check: a diary of drinks in, the week's and the heaviest day's portions, the
// person's limits, the risk level and the day's verdict out. Counts are drinks of a kind
// on a day; a factor per kind turns them into portions. Arrays keep the diary's
// numbering: "[1..n]" is sized n + 1 with element 0 unused, so WeekDiary[kind][day] reads
// as the screen says it.
#pragma once

#include <array>
#include <cstdint>

#include "model/person.h"

namespace bacsim::model {

inline constexpr int kDrinkKinds = 8;
inline constexpr int kWeekDays = 7;
inline constexpr double kTotalCap = 999.0;

using WeekDiary = std::array<std::array<double, kWeekDays + 1>, kDrinkKinds + 1>;  // [1..8][1..7]

// Portions per drink of kinds 1..8.
inline constexpr std::array<double, kDrinkKinds + 1> DrinkFactors{0,   1,    1.5, 1.25, 1,
                                                                  6.5, 10.5, 1,   14};

struct WeekTotals {
  double WeekTotal = 0.0;    // portions of the week, whole number 0..999
  double MaxDayTotal = 0.0;  // portions of the heaviest day, whole number 0..999
};

// The week's and the heaviest day's portions, capped at 999 and cut to whole numbers.
WeekTotals WeekTotalsOf(const WeekDiary& diary);

struct WeekRisk {
  double PersonScale = 0.0;
  double WeekLimit1 = 0.0, WeekLimit2 = 0.0, WeekLimit3 = 0.0;  // whole numbers, increasing
  double DayLimit = 0.0;                                        // whole number
  int16_t RiskLevel = 1;                                        // 1..4
  int16_t DayLevel = 1;                                         // 2: heaviest day over the limit
};

// Limits scaled from a reference person of the same sex; SexCode 1 is a man, any other
// value a woman. bodyFactor is BodyFactor of the same person.
void ComputeWeekLimits(WeekRisk& risk, int16_t SexCode, double Weight, double bodyFactor);

// The bands; a total equal to a limit belongs to the lower band.
void ClassifyWeek(WeekRisk& risk, double WeekTotal, double MaxDayTotal);

// Both for the person and the week's totals.
WeekRisk EvaluateWeek(const Person& person, const WeekTotals& totals);

}  // namespace bacsim::model
