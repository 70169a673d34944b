// The evening as the screens hold it: the schedule the user is filling in, its sums, and
// the last result the model gave for it. The model itself (model/evening.h) works on
// values; these records are what the schedule and result screens share.
#pragma once

#include "model/evening.h"

namespace bacsim {

extern model::Schedule Schedule;
extern model::ScheduleTotals ScheduleTotals;
// The schedule screen's last run of the model, which the result screen draws.
extern model::Evening Evening;

// Empties the schedule's grid and the hours' portions; the slowdown mark and the row
// totals are the screen's to set.
void ClearSchedule();
// ScheduleTotals brought up to date with Schedule.
void ComputeScheduleTotals();

}  // namespace bacsim
