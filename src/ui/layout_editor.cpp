// The layout editor. Its grid and frames are drawn in exclusive-or, so drawing them a
// second time takes them away and the screen is left exactly as it was.
#include "ui/layout_editor.h"


#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "ui/buttons.h"
#include "ui/fatal_stop.h"
#include "ui/input_loop.h"
#include "ui/looks.h"

namespace bacsim {

namespace {

// The number in current must match the entry whose frame is solid on the screen, since erasing
// redraws by that number. Entries count from 1: entry 0 is the table's own record, with the count
// in x and the mode in cx.
struct Editor {
  ButtonTable& table;
  int current = 1;
};

// White is 15, all four colour bits, so exclusive-or inverts a pixel: 4 becomes 11, and a second
// pass makes it 4 again.
void BeginXor(gfx::LineStyle style) {
  gfx::SetWriteMode(gfx::WriteMode::kXor);
  gfx::SetColor(kWhite);
  gfx::SetLineStyle(style, gfx::kNormalWidth);
}

// Without the return to copy mode, later drawing would mix with the picture instead of covering
// it. The colour stays white.
void EndXor() {
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kNormalWidth);
  gfx::SetWriteMode(gfx::WriteMode::kCopy);
}

void SetSteps(bool snapped) {
  LayoutEditorModule().GridStepX = LayoutEditorModule().GridStepY = snapped ? 8 : 1;
}

void ToggleGrid() {
  BeginXor(gfx::LineStyle::kSolid);
  const int max_x = gfx::GetMaxX(), max_y = gfx::GetMaxY();
  for (int i = 1; i <= 80; ++i) {
    for (int j = 1; j <= 60; ++j) {
      int x = 8 * i, y = 8 * j;
      // On a 640 by 480 screen the last column, 640, and the last row, 480, fall outside and are
      // skipped.
      if (x <= max_x && y <= max_y) gfx::Line(x, y, x, y);  // one pixel, exclusive-or
    }
  }
  EndXor();
}

void Outline(const ButtonEntry& e) {
  gfx::Rectangle(e.x, e.y, e.x + e.cx, e.y + e.cy);
}

// Drawing the current entry's frame also takes its grid steps.
void SolidFrame(const ButtonEntry& e) {
  BeginXor(gfx::LineStyle::kSolid);
  Outline(e);
  EndXor();
  SetSteps(e.snap != 0);
}

// The solid frame comes last and on its own, so the grid steps end up as entry n has them.
void DrawEditFrames(Editor& ed, int n) {
  BeginXor(gfx::LineStyle::kDotted);
  for (int i = 1; i <= ed.table.Count(); ++i)
    if (i != n) Outline(ed.table[i]);
  EndXor();
  SolidFrame(ed.table[n]);
}

// This works only while the count, the edges and n are what they were at the drawing, so callers
// erase before they change any of these.
void EraseEditFrames(Editor& ed, int n) {
  DrawEditFrames(ed, n);
}

// Fills entries a to b in a staircase, rounded to the grid: entry 3 starts at (251, 269) and lands
// on (248, 272), entry 4 at (252, 268) and lands on (256, 272). Nothing happens when a is above b.
void DefaultEntries(ButtonTable& table, int a, int b) {
  b = std::min(b, kMaxButtons);
  for (int i = a; i <= b; ++i) {
    ButtonEntry& e = table[i];
    e.x = uint16_t(248 + i);
    e.y = uint16_t(272 - i);
    e.cx = 48;
    e.cy = 48;
    SnapEntry(e, true);
  }
}

void MoveEntry(Editor& ed, int dx, int dy) {
  ButtonEntry& e = ed.table[ed.current];
  // The frame must stay strictly inside the screen. With a largest x of 639, an entry 48 wide at
  // 576 may move 8 right, to end at 632, but not 8 more.
  if (e.x + dx > 0 && e.x + e.cx + dx < gfx::GetMaxX() && e.y + dy > 0 &&
      e.y + e.cy + dy < gfx::GetMaxY()) {
    // The old frame goes while the entry still holds its old edges; the second call draws the new
    // one.
    SolidFrame(e);
    e.x = uint16_t(e.x + dx);
    e.y = uint16_t(e.y + dy);
    SolidFrame(e);
  } else {
    Beep();
  }
}

// The bottom edge stays: a taller entry grows upwards.
void ResizeEntry(Editor& ed, int dw, int dh) {
  ButtonEntry& e = ed.table[ed.current];
  // The lower edge needs no test because it does not move: y 272 and cy 48 grown by 8 give 264 and
  // 56, and both pairs add up to 320.
  if (e.cx + dw > 0 && e.cy + dh > 0 && e.x + e.cx + dw < gfx::GetMaxX() && e.y - dh > 0) {
    SolidFrame(e);
    e.cx = uint16_t(e.cx + dw);
    e.cy = uint16_t(e.cy + dh);
    e.y = uint16_t(e.y - dh);
    SolidFrame(e);
  } else {
    Beep();
  }
}

// A number above the count only beeps and leaves the frames alone.
void SelectEntry(Editor& ed, int n) {
  if (n <= ed.table.Count()) {
    EraseEditFrames(ed, ed.current);
    DrawEditFrames(ed, n);
    ed.current = n;
  } else {
    Beep();
  }
}

void SetEntryCount(Editor& ed, int n) {
  // The frames go before the count changes, because the count bounds the loop that draws them.
  EraseEditFrames(ed, ed.current);
  // Going from 3 to 5 gives only entries 4 and 5 default places. Entries dropped by a lower count
  // also start from the defaults when they return.
  if (ed.table.Count() < n) DefaultEntries(ed.table, ed.table.Count() + 1, n);
  ed.table[0].x = uint16_t(n);
  DrawEditFrames(ed, n);
  ed.current = n;
}

void ToggleSnap(Editor& ed) {
  ButtonEntry& e = ed.table[ed.current];
  if (LayoutEditorModule().GridStepX == 1 && LayoutEditorModule().GridStepY == 1) {
    SetSteps(true);
    // Erased with the unrounded edges, then drawn again below with the rounded ones.
    SolidFrame(e);
    SnapEntry(e, true);
    SolidFrame(e);
  } else {
    // Leaving the grid moves no edge, so the frame needs no redraw.
    SnapEntry(e, false);
  }
}

// The digits 4 and 6 make the entry narrower and wider, 8 and 2 taller and shorter. Other
// characters are ignored without a beep, unlike unknown extended keys.
void ActOnCharacter(Editor& ed, uint8_t ch) {
  switch (ch) {
    case ' ':
      ToggleSnap(ed);
      break;
    case '4':
      ResizeEntry(ed, -LayoutEditorModule().GridStepX, 0);
      break;
    case '6':
      ResizeEntry(ed, LayoutEditorModule().GridStepX, 0);
      break;
    case '8':
      ResizeEntry(ed, 0, LayoutEditorModule().GridStepY);
      break;
    case '2':
      ResizeEntry(ed, 0, -LayoutEditorModule().GridStepY);
      break;
    default:
      break;
  }
}

void ActOnExtendedKey(Editor& ed, uint8_t scan) {
  using namespace platform;
  // F1..F10 entries 1..10, Shift+F1..F9 entries 11..19; Ctrl+F1..F10 counts 1..10,
  // Alt+F1..F9 counts 11..19.
  if (scan >= kScanF1 && scan <= kScanF1 + 9) return SelectEntry(ed, scan - kScanF1 + 1);
  if (scan >= kScanShiftF1 && scan <= kScanShiftF1 + 8)
    return SelectEntry(ed, scan - kScanShiftF1 + 11);
  if (scan >= kScanCtrlF1 && scan <= kScanCtrlF1 + 9)
    return SetEntryCount(ed, scan - kScanCtrlF1 + 1);
  if (scan >= kScanAltF1 && scan <= kScanAltF1 + 8)
    return SetEntryCount(ed, scan - kScanAltF1 + 11);
  switch (scan) {
    case kScanLeft:
      return MoveEntry(ed, -LayoutEditorModule().GridStepX, 0);
    case kScanRight:
      return MoveEntry(ed, LayoutEditorModule().GridStepX, 0);
    case kScanUp:
      return MoveEntry(ed, 0, -LayoutEditorModule().GridStepY);
    case kScanDown:
      return MoveEntry(ed, 0, LayoutEditorModule().GridStepY);
    case kScanHome:
      // The long moves are 40 pixels, a multiple of 8, so an entry on the grid stays on it.
      return MoveEntry(ed, -40, 0);
    case kScanEnd:
      return MoveEntry(ed, 40, 0);
    case kScanPageUp:
      return MoveEntry(ed, 0, -40);
    case kScanPageDown:
      return MoveEntry(ed, 0, 40);
    default:
      return Beep();
  }
}

}  // namespace

void SnapEntry(ButtonEntry& e, bool on) {
  if (on) {
    // The division drops the remainder: 251 gives 248, 252 gives 256, and values below 4 give 0.
    auto round8 = [](uint16_t v) { return uint16_t((v + 4) / 8 * 8); };
    e.x = round8(e.x);
    e.y = round8(e.y);
    e.cx = round8(e.cx);
    e.cy = round8(e.cy);
    e.snap = 1;
  } else {
    e.snap = 0;
  }
  SetSteps(on);
}

bool LayoutEditor(ButtonTable& table) {
  Editor ed{table};
  LayoutEditorModule().GridStepX = LayoutEditorModule().GridStepY = 8;
  ed.current = 1;
  // A table in mode 2 starts afresh with one entry in use, though all entries get default places.
  if (table.Mode() == 2) {
    table[0].x = 1;
    DefaultEntries(table, 1, kMaxButtons);
  }
  ToggleGrid();
  DrawEditFrames(ed, ed.current);
  for (ReadKeyCode(); InputLoop().KeyChar != 13; ReadKeyCode()) {
    // A character of 0 means an extended key, told apart by its scan code.
    if (InputLoop().KeyChar != 0)
      ActOnCharacter(ed, InputLoop().KeyChar);
    else
      ActOnExtendedKey(ed, InputLoop().KeyScan);
  }
  // Drawing frames and grid once more brings back the bare picture.
  EraseEditFrames(ed, ed.current);
  ToggleGrid();
  table[0].cx = kNormalTableMode;
  return true;
}

std::string LayoutText(const ButtonTable& table, const std::string& tableName) {
  std::string out;
  auto line = [&](const std::string& text) { out += text + "\r\n"; };
  const std::string& t = tableName;
  line(t + "[0].x     := " + std::to_string(table[0].x) + ";");
  line(t + "[0].cx    := " + std::to_string(table[0].cx) + ";");
  // The cap keeps the loop inside the table, while the count line above gives the stored number as
  // it is.
  int count = std::min(table.Count(), kMaxButtons);
  for (int i = 1; i <= count; ++i) {
    const ButtonEntry& e = table[i];
    std::string n = "[" + std::to_string(i) + "]";
    line(t + n + ".x     := " + std::to_string(e.x) + ";");
    line(t + n + ".cx    := " + std::to_string(e.cx) + ";");
    line(t + n + ".y     := " + std::to_string(e.y) + ";");
    line(t + n + ".cy    := " + std::to_string(e.cy) + ";");
    line(t + n + ".tyyli := Nappi;");
  }
  // The empty line parts this block from the next one appended.
  line("");
  return out;
}

void WriteLayout(const ButtonTable& table, const std::string& tableName,
                 const std::string& fileName) {
  // Appending creates the file when it is not there yet; a link planted under the name
  // is never followed, since the file is written wherever the program happens to run.
  std::string text = LayoutText(table, tableName);
  platform::OwnedFd fd = platform::OpenForAppending(fileName);
  bool ok = fd && platform::WriteAll(fd.Get(), text.data(), text.size());
  // A failed close counts as a failed write, since an error may show only then.
  if (fd && !fd.Close()) ok = false;
  if (ok) return;
  FatalStop("Input/output error: " + fileName + " cannot be written.", 1, WayOut::kKit);
}

}  // namespace bacsim
