// The weekly result screen's reading of a rating: where the marker stands on the scale of
// the result picture, which picture shows the risk, and which limit fields it fills. The
// rating itself is the model's (model/week.h).
#pragma once

#include <cstdint>
#include <string>

#include "model/week.h"

namespace bacsim {

struct RiskMarker {
  double MarkerPercent = 0.0;  // of the screen width
  int16_t MarkerX = 0;
};

// The marker for the week's total in its band.
RiskMarker MarkerOf(const model::WeekRisk& risk, double WeekTotal);

// "RISKI" + level and day level − 1 as two digits + ".PCX", RISKI10.PCX … RISKI41.PCX.
std::string RiskPictureName(int riskLevel, int dayLevel);

// Field 6 repeats the second limit only in the two upper bands.
inline bool ShowsSecondLimitAgain(const model::WeekRisk& risk) {
  return risk.RiskLevel == 3 || risk.RiskLevel == 4;
}
// Field 7 shows the day limit only when the heaviest day went over it.
inline bool ShowsDayLimit(const model::WeekRisk& risk) {
  return risk.DayLevel == 2;
}

}  // namespace bacsim
