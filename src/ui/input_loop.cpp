// The input loop. Each pass takes one turn of the platform's wait (an event, or a frame
// tick while a button is held), so a screen that waits costs no processor time between
// inputs.
#include "ui/input_loop.h"

#include <algorithm>

#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "ui/buttons.h"
#include "ui/layout_editor.h"
#include "ui/mouse.h"

namespace bacsim {

int16_t PointerX = 320, PointerY = 240;
uint8_t KeyChar = 0, KeyScan = 0;
bool KeyReady = false;
int16_t KeyStep = 4;

namespace {

using platform::kScanDown;
using platform::kScanLeft;
using platform::kScanRight;
using platform::kScanUp;
constexpr uint8_t kEsc = platform::kCharEsc;
constexpr uint8_t kEnter = platform::kCharEnter;

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

void MoveDriverPointer(Point p) {
  SetMousePosition(int16_t(p.x * ScaleX), int16_t(p.y * ScaleY));
}

}  // namespace

void InitKeyboardState() {
  KeyChar = 0;
  KeyScan = 0;
  KeyReady = false;
}

void InitMouseInputState() {
  MouseButtons = 0;
  MouseX = 0;
  MouseY = 0;
}

bool PointInEntry(int px, int py, const ButtonEntry& e) {
  // Widened: a negative position is never inside, and x + cx cannot wrap.
  return px >= int(e.x) && px <= int(e.x) + int(e.cx) && py >= int(e.y) &&
         py <= int(e.y) + int(e.cy);
}

int HitTest(int px, int py, const ButtonTable& table) {
  int count = table.Count();
  if (count > kMaxButtons) count = kMaxButtons;
  for (int n = 1; n <= count; ++n)
    if (PointInEntry(px, py, table[n])) return n;
  return 0;
}

void ReadKeyCode() {
  KeyChar = platform::ReadKey();
  KeyScan = KeyChar == 0 ? platform::ReadKey() : 0;
}

void PollKey() {
  if (platform::KeyPressed()) {
    ReadKeyCode();
    KeyReady = true;
  } else {
    KeyChar = 0;
    KeyScan = 0;
    KeyReady = false;
  }
}

int PointerChoose(int16_t& x, int16_t& y, ButtonTable& table) {
  SetPointerShape();
  HidePointer();
  bool cancel = false, accept = false, done = false;
  ChooseState state = ChooseState::Idle;
  int result = 0;
  HeldPressed = false;
  KeyStep = 4;
  const int max_x = gfx::GetMaxX(), max_y = gfx::GetMaxY();
  Point cur{x, y};
  if (x < 0 || x > max_x || y < 0 || y > max_y) cur = {max_x / 2, max_y / 2};
  MoveDriverPointer(cur);
  ShowPointer();

  // The entry being pressed; valid from a press on a button until the loop ends.
  ButtonEntry entry;
  auto redraw_with = [](void (*look)(const ButtonEntry&), const ButtonEntry& e) {
    HidePointer();
    look(e);
    HidePointer();
    ShowPointer();
  };

  for (;;) {
    platform::WaitForEvent();
    Point next = cur;
    PollKey();
    ReadMouse();

    if (MouseButtons == 0 && KeyReady) {
      switch (KeyChar) {
        case kEsc:
          cancel = true;
          break;
        case kEnter:
          accept = true;
          break;
        case '+':
          if (KeyStep < 64) KeyStep = int16_t(KeyStep * 2);
          break;
        case '-':
          if (KeyStep > 1) KeyStep = int16_t(KeyStep / 2);
          break;
        case 0:
          switch (KeyScan) {
            case kScanUp:
              next.y = std::max(next.y - KeyStep, 0);
              break;
            case kScanDown:
              next.y = std::min(next.y + KeyStep, max_y);
              break;
            case kScanLeft:
              next.x = std::max(next.x - KeyStep, 0);
              break;
            case kScanRight:
              next.x = std::min(next.x + KeyStep, max_x);
              break;
            default:
              cancel = true;
              break;
          }
          break;
        default:
          cancel = true;
          break;
      }
      if (next != cur) {
        HidePointer();
        cur = next;
        MoveDriverPointer(cur);
        ShowPointer();
      }
    }

    if (MouseButtons == 2) cancel = true;

    Point driver{int(uint16_t(MouseX) / ScaleX), int(uint16_t(MouseY) / ScaleY)};
    if (driver != cur && !accept && !cancel) {
      HidePointer();
      cur = driver;
      ShowPointer();
    }

    if (accept) {
      HidePointer();
      result = HitTest(cur.x, cur.y, table);
      if (result > 0) result = PressFeedback(table[result], result);
      break;
    }
    if (cancel) {
      HidePointer();
      result = 0;
      break;
    }
    if (MouseButtons == 1 || MouseButtons == 3) {
      switch (state) {
        case ChooseState::Idle:
          result = HitTest(cur.x, cur.y, table);
          if (result > 0) {
            entry = table[result];
            redraw_with(PressLook, entry);
            state = ChooseState::Pressing;
            if (entry.tyyli == StyleRepeat) {
              done = true;
              platform::Delay(100);
            }
          } else {
            state = ChooseState::PressedOutside;
          }
          break;
        case ChooseState::Pressing:
          if (!PointInEntry(cur.x, cur.y, entry)) {
            redraw_with(ReleaseLook, entry);
            state = ChooseState::DraggedOff;
          }
          break;
        case ChooseState::DraggedOff:
          if (PointInEntry(cur.x, cur.y, entry)) {
            redraw_with(PressLook, entry);
            state = ChooseState::Pressing;
          }
          break;
        case ChooseState::PressedOutside:
          break;
      }
    } else {
      if (state == ChooseState::Pressing) {
        if (PointInEntry(cur.x, cur.y, entry)) {
          HeldPressed = true;
          redraw_with(ReleaseLook, entry);
          done = true;
        } else {
          redraw_with(ReleaseLook, entry);
          result = 0;
        }
      }
      state = ChooseState::Idle;
    }
    if (done) {
      HidePointer();
      break;
    }
  }
  x = int16_t(cur.x);
  y = int16_t(cur.y);
  gfx::SetWriteMode(gfx::WriteMode::kCopy);
  return result;
}

int ChooseButton(ButtonTable& table, const std::string& tableName) {
  if (table.Mode() != kNormalTableMode) {
    if (LayoutEditor(table)) WriteLayout(table, tableName, "Napit.nap");
  }
  return PointerChoose(PointerX, PointerY, table);
}

void WaitForChoice(ButtonTable& table) {
  PointerChoose(PointerX, PointerY, table);
}

}  // namespace bacsim
