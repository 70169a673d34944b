// The evening's result: the person data, the schedule as entered, the totals and the
// filled curve of the level over 24 hours with its peak and, from 4.0 per mille on,
// the warning picture.
#include "person/person.h"
#include "platform/graphics.h"
#include "platform/scan_codes.h"
#include "platform/screen_description.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "sim/curve_figures.h"
#include "sim/hub.h"
#include "sim/key_times.h"
#include "sim/model.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"

#include <cmath>

namespace bacsim {
namespace {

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
  return FiguresOfCurve(
      std::span<const double, kLastCurveStep + 1>(LevelCurve.data(), kLastCurveStep + 1));
}

// What the graph shows in figures, for a reader who cannot see it, the same the handout
// and F2 give: the peak and when, when the level falls below 1.2 and 0.5 per mille (the
// drink-driving limits) for good and when it is gone, and how long it stays at or above
// 0.5. An empty time: it does not happen within the day the graph covers, or the deadly
// stop left it uncomputed.
void DescribeCurve() {
  const CurveFigures f = TheCurvesFigures();
  platform::DescribeFigure("peak", FixedOneDecimal(PeakLevel));
  platform::DescribeFigure("peakTime", PeakLevel > 0.01 ? StepClock(PeakStep) : "");
  platform::DescribeFigure("deadly", f.stopped ? "1" : "");
  auto clock = [](const LineCrossing& c) { return c.below ? StepClock(*c.below) : ""; };
  platform::DescribeFigure("below12Time", clock(f.below12));
  platform::DescribeFigure("below05Time", clock(f.below05));
  platform::DescribeFigure("zeroTime", clock(f.zero));
  platform::DescribeFigure("above05Minutes", f.stepsAtOrAbove05 > 0 && !f.stopped
                                                 ? std::to_string(f.stepsAtOrAbove05 * 3)
                                                 : "");
}

// F2: the same figures in a box over the graph, until the next key or click.
void ShowTheKeyTimes() {
  ShowKeyTimes(TheCurvesFigures(), CurveY, FirstStep, LastStep, PeakX - 10, PeakY - 16);
}

}  // namespace

void ShowResultFields() {
  using namespace result_screen;
  DrawFieldText(kResultScreen[kSexField], SexText, kWhite, kRed, kAlignLeft);
  DrawFieldText(kResultScreen[kWeightField], WeightText, kWhite, kRed, kAlignRight);
  DrawFieldText(kResultScreen[kHeightField], HeightText, kWhite, kRed, kAlignRight);
  for (int i = 1; i <= 4; ++i)
    for (int j = 1; j <= schedule::kColumns; ++j)
      if (DrinkGrid[i][j] > 0)
        ShowValueText(kResultScreen[kFirstCell - 1 + schedule::kColumns * (i - 1) + j],
                      WholeNumberText(DrinkGrid[i][j]));
  for (int i = 1; i <= 4; ++i)
    ShowValueText(kResultScreen[kFirstTotal - 1 + i], WholeNumberText(KindTotals[i]));
}

void DrawGraph() {
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kNormalWidth);
  gfx::SetColor(kBlue);
  gfx::Line(32, 275, CurveX[FirstStep], 275);
  int p = CurveX[FirstStep];
  int q = 0;
  if (PeakLevel > 0.01) {
    for (int k = FirstStep; k <= int(LastStep); ++k) {
      // Every fifth step the 1.2-pixel spacing leaves a column empty: fill it halfway.
      if (CurveX[k] > p) gfx::Line(p, 276, p, RoundHalfUp((q + CurveY[k]) / 2.0));
      gfx::Line(CurveX[k], 276, CurveX[k], CurveY[k]);
      p = CurveX[k] + 1;
      q = CurveY[k];
    }
  }
  if (PeakLevel < kDeadlyLevel) gfx::Line(32, 275, 608, 275);

  gfx::SetColor(kLightGrey);
  gfx::Line(32, 276, 608, 276);
  gfx::Line(608, 276, 608, 84);
  gfx::Line(608, 84, 32, 84);
  gfx::Line(32, 84, 32, 276);
  for (int h = 16; h <= 40; ++h)
    if (h % 3 == 0) gfx::Line(32 + 24 * (h - 16), 84, 32 + 24 * (h - 16), 276);
  if (GraphScale == 2.0) {
    for (int n = 1; n <= 5; ++n) gfx::Line(32, 84 + 48 * (n - 1), 608, 84 + 48 * (n - 1));
  } else {
    for (int n : {1, 3, 6, 8, 9}) gfx::Line(32, 84 + 24 * (n - 1), 608, 84 + 24 * (n - 1));
  }

  gfx::SetColor(kLightCyan);
  if (PeakX > 370) PeakX = 370;
  // One decimal, with the edition's decimal sign (docs/behaviour.md).
  gfx::OutTextXY(PeakX - 10, PeakY - 16, FixedOneDecimal(PeakLevel));
  if (PeakLevel >= kDeadlyLevel) PutPicture("Kallo.pcx", PeakX + 32, PeakY - 35);
  DescribeCurve();
}

void ResultScreen(bool redrawBelow) {
  ShowScreen(kResultScreen, redrawBelow,
             GraphScale == 2.0 ? kResultScreen.picture : kResultScreen.alternatePicture);
  ShowResultFields();
  DrawGraph();
  WaitForButtons(kResultScreen, {result_screen::kLeave}, [](int b) {
    if (b == result_screen::kHelp) HelpScreen(false);
    if (b == 0 && KeyChar == 0 && KeyScan == platform::kScanF2) ShowTheKeyTimes();
  });
  PopScreen();
}

}  // namespace bacsim
