// The evening simulation's screens: the hub with the person data, the drink schedule
// and the result with its graph.
#pragma once

#include <string>

#include "ui/button_table.h"

namespace bacsim {

extern int ShownKind;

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
