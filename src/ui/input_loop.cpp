// The input loop. Each pass takes one turn of the platform's wait (an event, or a frame
// tick while a button is held), so a screen that waits costs no processor time between
// inputs.
#include "ui/input_loop.h"

#include <algorithm>
#include <cstdlib>

#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "ui/buttons.h"
#include "ui/layout_editor.h"
#include "ui/mouse.h"

namespace bacsim {

namespace {

using platform::kScanCtrlDown;
using platform::kScanCtrlLeft;
using platform::kScanCtrlRight;
using platform::kScanCtrlUp;
using platform::kScanDown;
using platform::kScanLeft;
using platform::kScanRight;
using platform::kScanUp;
constexpr uint8_t kEsc = platform::kCharEsc;
constexpr uint8_t kEnter = platform::kCharEnter;
constexpr uint8_t kTab = platform::kCharTab;
constexpr uint8_t kBackspace = platform::kCharBackspace;
constexpr uint8_t kScanShiftTab = platform::kScanShiftTab;

struct Point {
  int x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

void MoveDriverPointer(Point p) {
  SetMousePosition(int16_t(p.x * Mouse().ScaleX), int16_t(p.y * Mouse().ScaleY));
}

Point Centre(const ButtonEntry& e) {
  return {int(e.x) + int(e.cx) / 2, int(e.y) + int(e.cy) / 2};
}

}  // namespace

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
  InputLoop().KeyChar = platform::ReadKey();
  InputLoop().KeyScan = InputLoop().KeyChar == 0 ? platform::ReadKey() : 0;
}

void PollKey() {
  if (platform::KeyPressed()) {
    ReadKeyCode();
    InputLoop().KeyReady = true;
  } else {
    InputLoop().KeyChar = 0;
    InputLoop().KeyScan = 0;
    InputLoop().KeyReady = false;
  }
}

namespace {

// A stable sort of a few dozen numbers by an entry's key: an insertion sort, whose code
// is a few instructions where the standard library's would bring kilobytes into the
// browser's download for every key.
template <typename Before>
void SortStable(std::vector<int>& v, size_t from, Before before) {
  for (size_t i = from + 1; i < v.size(); ++i) {
    int n = v[i];
    size_t j = i;
    for (; j > from && before(n, v[j - 1]); --j) v[j] = v[j - 1];
    v[j] = n;
  }
}

}  // namespace

std::vector<int> ReadingOrder(const ButtonTable& table, bool fields) {
  int count = std::min(table.Count(), kMaxButtons);
  std::vector<int> by_top;
  for (int n = 1; n <= count; ++n)
    if (fields || table[n].tyyli != StylePassive) by_top.push_back(n);
  SortStable(by_top, 0, [&](int a, int b) {
    return table[a].y != table[b].y ? table[a].y < table[b].y : table[a].x < table[b].x;
  });
  auto left_of = [&](int a, int b) { return table[a].x < table[b].x; };
  std::vector<int> order;
  size_t row_start = 0;
  int row_top = 0, row_bottom = -1;
  for (int n : by_top) {
    int centre = Centre(table[n]).y;
    if (order.empty() || centre > row_bottom) {
      SortStable(order, row_start, left_of);
      row_start = order.size();
      row_top = table[n].y;
      row_bottom = row_top + table[n].cy;
    }
    order.push_back(n);
  }
  SortStable(order, row_start, left_of);
  return order;
}

namespace {

bool Skipped(const std::vector<int16_t>& skips, int n) {
  return std::find(skips.begin(), skips.end(), n) != skips.end();
}

}  // namespace

int TabTarget(const ButtonTable& table, int from, int step, const std::vector<int16_t>& skips) {
  std::vector<int> order = ReadingOrder(table);
  const long size = long(order.size());
  auto at = std::find(order.begin(), order.end(), from);
  // From outside the order the first step lands on the first (or the last) button.
  long i = at != order.end() ? long(at - order.begin()) : step > 0 ? -1 : size;
  for (long k = 0; k < size; ++k) {
    i = (i + step + size) % size;
    if (!Skipped(skips, order[size_t(i)])) return order[size_t(i)];
  }
  return 0;
}

int NeighbourTarget(const ButtonTable& table, int x, int y, int from, int dx, int dy,
                    const std::vector<int16_t>& skips) {
  const Point origin = from > 0 ? Centre(table[from]) : Point{x, y};
  int best = 0, best_rank = 0;
  long best_score = 0;
  for (int n : ReadingOrder(table)) {
    if (n == from || Skipped(skips, n)) continue;
    const ButtonEntry& e = table[n];
    const Point c = Centre(e);
    const long along = long(c.x - origin.x) * dx + long(c.y - origin.y) * dy;
    if (along <= 0) continue;
    const long across = dx != 0 ? std::abs(c.y - origin.y) : std::abs(c.x - origin.x);
    // A button the starting row (or column) runs through is the one the eye expects,
    // even past a nearer one a little aside; else any, so that the key moves whenever a
    // button lies that way at all.
    const bool in_line = dx != 0 ? origin.y >= int(e.y) && origin.y <= int(e.y) + int(e.cy)
                                 : origin.x >= int(e.x) && origin.x <= int(e.x) + int(e.cx);
    const int rank = in_line ? 2 : 1;
    const long score = along + 2 * across;
    if (rank > best_rank || (rank == best_rank && score < best_score)) {
      best = n;
      best_rank = rank;
      best_score = score;
    }
  }
  return best;
}

namespace {

const std::vector<int16_t>& SkipsOf(const KeypadKeys* keys) {
  static const std::vector<int16_t> kNone;
  return keys ? keys->tabSkips : kNone;
}

// The button the pointer is on, for the keys that go on from it: the one the last Tab or
// Ctrl+arrow went to while the pointer stays there, else the one under it.
int ButtonAtPointer(const ButtonTable& table, Point cur) {
  const InputLoopState& s = InputLoop();
  bool still = s.tabTable == &table && s.tabX == cur.x && s.tabY == cur.y;
  return still ? s.tabButton : HitTest(cur.x, cur.y, table);
}

// Puts the pointer on the centre of target and remembers it for the next key.
bool GoTo(const ButtonTable& table, int target, Point* next) {
  if (target <= 0) return false;
  InputLoopState& s = InputLoop();
  *next = Centre(table[target]);
  s.tabTable = &table;
  s.tabButton = int16_t(target);
  s.tabX = int16_t(next->x);
  s.tabY = int16_t(next->y);
  return true;
}

// Where Tab or Shift+Tab puts the pointer: the centre of the next or previous button.
// False when the table has none to choose: the key is then any other key, as before.
bool TabFrom(const ButtonTable& table, Point cur, int step, const KeypadKeys* keys, Point* next) {
  return GoTo(table, TabTarget(table, ButtonAtPointer(table, cur), step, SkipsOf(keys)), next);
}

// Ctrl+arrows. With no button that way the pointer stays and the wait goes on.
void NeighbourFrom(const ButtonTable& table, Point cur, int dx, int dy, const KeypadKeys* keys,
                   Point* next) {
  GoTo(table,
       NeighbourTarget(table, cur.x, cur.y, ButtonAtPointer(table, cur), dx, dy, SkipsOf(keys)),
       next);
}

// A digit on a grid's cell: the cell now, its count at the next wait. 0 when the pointer
// is on no cell or the grid has no such count.
int CellAndCount(const ButtonTable& table, Point cur, const KeypadKeys* keys, int digit) {
  if (!keys || keys->firstCell <= 0) return 0;
  const int cell = HitTest(cur.x, cur.y, table);
  const int count = keys->firstCount + digit;
  if (cell < keys->firstCell || cell > keys->lastCell || count > keys->lastCount) return 0;
  InputLoop().pendingTable = &table;
  InputLoop().pendingButton = int16_t(count);
  return cell;
}

// The count a digit left for this wait, chosen as a click on it is: its press look, and
// its number even where it is passive. A wait on another table drops it.
int TakePendingChoice(const ButtonTable& table) {
  InputLoopState& s = InputLoop();
  const int n = s.pendingTable == &table ? s.pendingButton : 0;
  s.pendingTable = nullptr;
  s.pendingButton = 0;
  if (n <= 0) return 0;
  HidePointer();
  PressFeedback(table[n], n);
  return n;
}

// Tells the platform what the screen about to wait offers. Where any choice goes on (the
// start picture), every entry is a button, whatever its style.
void DescribeWaitOn(const ButtonTable& table, const std::string& tableName, bool anyChoice) {
  std::vector<platform::DescribedEntry> entries;
  for (int n : ReadingOrder(table, true))
    entries.push_back({n, BoxOf(table[n]), !anyChoice && table[n].tyyli == StylePassive});
  platform::DescribeWait(tableName, std::move(entries));
}

}  // namespace

int PointerChoose(int16_t& x, int16_t& y, ButtonTable& table, const KeypadKeys* keypad) {
  SetPointerShape();
  HidePointer();
  bool cancel = false, accept = false, done = false;
  ChooseState state = ChooseState::Idle;
  int result = 0;
  Toolkit().HeldPressed = false;
  InputLoop().KeyStep = InputLoopState{}.KeyStep;
  const int max_x = gfx::GetMaxX(), max_y = gfx::GetMaxY();
  Point cur{x, y};
  if (x < 0 || x > max_x || y < 0 || y > max_y) cur = {max_x / 2, max_y / 2};
  MoveDriverPointer(cur);
  ShowPointer();

  // The entry being pressed; valid from a press on a button until the loop ends.
  ButtonEntry entry;
  // The second HidePointer finds the pointer hidden already and does nothing: kept as the
  // old program had it, the pointer comes back once, with ShowPointer.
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

    int keyed = 0;  // a keypad button chosen by its key
    // A key read while a button is held is dropped (docs/behaviour.md, "Kept as the old
    // program had it").
    if (Mouse().MouseButtons == 0 && InputLoop().KeyReady) {
      switch (InputLoop().KeyChar) {
        case kEsc:
          cancel = true;
          break;
        case kEnter:
          accept = true;
          break;
        case '+':
          if (InputLoop().KeyStep < 64) InputLoop().KeyStep = int16_t(InputLoop().KeyStep * 2);
          break;
        case '-':
          if (InputLoop().KeyStep > 1) InputLoop().KeyStep = int16_t(InputLoop().KeyStep / 2);
          break;
        case kTab:
          if (!TabFrom(table, cur, 1, keypad, &next)) cancel = true;
          break;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
          if (keypad) keyed = keypad->digit[size_t(InputLoop().KeyChar - '0')];
          if (keyed <= 0) keyed = CellAndCount(table, cur, keypad, InputLoop().KeyChar - '0');
          if (keyed <= 0) cancel = true;
          break;
        case kBackspace:
          if (keypad) keyed = keypad->erase;
          if (keyed <= 0) cancel = true;
          break;
        case 0:
          switch (InputLoop().KeyScan) {
            case kScanUp:
              next.y = std::max(next.y - InputLoop().KeyStep, 0);
              break;
            case kScanDown:
              next.y = std::min(next.y + InputLoop().KeyStep, max_y);
              break;
            case kScanLeft:
              next.x = std::max(next.x - InputLoop().KeyStep, 0);
              break;
            case kScanRight:
              next.x = std::min(next.x + InputLoop().KeyStep, max_x);
              break;
            case kScanShiftTab:
              if (!TabFrom(table, cur, -1, keypad, &next)) cancel = true;
              break;
            case kScanCtrlUp:
              NeighbourFrom(table, cur, 0, -1, keypad, &next);
              break;
            case kScanCtrlDown:
              NeighbourFrom(table, cur, 0, 1, keypad, &next);
              break;
            case kScanCtrlLeft:
              NeighbourFrom(table, cur, -1, 0, keypad, &next);
              break;
            case kScanCtrlRight:
              NeighbourFrom(table, cur, 1, 0, keypad, &next);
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

    if (Mouse().MouseButtons == 2) cancel = true;

    Point driver{int(uint16_t(Mouse().MouseX) / Mouse().ScaleX),
                 int(uint16_t(Mouse().MouseY) / Mouse().ScaleY)};
    if (driver != cur && !accept && !cancel) {
      HidePointer();
      cur = driver;
      ShowPointer();
    }

    if (keyed > 0) {
      HidePointer();
      result = PressFeedback(table[keyed], keyed);
      break;
    }
    if (accept) {
      HidePointer();
      result = HitTest(cur.x, cur.y, table);
      // Where Enter chooses nothing, a keypad's Enter is its accept button.
      if (keypad && keypad->accept > 0 && (result == 0 || table[result].tyyli == StylePassive))
        result = keypad->accept;
      // A passive button under Enter still takes its 100 ms pause, then gives 0 (kept as
      // the old program had it).
      if (result > 0) result = PressFeedback(table[result], result);
      break;
    }
    if (cancel) {
      HidePointer();
      result = 0;
      break;
    }
    // Both buttons down press as the left one does.
    if (Mouse().MouseButtons == 1 || Mouse().MouseButtons == 3) {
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
          Toolkit().HeldPressed = true;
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

int ChooseButton(ButtonTable& table, const std::string& tableName, const KeypadKeys* keypad) {
  // Only a table not in mode 1 opens the editor; every table is set up in mode 1
  // (docs/behaviour.md, "Kept as the old program had it").
  if (table.Mode() != kNormalTableMode) {
    if (LayoutEditor(table)) WriteLayout(table, tableName, "Napit.nap");
  }
  DescribeWaitOn(table, tableName, false);
  if (int pending = TakePendingChoice(table); pending > 0) return pending;
  return PointerChoose(InputLoop().PointerX, InputLoop().PointerY, table, keypad);
}

void WaitForChoice(ButtonTable& table) {
  DescribeWaitOn(table, {}, true);
  InputLoop().pendingTable = nullptr;
  PointerChoose(InputLoop().PointerX, InputLoop().PointerY, table);
}

}  // namespace bacsim
