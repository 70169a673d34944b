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
#include "sim/curve_figures.h"

namespace bacsim::report {

// A result screen as the window shows it, without the pointer.
struct Screen {
  std::vector<uint8_t> indices;  // 640 × 480 colour indices
  platform::Palette palette{};
};

using Crossing = LineCrossing;

// The key times of the curve (sim/curve_figures.h), and what went into it.
struct EveningFigures : CurveFigures {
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

EveningFigures EvaluateEvening(const Input& input);
WeekFigures EvaluateWeek(const Input& input);

// Runs the program's start-up headless with the library beside programFile and draws the
// input's result screen. False with the start-up's own message when it cannot start.
bool DrawResultScreen(const Input& input, const std::string& programFile, Screen* screen,
                      std::string* error);

}  // namespace bacsim::report
