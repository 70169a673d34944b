// The blood alcohol model of an evening: a person and a drink schedule in, the level of
// every three-minute step out. An evening is 480 steps; one hour column is 20 steps; one
// portion is 12 grams of alcohol; levels are in per mille. Levels only: where they land
// on a screen is the result screen's business.
//
// The tables keep the numbering the screens speak in: an array "[1..n]" is sized n + 1
// and its element 0 is never used, so HourlyPortions[1] is hour column 1 and
// DrinkGrid[4][3] is row 4, column 3. The step tables really start at step 0.
#pragma once

#include <array>
#include <cstdint>

#include "model/person.h"

namespace bacsim::model {

inline constexpr int kStepsPerHour = 20;
inline constexpr int kStepTableSize = 482;  // steps 0..481; 0..480 are filled
inline constexpr int kLastCurveStep = 480;
inline constexpr int kNoSlowdownStep = 580;  // a step the loop never reaches
inline constexpr double kGramsPerPortion = 12.0;
// The level at which the evening stops: the peak, the skull and no later step.
inline constexpr double kDeadlyLevel = 4.0;
inline constexpr int kScheduleRows = 4;      // three drink kinds and the slowdown row
inline constexpr int kScheduleColumns = 10;  // the hour columns a schedule can fill
inline constexpr int kSlowdownRow = 4;

using HourTable = std::array<double, 25>;  // [1..24]

// What the user entered on the drink schedule.
struct Schedule {
  // Rows 1..3 are drink kinds (0..5 portions per hour column), row 4 holds the slowdown
  // mark as 1.0. Only columns 1..10 are ever written.
  std::array<HourTable, kScheduleRows + 1> DrinkGrid{};  // [1..4][1..24]

  int16_t SlowdownSet = 0;        // non-zero while the slowdown mark is set
  int16_t SlowdownColumn = 0;     // 0, or the marked hour column 1..10
  bool SlowdownHalfHour = false;  // the mark lies at the column's half hour
};

// The schedule's sums: each row's portions and each hour's alcohol.
struct ScheduleTotals {
  std::array<double, kScheduleRows + 1> KindTotals{};  // [1..4]; row 4 counts the mark
  HourTable HourlyPortions{};  // [1..24]; rows 1..3 only, the mark is no alcohol
};

ScheduleTotals ScheduleTotalsOf(const Schedule& schedule);

// One evening's outcome.
struct Evening {
  std::array<double, kStepTableSize> StepIntake{};  // grams entering the stomach
  std::array<double, kStepTableSize> LevelCurve{};  // per mille at the end of each step
  double PeakLevel = 0.0;
  uint16_t PeakStep = 0;   // ties keep the earlier step; 480 when the level stays 0
  uint16_t FirstStep = 0;  // the step just before the level first reaches 0.001
  uint16_t LastStep = 0;   // the step just after the last at 0.001 or more
  int16_t SlowdownStep = 0;
  double GraphScale = 2.0;  // 2.0 magnifies a curve whose peak stays below 2.0, else 1.0
  // The run stopped at the peak because it reached the deadly level: no later step was
  // computed, and the zeros after it are no fall.
  bool StoppedAtDeadlyLevel = false;
};

// The evening of the schedule's hour columns for the person.
Evening SimulateEvening(const Person& person, const Schedule& schedule);
// The same from the hourly portions themselves, which need not be whole numbers.
Evening SimulateEvening(const Person& person, const HourTable& HourlyPortions, int16_t SlowdownSet,
                        int16_t SlowdownColumn, bool SlowdownHalfHour);

// The graph's scale for a peak: magnified (2.0) only while the peak stays below 2.0.
double GraphScaleFor(double PeakLevel);

}  // namespace bacsim::model
