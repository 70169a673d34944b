// The three ways to change the person data: the sex switched in place, and the height
// and weight typed on a keypad dialog. Both activities use them; the variant picks the
// weekly (1) or the simulation (any other) picture and table.
#pragma once

#include <string>

#include "ui/button_table.h"

namespace bacsim {

void ToggleSex(const ButtonEntry& field);
void HeightDialog(bool redrawBelow, int variant);
void WeightDialog(bool redrawBelow, int variant);
// Black text on a white field.
void ShowPersonField(const ButtonEntry& entry, const std::string& text, int alignment);
void EnterDigit(const ButtonEntry& field, double& entered, int digit);
void DeleteDigit(const ButtonEntry& field, double& entered);

}  // namespace bacsim
