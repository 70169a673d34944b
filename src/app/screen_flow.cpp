// The start, quit and main menu screens. Each is a loop of the same shape:
// push its picture, wait for a button, act on it, pop when the user leaves. A number a
// screen does not know (0 for a cancel among them) leaves it as it is.
#include "app/screen_flow.h"

#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "sim/hub.h"
#include "ui/input_loop.h"
#include "ui/mouse.h"
#include "ui/screen_stack.h"
#include "week/week_hub.h"

namespace bacsim {

bool StartPending = true;

void InitScreenFlow() {
  StartPending = true;
}

void StartScreen() {
  CheckMouseDriver(true);
  FillButtonTables();
  PushScreen("Speli.pcx", 0, 0, true);
  // From here on the bottom slot names the quit picture: every later return to it shows
  // the quit screen in place of the start picture.
  RenameTopScreen("Lopetus.pcx");
  int choice = 0;
  while (choice != 2) {
    if (StartPending) {
      WaitForChoice(SpeliNapit);
      StartPending = false;
      choice = 1;
    } else {
      choice = ChooseButton(LopetusNapit, "LopetusNapit^");
    }
    if (choice == 1) MainMenu();
  }
  FreeButtonTables();
}

void MainMenu() {
  PushScreen("pms.pcx", 0, 0, true);
  int choice = 0;
  while (choice != 2) {
    choice = ChooseButton(PaaMenuNapit, "PaaMenuNapit^");
    switch (choice) {
      case 1:
        HelpScreen(true);
        break;
      case 3:
        HubScreen(true);
        break;
      case 4:
        WeekHubScreen(true);
        break;
      case 5:
        AboutScreen(true);
        break;
      default:
        break;
    }
  }
  PopScreen();
}

}  // namespace bacsim
