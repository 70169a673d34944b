// The top of the user's path: the start picture once per run, the quit screen on every
// later return, the main menu, help and about.
#pragma once

namespace bacsim {

extern bool StartPending;

void InitScreenFlow();  // StartPending = true
void StartScreen();
void MainMenu();
void HelpScreen(bool redrawBelow);
void AboutScreen(bool redrawBelow);

}  // namespace bacsim
