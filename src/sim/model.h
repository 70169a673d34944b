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

inline constexpr int kStepTableSize = 482;  // steps 0..481; 0..480 are filled
inline constexpr int kLastCurveStep = 480;
inline constexpr int kNoSlowdownStep = 580;  // a step the loop never reaches

// Inputs, written by the schedule screen.
extern std::array<double, 25> HourlyPortions;  // [1..24]; portions per hour column
extern int16_t SlowdownSet;                    // non-zero while the slowdown mark is set
extern int16_t SlowdownColumn;                 // 0, or the marked hour column 1..10
extern bool SlowdownHalfHour;                  // the mark lies at the column's half hour

// Outputs, overwritten by each SimulateEvening.
extern std::array<double, kStepTableSize> StepIntake;  // grams entering the stomach
extern std::array<double, kStepTableSize> LevelCurve;  // per mille at the end of each step
extern std::array<int16_t, kStepTableSize> CurveX;     // screen point of each step
extern std::array<int16_t, kStepTableSize> CurveY;
extern double GraphScale;  // 2.0 magnifies a curve whose peak stays below 2.0, else 1.0
extern double PeakLevel;
extern uint16_t PeakX, PeakY, PeakStep, FirstStep, LastStep;
extern int16_t SlowdownStep;

// The drink schedule: rows 1..3 are drink kinds (0..5 portions per hour column), row 4
// holds the slowdown mark as 1.0. Only columns 1..10 are ever written.
extern std::array<std::array<double, 25>, 5> DrinkGrid;  // [1..4][1..24]
extern std::array<double, 5> KindTotals;                 // [1..4]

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
