// The help and about screens: push the picture, wait for a button, pop when the user
// leaves. A number the screen does not know (0 for a cancel among them) leaves it as it is.
#include "screens/help_screens.h"

#include "screens/layouts.h"
#include "ui/input_loop.h"
#include "ui/screen_stack.h"

namespace bacsim {

void HelpScreen(bool redrawBelow) {
  PushScreen("ohjes.pcx", 0, 0, redrawBelow);
  int choice = 0;
  while (choice != 1 && choice != 2) choice = ChooseButton(OhjeNapit, "OhjeNapit^");
  PopScreen();
}

void AboutScreen(bool redrawBelow) {
  PushScreen("abouts.pcx", 0, 0, redrawBelow);
  int choice = 0;
  while (choice != 2) {
    choice = ChooseButton(AboutNapit, "AboutNapit^");
    if (choice == 1) HelpScreen(true);
  }
  PopScreen();
}

}  // namespace bacsim
