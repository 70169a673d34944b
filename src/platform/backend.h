// The small interface a backend implements: a window (or none), input events,
// a clock, a tone and a console. Everything else — the frame, the palette, the
// mouse driver, the keyboard buffer — lives in the core (platform.h), so that
// every backend shows exactly the same pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bacsim::platform {

struct ScreenDescription;

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// One entry of the VGA DAC: red, green and blue from 0 to 63.
struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};
using Palette = std::array<Rgb6, 16>;

// A DAC level and the 8-bit value a PCX header holds for it: four steps to one, as the
// imaging kit writes and reads palettes.
inline uint8_t DacToPcxLevel(uint8_t v) {
  return uint8_t(v * 4);
}
inline uint8_t PcxToDacLevel(uint8_t v) {
  return uint8_t(v / 4);
}

// The DAC's six bits stretched to eight for a display, so that 63 becomes full brightness.
inline uint8_t WidenDac(uint8_t v) {
  return uint8_t(((v & 63) << 2) | ((v & 63) >> 4));
}

// Bits of a mouse button state, as the mouse driver reports them.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// What the program does on its own, whatever screen waits: keys that are no key presses
// of any screen.
enum class Command : uint8_t {
  kNone,
  kSaveScreen,   // F12, Print Screen: the screen as a picture file
  kPrintResult,  // Ctrl+P: the result on the screen as a handout
  kKeepEvening,  // Ctrl+S: the evening or week on the screen as a file to open again
  kPrintBodies,  // Ctrl+Shift+P: the evening's handout for two reference bodies besides
};

struct InputEvent {
  enum class Kind {
    kMouseMove,    // x, y: the pointer moved (screen pixels)
    kMouseButton,  // x, y, buttons: the whole button state after a press or release
    kKey,      // ch, scan: ch != 0 is a character; ch == 0 is an extended key with its scan code
    kQuit,     // the user closed the window
    kCommand,  // command: a Command, handled by the program, never a key
  };
  Kind kind = Kind::kMouseMove;
  int x = 0, y = 0;
  int buttons = 0;
  uint8_t ch = 0, scan = 0;
  Command command = Command::kNone;

  static InputEvent Key(uint8_t ch, uint8_t scan) {
    InputEvent e;
    e.kind = Kind::kKey;
    e.ch = ch;
    e.scan = scan;
    return e;
  }
  static InputEvent Do(Command c) {
    InputEvent e;
    e.kind = Kind::kCommand;
    e.command = c;
    return e;
  }
  static InputEvent Quit() {
    InputEvent e;
    e.kind = Kind::kQuit;
    return e;
  }
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Brings up the video system. False with a one-line reason when it cannot start.
  virtual bool StartVideo(std::string* error) = 0;
  // Shows the window for graphics mode; false with a reason when it cannot be created.
  virtual bool OpenWindow(std::string* error) = 0;
  // Back to text mode: no window shows.
  virtual void CloseWindow() = 0;

  // Shows one composed frame (640 × 480 colour indices, the pointer already drawn in).
  virtual void Present(const uint8_t* indices, const Palette& palette) = 0;
  // The same frame, when the caller knows it differs from the one it presented last only
  // inside the rectangle (x, y, w, h): a moving pointer. A backend may look at that
  // part only.
  virtual void PresentPart(const uint8_t* indices, const Palette& palette, int x, int y, int w,
                           int h) {
    (void)x, (void)y, (void)w, (void)h;
    Present(indices, palette);
  }

  // Waits until at least one event is there or until deadline_ms on NowMs(), whichever
  // comes first, and appends what arrived. A headless backend advances its clock instead
  // of sleeping.
  virtual void WaitEvents(uint64_t deadline_ms, std::vector<InputEvent>* events) = 0;
  // A timed pause (a press look held, a beep): the window stays responsive, and what
  // arrives is kept. A scripted backend lets its clock run to the deadline here without
  // handing over the user's next step, as a user waits for the screen to react.
  virtual void Pause(uint64_t deadline_ms, std::vector<InputEvent>* events) {
    WaitEvents(deadline_ms, events);
  }
  virtual uint64_t NowMs() = 0;
  // True when a wait with no deadline may sleep until input wakes it. A page has no stop
  // signal to miss and nothing else that ends a wait, so the core gives its waits no
  // bound of its own; a waiting screen then costs the browser no wake-up at all.
  virtual bool SleepsUntilInput() const { return false; }

  // The largest block of memory a saved screen region may take: the PC's free memory,
  // far above any screen rectangle on a machine of today. A scripted backend makes it
  // small to show what a full memory does.
  virtual size_t LargestFreeBlock() { return size_t(256) << 20; }

  // Moves the system cursor to a screen pixel, only while it is over our window.
  virtual void WarpPointer(int x, int y) = 0;

  virtual void StartTone(int hz) = 0;
  virtual void StopTone() = 0;

  // A passing word in the window's title ("saved …"); empty gives the title back.
  virtual void ShowStatus(std::string_view text) { (void)text; }

  // What the waiting screen offers, in words (platform/screen_description.h): a page
  // builds its accessible layer from it. A window has the picture alone.
  virtual void DescribeScreen(const ScreenDescription& description) { (void)description; }

  // The text screen.
  virtual void WriteConsole(std::string_view text) = 0;
  virtual void ClearConsole() {}
};

}  // namespace bacsim::platform
