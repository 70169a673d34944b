// The weekly activity's screens: the hub with the person data and the week's total, the
// diary of eight kinds over seven days, and the result with the risk level.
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
void WeekResultScreen(bool redrawBelow);

}  // namespace bacsim
