// The PC keyboard's codes for the keys the program reads, and the letterbox arithmetic
// between the window and the 640 × 480 picture.
#include "platform/sdl/input_map.h"

#include <algorithm>
#include <cmath>

#include "platform/backend.h"
#include "platform/scan_codes.h"

namespace bacsim::platform::sdl {
namespace {

// Turns key presses and text input into keyboard-buffer codes, and window positions into picture
// pixels and back. A press goes through TranslateKey and typed text through TranslateText;
// KeyStream joins both into one ordered sequence, holding at most one press until it is known
// whether text follows. The geometry starts from the View that FitPicture computes, which the
// point conversions take as a parameter. PointerMap adds memory of the last pointer move, because
// the arithmetic alone cannot always recover the pixel asked for.
KeyCode Extended(uint8_t scan) {
  return {0, scan};
}

std::optional<KeyCode> FunctionKey(const KeyPress& p) {
  if (p.number >= 1 && p.number <= 10) {
    // With several modifiers held the keyboard reported Alt over Ctrl over Shift.
    uint8_t base = p.alt ? kScanAltF1 : p.ctrl ? kScanCtrlF1 : p.shift ? kScanShiftF1 : kScanF1;
    // Number 1 lands on the base itself: Ctrl+F3 gives 94 + 3 - 1 = 96, and Shift+F10 gives 93,
    // just below the Ctrl run.
    return Extended(uint8_t(base + p.number - 1));
  }
  if (p.number == 11 || p.number == 12) {
    uint8_t base = p.alt ? kScanAltF11 : p.ctrl ? kScanCtrlF11 : p.shift ? kScanShiftF11 : kScanF11;
    return Extended(uint8_t(base + p.number - 11));
  }
  return std::nullopt;
}

// Without Num Lock the keypad is the cursor block, as on the PC.
std::optional<KeyCode> KeypadAsCursorKey(int digit) {
  // Indexed by the digit. The 0 at 5 marks the one keypad digit without a cursor key, which yields
  // no code.
  static constexpr uint8_t kScans[10] = {kScanInsert, kScanEnd,   kScanDown,  kScanPageDown,
                                         kScanLeft,   0,          kScanRight, kScanHome,
                                         kScanUp,     kScanPageUp};
  if (digit < 0 || digit > 9 || kScans[digit] == 0) return std::nullopt;
  return Extended(kScans[digit]);
}

}  // namespace

bool IsFullScreenToggle(const KeyPress& press) {
  return press.key == Key::kEnter && press.alt;
}

// Ask this before TranslateKey for F12: that function checks commands only for letters and other
// keys, and would still give F12 a scan code.
platform::Command CommandOf(const KeyPress& press) {
  if ((press.key == Key::kFunction && press.number == 12) || press.key == Key::kPrintScreen)
    return platform::Command::kSaveScreen;
  if (press.key == Key::kLetter && press.number == 'p' && press.ctrl && !press.alt)
    return press.shift ? platform::Command::kPrintBodies : platform::Command::kPrintResult;
  if (press.key == Key::kLetter && press.number == 's' && press.ctrl && !press.alt)
    return platform::Command::kKeepEvening;
  return platform::Command::kNone;
}

std::optional<KeyCode> TranslateKey(const KeyPress& p) {
  switch (p.key) {
    case Key::kEnter:
      if (p.alt) return std::nullopt;
      return KeyCode{kCharEnter, 0};
    case Key::kEscape:
      return KeyCode{kCharEsc, 0};
    case Key::kBackspace:
      return KeyCode{kCharBackspace, 0};
    case Key::kTab:
      // Shift+Tab is the PC keyboard's extended key 15.
      if (p.shift) return Extended(kScanShiftTab);
      return KeyCode{kCharTab, 0};
    case Key::kUp:
      return Extended(p.ctrl ? kScanCtrlUp : kScanUp);
    case Key::kDown:
      return Extended(p.ctrl ? kScanCtrlDown : kScanDown);
    case Key::kLeft:
      return Extended(p.ctrl ? kScanCtrlLeft : kScanLeft);
    case Key::kRight:
      return Extended(p.ctrl ? kScanCtrlRight : kScanRight);
    case Key::kHome:
      return Extended(kScanHome);
    case Key::kEnd:
      return Extended(kScanEnd);
    case Key::kPageUp:
      return Extended(kScanPageUp);
    case Key::kPageDown:
      return Extended(kScanPageDown);
    case Key::kInsert:
      return Extended(kScanInsert);
    case Key::kDelete:
      return Extended(kScanDelete);
    case Key::kFunction:
      return FunctionKey(p);
    case Key::kKeypadDigit:
      // With Num Lock the digit arrives as text input.
      if (p.numLock) return std::nullopt;
      return KeypadAsCursorKey(p.number);
    case Key::kKeypadPeriod:
      if (p.numLock) return std::nullopt;
      return Extended(kScanDelete);
    case Key::kModifier:
    case Key::kPrintScreen:  // a command of the program's own, never a key
      return std::nullopt;
    case Key::kLetter:
    case Key::kOther: {
      // Must come before the control characters, or Ctrl+P would also reach the screen as 16.
      if (CommandOf(p) != platform::Command::kNone) return std::nullopt;
      const char32_t c = p.character ? p.character : p.key == Key::kLetter ? char32_t(p.number) : 0;
      // Ctrl+C gives 3. With Alt held as well the combination is not a control character and falls
      // through to the codeless key below.
      if (p.ctrl && !p.alt && CtrlLetter(c) != 0) return KeyCode{CtrlLetter(c), 0};
      // A character typed plainly comes as text; with Ctrl or Alt none may follow.
      if (c != 0 && !p.ctrl && !p.alt) return std::nullopt;
      return Extended(kScanNone);
    }
  }
  return std::nullopt;
}

std::vector<KeyCode> TranslateText(std::string_view utf8) {
  std::vector<KeyCode> out;
  for (size_t i = 0; i < utf8.size();) {
    auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how many bytes follow; -1 marks a continuation byte standing where a
    // character should start.
    const int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    bool whole = extra >= 0 && i + size_t(extra) < utf8.size();
    for (int k = 1; whole && k <= extra; ++k)
      whole = (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0xC0) == 0x80;
    if (!whole) {
      ++i;  // a stray byte, or a character cut short: nothing to read
      continue;
    }
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. For ä, C3 A4, it leaves 3, then 3 << 6 | 0x24 = 0xE4, which PcCharacter turns
    // into 132.
    char32_t c = extra == 0 ? lead : char32_t(lead & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k)
      c = c << 6 | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
    i += size_t(extra) + 1;
    if (c < 0x80) {
      if (c >= 32 && c < 127) out.push_back({uint8_t(c), 0});
    } else if (uint8_t pc = PcCharacter(c); pc != 0) {
      out.push_back({pc, 0});
    } else if (c >= 0xA0) {
      // Code points 0x80 to 0x9F are control characters and match no branch, so they produce no
      // key.
      out.push_back(Extended(kScanNone));
    }
  }
  return out;
}

void KeyStream::OnKey(const KeyPress& press, std::vector<KeyCode>* out) {
  // The earlier held key goes out first, even when this press gives no code, which keeps the order
  // of arrival.
  Flush(out);
  std::optional<KeyCode> code = TranslateKey(press);
  if (!code) return;
  if (press.key == Key::kKeypadDigit || press.key == Key::kKeypadPeriod ||
      press.key == Key::kOther || press.key == Key::kLetter)
    held_ = code;
  else
    out->push_back(*code);
}

void KeyStream::OnText(std::string_view utf8, std::vector<KeyCode>* out) {
  std::vector<KeyCode> keys = TranslateText(utf8);
  // Only text that yields keys replaces the held press. If Ctrl+C is followed by a bare control
  // character, the text yields nothing and the held 3 still goes out, once.
  if (!keys.empty()) held_.reset();
  Flush(out);
  out->insert(out->end(), keys.begin(), keys.end());
}

void KeyStream::Flush(std::vector<KeyCode>* out) {
  if (held_) out->push_back(*held_);
  held_.reset();
}

bool ShowsNothing(std::string_view video_driver) {
  return video_driver == "offscreen" || video_driver == "dummy" || video_driver == "evdev";
}

// An output of 1920 × 1080 allows scales 3 and 2; the smaller gives 1280 × 960 at (320, 60). Sizes
// are raised to at least 1, so the view is never empty.
View FitPicture(int output_w, int output_h) {
  output_w = std::max(output_w, 1);
  output_h = std::max(output_h, 1);
  int scale = std::min(output_w / kScreenWidth, output_h / kScreenHeight);
  View v;
  if (scale >= 1) {
    v.w = kScreenWidth * scale;
    v.h = kScreenHeight * scale;
  } else if (output_w * kScreenHeight <= output_h * kScreenWidth) {
    v.w = output_w;
    v.h = std::max(1, output_w * kScreenHeight / kScreenWidth);
  } else {
    v.h = output_h;
    v.w = std::max(1, output_h * kScreenWidth / kScreenHeight);
  }
  v.x = (output_w - v.w) / 2;
  v.y = (output_h - v.h) / 2;
  return v;
}

PicturePoint ToPicture(const View& view, int x, int y) {
  // An empty view would mean dividing by zero; it reads as pixel (0, 0).
  if (view.w <= 0 || view.h <= 0) return {};
  // Floor division, so a position just left of the picture does not round onto it.
  auto floor_div = [](long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
  long long px = floor_div((long long)(x - view.x) * kScreenWidth, view.w);
  long long py = floor_div((long long)(y - view.y) * kScreenHeight, view.h);
  // Positions on the black bars become the nearest edge pixel, so only InsideView can tell them
  // from the picture.
  return {int(std::clamp<long long>(px, 0, kScreenWidth - 1)),
          int(std::clamp<long long>(py, 0, kScreenHeight - 1))};
}

PicturePoint ToOutput(const View& view, int px, int py) {
  px = std::clamp(px, 0, kScreenWidth - 1);
  py = std::clamp(py, 0, kScreenHeight - 1);
  // This is (px + ½) · w / 640 in whole numbers. With w = 1280, pixel 10 goes to offset 21, and 21
  // · 640 / 1280 is 10 again.
  return {view.x + int(((2LL * px + 1) * view.w) / (2LL * kScreenWidth)),
          view.y + int(((2LL * py + 1) * view.h) / (2LL * kScreenHeight))};
}

bool InsideView(const View& view, int x, int y) {
  return x >= view.x && x < view.x + view.w && y >= view.y && y < view.y + view.h;
}

// Both scales must be nonzero. The pixel is stored clamped, so At never hands back one outside the
// picture.
PicturePoint PointerMap::Warp(const View& view, double sx, double sy, int px, int py) {
  PicturePoint o = ToOutput(view, px, py);
  warped_ = true;
  warp_window_ = {int(o.x / sx), int(o.y / sy)};
  warp_picture_ = {std::clamp(px, 0, kScreenWidth - 1), std::clamp(py, 0, kScreenHeight - 1)};
  return warp_window_;
}

PicturePoint PointerMap::At(const View& view, double sx, double sy, int wx, int wy) {
  // With a view 320 wide at x = 0 and scale 1, pixels 10 and 11 both warp to position 5, which
  // ToPicture reads as 10. The remembered pixel keeps 11 intact until another position is seen;
  // after that, 5 reads as 10.
  if (warped_ && wx == warp_window_.x && wy == warp_window_.y) return warp_picture_;
  // The user moved the pointer: from now on the window position alone tells.
  warped_ = false;
  return ToPicture(view, int(std::floor(wx * sx)), int(std::floor(wy * sy)));
}

}  // namespace bacsim::platform::sdl
