// The top of the user's path: the start picture once per run, the quit screen on every
// later return, and the main menu.
#pragma once

namespace bacsim {

struct RunState;

void StartScreen(RunState& run);
void MainMenu();

}  // namespace bacsim
