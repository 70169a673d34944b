// The blood alcohol model: intake spread evenly over each hour, absorption from the
// stomach at a rate that a slowdown mark lowers for a while, elimination by body weight.
#include "model/evening.h"

namespace bacsim::model {
namespace {

constexpr double kFullRate = 0.1;
constexpr double kSlowRate = 0.025;
constexpr double kRateRecovery = 0.0025;
constexpr double kEliminationPerKgHour = 0.1;
constexpr double kBodyNoise = 0.1;  // grams in the body below which the body counts as empty
constexpr double kVisibleLevel = 0.001;

}  // namespace

ScheduleTotals ScheduleTotalsOf(const Schedule& schedule) {
  ScheduleTotals totals;
  const auto& grid = schedule.DrinkGrid;
  for (int i = 1; i <= kScheduleRows; ++i)
    for (int j = 1; j <= kScheduleColumns; ++j) totals.KindTotals[i] += grid[i][j];
  for (int j = 1; j <= kScheduleColumns; ++j)
    totals.HourlyPortions[j] = grid[1][j] + grid[2][j] + grid[3][j];
  return totals;
}

double GraphScaleFor(double PeakLevel) {
  return PeakLevel < 2.0 ? 2.0 : 1.0;
}

Evening SimulateEvening(const Person& person, const Schedule& schedule) {
  return SimulateEvening(person, ScheduleTotalsOf(schedule).HourlyPortions, schedule.SlowdownSet,
                         schedule.SlowdownColumn, schedule.SlowdownHalfHour);
}

Evening SimulateEvening(const Person& person, const HourTable& HourlyPortions, int16_t SlowdownSet,
                        int16_t SlowdownColumn, bool SlowdownHalfHour) {
  Evening e;
  const double f = BodyFactor(person);

  if (SlowdownSet > 0)
    e.SlowdownStep = int16_t(kStepsPerHour * (SlowdownColumn - 1) + (SlowdownHalfHour ? 10 : 0));
  else
    e.SlowdownStep = kNoSlowdownStep;

  for (int h = 1; h <= 24; ++h) {
    double a = HourlyPortions[h] / kStepsPerHour * kGramsPerPortion;
    for (int k = kStepsPerHour * (h - 1); k < kStepsPerHour * h; ++k) e.StepIntake[k] = a;
  }

  double rate = kFullRate;
  double stomach = e.StepIntake[0];
  double body = 0.0;
  const double mass = person.Weight * f;
  const double elimination = person.Weight * kEliminationPerKgHour / kStepsPerHour;
  double level = 0.0;
  e.PeakLevel = 0.0;
  e.PeakStep = kLastCurveStep;
  // The loop computes steps 1 to 479, so a mark on the very first moment (the full hour
  // of column 1, step 0) would never be met: it takes effect at the first step computed,
  // as every other mark does at its own.
  const int slowdown_at = e.SlowdownStep == 0 ? 1 : e.SlowdownStep;
  int k = 0;
  // The loop stops at the first step that reaches the deadly level: that step is the peak
  // and every later step stays 0.
  while (k < 479 && level < kDeadlyLevel) {
    ++k;
    stomach += e.StepIntake[k];
    if (rate < kFullRate) rate += kRateRecovery;
    if (k == slowdown_at) rate = kSlowRate;
    double absorbed = stomach * rate;
    stomach -= absorbed;
    body = (body + absorbed) - elimination;
    if (body < kBodyNoise) body = 0.0;
    if (stomach < 0) stomach = 0.0;
    e.LevelCurve[k] = body / mass;
    level = e.LevelCurve[k];
    if (e.LevelCurve[k] > e.PeakLevel) {
      e.PeakLevel = e.LevelCurve[k];
      e.PeakStep = uint16_t(k);
    }
  }

  e.GraphScale = GraphScaleFor(e.PeakLevel);

  e.FirstStep = 0;
  for (int s = 0; s < 479; ++s) {
    if (e.LevelCurve[s] >= kVisibleLevel) break;
    e.FirstStep = uint16_t(s);
  }
  e.LastStep = kLastCurveStep;
  for (int s = kLastCurveStep; s > 0; --s) {
    if (e.LevelCurve[s] >= kVisibleLevel) break;
    e.LastStep = uint16_t(s);
  }

  e.StoppedAtDeadlyLevel = e.PeakLevel >= kDeadlyLevel;
  // Past the deadly level the graph ends at the peak.
  if (e.StoppedAtDeadlyLevel && e.PeakStep < e.LastStep) e.LastStep = e.PeakStep;
  return e;
}

}  // namespace bacsim::model
