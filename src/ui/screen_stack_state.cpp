// The screen stack and palette counter, single for the whole run.
#include "ui/screen_stack.h"

namespace bacsim {

ScreenStack TheScreenStack;
uint16_t PaletteCount = 0;
int16_t KitStatus = 0;

}  // namespace bacsim
