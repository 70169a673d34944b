// An input put through the program itself: its person data, schedule or diary filled in,
// its model or weekly totals and rating run, its result screen drawn by the headless
// backend; and the figures a handout states, read off the program's results.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/open_file.h"
#include "app/report_text.h"
#include "model/evening.h"
#include "platform/backend.h"

namespace bacsim::report {

// A result screen as the window shows it, without the pointer.
struct Screen {
  std::vector<uint8_t> indices;  // 640 × 480 colour indices
  platform::Palette palette{};
};

// The level, as a step of the curve, at which the evening crosses a line.
struct Crossing {
  bool reached = false;      // the level got to the line at all
  std::optional<int> below;  // the first step from which it stays below; none: not in 24 h
};

struct EveningFigures {
  double peak = 0.0;
  int peakStep = 0;
  bool stopped = false;  // the model stopped at the deadly level: no later step was computed
  Crossing below12, below05;
  Crossing zero;  // "below" here is the first step from which the level stays 0
  int stepsAtOrAbove05 = 0;
  // The first step at or above 3 ‰, from which poisoning can be fatal; none below it.
  std::optional<int> reachesPoisoning;
  int portions = 0;
  double grams = 0.0;
  double bodyFactor = 0.0;
  std::vector<double> curve;  // the level of steps 0 … 480
};

struct WeekFigures {
  int weekTotal = 0;
  int heaviestDay = 0;  // 1 … 7; 0 when no day has any portions
  int heaviestDayPortions = 0;
  std::array<int, kDayCount + 1> dayPortions{};  // [1..7]
  int limit1 = 0, limit2 = 0, limit3 = 0, dayLimit = 0;
  int riskLevel = 1;
  bool dayOverLimit = false;
  double bodyFactor = 0.0;
};

inline constexpr int kStepMinutes = 60 / model::kStepsPerHour;
inline constexpr int kCurveSteps = model::kLastCurveStep;
inline constexpr double kPoisoningLevel = 3.0;  // steps 0 … 479 are computed; 480 is always 0

EveningFigures EvaluateEvening(const Input& input);
WeekFigures EvaluateWeek(const Input& input);

// Runs the program's start-up headless with the library beside programFile and draws the
// input's result screen. False with the start-up's own message when it cannot start.
bool DrawResultScreen(const Input& input, const std::string& programFile, Screen* screen,
                      std::string* error);

}  // namespace bacsim::report
