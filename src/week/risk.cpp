// The weekly result screen's marker and risk picture.
#include "week/risk.h"

#include <cmath>

namespace bacsim {
namespace {

// The bands' left edges on the scale of the picture, in percent of the screen width.
constexpr double kBand1Start = 23.91;
constexpr double kBand2Start = 46.41;
constexpr double kBand3Start = 61.41;
constexpr double kBand4Start = 76.41;
constexpr double kMarkerMaxPercent = 95.0;

}  // namespace

RiskMarker MarkerOf(const model::WeekRisk& risk, double WeekTotal) {
  RiskMarker m;
  const double t = WeekTotal;
  const double l1 = risk.WeekLimit1, l2 = risk.WeekLimit2, l3 = risk.WeekLimit3;
  switch (risk.RiskLevel) {
    case 1:
      m.MarkerPercent = t / l1 * 22.5 + kBand1Start;
      break;
    case 2:
      m.MarkerPercent = (t - l1) / (l2 - l1) * 15 + kBand2Start;
      break;
    case 3:
      m.MarkerPercent = (t - l2) / (l3 - l2) * 15 + kBand3Start;
      break;
    default:
      // The top band has no upper limit; it takes the width of band 3.
      m.MarkerPercent = (t - l3) / (l3 - l2) * 15 + kBand4Start;
      break;
  }
  if (m.MarkerPercent > kMarkerMaxPercent) m.MarkerPercent = kMarkerMaxPercent;
  // Halves away from zero.
  m.MarkerX = static_cast<int16_t>(std::lround(m.MarkerPercent / 100 * 640));
  return m;
}

std::string RiskPictureName(int riskLevel, int dayLevel) {
  int code = riskLevel * 10 + dayLevel - 1;
  std::string digits = std::to_string(code);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return "RISKI" + digits + ".PCX";
}

}  // namespace bacsim
