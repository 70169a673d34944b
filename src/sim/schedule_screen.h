// The evening simulation's hub with the person data, and the drink schedule screen.
#pragma once

#include <string>

#include "ui/button_table.h"

namespace bacsim {

extern int ShownKind;

// Set before the hub opens on an evening already in the schedule's data (a kept file): the
// hub goes on to the schedule with those counts, and the schedule to its result.
extern bool OpenKeptEvening;

void HubScreen(bool redrawBelow);
void ShowPersonFields();
void ScheduleScreen(bool redrawBelow);
void UpdateTotals();
void ShowKindPictures(int kind);
void ShowCellValue(double value, const ButtonEntry& source, const ButtonEntry& cell);
void ShowValueText(const ButtonEntry& entry, const std::string& text);

}  // namespace bacsim
