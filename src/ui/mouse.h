// The mouse driver as the program sees it: presence, the pointer shown or hidden, the
// position and buttons read and set, the scale from driver units to screen pixels, and
// the arrow pointer, written as rows of "0" and "1" and turned into mask words.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace bacsim {

struct PointerShape {
  std::array<uint16_t, 16> screenMask{};   // kept where 1 (AND), one word per row
  std::array<uint16_t, 16> pointerMask{};  // flipped where 1 (XOR)
  int16_t hotSpotX = 0, hotSpotY = 0;
};

// The arrow as the rows below give it, hot spot at its tip.
PointerShape ArrowShape();

// The module's state; a fresh record holds the start values.
struct MouseState {
  bool MouseInstalled = false;
  bool PointerVisible = false;
  uint8_t MouseButtons = 0;  // 0 none, 1 left, 2 right, 3 both
  int16_t MouseX = 0, MouseY = 0;
  uint16_t ScaleX = 1, ScaleY = 1;  // driver units per screen pixel
  PointerShape Arrow = ArrowShape();
};
// The record of the run in progress (UiState, ui/ui_state.h).
MouseState& Mouse();

// The arrow, one text per row, most significant bit leftmost.
extern const std::array<std::string_view, 16> kArrowScreenMaskRows;
extern const std::array<std::string_view, 16> kArrowPointerMaskRows;

// Resets the driver and takes the scales the current video mode gives.
void ResetMouse();
// Without a driver and with haltIfMissing the program ends with exit code 1.
void CheckMouseDriver(bool haltIfMissing);
void ShowPointer();
void HidePointer();
void ReadMouse();
void SetMousePosition(int16_t x, int16_t y);
void SetPointerShape();
uint16_t BitsToWord(std::string_view text);

}  // namespace bacsim
