// The evening's key times read off its curve: the peak and when, when the level falls for
// good below the drink-driving limits (1.2 and 0.5 per mille) and reaches 0, and how long
// it stays at or above 0.5. One reading for the handout, the result screen's F2 box and
// the web page's text, so that the three never disagree; and those figures in the
// edition's words.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "model/evening.h"

namespace bacsim {

using model::kDeadlyLevel;
using model::kLastCurveStep;
using model::kStepsPerHour;

// Where the evening crosses a level.
struct LineCrossing {
  bool reached = false;      // the level got to the line at all
  std::optional<int> below;  // the first step from which it stays below; none: not in 24 h
};

struct CurveFigures {
  double peak = 0.0;
  int peakStep = kLastCurveStep;  // the first step of the peak; the last step when flat 0
  bool stopped = false;           // the deadly level was reached: no later step was computed
  LineCrossing below12, below05;
  LineCrossing zero;  // crossing 0: "reached" is any level above 0, "below" back at 0
  int stepsAtOrAbove05 = 0;
  // The first step at or above 3 per mille, from which poisoning can be fatal.
  std::optional<int> reachesPoisoning;
};

inline constexpr double kPoisoningLevel = 3.0;

// The figures of a curve of steps 0 … 480 as the model fills it. The model computes steps
// up to 479 only (step 480 stays 0), so a level still at a line at step 479 has not fallen
// below it within the day. Past the deadly stop the zeros are no fall either.
CurveFigures FiguresOfCurve(std::span<const double, kLastCurveStep + 1> levels);

// The time of day at the end of a step in the edition's words ("17.45"); nextDay is set
// from midnight on.
std::string StepTime(int step, bool* nextDay = nullptr);
// "klo 17.45", with "seuraavana päivänä" after midnight.
std::string StepTimeText(int step);
// "1 h 39 min", "45 min", "0 min".
std::string DurationText(int steps);

// The five key times as label and value, in the edition's words: the peak, below 1.2,
// below 0.5, back at 0 and the time at or above 0.5.
using FigureLine = std::pair<std::string, std::string>;
std::array<FigureLine, 5> KeyTimeLines(const CurveFigures& f);

}  // namespace bacsim
