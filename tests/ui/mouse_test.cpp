// The mouse interface: bit texts into words, the arrow's masks, the scales by video
// mode, and the stop when no driver is there.
#include <stdexcept>

#include "ui_test_support.h"

namespace bacsim::testing {
namespace {

// Checks the path from bit texts to what the pointer looks like on the screen: texts become words,
// words become the arrow's two masks, and the masks are drawn over the presented frame. The tests
// also follow the driver state, which is reset, scaled to the video mode and reported or turned
// into a stop when the driver is missing. Toolkit calls such as Mouse() reach their state through
// a UiBinding, so a test attaches a backend and binds a UiState before using them. Short bit texts
// are read as small numbers, "101" being 5, and a longer run of ones still gives 0xFFFF.
TEST(BitsToWord, FirstCharacterIsTheMostSignificantBit) {
  struct Case {
    const char* text;
    uint16_t word;
  };
  for (const Case& c : {Case{"0000000000000000", 0x0000}, Case{"1111111111111111", 0xFFFF},
                        Case{"0111111111111110", 0x7FFE}, Case{"0011111111111111", 0x3FFF},
                        Case{"1000000000000000", 0x8000}, Case{"", 0}, Case{"101", 5},
                        Case{"11111111111111111", 0xFFFF}})
    EXPECT_EQ(BitsToWord(c.text), c.word) << c.text;
}

// Checks the masks twice, as words and as the picture they produce, so a mistake in the tables
// here cannot agree with itself.
TEST(Arrow, MaskWordsMatchTheDrawnArrow) {
  // The arrow as drawn: B black, o white, . the screen shows through.
  const char* picture[16] = {
      "BB..............", "BoB.............", "BooB............", "BoooB...........",
      "BooooB..........", "BoooooB.........", "BooooooB........", "BoooooooB.......",
      "BooooooooB......", "BoooooooooB.....", "BoooooB.........", "BoB.BooB........",
      "BB..BooB........", ".....BooB.......", ".....BooB.......", "......BooB......",
  };
  const uint16_t screen[16] = {0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
                               0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F};
  const uint16_t pointer[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
                                0x7F80, 0x7FC0, 0x7C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0180};
  platform::HeadlessBackend backend;
  platform::Attach(&backend);
  UiState ui;
  UiBinding bound(ui);
  EXPECT_EQ(Mouse().Arrow.hotSpotX, 0);
  EXPECT_EQ(Mouse().Arrow.hotSpotY, 0);
  for (int row = 0; row < 16; ++row) {
    EXPECT_EQ(Mouse().Arrow.screenMask[row], screen[row]) << row;
    EXPECT_EQ(Mouse().Arrow.pointerMask[row], pointer[row]) << row;
    for (int col = 0; col < 16; ++col) {
      uint16_t bit = uint16_t(0x8000 >> col);
      bool keep = Mouse().Arrow.screenMask[row] & bit, flip = Mouse().Arrow.pointerMask[row] & bit;
      // The screen is first ANDed with the screen mask and then XORed with the pointer mask. A
      // cleared screen bit gives black or white by the pointer bit, and a kept one with no flip
      // lets the screen through. Both bits set would invert the screen; that gives '?', which the
      // picture never holds, so it fails.
      char drawn = keep ? (flip ? '?' : '.') : (flip ? 'o' : 'B');
      EXPECT_EQ(drawn, picture[row][col]) << row << "," << col;
    }
  }
}

TEST(ResetMouse, ScalesFollowTheVideoMode) {
  platform::HeadlessBackend backend;
  platform::Attach(&backend);
  UiState ui;
  UiBinding bound(ui);
  // Values that neither mode uses, so the 8 below must come from ResetMouse.
  Mouse().ScaleX = Mouse().ScaleY = 5;
  ResetMouse();  // text mode 3
  EXPECT_TRUE(Mouse().MouseInstalled);
  EXPECT_EQ(Mouse().ScaleX, 8);
  EXPECT_EQ(Mouse().ScaleY, 8);
  ASSERT_TRUE(platform::SetVideoMode(platform::kGraphicsMode, nullptr));
  // The check resets the scales as well, so it has to follow a mode change; the 8 of text mode
  // would otherwise stay in force.
  CheckMouseDriver(true);  // graphics mode 12h
  EXPECT_EQ(Mouse().ScaleX, 1);
  EXPECT_EQ(Mouse().ScaleY, 1);
  EXPECT_FALSE(Mouse().PointerVisible);
}

// Setting and reading must apply the scale in opposite directions. If only one of them did, x
// would come back as 400 or 100 instead of 200.
TEST(ResetMouse, PointerPositionIsScaledIntoDriverUnits) {
  platform::HeadlessBackend backend;
  platform::Attach(&backend);
  UiState ui;
  UiBinding bound(ui);
  ResetMouse();
  Mouse().ScaleX = 2;
  Mouse().ScaleY = 1;
  SetMousePosition(200, 50);
  EXPECT_EQ(Mouse().MouseX, 200);
  ReadMouse();
  EXPECT_EQ(Mouse().MouseX, 200);
  EXPECT_EQ(Mouse().MouseY, 50);
  EXPECT_EQ(Mouse().MouseButtons, 0);
}

TEST(CheckMouseDriver, MissingDriverStopsInTextModeWithExitCodeOne) {
  platform::HeadlessBackend backend;
  platform::Attach(&backend);
  UiState ui;
  UiBinding bound(ui);
  ASSERT_TRUE(platform::SetVideoMode(platform::kGraphicsMode, nullptr));
  platform::SetMousePresent(false);
  // With false the missing driver is only noted in MouseInstalled, and the video mode stays as it
  // was.
  CheckMouseDriver(false);  // only reported
  EXPECT_FALSE(Mouse().MouseInstalled);
  EXPECT_EQ(platform::VideoMode(), platform::kGraphicsMode);
  try {
    CheckMouseDriver(true);
    FAIL() << "no stop";
  } catch (const platform::ProgramExit& stop) {
    EXPECT_EQ(stop.code, 1);
  }
  // Before the stop is thrown the screen has gone back to text mode and the message has been
  // written to the console.
  EXPECT_EQ(platform::VideoMode(), platform::kTextMode);
  EXPECT_EQ(backend.ConsoleText(), "Error: DOS mouse driver NOT installed.\n");
}

// Outside a run nothing is bound, and a call must not fall back on some record that
// outlives the runs; a run's record is the one used while it is bound, each in turn.
TEST(RunRecords, NoneBoundIsRefusedAndTheLastBoundIsUsed) {
  EXPECT_THROW(Mouse(), std::logic_error);
  EXPECT_THROW(InputLoop(), std::logic_error);
  EXPECT_THROW(Toolkit(), std::logic_error);
  EXPECT_THROW(Pictures(), std::logic_error);
  EXPECT_THROW(ScreenStackModule(), std::logic_error);
  EXPECT_THROW(LayoutEditorModule(), std::logic_error);
  UiState first, second;
  {
    UiBinding bound_first(first);
    EXPECT_EQ(&Mouse(), &first.Mouse);
    {
      UiBinding bound_second(second);
      EXPECT_EQ(&Mouse(), &second.Mouse);
      EXPECT_EQ(&ScreenStackModule(), &second.ScreenStackModule);
    }
    // The end of the inner binding brings the outer one back, so bindings must end in the reverse
    // order of their start.
    EXPECT_EQ(&InputLoop(), &first.InputLoop);
  }
  EXPECT_THROW(Toolkit(), std::logic_error);
}

using PointerTest = UiTest;

TEST_F(PointerTest, PointerIsOnlyInThePresentedFrameBetweenShowAndHide) {
  // Colour 7 is neither the arrow's black 0 nor its white 15, so the pixels read below cannot be
  // mistaken for background.
  gfx::SetFillColor(7);
  gfx::Bar(0, 0, kW - 1, kH - 1);
  SetPointerShape();
  SetMousePosition(100, 100);
  ShowPointer();
  ShowPointer();
  // Two empty steps, one for each WaitForEvent below to return on.
  backend.Then([] {});
  backend.Then([] {});
  platform::WaitForEvent();
  // The hot spot is 0, 0, so the arrow's top left pixel, a black one, falls on 100, 100. The next
  // check takes row 2, column 1 of the arrow, which is white.
  EXPECT_EQ(backend.PresentedFrame()[100 * kW + 100], 0);
  EXPECT_EQ(backend.PresentedFrame()[102 * kW + 101], 15);
  HidePointer();
  HidePointer();
  EXPECT_FALSE(Mouse().PointerVisible);
  platform::WaitForEvent();
  EXPECT_EQ(backend.PresentedFrame()[102 * kW + 101], 7);
}

}  // namespace
}  // namespace bacsim::testing
