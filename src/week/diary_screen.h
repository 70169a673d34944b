// The weekly activity's hub with the person data and the week's total, and the diary of
// eight kinds over seven days.
#pragma once

#include "ui/button_table.h"

namespace bacsim {

// Set before the hub opens on a week already in the diary's data (a kept file): the hub
// keeps it and goes on to the diary, and the diary to its result.
extern bool OpenKeptWeek;

void WeekHubScreen(bool redrawBelow);
void ShowWeekPersonFields();
void DiaryScreen(bool redrawBelow);
void ShowDiaryCell(double count, const ButtonEntry& cell);
void ShowDiaryCells();

}  // namespace bacsim
