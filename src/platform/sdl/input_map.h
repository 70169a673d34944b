// What the SDL backend turns input into, kept free of SDL types so it can be tested:
// keys as the PC keyboard delivered them (a character, or 0 and a scan code), text
// input as characters, and window positions as picture pixels through the letterbox.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/backend.h"

namespace bacsim::platform::sdl {

// The keys that arrive as key presses. Everything printable arrives as text input
// instead, so that it follows the user's keyboard layout.
enum class Key {
  kOther,
  kEnter,
  kEscape,
  kBackspace,
  kTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kFunction,     // number: 1 to 12
  kKeypadDigit,  // number: 0 to 9
  kKeypadPeriod,
  kPrintScreen,
  kLetter,  // number: the lower-case letter
};

struct KeyPress {
  Key key = Key::kOther;
  int number = 0;
  bool shift = false, ctrl = false, alt = false;
  bool num_lock = false;
};

// ch != 0: a character; ch == 0: an extended key with its scan code.
struct KeyCode {
  uint8_t ch = 0, scan = 0;
  friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// Alt+Enter switches between the window and the full screen; it is not a key press.
bool IsFullScreenToggle(const KeyPress& press);

// F12 and Print Screen save the screen, Ctrl+P the result's handout: the program's own
// commands, never key presses of a screen. kNone for every other key.
platform::Command CommandOf(const KeyPress& press);

// The key as the keyboard buffer holds it, or nothing when the key means nothing here
// or its character comes as text input.
std::optional<KeyCode> TranslateKey(const KeyPress& press);

// The characters of a piece of text input: printable ASCII only. Control characters
// come from key presses, so they are never delivered twice.
std::vector<uint8_t> TranslateText(std::string_view utf8);

// Turns key presses and text input, in the order they arrive, into what the keyboard
// buffer receives. A keypad key that Num Lock seems to leave a cursor key is held back
// until the next event: when its digit follows as text after all, the digit wins, so
// the key is never delivered twice.
class KeyStream {
 public:
  void OnKey(const KeyPress& press, std::vector<KeyCode>* out);
  void OnText(std::string_view utf8, std::vector<KeyCode>* out);
  // Anything else arrived, or the events are drained: a held key goes out.
  void Flush(std::vector<KeyCode>* out);

 private:
  std::optional<KeyCode> held_;
};

// SDL's video drivers that open no window anyone can see.
bool ShowsNothing(std::string_view video_driver);

// Where the picture is drawn in the window's output, in output pixels.
struct View {
  int x = 0, y = 0, w = 0, h = 0;
};

// The largest whole multiple of the picture that fits, centred with black bars; a
// window smaller than the picture shows it shrunk to fit, keeping its shape.
View FitPicture(int output_w, int output_h);

struct PicturePoint {
  int x = 0, y = 0;
};

// A position in output pixels as a picture pixel, clamped to the picture.
PicturePoint ToPicture(const View& view, int x, int y);
// The output pixel at the centre of a picture pixel, so that the way back lands on it.
PicturePoint ToOutput(const View& view, int px, int py);
bool InsideView(const View& view, int x, int y);

}  // namespace bacsim::platform::sdl
