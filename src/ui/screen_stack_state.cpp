// The screen stack and palette counter, single for the whole run.
#include "ui/screen_stack.h"

#include <string>

namespace bacsim {

ScreenStack TheScreenStack;
namespace {
constexpr uint16_t kNoPaletteRead = 0;
}  // namespace

uint16_t PaletteCount = kNoPaletteRead;
int16_t KitStatus = 0;

void ResetPaletteCount() {
  PaletteCount = kNoPaletteRead;
}

void InitScreenStack() {
  TheScreenStack = ScreenStack{};
  for (int k = 0; k < kScreenSlots; ++k)
    TheScreenStack.slots[k].tempFile =
        std::string("TEMP") + (k < 10 ? "0" : "") + std::to_string(k) + ".PCX";
}

}  // namespace bacsim
