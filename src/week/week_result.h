// The week's result screen: the marker on the scale, the risk picture and the limits.
#pragma once

namespace bacsim {

// Run by the diary screen when it is left with the result button.
void WeekResultScreen(bool redrawBelow);

}  // namespace bacsim
