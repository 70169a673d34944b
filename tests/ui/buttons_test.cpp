// Drawing on buttons: the bevel while pressed and its exact undoing, the held bevel, the
// inverted colours, text placed in fields, the selection frame, copies, the beep and
// the stop on a region too big for memory.
#include "ui_test_support.h"

namespace bacsim::testing {
namespace {

// A rectangle runs from x to x + cx and from y to y + cy with both ends included, so cx and cy are
// distances to the far edge. Entry(200, 200, 50, 40) ends at pixel (250, 240) and is 51 pixels
// wide.
ButtonEntry Entry(int x, int y, int cx, int cy, uint16_t style = StyleBevel) {
  ButtonEntry e;
  e.x = uint16_t(x);
  e.y = uint16_t(y);
  e.cx = uint16_t(cx);
  e.cy = uint16_t(cy);
  e.tyyli = style;
  return e;
}

using ButtonsTest = UiTest;

TEST_F(ButtonsTest, BevelSinksTheButtonAndReleaseRestoresItExactly) {
  PaintPattern();
  const ButtonEntry e = Entry(488, 431, 96, 37);
  const int x = e.x, y = e.y, cx = e.cx, cy = e.cy;
  std::vector<uint8_t> before = Snapshot();
  auto was = [&](int px, int py) { return before[size_t(py) * kW + px]; };
  gfx::SetColor(13);

  PressLook(e);
  // Colour 8 lies along the top and left and 7 along the bottom and right, one pixel inside the
  // edge: here at corners (489, 432) and (583, 467). The left side is two pixels thick, so (490,
  // 467) is still 8.
  EXPECT_EQ(Pixel(x + 1, y + 1), 8);
  EXPECT_EQ(Pixel(x + 2, y + cy - 1), 8);
  EXPECT_EQ(Pixel(x + cx - 1, y + cy - 1), 7);
  EXPECT_EQ(Pixel(x + cx - 1, y + 5), 7);
  // The loop below reads sources up to x = 581, whose targets end at 582, just short of the
  // right-hand bevel line at 583.
  EXPECT_EQ(Pixel(x + 11, y + 11), was(x + 10, y + 10));
  // The whole inside has moved one pixel right and down.
  for (int py = y + 3; py <= y + cy - 3; ++py)
    for (int px = x + 3; px <= x + cx - 3; ++px)
      ASSERT_EQ(Pixel(px + 1, py + 1), was(px, py)) << px << "," << py;
  // The outer edge is the picture's.
  for (int px = x; px <= x + cx; ++px) {
    ASSERT_EQ(Pixel(px, y), was(px, y));
    ASSERT_EQ(Pixel(px, y + cy), was(px, y + cy));
  }
  for (int py = y; py <= y + cy; ++py) {
    ASSERT_EQ(Pixel(x, py), was(x, py));
    ASSERT_EQ(Pixel(x + cx, py), was(x + cx, py));
  }
  // Nothing outside the rectangle was touched.
  EXPECT_EQ(Pixel(x - 1, y - 1), was(x - 1, y - 1));
  EXPECT_EQ(Pixel(x + cx + 1, y + cy + 1), was(x + cx + 1, y + cy + 1));

  // Shifting the inside overwrites pixels, so they must have been kept since PressLook; the entry
  // alone could not bring them back.
  ReleaseLook(e);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(gfx::GetColor(), 13);  // the colour of before the press
}

TEST_F(ButtonsTest, HeldBevelStaysPressedOnlyAfterACompletedClick) {
  PaintPattern();
  std::vector<uint8_t> before = Snapshot();
  const ButtonEntry e = Entry(100, 100, 60, 30, StyleBevelHold);
  PressLook(e);
  std::vector<uint8_t> pressed = Snapshot();
  // This flag tells ReleaseLook that the click was completed. The release uses it up: it leaves
  // the pressed picture alone and clears the flag, so the next release is an ordinary one.
  Toolkit().HeldPressed = true;
  ReleaseLook(e);
  EXPECT_EQ(Snapshot(), pressed);
  EXPECT_FALSE(Toolkit().HeldPressed);

  // The held look is still on the screen, so the pattern is painted again before comparing with
  // the first snapshot.
  PaintPattern();
  PressLook(e);
  ReleaseLook(e);  // not held: drawn unpressed again
  EXPECT_EQ(Snapshot(), before);
  // Holding means nothing to the plain bevel.
  PressLook(Entry(100, 100, 60, 30, StyleBevel));
  Toolkit().HeldPressed = true;
  ReleaseLook(Entry(100, 100, 60, 30, StyleBevel));
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(ButtonsTest, InvertShowsFifteenMinusEachColourAndUnknownStylesDoTheSame) {
  for (uint16_t style : {uint16_t(StyleInvert), uint16_t(0), uint16_t(9)}) {
    gfx::SetFillColor(4);
    gfx::Bar(0, 0, kW - 1, kH - 1);
    gfx::SetFillColor(9);
    gfx::Bar(220, 220, 230, 230);
    std::vector<uint8_t> before = Snapshot();
    const ButtonEntry e = Entry(200, 200, 50, 40, style);
    PressLook(e);
    // 15 - 4 = 11 at both far corners, 15 - 9 = 6 in the patch, and x = 251 is one past the edge,
    // so it keeps its 4.
    EXPECT_EQ(Pixel(200, 200), 11) << style;
    EXPECT_EQ(Pixel(250, 240), 11) << style;
    EXPECT_EQ(Pixel(225, 225), 6) << style;
    EXPECT_EQ(Pixel(251, 240), 4) << style;
    ReleaseLook(e);
    EXPECT_EQ(Snapshot(), before) << style;
  }
}

TEST_F(ButtonsTest, PressFeedbackHoldsTheLookOnScreenForItsPause) {
  // The result is either the number handed in, 7, or 0 for the passive style. The pause is exact
  // because the clock is virtual.
  struct Case {
    uint16_t style;
    uint64_t pause;
    int result;
    bool drawsLook;
  };
  for (const Case& c : {Case{StyleBevel, 200, 7, true}, Case{StyleBevelHold, 100, 7, true},
                        Case{StyleInvert, 100, 7, true}, Case{StylePassive, 100, 0, false},
                        Case{StyleRepeat, 100, 7, false}}) {
    PaintPattern(c.style);
    std::vector<uint8_t> before = Snapshot();
    const ButtonEntry e = Entry(300, 300, 40, 20, c.style);
    uint64_t start = platform::NowMs();
    EXPECT_EQ(PressFeedback(e, 7), c.result) << c.style;
    EXPECT_EQ(platform::NowMs() - start, c.pause) << c.style;
    // This holds for the held bevel too, since nothing set HeldPressed before the release.
    EXPECT_EQ(Snapshot(), before) << c.style;
    // What the user saw during the pause.
    EXPECT_EQ(backend.PresentedFrame() != before, c.drawsLook) << c.style;
  }
}

TEST_F(ButtonsTest, FieldTextIsPlacedByAlignment) {
  const ButtonEntry e = Entry(200, 100, 168, 37);
  const std::string text = "12345";  // 40 pixels wide
  ASSERT_EQ(gfx::TextWidth(text), 40);
  struct Case {
    int alignment;
    int dx;
  };
  // Alignment 1 starts 8 pixels in, 2 starts one pixel right of (168 - 40) / 2 = 64, and 3 ends 8
  // pixels before the right edge. 7 stands for other values, which fall to the right as well.
  for (const Case& c : {Case{1, 8}, Case{2, 65}, Case{3, 168 - 8 - 40}, Case{7, 168 - 8 - 40}}) {
    PaintPattern();
    gfx::SetFillColor(4);
    gfx::Bar(e.x + 1, e.y + 1, e.x + e.cx - 1, e.y + e.cy - 1);
    gfx::SetColor(15);
    gfx::OutTextXY(e.x + c.dx, e.y + 15, text);
    std::vector<uint8_t> expected = Snapshot();

    PaintPattern();
    gfx::SetColor(2);
    DrawFieldText(e, text, 15, 4, c.alignment);
    EXPECT_EQ(Snapshot(), expected) << "alignment " << c.alignment;
    EXPECT_EQ(gfx::GetColor(), 2);
  }
}

TEST_F(ButtonsTest, FillEntryKeepsItsInsetsFromTheEdges) {
  PaintPattern();
  std::vector<uint8_t> before = Snapshot();
  // The insets are 2 across and 1 down, so the fill covers 12 to 28 by 11 to 19, both ends
  // included.
  FillEntry(Entry(10, 10, 20, 10), 12, 2, 1);
  EXPECT_EQ(Pixel(12, 11), 12);
  EXPECT_EQ(Pixel(28, 19), 12);
  EXPECT_EQ(Pixel(11, 11), before[11 * kW + 11]);
  EXPECT_EQ(Pixel(29, 19), before[19 * kW + 29]);
  EXPECT_EQ(Pixel(12, 10), before[10 * kW + 12]);
  EXPECT_EQ(Pixel(12, 20), before[20 * kW + 12]);
}

TEST_F(ButtonsTest, CopyRegionPutsThePixelsAtTheTarget) {
  PaintPattern();
  std::vector<uint8_t> before = Snapshot();
  // The target has no size of its own; the source gives it, 32 by 16 pixels, so x = 432 is the
  // first column left alone.
  CopyRegion(Entry(16, 16, 31, 15), Entry(400, 300, 0, 0));
  for (int y = 0; y <= 15; ++y)
    for (int x = 0; x <= 31; ++x)
      ASSERT_EQ(Pixel(400 + x, 300 + y), before[size_t(16 + y) * kW + 16 + x]);
  EXPECT_EQ(Pixel(432, 300), before[300 * kW + 432]);
}

TEST_F(ButtonsTest, MarkFramesTheSelectionAndMoveMarkUnframesTheLastOne) {
  gfx::SetFillColor(0);
  gfx::Bar(0, 0, kW - 1, kH - 1);
  gfx::SetColor(3);
  const ButtonEntry a = Entry(10, 10, 30, 20), b = Entry(100, 10, 30, 20);
  MarkEntry(a);
  EXPECT_EQ(Pixel(10, 10), 4);
  EXPECT_EQ(Pixel(40, 30), 4);
  EXPECT_EQ(Pixel(20, 20), 0);
  // MoveMark gets only the new entry and finds the old one in Toolkit().MarkedEntry, whose frame
  // it redraws in 14.
  MoveMark(b);
  EXPECT_EQ(Pixel(10, 10), 14);
  EXPECT_EQ(Pixel(100, 10), 4);
  // Moving onto the entry already marked must still end in colour 4; drawing the old frame in 14
  // last would leave it looking unmarked.
  MoveMark(b);
  MoveMark(b);
  EXPECT_EQ(Pixel(100, 10), 4);
  EXPECT_EQ(Pixel(130, 30), 4);
  EXPECT_EQ(Toolkit().MarkedEntry.x, 100);
  EXPECT_EQ(gfx::GetColor(), 3);
}

TEST_F(ButtonsTest, BeepSoundsForTwoHundredMillisecondsThenStops) {
  uint64_t start = platform::NowMs();
  Beep();
  EXPECT_EQ(platform::NowMs() - start, 200u);
  EXPECT_EQ(backend.CurrentTone(), 0);
}

TEST_F(ButtonsTest, RegionTooBigForMemoryEndsTheRunAsAFailure) {
  PaintPattern();
  const ButtonEntry e = Entry(0, 0, 99, 99);
  // A free block of exactly the image size is already too small: the block has to be larger by at
  // least one byte, as the second half shows.
  backend.SetLargestFreeBlock(gfx::ImageSize(0, 0, 99, 99));  // not smaller than the free block
  try {
    PressLook(e);
    FAIL() << "no stop";
  } catch (const platform::ProgramExit& stop) {
    EXPECT_EQ(stop.code, 1);
  }
  EXPECT_EQ(backend.ConsoleText(), "Heap full error.\n");
  EXPECT_EQ(platform::VideoMode(), platform::kTextMode);

  backend.SetLargestFreeBlock(gfx::ImageSize(0, 0, 99, 99) + 1);
  // The stop left the screen in text mode, so graphics must be on again before a region is saved.
  ASSERT_EQ(kit::SetGraphicsMode(1), 0);
  SavedImage image;
  SaveRegion(e, &image);
  EXPECT_EQ(image.size, gfx::ImageSize(0, 0, 99, 99));
}

TEST_F(ButtonsTest, StartValuesOfTheToolkit) {
  ScreenStackModule().PaletteCount = 5;
  InputLoop().PointerX = 1;
  Toolkit().MarkColour = 1;
  Toolkit().UnmarkColour = 7;
  Toolkit().HeldPressed = true;
  {
    // A fresh record is the start state, whatever the one bound before holds.
    UiState fresh;
    // The accessors reach the fresh record as long as this binding lives. It is declared after the
    // record, so it ends first and never points at a dead one.
    UiBinding bound_fresh(fresh);
    EXPECT_EQ(ScreenStackModule().PaletteCount, 0u);
    EXPECT_EQ(InputLoop().PointerX, 320);
    EXPECT_EQ(InputLoop().PointerY, 240);
    EXPECT_EQ(Toolkit().MarkColour, 4);
    EXPECT_EQ(Toolkit().UnmarkColour, 14);
    EXPECT_FALSE(Toolkit().HeldPressed);
  }
  // And the record bound before comes back untouched.
  EXPECT_EQ(InputLoop().PointerX, 1);
  EXPECT_EQ(Toolkit().MarkColour, 1);
}

}  // namespace
}  // namespace bacsim::testing
