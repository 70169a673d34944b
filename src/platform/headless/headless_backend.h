// A backend with no window: scripted input, a virtual clock that every wait advances,
// and the presented frame readable by tests.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/screen_description.h"

namespace bacsim::platform {

class HeadlessBackend : public Backend {
 public:
  // A step of the script. Each wait hands over the next step (an event, or a batch of
  // events arriving together), or runs an action (a test's check) and goes on. When
  // the script is used up the backend closes the "window", so a run always ends.
  struct Step {
    std::vector<InputEvent> events;
    std::function<void()> action;
    uint32_t afterMs = 0;  // virtual time that passes before the step is delivered
  };

  // Script building, as a user would act.
  void MoveTo(int x, int y);
  void Press(int buttons);    // whole button state after the press, where the mouse is then
  void Release(int buttons);  // whole button state after the release
  void Click(int x, int y);   // move, left down, left up: three waits
  void RightClick(int x, int y);
  void QuickClick(int x, int y);  // down and up arriving together, between two reads
  void Key(uint8_t ch);
  void ExtendedKey(uint8_t scan);
  void Do(Command command);  // F12, Print Screen or Ctrl+P, as the SDL backend reports them
  void Idle(uint32_t ms);    // nothing happens for ms of virtual time
  void Then(std::function<void()> action);
  void CloseWindow_();  // the user closes the window
  void Push(Step step);

  // By default a pause lets its time pass without handing over the user's next step, as
  // a user waits for the screen to react. Taking input in pauses hands over every step
  // that falls due before the pause ends, as the SDL backend's pauses take whatever
  // arrives: steps are then timed from one another only, never from a pause's end.
  void TakeInputInPauses(bool take) { input_in_pauses_ = take; }

  // Waits that sleep until input, as the browser's do: the core then bounds them only by
  // what it needs itself.
  void SleepUntilInput(bool sleep) { sleeps_until_input_ = sleep; }
  // The deadline the last wait (not a pause) was given.
  uint64_t LastWaitDeadline() const { return last_wait_deadline_ms_; }

  bool ScriptDone() const { return script_.empty(); }
  bool ShowingWindow() const { return window_open_; }
  // The last presented frame and palette (pointer included, as a user saw it).
  const std::vector<uint8_t>& PresentedFrame() const { return presented_; }
  const Palette& PresentedPalette() const { return presented_palette_; }
  int PresentCount() const { return present_count_; }
  const std::string& ConsoleText() const { return console_; }
  int CurrentTone() const { return tone_hz_; }
  // The title's passing words, each time they were set (an empty one: the title back).
  const std::vector<std::string>& StatusHistory() const { return status_; }
  int WarpX() const { return warp_x_; }
  int WarpY() const { return warp_y_; }

  // Less free memory than a machine of today has, for the heap-full stop.
  void SetLargestFreeBlock(size_t bytes) { largest_free_block_ = bytes; }

  // Make the video system or the window fail, for start-up tests.
  void FailVideo(std::string reason) { video_error_ = std::move(reason); }
  void FailWindow(std::string reason) { window_error_ = std::move(reason); }

  // Backend
  bool StartVideo(std::string* error) override;
  bool OpenWindow(std::string* error) override;
  void CloseWindow() override;
  void Present(const uint8_t* indices, const Palette& palette) override;
  void PresentPart(const uint8_t* indices, const Palette& palette, int x, int y, int w,
                   int h) override;
  void WaitEvents(uint64_t deadline_ms, std::vector<InputEvent>* events) override;
  void Pause(uint64_t deadline_ms, std::vector<InputEvent>* events) override;
  bool SleepsUntilInput() const override { return sleeps_until_input_; }
  uint64_t NowMs() override { return now_ms_; }
  size_t LargestFreeBlock() override { return largest_free_block_; }
  void WarpPointer(int x, int y) override;
  void StartTone(int hz) override { tone_hz_ = hz; }
  void StopTone() override { tone_hz_ = 0; }
  void ShowStatus(std::string_view text) override { status_.emplace_back(text); }
  // The last description of a waiting screen the backend heard, and how many it heard
  // (only the last is kept: a long scripted run hears thousands).
  void DescribeScreen(const ScreenDescription& d) override {
    last_described_ = d;
    ++described_count_;
  }
  const ScreenDescription& LastDescription() const { return last_described_; }
  int DescribedCount() const { return described_count_; }
  void WriteConsole(std::string_view text) override { console_ += text; }
  void ClearConsole() override { console_.clear(); }

 private:
  // Hands over the first step if it is due by the deadline; false when it is not.
  bool HandOver(uint64_t deadline_ms, std::vector<InputEvent>* events);

  std::deque<Step> script_;
  bool input_in_pauses_ = false;
  bool sleeps_until_input_ = false;
  uint64_t last_wait_deadline_ms_ = 0;
  int cur_x_ = 320, cur_y_ = 240;  // where the scripted mouse is, warps included
  uint64_t now_ms_ = 0;
  uint64_t last_step_ms_ = 0;  // when the previous step was handed over
  bool window_open_ = false;
  std::string video_error_, window_error_;
  std::vector<uint8_t> presented_;
  Palette presented_palette_{};
  int present_count_ = 0;
  std::string console_;
  int tone_hz_ = 0;
  int warp_x_ = -1, warp_y_ = -1;
  std::vector<std::string> status_;
  ScreenDescription last_described_;
  int described_count_ = 0;
  size_t largest_free_block_ = Backend::LargestFreeBlock();
};

}  // namespace bacsim::platform
