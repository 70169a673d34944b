// The screen stack, the palette counter and the last status, single for the whole run.
#include "ui/screen_stack.h"

#include <string>

namespace bacsim {

ScreenStackState ScreenStackModule;

void ResetPaletteCount() {
  PaletteCount = ScreenStackState{}.paletteCount;
}

void InitScreenStack() {
  TheScreenStack = ScreenStack{};
  for (int k = 0; k < kScreenSlots; ++k)
    TheScreenStack.slots[k].tempFile =
        std::string("TEMP") + (k < 10 ? "0" : "") + std::to_string(k) + ".PCX";
}

}  // namespace bacsim
