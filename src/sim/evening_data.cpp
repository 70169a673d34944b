// The evening's records the screens share.
#include "sim/evening_data.h"

namespace bacsim {

// Each accessor returns a reference into whichever EveningRecords is current, so what one screen
// writes the next one reads.
model::Schedule& Schedule() {
  return EveningBinding::Current().Schedule;
}
model::ScheduleTotals& ScheduleTotals() {
  return EveningBinding::Current().ScheduleTotals;
}
model::Evening& Evening() {
  return EveningBinding::Current().Evening;
}
int& ShownKind() {
  return EveningBinding::Current().ShownKind;
}
bool& OpenKeptEvening() {
  return EveningBinding::Current().OpenKeptEvening;
}

// KindTotals keep their old sums until ComputeScheduleTotals replaces the record.
void ClearSchedule() {
  for (auto& row : Schedule().DrinkGrid) row.fill(0.0);
  ScheduleTotals().HourlyPortions.fill(0.0);
}

void ComputeScheduleTotals() {
  ScheduleTotals() = model::ScheduleTotalsOf(Schedule());
}

}  // namespace bacsim
