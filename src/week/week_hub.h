// The weekly activity's screens: the hub with the person data and the week's total, the
// diary of eight kinds over seven days, and the result with the risk level.
#pragma once

#include "ui/button_table.h"

namespace bacsim {

void WeekHubScreen(bool redrawBelow);
void ShowWeekPersonFields();
void DiaryScreen(bool redrawBelow);
void ShowDiaryCell(double count, const ButtonEntry& cell);
void ShowDiaryCells();
void WeekResultScreen(bool redrawBelow);

}  // namespace bacsim
