// The evening's result screen and its graph, and the projection that places the model's
// levels on the screen.
#pragma once

#include <array>
#include <cstdint>

#include "model/evening.h"

namespace bacsim {

// The screen points of an evening's curve and of its peak.
struct CurvePoints {
  std::array<int16_t, model::kStepTableSize> CurveX{};  // steps 0..480; 481 stays 0
  std::array<int16_t, model::kStepTableSize> CurveY{};
  uint16_t PeakX = 0, PeakY = 0;  // PeakX before the label's limit
};

// Step k at x 32 + 1.2 k, a level at 276 − level × 48 × GraphScale, each to the nearest
// pixel with halves away from zero.
CurvePoints ProjectCurve(const model::Evening& evening);
// The screen column of a step, as the projection places it.
int16_t StepX(int step);

// Run by the schedule screen after the model ran on the schedule.
void ResultScreen(bool redrawBelow);
void ShowResultFields();
void DrawGraph();

}  // namespace bacsim
