// The weekly diary and the week's totals.
#include "week/week_data.h"

#include "screens/texts.h"

namespace bacsim {

// Keeps the current week's diary and totals in step; a changed diary needs ComputeWeekTotals
// before its totals are read.
WeekData& Week() {
  return WeekBinding::Current();
}

void ClearWeek() {
  // Copied field by field, so OpenKeptWeek keeps its value.
  const WeekData start;
  Week().WeekDiary = start.WeekDiary;
  Week().WeekTotal = start.WeekTotal;
  Week().MaxDayTotal = start.MaxDayTotal;
  Week().WeekTotalText = start.WeekTotalText;
}

void ComputeWeekTotals() {
  const model::WeekTotals totals = model::WeekTotalsOf(Week().WeekDiary);
  Week().WeekTotal = totals.WeekTotal;
  Week().MaxDayTotal = totals.MaxDayTotal;
  Week().WeekTotalText = WholeNumberText(Week().WeekTotal);
}

}  // namespace bacsim
