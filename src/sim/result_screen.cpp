// The evening's result: the person data, the schedule as entered, the totals and the
// filled curve of the level over 24 hours with its peak and, from 4.0 per mille on,
// the warning picture.
#include "sim/result_screen.h"

#include "person/person.h"
#include "platform/graphics.h"
#include "platform/scan_codes.h"
#include "platform/screen_description.h"
#include "screens/graph_geometry.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "sim/curve_figures.h"
#include "sim/evening_data.h"
#include "sim/key_times.h"
#include "sim/schedule_screen.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"

#include <algorithm>
#include <cmath>

namespace bacsim {
namespace {

using model::kDeadlyLevel;
using model::kLastCurveStep;

int16_t NearestInt16(double value) {
  return static_cast<int16_t>(std::lround(value));
}
int16_t LevelY(double level, double scale) {
  return NearestInt16(graph::kBottom - level * (graph::kPixelsPerMille * scale));
}

// The gap column's height: halves go upwards, towards the larger y.
int RoundHalfUp(double v) {
  return int(std::floor(v + 0.5));
}

// The clock time at the end of a step, 16.00 being step 0, as a Finnish clock writes it.
std::string StepClock(int step) {
  int minutes = 16 * 60 + step * 3, hour = minutes / 60 % 24, minute = minutes % 60;
  return {char('0' + hour / 10), char('0' + hour % 10), '.', char('0' + minute / 10),
          char('0' + minute % 10)};
}

// The curve on the screen, read as the handout reads it.
CurveFigures TheCurvesFigures() {
  return FiguresOfCurve(std::span<const double, model::kLastCurveStep + 1>(
      Evening().LevelCurve.data(), model::kLastCurveStep + 1));
}

// What the graph shows in figures, for a reader who cannot see it, the same the handout
// and F2 give: the peak and when, when the level falls below 1.2 and 0.5 per mille (the
// drink-driving limits) for good and when it is gone, and how long it stays at or above
// 0.5. An empty time: it does not happen within the day the graph covers, or the deadly
// stop left it uncomputed.
void DescribeCurve() {
  const CurveFigures f = TheCurvesFigures();
  platform::DescribeFigure("peak", FixedOneDecimal(Evening().PeakLevel));
  platform::DescribeFigure("peakTime",
                           Evening().PeakLevel > 0.01 ? StepClock(Evening().PeakStep) : "");
  platform::DescribeFigure("deadly", f.stopped ? "1" : "");
  auto clock = [](const LineCrossing& c) { return c.below ? StepClock(*c.below) : ""; };
  platform::DescribeFigure("below12Time", clock(f.below12));
  platform::DescribeFigure("below05Time", clock(f.below05));
  platform::DescribeFigure("zeroTime", clock(f.zero));
  platform::DescribeFigure("above05Minutes", f.stepsAtOrAbove05 > 0 && !f.stopped
                                                 ? std::to_string(f.stepsAtOrAbove05 * 3)
                                                 : "");
}

// Where the peak's label and the warning picture are placed from. A peak right of x 370
// has both held at 370 so that they stay on the screen. In practice only an evening whose
// level never rises gets there (its peak step is 480, at x 608; its label stands at
// (360, 260)): the last intake ends at step 199, so a real peak lies near x 320 at the
// latest.
int PeakAnchorX(const CurvePoints& points) {
  return std::min<int>(points.PeakX, graph::kPeakLabelMaxX);
}

// F2: the same figures in a box over the graph, until the next key or click; the box keeps
// clear of the curve and of the peak's label where the graph writes it.
void ShowTheKeyTimes() {
  const CurvePoints points = ProjectCurve(Evening());
  ShowKeyTimes(TheCurvesFigures(), points.CurveY, Evening().FirstStep, Evening().LastStep,
               PeakAnchorX(points) + graph::kPeakLabelDx, points.PeakY + graph::kPeakLabelDy);
}

}  // namespace

void ShowResultFields() {
  using namespace result_screen;
  DrawFieldText(kResultScreen[kSexField], Person().SexText, kWhite, kRed, kAlignLeft);
  DrawFieldText(kResultScreen[kWeightField], Person().WeightText, kWhite, kRed, kAlignRight);
  DrawFieldText(kResultScreen[kHeightField], Person().HeightText, kWhite, kRed, kAlignRight);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= schedule::kColumns; ++j)
      if (Schedule().DrinkGrid[i][j] > 0)
        ShowValueText(kResultScreen[kFirstCell - 1 + schedule::kColumns * (i - 1) + j],
                      WholeNumberText(Schedule().DrinkGrid[i][j]));
  for (int i = 1; i <= 4; ++i)
    ShowValueText(kResultScreen[kFirstTotal - 1 + i],
                  WholeNumberText(ScheduleTotals().KindTotals[i]));
}

void DrawGraph() {
  const CurvePoints points = ProjectCurve(Evening());
  const auto& CurveX = points.CurveX;
  const auto& CurveY = points.CurveY;
  const int FirstStep = Evening().FirstStep, LastStep = Evening().LastStep;
  const double PeakLevel = Evening().PeakLevel;
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kNormalWidth);
  gfx::SetColor(kBlue);
  gfx::Line(graph::kLeft, graph::kBaseline, CurveX[FirstStep], graph::kBaseline);
  int p = CurveX[FirstStep];
  int q = 0;
  if (PeakLevel > graph::kLowestDrawnPeak) {
    for (int k = FirstStep; k <= LastStep; ++k) {
      // Every fifth step the 1.2-pixel spacing leaves a column empty: fill it halfway.
      if (CurveX[k] > p) gfx::Line(p, graph::kBottom, p, RoundHalfUp((q + CurveY[k]) / 2.0));
      gfx::Line(CurveX[k], graph::kBottom, CurveX[k], CurveY[k]);
      p = CurveX[k] + 1;
      q = CurveY[k];
    }
  }
  // Past the deadly stop the base ends where the curve does.
  if (PeakLevel < kDeadlyLevel)
    gfx::Line(graph::kLeft, graph::kBaseline, graph::kRight, graph::kBaseline);

  gfx::SetColor(kLightGrey);
  gfx::Line(graph::kLeft, graph::kBottom, graph::kRight, graph::kBottom);
  gfx::Line(graph::kRight, graph::kBottom, graph::kRight, graph::kTop);
  gfx::Line(graph::kRight, graph::kTop, graph::kLeft, graph::kTop);
  gfx::Line(graph::kLeft, graph::kTop, graph::kLeft, graph::kBottom);
  for (int h = graph::kFirstHour; h <= graph::kLastHour; ++h)
    if (h % graph::kHourLineEvery == 0) {
      const int x = graph::kLeft + graph::kPixelsPerHour * (h - graph::kFirstHour);
      gfx::Line(x, graph::kTop, x, graph::kBottom);
    }
  if (Evening().GraphScale == 2.0) {
    for (int n = 1; n <= graph::kMagnifiedLineCount; ++n) {
      const int y = graph::kTop + graph::kMagnifiedLineGap * (n - 1);
      gfx::Line(graph::kLeft, y, graph::kRight, y);
    }
  } else {
    for (int n : graph::kPlainLines) {
      const int y = graph::kTop + graph::kPlainLineGap * (n - 1);
      gfx::Line(graph::kLeft, y, graph::kRight, y);
    }
  }

  gfx::SetColor(kLightCyan);
  const int peak_x = PeakAnchorX(points);
  const int peak_y = points.PeakY;
  // One decimal, with the edition's decimal sign (docs/behaviour.md).
  gfx::OutTextXY(peak_x + graph::kPeakLabelDx, peak_y + graph::kPeakLabelDy,
                 FixedOneDecimal(PeakLevel));
  if (PeakLevel >= kDeadlyLevel)
    PutPicture("Kallo.pcx", peak_x + graph::kWarningDx, peak_y + graph::kWarningDy);
  DescribeCurve();
}

int16_t StepX(int step) {
  return NearestInt16(graph::kLeft + graph::kPixelsPerStep * step);
}

CurvePoints ProjectCurve(const model::Evening& evening) {
  CurvePoints points;
  for (int s = 0; s <= kLastCurveStep; ++s) {
    points.CurveX[s] = StepX(s);
    points.CurveY[s] = LevelY(evening.LevelCurve[s], evening.GraphScale);
  }
  points.PeakX = uint16_t(StepX(evening.PeakStep));
  points.PeakY = uint16_t(LevelY(evening.LevelCurve[evening.PeakStep], evening.GraphScale));
  return points;
}

void ResultScreen(bool redrawBelow) {
  ShowScreen(kResultScreen, redrawBelow,
             Evening().GraphScale == 2.0 ? kResultScreen.picture : kResultScreen.alternatePicture);
  ShowResultFields();
  DrawGraph();
  WaitForButtons(kResultScreen, {result_screen::kLeave}, [](int b) {
    if (b == result_screen::kHelp) HelpScreen(false);
    if (b == 0 && InputLoop().KeyChar == 0 && InputLoop().KeyScan == platform::kScanF2) ShowTheKeyTimes();
  });
  PopScreen();
}

}  // namespace bacsim
