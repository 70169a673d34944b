// The weekly activity's hub with the person data and the week's total, and the diary of
// eight kinds over seven days.
#pragma once

#include "ui/button_table.h"

namespace bacsim {

void WeekHubScreen(bool redrawBelow);
void ShowWeekPersonFields();
void DiaryScreen(bool redrawBelow);
void ShowDiaryCell(double count, const ButtonEntry& cell);
void ShowDiaryCells();

}  // namespace bacsim
