// A screen's clickable rectangles: entry 0 is the header (x holds the count, cx the
// mode), entries 1..count are the buttons, numbered as the screen knows them.
#pragma once

#include <array>
#include <cstdint>

namespace bacsim {

// How a button looks while pressed and how it is chosen.
enum ButtonStyle : uint16_t {
  StyleBevel = 1,      // sunken bevel, 200 ms
  StyleBevelHold = 2,  // sunken bevel that stays after a mouse click, 100 ms
  StyleInvert = 3,     // colours inverted, 100 ms
  StylePassive = 4,    // no look; Enter on it yields 0
  StyleRepeat = 5,     // chosen as the left button goes down, again each wait while held
};

struct ButtonEntry {
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t cx = 0;  // width minus one: the right edge is x + cx
  uint16_t cy = 0;  // height minus one: the bottom edge is y + cy
  uint8_t snap = 0;
  uint16_t tyyli = 0;
};

inline constexpr int kMaxButtons = 90;

struct ButtonTable {
  std::array<ButtonEntry, kMaxButtons + 1> entries{};

  ButtonEntry& operator[](int n) { return entries[n]; }
  const ButtonEntry& operator[](int n) const { return entries[n]; }
  int Count() const { return entries[0].x; }
  int Mode() const { return entries[0].cx; }
};

inline constexpr int kNormalTableMode = 1;

}  // namespace bacsim
