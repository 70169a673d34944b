// The week's result: the marker on the scale, the risk picture and the limits. Nothing
// outlives one opening; the rating is made afresh from the data of the moment.
#include "person/person.h"
#include "platform/graphics.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/texts.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"
#include "week/risk.h"
#include "week/week_data.h"
#include "week/week_hub.h"

namespace bacsim {
namespace {

void DrawWeekMarker(const WeekRisk& risk) {
  gfx::SetColor(kLightMagenta);
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kThickWidth);
  gfx::Line(risk.MarkerX, 121, risk.MarkerX, 160);
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kNormalWidth);
}

void ShowRiskPicture(const WeekRisk& risk) {
  PutPicture(RiskPictureName(risk.RiskLevel, risk.DayLevel), 8, 229);
}

void ShowWeekResultFields(const WeekRisk& risk) {
  DrawFieldText(Aik3Napit[8], SexText, kWhite, kRed, kAlignLeft);
  DrawFieldText(Aik3Napit[10], WeightText, kWhite, kRed, kAlignRight);
  DrawFieldText(Aik3Napit[9], HeightText, kWhite, kRed, kAlignRight);
  std::string t = WholeNumberText(risk.WeekLimit1);
  DrawFieldText(Aik3Napit[3], t, kWhite, kRed, kAlignCentre);
  t = WholeNumberText(risk.WeekLimit2);
  DrawFieldText(Aik3Napit[4], t, kWhite, kRed, kAlignCentre);
  if (ShowsSecondLimitAgain(risk))
    DrawFieldText(Aik3Napit[6], t, kLightCyan, kLightBlue, kAlignCentre);
  t = WholeNumberText(risk.WeekLimit3);
  DrawFieldText(Aik3Napit[5], t, kWhite, kRed, kAlignCentre);
  if (ShowsDayLimit(risk))
    DrawFieldText(Aik3Napit[7], WholeNumberText(risk.DayLimit), kWhite, kBlue, kAlignCentre);
}

}  // namespace

void WeekResultScreen(bool redrawBelow) {
  PushScreen("aik31s.pcx", 0, 0, redrawBelow);
  WeekRisk risk = EvaluateWeek(SexCode, Height, Weight, WeekTotal, MaxDayTotal);
  DrawWeekMarker(risk);
  ShowRiskPicture(risk);
  ShowWeekResultFields(risk);
  int choice = 0;
  while (choice != 2) {
    choice = ChooseButton(Aik3Napit, "Aik3Napit^");
    if (choice == 1) HelpScreen(false);
  }
  PopScreen();
}

}  // namespace bacsim
