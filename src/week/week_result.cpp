// The week's result: the marker on the scale, the risk picture and the limits. Nothing
// outlives one opening; the rating is made afresh from the data of the moment.
#include "week/week_result.h"

#include "person/person.h"
#include "platform/graphics.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"
#include "week/risk.h"
#include "week/week_data.h"

namespace bacsim {
namespace {

// Rates the week once on opening and draws the marker, the picture and the limit fields from that
// one rating, so they agree with each other. The screen goes up first because the rest is drawn
// over it. The week's totals must be up to date beforehand, since they are read here and not
// recomputed.
void DrawWeekMarker(const RiskMarker& marker) {
  gfx::SetColor(kLightMagenta);
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kThickWidth);
  gfx::Line(marker.MarkerX, 121, marker.MarkerX, 160);
  // Puts the normal width back, so that lines drawn later do not come out thick.
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kNormalWidth);
}

void ShowRiskPicture(const model::WeekRisk& risk) {
  // Risk level 3 with day level 2 gives RISKI31.PCX.
  PutPicture(RiskPictureName(risk.RiskLevel, risk.DayLevel), 8, 229);
}

void ShowWeekResultFields(const model::WeekRisk& risk) {
  using namespace week_result;
  const ScreenRecord& s = kWeekResultScreen;
  DrawFieldText(s[kSexField], Person().SexText, kWhite, kRed, kAlignLeft);
  DrawFieldText(s[kWeightField], Person().WeightText, kWhite, kRed, kAlignRight);
  DrawFieldText(s[kHeightField], Person().HeightText, kWhite, kRed, kAlignRight);
  std::string t = WholeNumberText(risk.WeekLimit1);
  DrawFieldText(s[kWeekLimit1], t, kWhite, kRed, kAlignCentre);
  t = WholeNumberText(risk.WeekLimit2);
  DrawFieldText(s[kWeekLimit2], t, kWhite, kRed, kAlignCentre);
  // Here t still holds the second limit, so this must come before t takes the third.
  if (ShowsSecondLimitAgain(risk))
    DrawFieldText(s[kWeekLimit2Again], t, kLightCyan, kLightBlue, kAlignCentre);
  t = WholeNumberText(risk.WeekLimit3);
  DrawFieldText(s[kWeekLimit3], t, kWhite, kRed, kAlignCentre);
  if (ShowsDayLimit(risk))
    DrawFieldText(s[kDayLimit], WholeNumberText(risk.DayLimit), kWhite, kBlue, kAlignCentre);
}

}  // namespace

void WeekResultScreen(bool redrawBelow) {
  ShowScreen(kWeekResultScreen, redrawBelow);
  const model::WeekRisk risk = model::EvaluateWeek(Person(), {Week().WeekTotal, Week().MaxDayTotal});
  // A total halfway through band 2 stands at 0.5 × 15 + 46.41 = 53.91 percent, which is x 345.
  DrawWeekMarker(MarkerOf(risk, Week().WeekTotal));
  ShowRiskPicture(risk);
  ShowWeekResultFields(risk);
  // Help opens on top and the wait goes on; kLeave is the button that ends it.
  WaitForButtons(kWeekResultScreen, {week_result::kLeave}, [](int choice) {
    if (choice == week_result::kHelp) HelpScreen(false);
  });
  PopScreen();
}

}  // namespace bacsim
