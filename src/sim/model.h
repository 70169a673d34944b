// The blood alcohol model of the evening simulation and the drink schedule's tables it
// is fed from. An evening is 480 steps of three minutes; one hour column is 20 steps; one
// portion is 12 grams of alcohol; levels are in per mille.
//
// The tables keep the numbering the screens and the model speak in: an array "[1..n]" is
// sized n + 1 and its element 0 is never used, so HourlyPortions[1] is hour column 1 and
// DrinkGrid[4][3] is row 4, column 3. The step tables really start at step 0.
#pragma once

#include <array>
#include <cstdint>

namespace bacsim {

inline constexpr int kStepsPerHour = 20;
inline constexpr int kStepTableSize = 482;  // steps 0..481; 0..480 are filled
inline constexpr int kLastCurveStep = 480;
inline constexpr int kNoSlowdownStep = 580;  // a step the loop never reaches
inline constexpr double kGramsPerPortion = 12.0;
// The level at which the evening stops: the peak, the skull and no later step.
inline constexpr double kDeadlyLevel = 4.0;

// The module's state; its initial values are the start values.
struct EveningModel {
  // Inputs, written by the schedule screen.
  std::array<double, 25> hourlyPortions{};  // [1..24]; portions per hour column
  int16_t slowdownSet = 0;                  // non-zero while the slowdown mark is set
  int16_t slowdownColumn = 0;               // 0, or the marked hour column 1..10
  bool slowdownHalfHour = false;            // the mark lies at the column's half hour

  // Outputs, overwritten by each SimulateEvening.
  std::array<double, kStepTableSize> stepIntake{};  // grams entering the stomach
  std::array<double, kStepTableSize> levelCurve{};  // per mille at the end of each step
  std::array<int16_t, kStepTableSize> curveX{};     // screen point of each step
  std::array<int16_t, kStepTableSize> curveY{};
  double graphScale = 2.0;  // 2.0 magnifies a curve whose peak stays below 2.0, else 1.0
  double peakLevel = 0.0;
  uint16_t peakX = 0, peakY = 0, peakStep = 0, firstStep = 0, lastStep = 0;
  int16_t slowdownStep = 0;

  // The drink schedule: rows 1..3 are drink kinds (0..5 portions per hour column), row 4
  // holds the slowdown mark as 1.0. Only columns 1..10 are ever written.
  std::array<std::array<double, 25>, 5> drinkGrid{};  // [1..4][1..24]
  std::array<double, 5> kindTotals{};                 // [1..4]
};
extern EveningModel Evening;

// The names the screens use.
inline auto& HourlyPortions = Evening.hourlyPortions;
inline int16_t& SlowdownSet = Evening.slowdownSet;
inline int16_t& SlowdownColumn = Evening.slowdownColumn;
inline bool& SlowdownHalfHour = Evening.slowdownHalfHour;
inline auto& StepIntake = Evening.stepIntake;
inline auto& LevelCurve = Evening.levelCurve;
inline auto& CurveX = Evening.curveX;
inline auto& CurveY = Evening.curveY;
inline double& GraphScale = Evening.graphScale;
inline double& PeakLevel = Evening.peakLevel;
inline uint16_t& PeakX = Evening.peakX;
inline uint16_t& PeakY = Evening.peakY;
inline uint16_t& PeakStep = Evening.peakStep;
inline uint16_t& FirstStep = Evening.firstStep;
inline uint16_t& LastStep = Evening.lastStep;
inline int16_t& SlowdownStep = Evening.slowdownStep;
inline auto& DrinkGrid = Evening.drinkGrid;
inline auto& KindTotals = Evening.kindTotals;

// The share of the body weight in which alcohol distributes. sex 1.0 is a man, anything
// else a woman.
double BodyFactor(double sex, double height, double weight);

void SimulateEvening();
void ClearCurves();
void ResetHourlyPortions();

// Empties the schedule and the hourly portions.
void ClearSchedule();
// The row totals and the hourly portions from DrinkGrid; row 4 never counts as alcohol.
void ComputeScheduleTotals();

// The graph's scale for a peak: magnified (2.0) only while the peak stays below 2.0.
double GraphScaleFor(double peakLevel);

// Nearest integer with halves away from zero, as every screen position of the model uses.
int16_t NearestInt16(double value);

}  // namespace bacsim
