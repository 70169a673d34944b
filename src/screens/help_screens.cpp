// The help and about screens.
#include "screens/help_screens.h"

#include "screens/screens.h"

namespace bacsim {

// Both of its buttons leave it: one where the main menu and the about screen have their
// leave button, one higher up and further left. Kept as the old program had it.
void HelpScreen(bool redrawBelow) {
  RunScreen(kHelpScreen, redrawBelow, {help_screen::kLeave, help_screen::kBack});
}

void AboutScreen(bool redrawBelow) {
  RunScreen(kAboutScreen, redrawBelow, {about_screen::kLeave}, [](int choice) {
    if (choice == about_screen::kHelp) HelpScreen(true);
  });
}

}  // namespace bacsim
