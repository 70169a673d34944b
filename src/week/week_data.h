// The week as the screens hold it: the diary the user is filling in and its totals. The
// sums themselves are the model's (model/week.h).
#pragma once

#include <string>

#include "model/week.h"
#include "ui/bound_state.h"

namespace bacsim {

using model::kDrinkKinds;
using model::kWeekDays;

// Its initial values are the start values.
struct WeekData {
  model::WeekDiary WeekDiary{};  // [1..8][1..7]
  double WeekTotal = 0.0;        // portions of the week, whole number 0..999
  double MaxDayTotal = 0.0;      // portions of the heaviest day, whole number 0..999
  std::string WeekTotalText = "0";
  // Set before the hub opens on a week already in the diary (a kept file): the hub keeps
  // it and goes on to the diary, and the diary to its result.
  bool OpenKeptWeek = false;
};
// The week of the run in progress (the run owns it; a WeekBinding makes it current).
WeekData& Week();
using WeekBinding = Bound<WeekData>;

// Zeroes the diary and the totals.
void ClearWeek();
// The week's and the heaviest day's portions from the diary, and the week's text.
void ComputeWeekTotals();

}  // namespace bacsim
