// The scripted backend of the tests: each wait for input hands over the next step of
// the script, pauses only move the virtual clock, and nothing ever sleeps.
#include "platform/headless/headless_backend.h"

#include <algorithm>

#include "platform/frame_convert.h"

namespace bacsim::platform {
namespace {

// Plays a queue of steps against a virtual clock and keeps a copy of what was presented. The
// builder calls append to the back of script_, and HandOver takes from the front once a step is
// due, moving now_ms_ up to it and giving button events the mouse position. WaitEvents takes at
// most one step a call, while Pause takes none or all that fall due. The clock only moves forward,
// and last_step_ms_ is what the next step's delay counts from.
InputEvent Move(int x, int y) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMouseMove;
  e.x = x;
  e.y = y;
  return e;
}

// A button change at wherever the scripted mouse is when it is handed over.
InputEvent Buttons(int buttons) {
  InputEvent e;
  e.kind = InputEvent::Kind::kMouseButton;
  // The negative x is the mark by which HandOver knows to fill in the position.
  e.x = -1;
  e.y = -1;
  e.buttons = buttons;
  return e;
}

}  // namespace

void HeadlessBackend::Push(Step step) {
  script_.push_back(std::move(step));
}

void HeadlessBackend::MoveTo(int x, int y) {
  Push({{Move(x, y)}, nullptr, 0});
}
void HeadlessBackend::Press(int buttons) {
  Push({{Buttons(buttons)}, nullptr, 0});
}
void HeadlessBackend::Release(int buttons) {
  Push({{Buttons(buttons)}, nullptr, 0});
}

void HeadlessBackend::Click(int x, int y) {
  MoveTo(x, y);
  Press(kLeftButton);
  Release(0);
}

void HeadlessBackend::RightClick(int x, int y) {
  MoveTo(x, y);
  Press(kRightButton);
  Release(0);
}

void HeadlessBackend::QuickClick(int x, int y) {
  // The move stands first because HandOver goes through a batch in order, so both button events
  // get its position.
  Push({{Move(x, y), Buttons(kLeftButton), Buttons(0)}, nullptr, 0});
}

void HeadlessBackend::Key(uint8_t ch) {
  Push({{InputEvent::Key(ch, 0)}, nullptr, 0});
}
void HeadlessBackend::ExtendedKey(uint8_t scan) {
  Push({{InputEvent::Key(0, scan)}, nullptr, 0});
}
void HeadlessBackend::Do(Command command) {
  Push({{InputEvent::Do(command)}, nullptr, 0});
}
void HeadlessBackend::Idle(uint32_t ms) {
  // A step without events still uses up a wait. With the last step at 0, Idle(100) under deadlines
  // 40, 80 and 120 leaves the first two waits empty at 40 and 80, and is taken by the third at
  // 100.
  Push({{}, nullptr, ms});
}
void HeadlessBackend::Then(std::function<void()> action) {
  Push({{}, std::move(action), 0});
}

void HeadlessBackend::CloseWindow_() {
  Push({{InputEvent::Quit()}, nullptr, 0});
}

bool HeadlessBackend::StartVideo(std::string* error) {
  if (video_error_.empty()) return true;
  if (error) *error = video_error_;
  return false;
}

bool HeadlessBackend::OpenWindow(std::string* error) {
  if (!window_error_.empty()) {
    if (error) *error = window_error_;
    return false;
  }
  window_open_ = true;
  return true;
}

void HeadlessBackend::CloseWindow() {
  window_open_ = false;
}

void HeadlessBackend::Present(const uint8_t* indices, const Palette& palette) {
  presented_.resize(size_t(kScreenWidth) * kScreenHeight);
  CopyFrameBytes(presented_.data(), indices, presented_.size());
  presented_palette_ = palette;
  ++present_count_;
}

void HeadlessBackend::PresentPart(const uint8_t* indices, const Palette& palette, int x, int y,
                                  int w, int h) {
  // Only the part is taken, as a window would update only it: a part that misses a
  // change shows in PresentedFrame.
  if (presented_.size() != size_t(kScreenWidth) * kScreenHeight || palette != presented_palette_) {
    // A new palette also recolours pixels outside the part, and without a full earlier frame there
    // is nothing to lay the part into.
    Present(indices, palette);
    return;
  }
  // Nothing is clipped here: the rectangle must lie within the frame.
  for (int row = y; row < y + h; ++row) {
    const size_t at = size_t(row) * kScreenWidth + size_t(x);
    std::copy(indices + at, indices + at + w, presented_.begin() + ptrdiff_t(at));
  }
  ++present_count_;
}

// The script must not be empty. A step that is not due stays queued, with the clock untouched.
bool HeadlessBackend::HandOver(uint64_t deadline_ms, std::vector<InputEvent>* events) {
  Step& step = script_.front();
  uint64_t due = last_step_ms_ + step.afterMs;
  if (due > deadline_ms) return false;
  // An overdue step does not turn the clock back: due at 70 with the clock at 90, it is handed
  // over at 90.
  if (due > now_ms_) now_ms_ = due;
  // The step leaves the queue before its action runs, so an action may push further steps.
  Step taken = std::move(step);
  script_.pop_front();
  last_step_ms_ = now_ms_;
  for (InputEvent e : taken.events) {
    if (e.kind == InputEvent::Kind::kMouseMove) {
      cur_x_ = e.x;
      cur_y_ = e.y;
    } else if (e.kind == InputEvent::Kind::kMouseButton && e.x < 0) {
      e.x = cur_x_;
      e.y = cur_y_;
    }
    events->push_back(e);
  }
  if (taken.action) taken.action();
  return true;
}

void HeadlessBackend::WaitEvents(uint64_t deadline_ms, std::vector<InputEvent>* events) {
  last_wait_deadline_ms_ = deadline_ms;
  if (script_.empty()) {
    // The scripted user has nothing more to do: close the window, so a run always ends.
    events->push_back(InputEvent::Quit());
    return;
  }
  // When the step is not due yet, the wait times out: the clock stands at the deadline and no
  // event is added.
  if (!HandOver(deadline_ms, events) && deadline_ms > now_ms_) now_ms_ = deadline_ms;
}

void HeadlessBackend::Pause(uint64_t deadline_ms, std::vector<InputEvent>* events) {
  if (input_in_pauses_) {
    while (!script_.empty() && HandOver(deadline_ms, events)) {
    }
    if (deadline_ms > now_ms_) now_ms_ = deadline_ms;
    return;
  }
  if (deadline_ms > now_ms_) now_ms_ = deadline_ms;
  // The next step's delay starts at the pause's end: after a pause until 500, a step with a delay
  // of 30 is due at 530.
  last_step_ms_ = now_ms_;
}

void HeadlessBackend::WarpPointer(int x, int y) {
  warp_x_ = x;
  warp_y_ = y;
  // A button step that follows without a move then lands where the pointer was warped to.
  cur_x_ = x;
  cur_y_ = y;
}

}  // namespace bacsim::platform
