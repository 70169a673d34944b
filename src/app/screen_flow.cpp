// The start, quit and main menu screens. Each is a loop of the same shape:
// push its picture, wait for a button, act on it, pop when the user leaves. A number a
// screen does not know (0 for a cancel among them) leaves it as it is.
#include "app/screen_flow.h"

#include "app/open_file.h"
#include "app/run_state.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "sim/schedule_screen.h"
#include "ui/input_loop.h"
#include "ui/mouse.h"
#include "ui/screen_stack.h"
#include "week/diary_screen.h"

namespace bacsim {

void StartScreen(RunState& run) {
  CheckMouseDriver(true);
  FillButtonTables();
  ShowScreen(kStartScreen, true);
  // From here on the bottom slot names the quit picture: every later return to it shows
  // the quit screen in place of the start picture. Kept on purpose (docs/behaviour.md, "Kept as the
  // old program had it").
  RenameTopScreen(std::string(kQuitScreen.picture));
  int choice = 0;
  // A kept evening or week goes past the start picture straight to its result.
  LoadPendingFile();
  if (OpenKeptEvening() || Week().OpenKeptWeek) run.StartPending = false;
  while (choice != quit_screen::kQuit) {
    if (run.StartPending) {
      WaitForChoice(kStartScreen.Table());
      run.StartPending = false;
      choice = quit_screen::kBackToMenu;
    } else {
      choice = OpenKeptEvening() || Week().OpenKeptWeek ? quit_screen::kBackToMenu : ChooseOn(kQuitScreen);
    }
    if (choice == quit_screen::kBackToMenu) MainMenu();
  }
  FreeButtonTables();
}

void MainMenu() {
  auto act = [](int choice) {
    switch (choice) {
      case main_menu::kHelp:
        HelpScreen(true);
        break;
      case main_menu::kSimulation:
        HubScreen(true);
        break;
      case main_menu::kWeek:
        WeekHubScreen(true);
        break;
      case main_menu::kAbout:
        AboutScreen(true);
        break;
      default:
        break;
    }
  };
  ShowScreen(kMainMenuScreen, true);
  if (OpenKeptEvening()) act(main_menu::kSimulation);
  if (Week().OpenKeptWeek) act(main_menu::kWeek);
  WaitForButtons(kMainMenuScreen, {main_menu::kLeave}, act);
  PopScreen();
}

}  // namespace bacsim
