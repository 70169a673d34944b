// The screen stack's start: slots that name their temporary files.
#include "ui/screen_stack.h"

#include <string>

namespace bacsim {

std::array<ScreenSlot, kScreenSlots> NamedSlots() {
  std::array<ScreenSlot, kScreenSlots> slots;
  for (int k = 0; k < kScreenSlots; ++k)
    slots[size_t(k)].tempFile =
        std::string("TEMP") + (k < 10 ? "0" : "") + std::to_string(k) + ".PCX";
  return slots;
}

}  // namespace bacsim
