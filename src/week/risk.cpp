// The computations of the weekly result screen.
#include "week/risk.h"

#include <cmath>

#include "sim/model.h"

namespace bacsim {
namespace {

// Rates a week's portions against limits fitted to the person and turns the rating into a marker
// position and a picture name. EvaluateWeek fills one WeekRisk in a fixed order: the limits first,
// then the levels that compare totals with them, then the marker, which needs both. A person whose
// weight times body factor equals the reference gets scale 1 and so the base limits, rounded.
struct BaseValues {
  double reference;  // weight × body factor of the reference person
  double limit1, limit2, limit3, day;
};

constexpr BaseValues kMan{56.25, 15.0, 25.0, 35.0, 7.0};
// The weekly limits are two thirds of the man's; at scale 1 they round to 10, 17 and 23.
constexpr BaseValues kWoman{39.6, 10.0, 50.0 / 3.0, 70.0 / 3.0, 5.0};

// The bands' left edges on the scale of the picture, in percent of the screen width.
constexpr double kBand1Start = 23.91;
constexpr double kBand2Start = 46.41;
constexpr double kBand3Start = 61.41;
constexpr double kBand4Start = 76.41;
constexpr double kMarkerMaxPercent = 95.0;

double RoundedLimit(double base, double scale) {
  return std::round(base * scale);
}

}  // namespace

void ComputeWeekLimits(WeekRisk& risk, int16_t sexCode, double weight, double bodyFactor) {
  const BaseValues& base = sexCode == 1 ? kMan : kWoman;
  risk.PersonScale = (weight * bodyFactor) / base.reference;
  risk.WeekLimit1 = RoundedLimit(base.limit1, risk.PersonScale);
  risk.WeekLimit2 = RoundedLimit(base.limit2, risk.PersonScale);
  risk.WeekLimit3 = RoundedLimit(base.limit3, risk.PersonScale);
  risk.DayLimit = RoundedLimit(base.day, risk.PersonScale);
}

void ClassifyWeek(WeekRisk& risk, double weekTotal, double maxDayTotal) {
  // Starts at the top band and tests the limits downwards, so the last match wins: with 15, 25 and
  // 35 a total of 20 goes 4, 3, 2 and stays there.
  risk.RiskLevel = 4;
  if (weekTotal <= risk.WeekLimit3) risk.RiskLevel = 3;
  if (weekTotal <= risk.WeekLimit2) risk.RiskLevel = 2;
  if (weekTotal <= risk.WeekLimit1) risk.RiskLevel = 1;
  risk.DayLevel = 2;
  // With a day limit of 7, a total of 7 gives level 1 and 8 gives level 2.
  if (risk.DayLimit + 1 > maxDayTotal) risk.DayLevel = 1;
}

void ComputeMarker(WeekRisk& risk, double weekTotal) {
  const double t = weekTotal;
  const double l1 = risk.WeekLimit1, l2 = risk.WeekLimit2, l3 = risk.WeekLimit3;
  switch (risk.RiskLevel) {
    case 1:
      risk.MarkerPercent = t / l1 * 22.5 + kBand1Start;
      break;
    case 2:
      // The factor 15 is the band's width, 61.41 − 46.41. With limits 15 and 25 a total of 20 is
      // halfway: 7.5 + 46.41 = 53.91 percent, pixel 345.
      risk.MarkerPercent = (t - l1) / (l2 - l1) * 15 + kBand2Start;
      break;
    case 3:
      risk.MarkerPercent = (t - l2) / (l3 - l2) * 15 + kBand3Start;
      break;
    default:
      // The top band has no upper limit; it takes the width of band 3.
      risk.MarkerPercent = (t - l3) / (l3 - l2) * 15 + kBand4Start;
      break;
  }
  // Keeps the open top band on the picture: the marker stops at 95 percent, x = 608.
  if (risk.MarkerPercent > kMarkerMaxPercent) risk.MarkerPercent = kMarkerMaxPercent;
  risk.MarkerX = NearestInt16(risk.MarkerPercent / 100 * 640);
}

WeekRisk EvaluateWeek(int16_t sexCode, double height, double weight, double weekTotal,
                      double maxDayTotal) {
  WeekRisk risk;
  ComputeWeekLimits(risk, sexCode, weight, BodyFactor(double(sexCode), height, weight));
  ClassifyWeek(risk, weekTotal, maxDayTotal);
  ComputeMarker(risk, weekTotal);
  return risk;
}

std::string RiskPictureName(int riskLevel, int dayLevel) {
  int code = riskLevel * 10 + dayLevel - 1;
  std::string digits = std::to_string(code);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return "RISKI" + digits + ".PCX";
}

}  // namespace bacsim
