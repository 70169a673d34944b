// Showing a screen by its record and waiting for its buttons.
#include "screens/screens.h"

#include <algorithm>
#include <string>

#include "ui/input_loop.h"
#include "ui/screen_stack.h"

namespace bacsim {

void ShowScreen(const ScreenRecord& screen, bool redrawBelow, std::string_view picture) {
  PushScreen(std::string(picture.empty() ? screen.picture : picture), 0, 0, redrawBelow);
}

int ChooseOn(const ScreenRecord& screen, const KeypadKeys* keys) {
  return ChooseButton(screen.Table(), std::string(screen.tableName), keys);
}

void WaitForButtons(const ScreenRecord& screen, std::initializer_list<int> leave,
                    const std::function<void(int)>& act) {
  WaitForButtons(screen, leave, nullptr, act);
}

void WaitForButtons(const ScreenRecord& screen, std::initializer_list<int> leave,
                    const KeypadKeys* keys, const std::function<void(int)>& act) {
  // A number the screen does not know, 0 for a cancel among them, only waits again: kept
  // as every screen of the old program had it.
  for (;;) {
    int choice = ChooseOn(screen, keys);
    if (std::find(leave.begin(), leave.end(), choice) != leave.end()) return;
    if (act) act(choice);
  }
}

// Nothing can be drawn between push and wait, so HubScreen, which fills in fields there, makes
// these calls itself.
void RunScreen(const ScreenRecord& screen, bool redrawBelow, std::initializer_list<int> leave,
               const std::function<void(int)>& act) {
  ShowScreen(screen, redrawBelow);
  WaitForButtons(screen, leave, act);
  PopScreen();
}

}  // namespace bacsim
