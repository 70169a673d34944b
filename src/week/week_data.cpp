// The weekly diary and the week's totals.
#include "week/week_data.h"

#include "screens/texts.h"

namespace bacsim {

WeekData Week;

namespace {

void ResetTotals(const WeekData& start) {
  Week.WeekTotal = start.WeekTotal;
  Week.MaxDayTotal = start.MaxDayTotal;
  Week.WeekTotalText = start.WeekTotalText;
}

}  // namespace

void InitWeekData() {
  // The diary stays as it is: the weekly hub clears it each time it is entered.
  ResetTotals(WeekData{});
}

void ClearWeek() {
  const WeekData start;
  ResetTotals(start);
  Week.WeekDiary = start.WeekDiary;
}

void ComputeWeekTotals() {
  const model::WeekTotals totals = model::WeekTotalsOf(Week.WeekDiary);
  Week.WeekTotal = totals.WeekTotal;
  Week.MaxDayTotal = totals.MaxDayTotal;
  Week.WeekTotalText = WholeNumberText(Week.WeekTotal);
}

}  // namespace bacsim
