// The evening as the screens hold it: the schedule the user is filling in, its sums, and
// the last result the model gave for it. The model itself (model/evening.h) works on
// values; these records are what the schedule and result screens share.
#pragma once

#include "model/evening.h"
#include "ui/bound_state.h"

namespace bacsim {

// The schedule's picture comes with the pictures of the first kind in place.
inline constexpr int kKindOfThePicture = 1;

// What the evening's screens share while a run lasts; the run owns it.
struct EveningRecords {
  model::Schedule Schedule;
  model::ScheduleTotals ScheduleTotals;
  // The schedule screen's last run of the model, which the result screen draws.
  model::Evening Evening;
  // The drink kind whose pictures the schedule shows.
  int ShownKind = kKindOfThePicture;
  // Set before the hub opens on an evening already in the schedule (a kept file): the hub
  // goes on to the schedule with those counts, and the schedule to its result.
  bool OpenKeptEvening = false;
};
using EveningBinding = Bound<EveningRecords>;

// The parts of the run's record (an EveningBinding makes it current).
model::Schedule& Schedule();
model::ScheduleTotals& ScheduleTotals();
model::Evening& Evening();
int& ShownKind();
bool& OpenKeptEvening();

// Empties the schedule's grid and the hours' portions; the slowdown mark and the row
// totals are the screen's to set.
void ClearSchedule();
// ScheduleTotals brought up to date with Schedule.
void ComputeScheduleTotals();

}  // namespace bacsim
