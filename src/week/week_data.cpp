// The weekly diary, the drink factors and the week's totals.
#include "week/week_data.h"

#include <cmath>

#include "screens/texts.h"

namespace bacsim {

WeekData Week;

namespace {

void ResetTotals(const WeekData& start) {
  Week.total = start.total;
  Week.maxDayTotal = start.maxDayTotal;
  Week.totalText = start.totalText;
}

}  // namespace

void SetDrinkFactors() {
  Week.drinkFactors = WeekData{}.drinkFactors;
}

void InitWeekData() {
  // The diary stays as it is: the weekly hub clears it each time it is entered.
  const WeekData start;
  Week.drinkFactors = start.drinkFactors;
  ResetTotals(start);
}

void ClearWeek() {
  const WeekData start;
  ResetTotals(start);
  Week.diary = start.diary;
}

void ComputeWeekTotals() {
  WeekTotal = 0.0;
  for (int k = 1; k <= kDrinkKinds; ++k) {
    double count = 0.0;
    for (int d = 1; d <= kWeekDays; ++d) count += WeekDiary[k][d];
    WeekTotal += count * DrinkFactors[k];
  }
  MaxDayTotal = 0.0;
  for (int d = 1; d <= kWeekDays; ++d) {
    double day = 0.0;
    for (int k = 1; k <= kDrinkKinds; ++k) day += WeekDiary[k][d] * DrinkFactors[k];
    if (day > MaxDayTotal) MaxDayTotal = day;
  }
  if (WeekTotal > kTotalCap) WeekTotal = kTotalCap;
  if (MaxDayTotal > kTotalCap) MaxDayTotal = kTotalCap;
  // Every factor is a multiple of a quarter, so the sums are exact and the cut is clean.
  // Fractions dropped after the cap (docs/behaviour.md, "Kept as the old program had it").
  WeekTotal = std::trunc(WeekTotal);
  MaxDayTotal = std::trunc(MaxDayTotal);
  WeekTotalText = WholeNumberText(WeekTotal);
}

}  // namespace bacsim
