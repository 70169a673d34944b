// The help and about screens, reached from the main menu and from every activity's
// screens; redrawBelow says whether the screen beneath must be drawn again when they close.
#pragma once

namespace bacsim {

void HelpScreen(bool redrawBelow);
void AboutScreen(bool redrawBelow);

}  // namespace bacsim
