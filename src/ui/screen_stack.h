// The stack of open screens and the drawing of library pictures. When the top screen
// is left, the one below comes back either redrawn from its library picture or as the
// exact copy saved when the upper screen opened.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bacsim {

inline constexpr size_t kMaxPictureName = 30;

struct ScreenSlot {
  std::string name;      // library member of the screen's picture (at most 30 characters)
  std::string tempFile;  // "TEMP00.PCX" … "TEMP10.PCX", in the current directory
  int16_t x = 0, y = 0;
  int16_t width = 0, height = 0;  // Xmax − Xmin and Ymax − Ymin of the picture
  bool redrawBelow = true;
  // Where the screen under the next slot was saved: the temporary file this run made,
  // or, when no file could be made, memory.
  bool savedToFile = false;
  std::vector<uint8_t> savedInMemory;
  bool savedToMemory = false;
};

inline constexpr int kScreenSlots = 11;

// The slots' temporary files: TEMP00.PCX … TEMP10.PCX.
std::array<ScreenSlot, kScreenSlots> NamedSlots();

// A fresh stack is empty and its slots name their temporary files.
struct ScreenStack {
  std::array<ScreenSlot, kScreenSlots> slots = NamedSlots();
  int16_t top = -1;  // -1: empty
};

// The module's state; a fresh record holds the start values.
struct ScreenStackState {
  bacsim::ScreenStack ScreenStack;
  // How many picture palettes have been read so far; only the first two are applied.
  uint16_t PaletteCount = 0;
  // The status of the last picture operation here; nothing reports it to the user.
  int16_t KitStatus = 0;
};
// The record of the run in progress (UiState, ui/ui_state.h).
ScreenStackState& ScreenStackModule();

void PushScreen(const std::string& name, int16_t x, int16_t y, bool redrawBelow);
void PopScreen();
void PutPicture(const std::string& name, int16_t x, int16_t y);
void RenameTopScreen(const std::string& name);

// The steps the operations above are made of.
void ApplyPicturePalette(const std::string& name);
void ReadPictureExtent(const std::string& name, int16_t* width, int16_t* height);
// Saves the whole visible screen for the slot: to its temporary file, or into the slot's
// memory when no file can be made under that name.
void SaveScreenToFile(ScreenSlot* slot);
// Puts the slot's saved screen back, from wherever it went, and drops the copy.
void ShowScreenFile(ScreenSlot* slot);
void DeleteTempFile(const std::string& fileName);

}  // namespace bacsim
