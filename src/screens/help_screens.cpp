// The help and about screens.
#include "screens/help_screens.h"

#include "screens/screens.h"

namespace bacsim {

// Each function hands RunScreen a screen record and a list of button numbers; about also passes a
// handler that opens help.
void HelpScreen(bool redrawBelow) {
  RunScreen(kHelpScreen, redrawBelow, {help_screen::kLeave, help_screen::kBack});
}

void AboutScreen(bool redrawBelow) {
  RunScreen(kAboutScreen, redrawBelow, {about_screen::kLeave}, [](int choice) {
    if (choice == about_screen::kHelp) HelpScreen(true);
  });
}

}  // namespace bacsim
