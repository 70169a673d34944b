// The three ways to change the person data: the sex switched in place, and the height
// and weight typed on a keypad dialog. Both activities use them; the variant picks the
// weekly (1) or the simulation (any other) picture and table.
#pragma once

#include <functional>
#include <string>

#include "screens/screens.h"
#include "ui/button_table.h"
#include "ui/input_loop.h"

namespace bacsim {

inline constexpr int kWeeklyVariant = 1;
inline constexpr int kSimulationVariant = 2;

// The buttons by which a hub changes the person data: sex, height and weight each have a
// button and a field, and choosing either acts.
struct PersonButtons {
  int sex, sexField;
  int height, heightField;
  int weight, weightField;
};

// The person fields of a hub: sex, weight and height, left-aligned.
void ShowPersonFields(const ScreenRecord& hub, const PersonButtons& buttons);
// Acts on a hub's choice when it is one of its person buttons: the sex switched in its
// field, or the height or weight dialog of the variant, after which refresh draws the
// hub's fields again. False for any other choice.
bool ActOnPersonChoice(int choice, const ScreenRecord& hub, const PersonButtons& buttons,
                       int variant, const std::function<void()>& refresh);

// The keys of a hub: Tab and the Ctrl+arrows stop once on each person row, on its
// picture, and pass over its field, which does what the picture does.
KeypadKeys PersonRowKeys(const PersonButtons& buttons);

void ToggleSex(const ButtonEntry& field);
void HeightDialog(bool redrawBelow, int variant);
void WeightDialog(bool redrawBelow, int variant);
// Black text on a white field.
void ShowPersonField(const ButtonEntry& entry, const std::string& text, int alignment);
void EnterDigit(const ButtonEntry& field, double& entered, int digit);
void DeleteDigit(const ButtonEntry& field, double& entered);

}  // namespace bacsim
