// The shared walk and pixel checks of the evening simulation's screen tests.
#include "sim_walk.h"

#include "imaging/library.h"
#include "imaging/pcx.h"
#include "platform/font8x8.h"
#include "platform/platform.h"

namespace bacsim::testing {

TextPlace FieldTextPlace(const ButtonEntry& e, const std::string& text, int alignment) {
  // The font is 8 pixels wide, so "180" takes 24.
  const int width = 8 * int(text.size());
  int x;
  if (alignment == 1)
    x = e.x + 8;
  else if (alignment == 2)
    x = e.x + (int(e.cx) - width) / 2 + 1;
  else
    x = e.x + e.cx - 8 - width;
  // cy counts to the bottom edge itself. The + 1 sends an odd half downwards: cy 19 gives (19 - 8
  // + 1) / 2 = 6, not 5.
  return {x, e.y + (int(e.cy) - 8 + 1) / 2};
}

bool TextCovers(const std::string& text, int tx, int ty, int x, int y) {
  // This test must come first: it keeps the character index and the glyph row in range, and lets
  // an empty text cover nothing.
  if (y < ty || y >= ty + 8 || x < tx || x >= tx + 8 * int(text.size())) return false;
  unsigned char c = static_cast<unsigned char>(text[size_t(x - tx) / 8]);
  // The top bit is the leftmost pixel: x - tx = 10 means character 1, column 2, mask 0x20.
  return gfx::font::GlyphRow(c, y - ty) & (0x80 >> ((x - tx) % 8));
}

// The clicks are only queued here and take effect during Run(), so checks on the result belong in
// user.Then.
void SimWalk::WalkToHub() {
  user.Click(600, 20);
  ClickButton(Layouts().PaaMenuNapit[3]);
}

void SimWalk::WalkToSchedule() {
  WalkToHub();
  ClickButton(Layouts().Sim1Napit[6]);
}

// The cell stays selected afterwards, so a further click on a count alone changes the same cell.
void SimWalk::Put(int row, int column, int count) {
  ClickButton(Cell(row, column));
  ClickButton(CountButton(count));
}

MemberPicture SimWalk::Member(const std::string& name) const {
  kit::ImageLibrary lib;
  std::vector<uint8_t> data;
  MemberPicture m;
  // ASSERT needs a void function, so a failure here is recorded and m is still returned.
  EXPECT_EQ(kit::OpenLibrary(1, std::string(BACSIM_BUILD_DIR) + "/S0001.LIB", &lib, nullptr, 0), 0);
  EXPECT_EQ(kit::ReadMember(&lib, name, &data), 0) << name;
  kit::CloseLibrary(&lib);
  EXPECT_EQ(pcx::Decode(data.data(), data.size(), &m.pixels, &m.width, &m.height),
            pcx::DecodeStatus::kOk)
      << name;
  return m;
}

int SimWalk::FieldDiffers(const ButtonEntry& e, const std::string& text, int textColour,
                          int fieldColour, int alignment) const {
  TextPlace at = FieldTextPlace(e, text, alignment);
  Rect in = Inside(e);
  int n = 0;
  // Stray pixels count as well as missing ones.
  for (int y = in.y1; y <= in.y2; ++y)
    for (int x = in.x1; x <= in.x2; ++x)
      if (Pixel(x, y) != (TextCovers(text, at.x, at.y, x, y) ? textColour : fieldColour)) ++n;
  return n;
}

int SimWalk::DiffersOutside(const std::string& picture, const std::vector<Rect>& allowed) const {
  auto pic = Picture(picture);
  auto scr = Screen();
  int n = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      bool skip = false;
      for (const Rect& r : allowed) skip = skip || r.Contains(x, y);
      if (!skip && pic[size_t(y) * 640 + x] != scr[size_t(y) * 640 + x]) ++n;
    }
  return n;
}

int SimWalk::EdgeDiffers(const ButtonEntry& e, int colour, bool skipRight) const {
  Rect r = Whole(e);
  // Dropping the column also spares the corners, which belong to the neighbour's frame too.
  if (skipRight) --r.x2;
  int n = 0;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      // Without !skipRight the narrowed rectangle's last column, inside the cell, would be checked
      // as an edge.
      bool edge = x == r.x1 || (x == r.x2 && !skipRight) || y == r.y1 || y == r.y2;
      if (edge && Pixel(x, y) != colour) ++n;
    }
  return n;
}

int SimWalk::DiffersFromMember(const MemberPicture& m, int x, int y) const {
  int n = 0;
  // Parts of the picture beyond the 640 × 480 screen are passed over, not counted.
  for (int j = 0; j < m.height; ++j)
    for (int i = 0; i < m.width; ++i)
      if (x + i < 640 && y + j < 480 && Pixel(x + i, y + j) != m.At(i, j)) ++n;
  return n;
}

}  // namespace bacsim::testing
