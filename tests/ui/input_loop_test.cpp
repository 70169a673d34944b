// The input loop as a user drives it: each case is a script of mouse and key events and
// the button number (and pointer position) it must end with.
#include "ui_test_support.h"

namespace bacsim::testing {
namespace {

using platform::HeadlessBackend;
using platform::kLeftButton;
using platform::kRightButton;

ButtonEntry Entry(int x, int y, int cx, int cy, uint16_t style) {
  ButtonEntry e;
  e.x = uint16_t(x);
  e.y = uint16_t(y);
  e.cx = uint16_t(cx);
  e.cy = uint16_t(cy);
  e.tyyli = style;
  return e;
}

// The test screen's buttons; 6 and 7 share the column x = 550.
ButtonTable TestTable() {
  ButtonTable t;
  // Entry 0 is no button: its x is the number of buttons in use, and HitTest looks no further than
  // that.
  t[0].x = 8;
  t[0].cx = 1;
  t[1] = Entry(100, 100, 96, 37, StyleBevel);
  t[2] = Entry(300, 100, 96, 37, StyleBevelHold);
  t[3] = Entry(100, 300, 96, 37, StyleInvert);
  t[4] = Entry(300, 300, 96, 37, StylePassive);
  t[5] = Entry(500, 300, 96, 37, StyleRepeat);
  // This one ends at x = 550, where the next begins, and both edges are inclusive, so a point
  // there lies in both.
  t[6] = Entry(500, 100, 50, 37, StyleInvert);
  t[7] = Entry(550, 100, 50, 37, StyleInvert);
  // This button covers 310 to 330 by 230 to 250 and so holds the centre (319, 239). Enter choosing
  // 8 proves that the loop began there.
  t[8] = Entry(310, 230, 20, 20, StyleInvert);
  return t;
}

constexpr uint8_t kEsc = 27, kEnter = 13;

platform::InputEvent MoveEvent(int x, int y) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::kMouseMove;
  e.x = x;
  e.y = y;
  return e;
}
// The buttons value is the state after the event, so 0 means that none is down any more.
platform::InputEvent ButtonEvent(int x, int y, int buttons) {
  platform::InputEvent e = MoveEvent(x, y);
  e.kind = platform::InputEvent::Kind::kMouseButton;
  e.buttons = buttons;
  return e;
}
platform::InputEvent KeyEvent(uint8_t ch) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::kKey;
  e.ch = ch;
  return e;
}
// These are scan codes for ExtendedKey. Sent through Key, 72 would be the letter H and cancel the
// loop.
constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kF1 = 59;

struct LoopCase {
  const char* name;
  int startX, startY;  // stored pointer position before the call
  std::function<void(HeadlessBackend&)> script;
  int result;
  int endX, endY;        // pointer position written back
  // The default of -1 turns the time check off. Where it is set, it is the press pause: 200 for a
  // bevel, 100 for a passive or repeat button, 0 where nothing is pressed.
  int64_t elapsed = -1;  // virtual milliseconds the call took, when it matters
};

void Repeat(int times, const std::function<void()>& f) {
  for (int i = 0; i < times; ++i) f();
}

const LoopCase kCases[] = {
    {"ClickOnAButton", 0, 0, [](HeadlessBackend& b) { b.Click(110, 310); }, 3, 110, 310},
    {"PressDragOffReleaseChoosesNothing", 0, 0,
     [](HeadlessBackend& b) {
       // The press lands in button 3, which ends at x = 196, so the release at 250 is outside it
       // and must not end the call.
       b.MoveTo(110, 310);
       b.Press(kLeftButton);
       b.MoveTo(250, 310);
       b.Release(0);
       b.Click(120, 120);  // the loop went on: the next click counts
     },
     1, 120, 120},
    {"PressDragOffAndBackReleaseChooses", 0, 0,
     [](HeadlessBackend& b) {
       // Only the place of the release counts: (150, 320) is in button 3 again, so the trip
       // outside does no harm.
       b.MoveTo(110, 310);
       b.Press(kLeftButton);
       b.MoveTo(250, 310);
       b.MoveTo(150, 320);
       b.Release(0);
     },
     3, 150, 320},
    {"PressOutsideMoveOntoAButtonRelease", 0, 0,
     [](HeadlessBackend& b) {
       // The press began on no button, so releasing over button 2 chooses nothing. Esc is needed
       // to end the call, with the pointer left where it was moved.
       b.MoveTo(20, 20);
       b.Press(kLeftButton);
       b.MoveTo(320, 110);
       b.Release(0);
       b.Key(kEsc);
     },
     0, 320, 110},
    {"ReleasedOffTheButtonWithinOnePass", 0, 0,
     [](HeadlessBackend& b) {
       b.MoveTo(110, 310);
       b.Press(kLeftButton);
       // Both events come in one batch, so the loop has no pass in which it could see the pointer
       // off the button while still held. The release must be judged at its own position.
       b.Push({{MoveEvent(250, 310), ButtonEvent(250, 310, 0)}, nullptr, 0});
       b.Click(120, 120);  // the loop went on
     },
     1, 120, 120},
    {"EnterTogetherWithAMoveChoosesWhereThePointerWas", 120, 120,
     [](HeadlessBackend& b) {
       // The key stands before the move in the batch, so Enter acts at (120, 120), inside button
       // 1, and the later move must not change the position written back.
       b.Push({{KeyEvent(kEnter), MoveEvent(20, 20)}, nullptr, 0});
     },
     1, 120, 120},
    {"QuickClickBetweenTwoPasses", 0, 0,
     [](HeadlessBackend& b) {
       b.QuickClick(320, 110);
       b.Idle(50);  // the release is read on the next pass
     },
     2, 320, 110},
    {"EnterOverABevelButton", 120, 120, [](HeadlessBackend& b) { b.Key(kEnter); }, 1, 120, 120,
     200},
    {"EnterOverNothing", 20, 20, [](HeadlessBackend& b) { b.Key(kEnter); }, 0, 20, 20, 0},
    {"EnterOverPassive", 320, 320, [](HeadlessBackend& b) { b.Key(kEnter); }, 0, 320, 320, 100},
    {"ClickOnPassive", 0, 0, [](HeadlessBackend& b) { b.Click(320, 320); }, 4, 320, 320},
    {"EnterOnTheSharedEdgeGoesToTheLowerNumber", 550, 120,
     [](HeadlessBackend& b) { b.Key(kEnter); }, 6, 550, 120},
    {"Esc", 120, 120, [](HeadlessBackend& b) { b.Key(kEsc); }, 0, 120, 120, 0},
    {"LetterCancels", 120, 120, [](HeadlessBackend& b) { b.Key('a'); }, 0, 120, 120, 0},
    {"OtherExtendedKeyCancels", 120, 120, [](HeadlessBackend& b) { b.ExtendedKey(kF1); }, 0, 120,
     120, 0},
    {"RightButtonCancels", 0, 0, [](HeadlessBackend& b) { b.RightClick(120, 120); }, 0, 120, 120},
    {"KeysWhileAButtonIsHeldAreDropped", 0, 0,
     [](HeadlessBackend& b) {
       // An Esc acted on here would give 0, and the right arrow would end at x = 124. The result 1
       // at an unmoved pointer shows that both were dropped.
       b.MoveTo(120, 120);
       b.Press(kLeftButton);
       b.Key(kEsc);
       b.ExtendedKey(kRight);
       b.Key(kEnter);
       b.Release(0);
     },
     1, 120, 120},
    {"RepeatIsChosenAsTheButtonGoesDown", 0, 0,
     [](HeadlessBackend& b) {
       // The script holds no release, so 5 can only come from the press itself.
       b.MoveTo(520, 320);
       b.Press(kLeftButton);
     },
     5, 520, 320},
    {"EnterOnRepeat", 520, 320, [](HeadlessBackend& b) { b.Key(kEnter); }, 5, 520, 320, 100},
    {"OffScreenStartBeginsAtTheCentre", 700, 100, [](HeadlessBackend& b) { b.Key(kEnter); }, 8, 319,
     239},
    {"NegativeStartBeginsAtTheCentre", 10, -1, [](HeadlessBackend& b) { b.Key(kEsc); }, 0, 319,
     239},
    {"ArrowKeysMoveByFour", 100, 100,
     [](HeadlessBackend& b) {
       // Across, 100 + 4 - 8 = 96; down, 100 + 8 - 4 = 104.
       b.ExtendedKey(kRight);
       b.ExtendedKey(kDown);
       b.ExtendedKey(kDown);
       b.ExtendedKey(kLeft);
       b.ExtendedKey(kLeft);
       b.ExtendedKey(kUp);
       b.Key(kEsc);
     },
     0, 96, 104},
    {"KeyStepDoublesToSixtyFourAndHalves", 100, 100,
     [](HeadlessBackend& b) {
       // The step starts at 4 and goes 8, 16, 32, 64, and the fifth plus leaves it at 64, so x
       // becomes 164. Three halvings give 8 and x = 172. Five more go 4, 2, 1 and stay at 1, so y
       // becomes 101.
       Repeat(5, [&] { b.Key('+'); });
       b.ExtendedKey(kRight);  // 64
       Repeat(3, [&] { b.Key('-'); });
       b.ExtendedKey(kRight);  // 8
       Repeat(5, [&] { b.Key('-'); });
       b.ExtendedKey(kDown);  // 1
       b.Key(kEsc);
     },
     0, 172, 101},
    {"ArrowStopsAtTheRightEdge", 635, 20,
     [](HeadlessBackend& b) {
       // The step is now 8, and 635 + 8 = 643 is cut to 639.
       b.Key('+');
       b.ExtendedKey(kRight);
       b.Key(kEsc);
     },
     0, 639, 20},
    {"ArrowStopsAtTheTopEdge", 50, 2,
     [](HeadlessBackend& b) {
       b.ExtendedKey(kUp);
       b.Key(kEsc);
     },
     0, 50, 0},
    {"ArrowsThenEnterChooseWhereThePointerIs", 190, 90,
     [](HeadlessBackend& b) {
       // Three steps of 4 take y from 90 to 102. Button 1 starts at y = 100, so after only two
       // steps Enter would still miss it.
       b.ExtendedKey(kDown);
       b.ExtendedKey(kDown);
       b.ExtendedKey(kDown);
       b.Key(kEnter);
     },
     1, 190, 102},
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of LoopCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const LoopCase& c, std::ostream* os) {
  *os << c.name;
}

class InputLoopCase : public UiTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(InputLoopCase, EndsWithItsResult) {
  const LoopCase& c = GetParam();
  PaintPattern();
  ButtonTable table = TestTable();
  InputLoop().PointerX = int16_t(c.startX);
  InputLoop().PointerY = int16_t(c.startY);
  // The script only queues its events here; they are read while ChooseButton runs, so it has to
  // come before the call.
  c.script(backend);
  uint64_t start = platform::NowMs();
  EXPECT_EQ(ChooseButton(table, "TestiNapit^"), c.result);
  EXPECT_EQ(InputLoop().PointerX, c.endX);
  EXPECT_EQ(InputLoop().PointerY, c.endY);
  // Passes are paced by the wait; only the press pauses take longer than a frame tick.
  if (c.elapsed >= 0) {
    // The slack is under 17 ms either way, so an expected 200 accepts 184 to 216.
    EXPECT_LT(std::abs(int64_t(platform::NowMs() - start) - c.elapsed), 17);
  }
  EXPECT_FALSE(Mouse().PointerVisible);
}

INSTANTIATE_TEST_SUITE_P(Scripts, InputLoopCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LoopCase>& info) {
                           // The names become part of the test names, so each must be unique and
                           // hold no spaces or punctuation.
                           return std::string(info.param.name);
                         });

using InputLoopTest = UiTest;

TEST_F(InputLoopTest, HeldRepeatButtonIsChosenAgainEveryWaitAfterAPause) {
  ButtonTable table = TestTable();
  backend.MoveTo(520, 320);
  backend.Press(kLeftButton);
  // Nothing new happens for the next three waits: the button is simply still held.
  for (int i = 0; i < 3; ++i) backend.Then([] {});
  backend.Release(0);
  backend.Key(kEsc);
  // One choice comes from the press and one from each of the three empty steps. Each is a call of
  // its own, so the held state must outlast the return of ChooseButton.
  for (int i = 0; i < 4; ++i) {
    uint64_t start = platform::NowMs();
    EXPECT_EQ(ChooseButton(table, "TestiNapit^"), 5) << i;
    EXPECT_GE(platform::NowMs() - start, 100u) << i;
  }
  // The release is read first and chooses nothing, then Esc ends the call.
  EXPECT_EQ(ChooseButton(table, "TestiNapit^"), 0);
}

// Held for a second with nothing else happening, the repeat button comes again every
// 100 ms, the pause it makes: the read after the pause waits for no further tick.
TEST_F(InputLoopTest, HeldRepeatButtonComesEveryHundredMilliseconds) {
  ButtonTable table = TestTable();
  backend.TakeInputInPauses(true);  // the release comes 1000 ms after the press, pauses or not
  backend.MoveTo(520, 320);
  backend.Press(kLeftButton);
  backend.Idle(1000);
  backend.Release(0);
  backend.Idle(200);  // Esc well after the release, in no pause of its own
  backend.Key(kEsc);
  std::vector<uint64_t> chosen_at;
  try {
    while (ChooseButton(table, "TestiNapit^") == 5) chosen_at.push_back(platform::NowMs());
  } catch (const platform::QuitRequested&) {
    ADD_FAILURE() << "the script ran out before Esc was read";
  }
  // A second of holding has room for about ten choices 100 ms apart; asking for nine leaves slack
  // at the ends. The gaps between them must still be exact.
  ASSERT_GE(chosen_at.size(), 9u);
  for (size_t i = 1; i < chosen_at.size(); ++i)
    EXPECT_EQ(chosen_at[i] - chosen_at[i - 1], 100u) << "repeat " << i;
}

TEST_F(InputLoopTest, HeldBevelStaysPressedAfterAClickButNotAfterEnter) {
  ButtonTable table = TestTable();
  PaintPattern();
  std::vector<uint8_t> before = Snapshot();
  backend.Click(320, 110);
  EXPECT_EQ(ChooseButton(table, "TestiNapit^"), 2);
  // (301, 101) is the bevel's top left corner, still sunk after the return, while the flag has
  // already been used up by the release.
  EXPECT_EQ(Pixel(301, 101), 8);
  EXPECT_FALSE(Toolkit().HeldPressed);

  PaintPattern();
  // No move is needed: the first call wrote (320, 110) back, and this one starts there, inside
  // button 2.
  backend.Key(kEnter);
  EXPECT_EQ(ChooseButton(table, "TestiNapit^"), 2);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(InputLoopTest, PressedLookFollowsThePointerOnAndOffTheButton) {
  ButtonTable table = TestTable();
  PaintPattern();
  std::vector<uint8_t> before = Snapshot();
  // 15 is odd, so a colour never equals its inverse, and the two looks cannot be mistaken for each
  // other whatever the pattern holds here.
  const uint8_t inverted = uint8_t(15 - before[310 * kW + 110]);
  std::vector<uint8_t> seen;
  backend.MoveTo(110, 310);
  backend.Press(kLeftButton);
  // Each of these samples the frame while ChooseButton is still running, after the event queued
  // before it.
  backend.Then([&] { seen.push_back(Pixel(110, 310)); });
  backend.MoveTo(250, 310);
  backend.Then([&] { seen.push_back(Pixel(110, 310)); });
  backend.MoveTo(110, 310);
  backend.Then([&] { seen.push_back(Pixel(110, 310)); });
  // The pointer leaves before the release, so nothing is chosen and the button ends unpressed.
  backend.MoveTo(250, 310);
  backend.Release(0);
  backend.Key(kEsc);
  EXPECT_EQ(ChooseButton(table, "TestiNapit^"), 0);
  EXPECT_EQ(seen, (std::vector<uint8_t>{inverted, before[310 * kW + 110], inverted}));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(InputLoopTest, EachPassWaitsOnceSoAnIdleScreenAdvancesByFrameTicks) {
  ButtonTable table = TestTable();
  backend.Idle(1000);
  backend.Key(kEsc);
  uint64_t start = platform::NowMs();
  EXPECT_EQ(ChooseButton(table, "TestiNapit^"), 0);
  // A second of nothing is a second of waiting, not a spin that never lets time pass.
  EXPECT_GE(platform::NowMs() - start, 1000u);
}

TEST_F(InputLoopTest, WaitForChoiceEndsOnAnyClickOfAWholeScreenPassiveButton) {
  ButtonTable table;
  table[0].x = 1;
  table[0].cx = 1;
  // With both ends included this covers 0 to 639 by 0 to 479, the whole screen, so a click
  // anywhere hits it.
  table[1] = Entry(0, 0, 639, 479, StylePassive);
  backend.Click(17, 400);
  WaitForChoice(table);
  EXPECT_EQ(InputLoop().PointerX, 17);
  EXPECT_EQ(InputLoop().PointerY, 400);
  // WaitForChoice returns nothing, so the used-up script is the proof that it waited for the whole
  // click.
  EXPECT_TRUE(backend.ScriptDone());
}

TEST_F(InputLoopTest, PointerIsShownAtTheStartPositionWhileWaiting) {
  ButtonTable table = TestTable();
  // A plain 7 differs from both pointer colours, 0 and 15, so a see-through pixel can be told from
  // a drawn one.
  gfx::SetFillColor(7);
  gfx::Bar(0, 0, kW - 1, kH - 1);
  InputLoop().PointerX = 200;
  InputLoop().PointerY = 50;
  bool looked = false;
  // The look has to be taken during the wait, because ChooseButton has hidden the pointer again by
  // the time it returns.
  backend.Then([&] {
    looked = true;
    const std::vector<uint8_t>& shown = backend.PresentedFrame();
    EXPECT_EQ(shown[50 * kW + 200], 0);   // the black tip at the hot spot
    EXPECT_EQ(shown[52 * kW + 201], 15);  // white inside
    EXPECT_EQ(shown[50 * kW + 203], 7);   // see-through beside it
    EXPECT_EQ(Pixel(200, 50), 7);         // never drawn into the frame
  });
  backend.Key(kEsc);
  ChooseButton(table, "TestiNapit^");
  // Without this the test would pass even if the checks above never ran.
  EXPECT_TRUE(looked);
}

TEST(HitTest, FirstEntryWhoseInclusiveRectangleHoldsThePoint) {
  ButtonTable t = TestTable();
  struct Case {
    int x, y, hit;
  };
  // Button 1 ends at 100 + 96 = 196 and 100 + 37 = 137, both inside; one pixel further gives 0,
  // which means no button. Negative points must miss too, not turn into large unsigned ones.
  for (const Case& c : {Case{100, 100, 1}, Case{196, 137, 1}, Case{197, 137, 0}, Case{196, 138, 0},
                        Case{99, 100, 0}, Case{550, 100, 6}, Case{551, 100, 7}, Case{600, 137, 7},
                        Case{-1, 100, 0}, Case{100, -5, 0}, Case{0, 0, 0}})
    EXPECT_EQ(HitTest(c.x, c.y, t), c.hit) << c.x << "," << c.y;
  // With the count at 6, button 7 is out of use, though its rectangle still holds (551, 100).
  t[0].x = 6;  // entries above the count are not there
  EXPECT_EQ(HitTest(551, 100, t), 0);
}

TEST(HitTest, EdgesFarRightDoNotWrap) {
  // The right edge is 65530 + 10 = 65540, which 16 bits would turn into 4. The sum must be made in
  // a wider type, or x = 65535 would seem to lie past the edge.
  ButtonEntry e = Entry(65530, 0, 10, 10, StyleBevel);
  EXPECT_FALSE(PointInEntry(2, 5, e));
  EXPECT_TRUE(PointInEntry(65535, 5, e));
}

}  // namespace
}  // namespace bacsim::testing
