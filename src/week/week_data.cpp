// The weekly diary, the drink factors and the week's totals.
#include "week/week_data.h"

#include <cmath>

#include "screens/texts.h"

namespace bacsim {

std::array<std::array<double, kWeekDays + 1>, kDrinkKinds + 1> WeekDiary{};
std::array<double, kDrinkKinds + 1> DrinkFactors{0, 1, 1.5, 1.25, 1, 6.5, 10.5, 1, 14};
double WeekTotal = 0.0;
double MaxDayTotal = 0.0;
std::string WeekTotalText = "0";

void SetDrinkFactors() {
  DrinkFactors = {0, 1, 1.5, 1.25, 1, 6.5, 10.5, 1, 14};
}

void InitWeekData() {
  SetDrinkFactors();
  WeekTotal = 0.0;
  WeekTotalText = "0";
  MaxDayTotal = 0.0;
}

void ClearWeek() {
  WeekTotal = 0.0;
  MaxDayTotal = 0.0;
  // Assigned as a string, not a literal: GCC 12 warns falsely (-Wrestrict) on the literal.
  WeekTotalText = std::string("0");
  for (auto& kind : WeekDiary) kind.fill(0.0);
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
  WeekTotal = std::trunc(WeekTotal);
  MaxDayTotal = std::trunc(MaxDayTotal);
  WeekTotalText = WholeNumberText(WeekTotal);
}

}  // namespace bacsim
