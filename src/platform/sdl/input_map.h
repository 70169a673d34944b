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
  kOther,     // any other key; character: the character on its cap, if any
  kModifier,  // Shift, Ctrl, Alt, the system keys and the locks: never a key of their own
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
  kLetter,  // number and character: the lower-case letter
};

struct KeyPress {
  Key key = Key::kOther;
  int number = 0;
  char32_t character = 0;
  bool shift = false, ctrl = false, alt = false;
  bool numLock = false;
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

// The key as the keyboard buffer holds it, or nothing when its character comes as text
// input (or it is a modifier). Ctrl with a letter gives the letter's control character;
// any other key without a character of its own gives 0, then kScanNone, so that it
// reaches the program as a key, as every key did on the PC.
std::optional<KeyCode> TranslateKey(const KeyPress& press);

// The keys of a piece of text input: printable ASCII as it is, characters beyond it in
// the PC's code page (ä as 132), and any character the code page lacks as 0, then
// kScanNone. Control characters come from key presses, so they are never delivered twice.
std::vector<KeyCode> TranslateText(std::string_view utf8);

// Turns key presses and text input, in the order they arrive, into what the keyboard
// buffer receives. A keypad key that Num Lock seems to leave a cursor key, and a key
// whose code comes from the press only because no text seems to follow (Ctrl with a
// letter, a key of no character), is held back until the next event: when text follows
// after all, the text wins, so the key is never delivered twice.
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

// Between window positions (in window points, sx and sy output pixels to a point) and
// picture pixels. The pointer's place is the program's own: the window position the
// program last moved the pointer to reads back as the very pixel it asked for, although
// in a window smaller than the picture several pixels share that position, so the motion
// the move itself causes never puts the pointer back on a neighbour.
class PointerMap {
 public:
  // Where to move the system pointer for a picture pixel; remembered.
  PicturePoint Warp(const View& view, double sx, double sy, int px, int py);
  // The picture pixel at a window position.
  PicturePoint At(const View& view, double sx, double sy, int wx, int wy);

 private:
  bool warped_ = false;
  PicturePoint warp_window_, warp_picture_;
};

}  // namespace bacsim::platform::sdl
