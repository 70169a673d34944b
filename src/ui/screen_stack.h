// The stack of open screens and the drawing of library pictures. When the top screen
// is left, the one below comes back either redrawn from its library picture or as the
// exact copy saved when the upper screen opened.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bacsim {

struct ScreenSlot {
  std::string name;      // library member of the screen's picture (at most 30 characters)
  std::string tempFile;  // "TEMP00.PCX" … "TEMP10.PCX", in the current directory
  int16_t x = 0, y = 0;
  int16_t width = 0, height = 0;  // Xmax − Xmin and Ymax − Ymin of the picture
  bool redrawBelow = true;
  // Where the slot's saved copy went when the current directory could not be written.
  std::vector<uint8_t> savedInMemory;
  bool savedToMemory = false;
};

inline constexpr int kScreenSlots = 11;

struct ScreenStack {
  std::array<ScreenSlot, kScreenSlots> slots;
  int16_t top = -1;  // -1: empty
};

extern ScreenStack TheScreenStack;
extern uint16_t PaletteCount;

void PushScreen(const std::string& name, int16_t x, int16_t y, bool redrawBelow);
void PopScreen();
void PutPicture(const std::string& name, int16_t x, int16_t y);
void RenameTopScreen(const std::string& name);

}  // namespace bacsim
