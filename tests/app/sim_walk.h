// What the evening simulation's screen tests share: the walk from the start picture to
// the schedule, clicks on cells and counts, the library's pictures with their sizes, and
// pixel checks of texts written into fields.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_harness.h"
#include "screens/layouts.h"

namespace bacsim::testing {

// A library picture as decoded, at its own size.
struct MemberPicture {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

struct Rect {
  int x1, y1, x2, y2;
  bool Contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// Where DrawFieldText puts the top-left corner of a text: alignment 1 left (one "A" in),
// 2 centred, 3 right (one "A" short of the right edge); vertically centred, halves
// rounded down the screen.
struct TextPlace {
  int x, y;
};
TextPlace FieldTextPlace(const ButtonEntry& e, const std::string& text, int alignment);

// Whether (x, y) is a set pixel of the 8 × 8 font's glyphs of text written at (tx, ty).
bool TextCovers(const std::string& text, int tx, int ty, int x, int y);

class SimWalk : public AppRun {
 protected:
  // Anywhere on the start picture, the simulation picture of the menu, the schedule
  // picture of the hub.
  void WalkToHub();
  void WalkToSchedule();

  static ButtonEntry Cell(int row, int column) {
    return Layouts().Sim2Napit[4 + 10 * (row - 1) + (column - 1)];
  }
  static ButtonEntry CountButton(int n) { return Layouts().Sim2Napit[52 + n]; }
  // Select the cell, then click the count, as a user fills in the schedule.
  void Put(int row, int column, int count);

  MemberPicture Member(const std::string& name) const;

  // Pixels inside the field (its one-pixel edge excluded) that differ from the text in
  // textColour on fieldColour, placed as DrawFieldText places it.
  int FieldDiffers(const ButtonEntry& e, const std::string& text, int textColour, int fieldColour,
                   int alignment) const;
  // Pixels of the screen that differ from the full-screen picture outside the rectangles.
  int DiffersOutside(const std::string& picture, const std::vector<Rect>& allowed) const;
  // Pixels on the edges of the entry's rectangle not in the colour; the right edge
  // left out when a neighbour's frame is drawn on it.
  int EdgeDiffers(const ButtonEntry& e, int colour, bool skipRight = false) const;
  // Pixels of the rectangle at (x, y) that differ from the picture at its own size.
  int DiffersFromMember(const MemberPicture& m, int x, int y) const;
};

inline Rect Inside(const ButtonEntry& e) {
  return {e.x + 1, e.y + 1, e.x + e.cx - 1, e.y + e.cy - 1};
}
inline Rect Whole(const ButtonEntry& e) {
  return {e.x, e.y, e.x + e.cx, e.y + e.cy};
}

}  // namespace bacsim::testing
