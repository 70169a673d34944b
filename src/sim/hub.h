// The evening simulation's screens: the hub with the person data, the drink schedule
// and the result with its graph.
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
void ResultScreen(bool redrawBelow);
void ShowResultFields();
void DrawGraph();

}  // namespace bacsim
