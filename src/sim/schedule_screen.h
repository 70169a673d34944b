// The evening simulation's hub with the person data, and the drink schedule screen.
#pragma once

#include <string>

#include "ui/button_table.h"

namespace bacsim {

void HubScreen(bool redrawBelow);
void ShowPersonFields();
void ScheduleScreen(bool redrawBelow);
void UpdateTotals();
void ShowKindPictures(int kind);
void ShowCellValue(double value, const ButtonEntry& source, const ButtonEntry& cell);
void ShowValueText(const ButtonEntry& entry, const std::string& text);

}  // namespace bacsim
