// The rating of a week: personal weekly and daily limits scaled from a reference person
// of the same sex, the band the week's total falls in, whether the heaviest day was over
// the day limit, and where the marker stands on the scale of the result picture.
#pragma once

#include <cstdint>
#include <string>

namespace bacsim {

struct WeekRisk {
  double PersonScale = 0.0;
  double WeekLimit1 = 0.0, WeekLimit2 = 0.0, WeekLimit3 = 0.0;  // whole numbers, increasing
  double DayLimit = 0.0;                                        // whole number
  int16_t RiskLevel = 1;                                        // 1..4
  int16_t DayLevel = 1;                                         // 2: heaviest day over the limit
  double MarkerPercent = 0.0;                                   // of the screen width
  int16_t MarkerX = 0;
};

// Limits from the person; sexCode 1 is a man, any other value a woman. bodyFactor is the
// model's BodyFactor of the same person.
void ComputeWeekLimits(WeekRisk& risk, int16_t sexCode, double weight, double bodyFactor);

// The bands; a total equal to a limit belongs to the lower band.
void ClassifyWeek(WeekRisk& risk, double weekTotal, double maxDayTotal);

// MarkerPercent and MarkerX for the week's total in its band.
void ComputeMarker(WeekRisk& risk, double weekTotal);

// All three steps for the person data and the totals of the moment.
WeekRisk EvaluateWeek(int16_t sexCode, double height, double weight, double weekTotal,
                      double maxDayTotal);

// "RISKI" + level and day level − 1 as two digits + ".PCX", RISKI10.PCX … RISKI41.PCX.
std::string RiskPictureName(int riskLevel, int dayLevel);

// Field 6 repeats the second limit only in the two upper bands.
inline bool ShowsSecondLimitAgain(const WeekRisk& risk) {
  return risk.RiskLevel == 3 || risk.RiskLevel == 4;
}
// Field 7 shows the day limit only when the heaviest day went over it.
inline bool ShowsDayLimit(const WeekRisk& risk) {
  return risk.DayLevel == 2;
}

}  // namespace bacsim
