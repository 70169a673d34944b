// The week's totals and its rating: personal weekly and daily limits scaled from a
// reference person of the same sex, the band the week's total falls in, and whether the
// heaviest day was over the day limit.
#include "model/week.h"

#include <cmath>

namespace bacsim::model {
namespace {

struct BaseValues {
  double reference;  // weight × body factor of the reference person
  double limit1, limit2, limit3, day;
};

constexpr BaseValues kMan{56.25, 15.0, 25.0, 35.0, 7.0};
constexpr BaseValues kWoman{39.6, 10.0, 50.0 / 3.0, 70.0 / 3.0, 5.0};

double RoundedLimit(double base, double scale) {
  return std::round(base * scale);
}

}  // namespace

WeekTotals WeekTotalsOf(const WeekDiary& diary) {
  WeekTotals t;
  for (int k = 1; k <= kDrinkKinds; ++k) {
    double count = 0.0;
    for (int d = 1; d <= kWeekDays; ++d) count += diary[k][d];
    t.WeekTotal += count * DrinkFactors[k];
  }
  for (int d = 1; d <= kWeekDays; ++d) {
    double day = 0.0;
    for (int k = 1; k <= kDrinkKinds; ++k) day += diary[k][d] * DrinkFactors[k];
    if (day > t.MaxDayTotal) t.MaxDayTotal = day;
  }
  if (t.WeekTotal > kTotalCap) t.WeekTotal = kTotalCap;
  if (t.MaxDayTotal > kTotalCap) t.MaxDayTotal = kTotalCap;
  // Every factor is a multiple of a quarter, so the sums are exact and the cut is clean.
  // Fractions dropped after the cap (docs/behaviour.md, "Kept as the old program had it").
  t.WeekTotal = std::trunc(t.WeekTotal);
  t.MaxDayTotal = std::trunc(t.MaxDayTotal);
  return t;
}

void ComputeWeekLimits(WeekRisk& risk, int16_t SexCode, double Weight, double bodyFactor) {
  const BaseValues& base = SexCode == 1 ? kMan : kWoman;
  risk.PersonScale = (Weight * bodyFactor) / base.reference;
  risk.WeekLimit1 = RoundedLimit(base.limit1, risk.PersonScale);
  risk.WeekLimit2 = RoundedLimit(base.limit2, risk.PersonScale);
  risk.WeekLimit3 = RoundedLimit(base.limit3, risk.PersonScale);
  risk.DayLimit = RoundedLimit(base.day, risk.PersonScale);
}

void ClassifyWeek(WeekRisk& risk, double WeekTotal, double MaxDayTotal) {
  risk.RiskLevel = 4;
  if (WeekTotal <= risk.WeekLimit3) risk.RiskLevel = 3;
  if (WeekTotal <= risk.WeekLimit2) risk.RiskLevel = 2;
  if (WeekTotal <= risk.WeekLimit1) risk.RiskLevel = 1;
  risk.DayLevel = 2;
  if (risk.DayLimit + 1 > MaxDayTotal) risk.DayLevel = 1;
}

WeekRisk EvaluateWeek(const Person& person, const WeekTotals& totals) {
  WeekRisk risk;
  ComputeWeekLimits(risk, person.SexCode, person.Weight, BodyFactor(person));
  ClassifyWeek(risk, totals.WeekTotal, totals.MaxDayTotal);
  return risk;
}

}  // namespace bacsim::model
