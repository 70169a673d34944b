// The mouse driver services, the scales chosen by the video mode, and the arrow.
#include "ui/mouse.h"

#include "platform/platform.h"
#include "ui/fatal_stop.h"

namespace bacsim {

// Tip at the top left: black outline, white inside, the rest of the square see-through.
const std::array<std::string_view, 16> kArrowScreenMaskRows = {
    "0011111111111111",  // BB..............
    "0001111111111111",  // BoB.............
    "0000111111111111",  // BooB............
    "0000011111111111",  // BoooB...........
    "0000001111111111",  // BooooB..........
    "0000000111111111",  // BoooooB.........
    "0000000011111111",  // BooooooB........
    "0000000001111111",  // BoooooooB.......
    "0000000000111111",  // BooooooooB......
    "0000000000011111",  // BoooooooooB.....
    "0000000111111111",  // BoooooB.........
    "0001000011111111",  // BoB.BooB........
    "0011000011111111",  // BB..BooB........
    "1111100001111111",  // .....BooB.......
    "1111100001111111",  // .....BooB.......
    "1111110000111111",  // ......BooB......
};
// The screen mask is applied first with AND, then this one with exclusive-or: 0 and 0 give black,
// 0 and 1 white, 1 and 0 leave the screen as it is. The two tables must therefore change together.
const std::array<std::string_view, 16> kArrowPointerMaskRows = {
    "0000000000000000", "0100000000000000", "0110000000000000", "0111000000000000",
    "0111100000000000", "0111110000000000", "0111111000000000", "0111111100000000",
    "0111111110000000", "0111111111000000", "0111110000000000", "0100011000000000",
    "0000011000000000", "0000001100000000", "0000001100000000", "0000000110000000",
};

void ResetMouse() {
  Mouse().MouseInstalled = platform::MouseReset() != 0;
  // A driver reset hides the pointer, so the flag has to follow.
  Mouse().PointerVisible = false;
  switch (platform::VideoMode()) {
    case 0x00:
    case 0x01:
      // The driver counts 640 units across, so 40 text columns take 16 each; 80 columns take 8,
      // and 320 pixels take 2.
      Mouse().ScaleX = 16;
      Mouse().ScaleY = 8;
      break;
    case 0x02:
    case 0x03:
    case 0x07:
      Mouse().ScaleX = 8;
      Mouse().ScaleY = 8;
      break;
    case 0x04:
    case 0x05:
    case 0x13:
      Mouse().ScaleX = 2;
      Mouse().ScaleY = 1;
      break;
    case 0x06:
    case 0x0D:
    case 0x0E:
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
      Mouse().ScaleX = 1;
      Mouse().ScaleY = 1;
      break;
    default:
      break;  // a mode we do not know keeps the scales it had
  }
}

void CheckMouseDriver(bool haltIfMissing) {
  // The reset comes first because it finds out whether a driver answers; the scales are set even
  // when none does.
  ResetMouse();
  if (Mouse().MouseInstalled || !haltIfMissing) return;
  FatalStop("Error: DOS mouse driver NOT installed.", 1, WayOut::kVideoDirect);
}

// Every fresh MouseState calls this for its Arrow. The hot spot keeps its default of (0, 0), the
// tip.
PointerShape ArrowShape() {
  PointerShape arrow;
  for (int row = 0; row < 16; ++row) {
    arrow.screenMask[row] = BitsToWord(kArrowScreenMaskRows[row]);
    arrow.pointerMask[row] = BitsToWord(kArrowPointerMaskRows[row]);
  }
  return arrow;
}

void ShowPointer() {
  if (Mouse().PointerVisible) return;
  platform::MouseShowPointer();
  Mouse().PointerVisible = true;
}

// A DOS mouse driver counts hide calls, so two hides would need two shows. The flag lets only the
// first through.
void HidePointer() {
  if (!Mouse().PointerVisible) return;
  platform::MouseHidePointer();
  Mouse().PointerVisible = false;
}

void ReadMouse() {
  int buttons = 0, x = 0, y = 0;
  platform::MouseRead(&buttons, &x, &y);
  // A value outside 0 to 3 keeps the buttons last read, while the position is still updated, in
  // driver units.
  if (buttons >= 0 && buttons <= 3) Mouse().MouseButtons = uint8_t(buttons);
  Mouse().MouseX = int16_t(x);
  Mouse().MouseY = int16_t(y);
}

void SetMousePosition(int16_t x, int16_t y) {
  platform::MouseSetPosition(x, y);
  // Recorded at once, so the new position holds without another ReadMouse.
  Mouse().MouseX = x;
  Mouse().MouseY = y;
}

void SetPointerShape() {
  // The driver takes one block of 32 words: 16 rows of screen mask, then 16 of pointer mask.
  uint16_t masks[32];
  for (int row = 0; row < 16; ++row) {
    masks[row] = Mouse().Arrow.screenMask[row];
    masks[16 + row] = Mouse().Arrow.pointerMask[row];
  }
  platform::MouseDefineGraphicsPointer(Mouse().Arrow.hotSpotX, Mouse().Arrow.hotSpotY, masks);
}

// Adds up the digits from the right with weights 1, 2, 4 and so on: "0110" gives 6, and an empty
// text 0. Beyond 16 digits the weight wraps to 0, so only the rightmost 16 count.
uint16_t BitsToWord(std::string_view text) {
  uint16_t word = 0, weight = 1;
  for (size_t i = text.size(); i-- > 0;) {
    word = uint16_t(word + uint16_t((text[i] - '0') * weight));
    weight = uint16_t(weight * 2);
  }
  return word;
}

}  // namespace bacsim
