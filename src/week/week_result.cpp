// The week's result: the marker on the scale, the risk picture and the limits. Nothing
// outlives one opening; the rating is made afresh from the data of the moment.
#include "person/person.h"
#include "platform/graphics.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/texts.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/screen_stack.h"
#include "week/risk.h"
#include "week/week_data.h"
#include "week/week_hub.h"

namespace bacsim {
namespace {

void DrawWeekMarker(const WeekRisk& risk) {
  gfx::SetColor(13);
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kThickWidth);
  gfx::Line(risk.MarkerX, 121, risk.MarkerX, 160);
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kNormalWidth);
}

void ShowRiskPicture(const WeekRisk& risk) {
  PutPicture(RiskPictureName(risk.RiskLevel, risk.DayLevel), 8, 229);
}

void ShowWeekResultFields(const WeekRisk& risk) {
  DrawFieldText(Aik3Napit[8], SexText, 15, 4, 1);
  DrawFieldText(Aik3Napit[10], WeightText, 15, 4, 3);
  DrawFieldText(Aik3Napit[9], HeightText, 15, 4, 3);
  std::string t = WholeNumberText(risk.WeekLimit1);
  DrawFieldText(Aik3Napit[3], t, 15, 4, 2);
  t = WholeNumberText(risk.WeekLimit2);
  DrawFieldText(Aik3Napit[4], t, 15, 4, 2);
  if (ShowsSecondLimitAgain(risk)) DrawFieldText(Aik3Napit[6], t, 11, 9, 2);
  t = WholeNumberText(risk.WeekLimit3);
  DrawFieldText(Aik3Napit[5], t, 15, 4, 2);
  if (ShowsDayLimit(risk)) DrawFieldText(Aik3Napit[7], WholeNumberText(risk.DayLimit), 15, 1, 2);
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
