// The blood alcohol model: intake spread evenly over each hour, absorption from the
// stomach at a rate that a slowdown mark lowers for a while, elimination by body weight,
// and the screen positions of the resulting curve.
#include "sim/model.h"

#include <cmath>

#include "person/person.h"

namespace bacsim {

EveningModel Evening;

namespace {

constexpr double kFullRate = 0.1;
constexpr double kSlowRate = 0.025;
constexpr double kRateRecovery = 0.0025;
constexpr double kEliminationPerKgHour = 0.1;
constexpr double kBodyNoise = 0.1;  // grams in the body below which the body counts as empty
constexpr double kVisibleLevel = 0.001;

// The graph: step 0 at x 32, 1.2 pixels per step; level 0 at y 276, 48 pixels per mille
// times the scale.
int16_t StepX(int k) {
  return NearestInt16(32 + 1.2 * k);
}
int16_t LevelY(double level) {
  return NearestInt16(276 - level * (48 * GraphScale));
}

}  // namespace

int16_t NearestInt16(double value) {
  return static_cast<int16_t>(std::lround(value));
}

double GraphScaleFor(double peakLevel) {
  return peakLevel < 2.0 ? 2.0 : 1.0;
}

double BodyFactor(double sex, double height, double weight) {
  double t = weight / height;
  double f;
  if (sex == 1.0) {
    f = 0.86041 - 0.27888 * t;
    if (f > 0.80) f = 0.80;
    if (f < 0.63) f = 0.63;
  } else {
    f = 0.86157 - 0.61277 * t + 0.33175 * t * t;
    if (f > 0.75) f = 0.75;
    if (f < 0.58) f = 0.58;
  }
  return f;
}

void ClearCurves() {
  static const EveningModel start;
  Evening.stepIntake = start.stepIntake;
  Evening.levelCurve = start.levelCurve;
  Evening.curveX = start.curveX;
  Evening.curveY = start.curveY;
}

void ResetHourlyPortions() {
  Evening.hourlyPortions = EveningModel{}.hourlyPortions;
}

void SimulateEvening() {
  double f = BodyFactor(double(SexCode), Height, Weight);
  ClearCurves();

  if (SlowdownSet > 0)
    SlowdownStep = int16_t(kStepsPerHour * (SlowdownColumn - 1) + (SlowdownHalfHour ? 10 : 0));
  else
    SlowdownStep = kNoSlowdownStep;

  for (int h = 1; h <= 24; ++h) {
    double a = HourlyPortions[h] / kStepsPerHour * kGramsPerPortion;
    for (int k = kStepsPerHour * (h - 1); k < kStepsPerHour * h; ++k) StepIntake[k] = a;
  }

  double rate = kFullRate;
  double stomach = StepIntake[0];
  double body = 0.0;
  const double mass = Weight * f;
  const double elimination = Weight * kEliminationPerKgHour / kStepsPerHour;
  double level = 0.0;
  PeakLevel = 0.0;
  PeakStep = kLastCurveStep;
  // The loop computes steps 1 to 479, so a mark on the very first moment (the full hour
  // of column 1, step 0) would never be met: it takes effect at the first step computed,
  // as every other mark does at its own.
  const int slowdown_at = SlowdownStep == 0 ? 1 : SlowdownStep;
  int k = 0;
  // The loop stops at the first step that reaches the deadly level: that step is the peak
  // and every later step stays 0.
  while (k < 479 && level < kDeadlyLevel) {
    ++k;
    stomach += StepIntake[k];
    if (rate < kFullRate) rate += kRateRecovery;
    if (k == slowdown_at) rate = kSlowRate;
    double absorbed = stomach * rate;
    stomach -= absorbed;
    body = (body + absorbed) - elimination;
    if (body < kBodyNoise) body = 0.0;
    if (stomach < 0) stomach = 0.0;
    LevelCurve[k] = body / mass;
    level = LevelCurve[k];
    if (LevelCurve[k] > PeakLevel) {
      PeakLevel = LevelCurve[k];
      PeakStep = uint16_t(k);
    }
  }

  GraphScale = GraphScaleFor(PeakLevel);

  for (int s = 0; s <= kLastCurveStep; ++s) {
    CurveX[s] = StepX(s);
    CurveY[s] = LevelY(LevelCurve[s]);
  }

  FirstStep = 0;
  for (int s = 0; s < 479; ++s) {
    if (LevelCurve[s] >= kVisibleLevel) break;
    FirstStep = uint16_t(s);
  }
  LastStep = kLastCurveStep;
  for (int s = kLastCurveStep; s > 0; --s) {
    if (LevelCurve[s] >= kVisibleLevel) break;
    LastStep = uint16_t(s);
  }

  PeakX = uint16_t(StepX(PeakStep));
  PeakY = uint16_t(LevelY(LevelCurve[PeakStep]));

  // Past the deadly level the graph ends at the peak.
  if (PeakLevel >= kDeadlyLevel && PeakStep < LastStep) LastStep = PeakStep;
}

void ClearSchedule() {
  for (auto& row : DrinkGrid) row.fill(0.0);
  HourlyPortions.fill(0.0);
}

void ComputeScheduleTotals() {
  for (int i = 1; i <= 4; ++i) {
    KindTotals[i] = 0.0;
    for (int j = 1; j <= 10; ++j) KindTotals[i] += DrinkGrid[i][j];
  }
  for (int j = 1; j <= 10; ++j)
    HourlyPortions[j] = DrinkGrid[1][j] + DrinkGrid[2][j] + DrinkGrid[3][j];
}

}  // namespace bacsim
