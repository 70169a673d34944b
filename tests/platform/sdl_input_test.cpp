// The SDL backend's translations, without a window: keys into the PC's character or
// 0 + scan code, text input into characters, and window positions through the
// letterbox into picture pixels and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "platform/sdl/input_map.h"

namespace bacsim::platform::sdl {
namespace {

KeyPress Press(Key key, int number = 0) {
  KeyPress p;
  p.key = key;
  p.number = number;
  return p;
}
KeyPress Shift(KeyPress p) {
  p.shift = true;
  return p;
}
KeyPress Ctrl(KeyPress p) {
  p.ctrl = true;
  return p;
}
KeyPress Alt(KeyPress p) {
  p.alt = true;
  return p;
}
KeyPress NumLock(KeyPress p) {
  p.num_lock = true;
  return p;
}

std::optional<KeyCode> Char(uint8_t c) {
  return KeyCode{c, 0};
}
std::optional<KeyCode> Scan(uint8_t s) {
  return KeyCode{0, s};
}

TEST(KeyMap, KeysGiveTheCodesOfThePcKeyboard) {
  struct Case {
    const char* name;
    KeyPress press;
    std::optional<KeyCode> expected;
  } cases[] = {
      {"Enter", Press(Key::kEnter), Char(13)},
      {"Shift+Enter", Shift(Press(Key::kEnter)), Char(13)},
      {"Esc", Press(Key::kEscape), Char(27)},
      {"Backspace", Press(Key::kBackspace), Char(8)},
      {"Tab", Press(Key::kTab), Char(9)},
      {"Shift+Tab", Shift(Press(Key::kTab)), Scan(15)},
      {"Up", Press(Key::kUp), Scan(72)},
      {"Left", Press(Key::kLeft), Scan(75)},
      {"Right", Press(Key::kRight), Scan(77)},
      {"Down", Press(Key::kDown), Scan(80)},
      {"Home", Press(Key::kHome), Scan(71)},
      {"End", Press(Key::kEnd), Scan(79)},
      {"PgUp", Press(Key::kPageUp), Scan(73)},
      {"PgDn", Press(Key::kPageDown), Scan(81)},
      {"Shift+Up", Shift(Press(Key::kUp)), Scan(72)},
      {"Ins", Press(Key::kInsert), Scan(82)},
      {"Del", Press(Key::kDelete), Scan(83)},
      {"Ctrl+Shift+F1", Ctrl(Shift(Press(Key::kFunction, 1))), Scan(94)},
      {"Alt+Ctrl+F2", Alt(Ctrl(Press(Key::kFunction, 2))), Scan(105)},
      {"F11", Press(Key::kFunction, 11), Scan(133)},
      {"F12", Press(Key::kFunction, 12), Scan(134)},
      {"keypad 8 without Num Lock", Press(Key::kKeypadDigit, 8), Scan(72)},
      {"keypad 2 without Num Lock", Press(Key::kKeypadDigit, 2), Scan(80)},
      {"keypad 4 without Num Lock", Press(Key::kKeypadDigit, 4), Scan(75)},
      {"keypad 6 without Num Lock", Press(Key::kKeypadDigit, 6), Scan(77)},
      {"keypad 7 without Num Lock", Press(Key::kKeypadDigit, 7), Scan(71)},
      {"keypad 1 without Num Lock", Press(Key::kKeypadDigit, 1), Scan(79)},
      {"keypad 9 without Num Lock", Press(Key::kKeypadDigit, 9), Scan(73)},
      {"keypad 3 without Num Lock", Press(Key::kKeypadDigit, 3), Scan(81)},
      {"keypad 5 without Num Lock", Press(Key::kKeypadDigit, 5), std::nullopt},
      // Characters come only as text input, never from the key press as well.
      {"keypad 8 with Num Lock", NumLock(Press(Key::kKeypadDigit, 8)), std::nullopt},
      {"keypad . with Num Lock", NumLock(Press(Key::kKeypadPeriod)), std::nullopt},
      {"a letter or a sign", Press(Key::kOther), std::nullopt},
      {"Alt+Enter", Alt(Press(Key::kEnter)), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateKey(c.press), c.expected) << c.name;
}

TEST(KeyMap, FunctionKeysTakeTheirBlockByModifier) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(TranslateKey(Press(Key::kFunction, n)), Scan(uint8_t(58 + n)));         // 59..68
    EXPECT_EQ(TranslateKey(Shift(Press(Key::kFunction, n))), Scan(uint8_t(83 + n)));  // 84..93
    EXPECT_EQ(TranslateKey(Ctrl(Press(Key::kFunction, n))), Scan(uint8_t(93 + n)));   // 94..103
    EXPECT_EQ(TranslateKey(Alt(Press(Key::kFunction, n))), Scan(uint8_t(103 + n)));   // 104..113
  }
  EXPECT_EQ(TranslateKey(Press(Key::kFunction, 13)), std::nullopt);
}

TEST(KeyMap, F12PrintScreenAndCtrlPAreCommandsNotKeys) {
  struct Case {
    const char* name;
    KeyPress press;
    Command expected;
  } cases[] = {
      {"F12", Press(Key::kFunction, 12), Command::kSaveScreen},
      {"Shift+F12", Shift(Press(Key::kFunction, 12)), Command::kSaveScreen},
      {"Print Screen", Press(Key::kPrintScreen), Command::kSaveScreen},
      {"Ctrl+P", Ctrl(Press(Key::kLetter, 'p')), Command::kPrintResult},
      {"Ctrl+Shift+P", Shift(Ctrl(Press(Key::kLetter, 'p'))), Command::kPrintResult},
      {"P alone", Press(Key::kLetter, 'p'), Command::kNone},
      {"Ctrl+Alt+P", Alt(Ctrl(Press(Key::kLetter, 'p'))), Command::kNone},
      {"Ctrl+O", Ctrl(Press(Key::kLetter, 'o')), Command::kNone},
      {"F11", Press(Key::kFunction, 11), Command::kNone},
      {"Enter", Press(Key::kEnter), Command::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(CommandOf(c.press), c.expected) << c.name;
  // Their key presses are no characters either.
  EXPECT_EQ(TranslateKey(Press(Key::kPrintScreen)), std::nullopt);
  EXPECT_EQ(TranslateKey(Ctrl(Press(Key::kLetter, 'p'))), std::nullopt);
}

TEST(KeyMap, AltEnterTogglesTheFullScreenAndNothingElseDoes) {
  EXPECT_TRUE(IsFullScreenToggle(Alt(Press(Key::kEnter))));
  EXPECT_FALSE(IsFullScreenToggle(Press(Key::kEnter)));
  EXPECT_FALSE(IsFullScreenToggle(Alt(Press(Key::kEscape))));
}

TEST(KeyMap, TextInputGivesPrintableAsciiOnly) {
  struct Case {
    const char* text;
    std::vector<uint8_t> expected;
  } cases[] = {
      {"+", {'+'}},  // the Finnish keyboard's own "+" key, or the keypad's
      {"-", {'-'}},
      {"7", {'7'}},
      {" ", {' '}},
      {"ab", {'a', 'b'}},  // an input method may hand over several at once
      {"\xC3\xA4", {}},    // ä: nothing the program reads
      {"x\xE2\x82\xACy", {'x', 'y'}},
      {"\t", {}},  // control characters come from the key presses
      {"\r", {}},
      {"\x7F", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateText(c.text), c.expected) << c.text;
}

TEST(KeyStream, AKeypadKeyIsDeliveredOnceWhateverNumLockClaims) {
  using Codes = std::vector<KeyCode>;
  KeyStream keys;
  Codes out;
  // The system sends the digit although Num Lock seemed off: only the digit.
  keys.OnKey(Press(Key::kKeypadDigit, 2), &out);
  EXPECT_TRUE(out.empty()) << "held until the next event tells";
  keys.OnText("2", &out);
  keys.Flush(&out);
  EXPECT_EQ(out, (Codes{{'2', 0}}));

  // No digit follows: the cursor key.
  out.clear();
  keys.OnKey(Press(Key::kKeypadDigit, 2), &out);
  keys.Flush(&out);
  EXPECT_EQ(out, (Codes{{0, 80}}));

  // A held key goes out before the next key press, in order, and the text of that key
  // does not cancel it.
  out.clear();
  keys.OnKey(Press(Key::kKeypadDigit, 8), &out);
  keys.OnKey(Press(Key::kOther), &out);
  keys.OnText("+", &out);
  keys.OnKey(Press(Key::kEnter), &out);
  keys.Flush(&out);
  EXPECT_EQ(out, (Codes{{0, 72}, {'+', 0}, {13, 0}}));

  // Other keys are never held; text never is.
  out.clear();
  keys.OnKey(Press(Key::kUp), &out);
  EXPECT_EQ(out, (Codes{{0, 72}}));
  keys.OnText("-", &out);
  EXPECT_EQ(out, (Codes{{0, 72}, {'-', 0}}));
  keys.Flush(&out);
  EXPECT_EQ(out.size(), 2u);
}

// ---- Letterbox ----------------------------------------------------------------------

TEST(Letterbox, ThePictureTakesTheLargestWholeMultipleCentred) {
  struct Case {
    int w, h;
    View expected;
  } cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      {1300, 1000, {10, 20, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}},
      {2560, 1440, {320, 0, 1920, 1440}},
      {1279, 959, {319, 239, 640, 480}},
      {700, 480, {30, 0, 640, 480}},
      // Smaller than the picture: shrunk to fit, shape kept.
      {320, 240, {0, 0, 320, 240}},
      {400, 240, {40, 0, 320, 240}},
      {320, 400, {0, 80, 320, 240}},
  };
  for (const Case& c : cases) {
    View v = FitPicture(c.w, c.h);
    EXPECT_EQ(v.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(v.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(v.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(v.h, c.expected.h) << c.w << "x" << c.h;
  }
}

TEST(Letterbox, WindowPositionsMapToPicturePixelsAndClampInTheBars) {
  View v = FitPicture(1300, 1000);  // 2×, 10 and 20 pixels of bar
  struct Case {
    int x, y, px, py;
  } cases[] = {
      {10, 20, 0, 0},        {11, 21, 0, 0},       {12, 22, 1, 1},        {9, 19, 0, 0},
      {0, 0, 0, 0},          {-50, -50, 0, 0},     {1289, 979, 639, 479}, {1290, 980, 639, 479},
      {1299, 999, 639, 479}, {650, 500, 320, 240}, {651, 501, 320, 240},
  };
  for (Case c : cases) {
    PicturePoint p = ToPicture(v, c.x, c.y);
    EXPECT_EQ(p.x, c.px) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.py) << c.x << "," << c.y;
  }
  EXPECT_TRUE(InsideView(v, 10, 20));
  EXPECT_TRUE(InsideView(v, 1289, 979));
  EXPECT_FALSE(InsideView(v, 9, 500));
  EXPECT_FALSE(InsideView(v, 1290, 500));
  EXPECT_FALSE(InsideView(v, 500, 980));
}

TEST(Letterbox, APointerMovedToAPicturePixelIsReadBackOnThatPixel) {
  for (auto [w, h] : {std::pair{640, 480}, {1300, 1000}, {1920, 1080}, {400, 240}, {333, 777}}) {
    View v = FitPicture(w, h);
    for (int py = 0; py < 480; py += 7)
      for (int px = 0; px < 640; px += 3) {
        PicturePoint o = ToOutput(v, px, py);
        ASSERT_TRUE(InsideView(v, o.x, o.y));
        PicturePoint back = ToPicture(v, o.x, o.y);
        // Shrunk below the picture, neighbours share an output pixel: within one of it.
        if (v.w >= 640) {
          ASSERT_EQ(back.x, px) << w << "x" << h;
          ASSERT_EQ(back.y, py) << w << "x" << h;
        } else {
          ASSERT_LT(std::abs(back.x - px) * v.w, 640 + v.w) << w << "x" << h;
          ASSERT_LT(std::abs(back.y - py) * v.h, 480 + v.h) << w << "x" << h;
        }
      }
  }
}

}  // namespace
}  // namespace bacsim::platform::sdl
