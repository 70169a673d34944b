// The screen stack, the palette counter and the last status, single for the whole run.
#include "ui/screen_stack.h"

#include <string>

namespace bacsim {

ScreenStackState ScreenStackModule;

void ResetPaletteCount() {
  ScreenStackModule.PaletteCount = ScreenStackState{}.PaletteCount;
}

void InitScreenStack() {
  ScreenStackModule.ScreenStack = ScreenStack{};
  for (int k = 0; k < kScreenSlots; ++k)
    ScreenStackModule.ScreenStack.slots[k].tempFile =
        std::string("TEMP") + (k < 10 ? "0" : "") + std::to_string(k) + ".PCX";
}

}  // namespace bacsim
