// The evening graph's geometry on the 640 × 480 screen, in one place for the result
// screen that draws it, the picture tool that draws the picture around it and the handout
// that redraws its time axis. Time runs left to right from 16.00 (step 0) to 16.00 the
// next day (step 480); the level runs upwards from the baseline.
#pragma once

namespace bacsim::graph {

// The frame.
inline constexpr int kLeft = 32, kTop = 84, kRight = 608, kBottom = 276;
// The curve's base runs one pixel above the frame's bottom line.
inline constexpr int kBaseline = kBottom - 1;

// The time axis: 1.2 pixels per three-minute step, 24 per hour column.
inline constexpr double kPixelsPerStep = 1.2;
inline constexpr int kPixelsPerHour = 24;
inline constexpr int kFirstHour = 16, kLastHour = 40;  // the clock hours at the axis' ends
inline constexpr int kHourLineEvery = 3;               // hours between two hour lines

// The level axis: 48 pixels per per mille at scale 1.0 (top = 4.0 per mille), twice that
// when the curve is magnified (scale 2.0, top = 2.0 per mille).
inline constexpr int kPixelsPerMille = 48;
// The level lines: five at even steps on the magnified scale; on the plain one the lines
// of the ninths {1, 3, 6, 8, 9} of the axis, 24 pixels apart.
inline constexpr int kMagnifiedLineCount = 5, kMagnifiedLineGap = 48;
inline constexpr int kPlainLines[] = {1, 3, 6, 8, 9};
inline constexpr int kPlainLineGap = 24;

// A peak this low or lower draws no curve.
inline constexpr double kLowestDrawnPeak = 0.01;

// The peak's label: its top-left corner at (PeakX - 10, PeakY - 16), PeakX held at most
// at 370 so that the label, and the warning picture beside it, stay on the screen.
inline constexpr int kPeakLabelMaxX = 370;
inline constexpr int kPeakLabelDx = -10, kPeakLabelDy = -16;
// The warning picture beside a deadly peak.
inline constexpr int kWarningDx = 32, kWarningDy = -35;

}  // namespace bacsim::graph
