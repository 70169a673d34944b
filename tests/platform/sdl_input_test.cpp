// The SDL backend's translations: keys into the PC's character or 0 + scan code, text
// input into characters, and window positions through the letterbox into picture pixels
// and back; the keys also as SDL's own events through the backend.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/sdl/input_map.h"
#include "platform/sdl/sdl_backend.h"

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
  p.numLock = true;
  return p;
}
// A key with a character on its cap, as SDL names it.
KeyPress Cap(char32_t character) {
  KeyPress p;
  p.key = Key::kOther;
  p.character = character;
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
      {"Alt+Left", Alt(Press(Key::kLeft)), Scan(75)},
      {"Ctrl+Up", Ctrl(Press(Key::kUp)), Scan(141)},
      {"Ctrl+Left", Ctrl(Press(Key::kLeft)), Scan(115)},
      {"Ctrl+Right", Ctrl(Press(Key::kRight)), Scan(116)},
      {"Ctrl+Shift+Down", Ctrl(Shift(Press(Key::kDown))), Scan(145)},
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
      {"a letter or a sign", Cap('a'), std::nullopt},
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
      {"Ctrl+Shift+P", Shift(Ctrl(Press(Key::kLetter, 'p'))), Command::kPrintBodies},
      {"P alone", Press(Key::kLetter, 'p'), Command::kNone},
      {"Ctrl+Alt+P", Alt(Ctrl(Press(Key::kLetter, 'p'))), Command::kNone},
      {"Ctrl+O", Ctrl(Press(Key::kLetter, 'o')), Command::kNone},
      {"Ctrl+S", Ctrl(Press(Key::kLetter, 's')), Command::kKeepEvening},
      {"S alone", Press(Key::kLetter, 's'), Command::kNone},
      {"Ctrl+Alt+S", Alt(Ctrl(Press(Key::kLetter, 's'))), Command::kNone},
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

// Keys without an ASCII character reach the program too, as the PC keyboard gave them:
// Ctrl with a letter as its control character, any other key as 0 and then kScanNone.
// Modifiers alone are no keys, and a plain character waits for its text.
TEST(KeyMap, KeysWithoutAnAsciiCharacterAreKeysToo) {
  struct Case {
    const char* name;
    KeyPress press;
    std::optional<KeyCode> expected;
  } cases[] = {
      {"Ctrl+A", Ctrl(Cap('a')), Char(1)},
      {"Ctrl+Z", Ctrl(Cap('z')), Char(26)},
      {"Ctrl+Shift+C", Ctrl(Shift(Cap('c'))), Char(3)},
      {"Ctrl+M is Enter's character, as on the PC", Ctrl(Cap('m')), Char(13)},
      {"Ctrl+1", Ctrl(Cap('1')), Scan(0)},
      {"Ctrl+\xC3\xA4 (ä)", Ctrl(Cap(U'\u00E4')), Scan(0)},
      {"Alt+A, unless its text follows", Alt(Cap('a')), Scan(0)},
      {"Ctrl+Alt+E (AltGr on some systems), unless its text follows", Ctrl(Alt(Cap('e'))), Scan(0)},
      {"Pause, Menu and other keys of no character", Press(Key::kOther), Scan(0)},
      {"\xC3\xA4 (ä) alone: its text follows", Cap(U'\u00E4'), std::nullopt},
      {"a modifier alone", Press(Key::kModifier), std::nullopt},
      {"Ctrl alone", Ctrl(Press(Key::kModifier)), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateKey(c.press), c.expected) << c.name;
}

TEST(KeyMap, TextInputGivesThePcsCharacters) {
  const KeyCode none{0, 0};
  struct Case {
    const char* text;
    std::vector<KeyCode> expected;
  } cases[] = {
      {"+", {{'+', 0}}},  // the Finnish keyboard's own "+" key, or the keypad's
      {"-", {{'-', 0}}},
      {"7", {{'7', 0}}},
      {" ", {{' ', 0}}},
      {"ab", {{'a', 0}, {'b', 0}}},  // an input method may hand over several at once
      // The Nordic letters in the PC's code page 437.
      {"\xC3\xA4\xC3\xB6\xC3\xA5", {{132, 0}, {148, 0}, {134, 0}}},
      {"\xC3\x84\xC3\x96\xC3\x85", {{142, 0}, {153, 0}, {143, 0}}},
      {"\xC3\xA9\xC3\xBC\xC3\x9F", {{130, 0}, {129, 0}, {225, 0}}},
      // Characters the code page lacks are keys all the same.
      {"x\xE2\x82\xACy", {{'x', 0}, none, {'y', 0}}},
      {"\xC2\xA7", {none}},
      {"\xF0\x9F\x98\x80", {none}},
      {"\t", {}},  // control characters come from the key presses
      {"\r", {}},
      {"\x7F", {}},
      {"\xC2\x85", {}},       // a control character beyond ASCII
      {"\xA4z", {{'z', 0}}},  // a stray byte is nothing
      {"z\xC3", {{'z', 0}}},  // a character cut short is nothing
  };
  for (const Case& c : cases) EXPECT_EQ(TranslateText(c.text), c.expected) << c.text;
}

// A key whose code comes from its press only because no text seemed to follow is held
// like a keypad key: when its text comes after all, the text alone is delivered.
TEST(KeyStream, AKeyOfNoCharacterIsDeliveredOnceWhetherOrNotTextFollows) {
  using Codes = std::vector<KeyCode>;
  KeyStream keys;
  Codes out;
  keys.OnKey(Ctrl(Cap('a')), &out);
  keys.Flush(&out);
  EXPECT_EQ(out, (Codes{{1, 0}}));
  out.clear();
  keys.OnKey(Alt(Cap('a')), &out);
  keys.OnText("a", &out);
  keys.Flush(&out);
  EXPECT_EQ(out, (Codes{{'a', 0}}));
  out.clear();
  keys.OnKey(Press(Key::kModifier), &out);
  keys.OnKey(Cap(U'\u00E4'), &out);
  keys.OnText("\xC3\xA4", &out);
  keys.Flush(&out);
  EXPECT_EQ(out, (Codes{{132, 0}}));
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
  keys.OnKey(Cap('+'), &out);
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

// In a window smaller than the picture several picture pixels share one window position.
// The program moves the pointer one pixel with an arrow key (step 1): the move's own
// motion event, at the window position the move went to, must read back as the pixel the
// program asked for, not round to its neighbour; a motion of the user's own elsewhere is
// read by the window position alone.
TEST(Letterbox, InASmallWindowThePointersOwnMovesReadBackExactly) {
  for (auto [w, h, scale] : {std::tuple{320, 240, 1.0},
                             {400, 300, 1.0},
                             {213, 160, 1.0},
                             {480, 360, 1.0},
                             {320, 240, 2.0}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(scale));
    const View v = FitPicture(w, h);
    PointerMap map;
    int plain_misses = 0;
    // Step by step to the right along a row, then down a column, as the arrow keys go.
    std::vector<PicturePoint> path;
    for (int x = 100; x < 140; ++x) path.push_back({x, 200});
    for (int y = 200; y < 240; ++y) path.push_back({139, y});
    for (PicturePoint p : path) {
      const PicturePoint at = map.Warp(v, scale, scale, p.x, p.y);
      const PicturePoint back = map.At(v, scale, scale, at.x, at.y);
      EXPECT_EQ(back.x, p.x);
      EXPECT_EQ(back.y, p.y);
      const PicturePoint plain = ToPicture(v, int(at.x * scale), int(at.y * scale));
      plain_misses += plain.x != p.x || plain.y != p.y;
    }
    // Without remembering the move, these windows put the pointer back on a neighbour.
    EXPECT_GT(plain_misses, 0) << "the window is not small enough to show the fault";
    // The user moves the mouse: the window position alone tells, and the last move is
    // forgotten, even when the mouse comes back to that position.
    const PicturePoint moved_to = map.Warp(v, scale, scale, 301, 101);
    const PicturePoint user = {moved_to.x + 5, moved_to.y + 3};
    const PicturePoint read = map.At(v, scale, scale, user.x, user.y);
    const PicturePoint want = ToPicture(v, int(user.x * scale), int(user.y * scale));
    EXPECT_EQ(read.x, want.x);
    EXPECT_EQ(read.y, want.y);
    const PicturePoint again = map.At(v, scale, scale, moved_to.x, moved_to.y);
    const PicturePoint plain = ToPicture(v, int(moved_to.x * scale), int(moved_to.y * scale));
    EXPECT_EQ(again.x, plain.x);
    EXPECT_EQ(again.y, plain.y);
  }
}

// The same keys through the SDL backend itself: key presses and text input as SDL hands
// them over (here on its window-less driver, asked for by name), into what the keyboard
// buffer receives.
TEST(SdlKeys, KeysWithoutAnAsciiCharacterReachTheProgram) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto backend = std::make_unique<SdlBackend>(/*hidden_ok=*/true);
  std::string error;
  ASSERT_TRUE(backend->StartVideo(&error)) << error;
  ASSERT_TRUE(backend->OpenWindow(&error)) << error;
  auto key = [](SDL_Keycode sym, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
  };
  auto text = [](const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
  };
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<KeyCode> expected;
  } cases[] = {
      {"\xC3\xA4 (ä)", {key(0xE4, KMOD_NONE), text("\xC3\xA4")}, {{132, 0}}},
      {"Shift+\xC3\xB6 (Ö)", {key(0xF6, KMOD_LSHIFT), text("\xC3\x96")}, {{153, 0}}},
      {"Ctrl+A", {key(SDLK_a, KMOD_LCTRL)}, {{1, 0}}},
      {"Ctrl+A where the system sends its text too",
       {key(SDLK_a, KMOD_LCTRL), text("a")},
       {{'a', 0}}},
      {"Pause", {key(SDLK_PAUSE, KMOD_NONE)}, {{0, 0}}},
      {"the Menu key", {key(SDLK_APPLICATION, KMOD_NONE)}, {{0, 0}}},
      {"Shift, Ctrl and Caps Lock alone",
       {key(SDLK_LSHIFT, KMOD_NONE), key(SDLK_RCTRL, KMOD_NONE), key(SDLK_CAPSLOCK, KMOD_NONE)},
       {}},
      {"a letter", {key(SDLK_a, KMOD_NONE), text("a")}, {{'a', 0}}},
      {"an arrow", {key(SDLK_UP, KMOD_NONE)}, {{0, 72}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (SDL_Event e : c.events) ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    std::vector<InputEvent> got;
    backend->WaitEvents(backend->NowMs() + 20, &got);
    std::vector<KeyCode> keys;
    for (const InputEvent& e : got)
      if (e.kind == InputEvent::Kind::kKey) keys.push_back({e.ch, e.scan});
    EXPECT_EQ(keys, c.expected);
  }
  backend->CloseWindow();
}

}  // namespace
}  // namespace bacsim::platform::sdl
