// Drawing on button rectangles.
#include "ui/buttons.h"

#include <cmath>
#include <new>

#include "platform/platform.h"
#include "ui/fatal_stop.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"

namespace bacsim {

namespace {

// FatalStop throws, so no caller goes on with an image that was not saved.
[[noreturn]] void HeapFull() {
  FatalStop("Heap full error.", 1, WayOut::kKitClearingText);
}

// Clearing held matters as much as dropping the pixels: a later RestoreRegion on this slot then
// draws nothing.
void Free(SavedImage* image) {
  image->image = gfx::Image{};
  image->size = 0;
  image->held = false;
}

void DrawFrame(const ButtonEntry& e) {
  gfx::Rectangle(e.x, e.y, e.x + e.cx, e.y + e.cy);
}

bool IsBevel(uint16_t style) {
  return style == StyleBevel || style == StyleBevelHold;
}

bool HasNoLook(uint16_t style) {
  return style == StylePassive || style == StyleRepeat;
}

}  // namespace

// An entry with x 10 and cx 19 covers pixels 10 to 29, which makes a box 20 wide.
platform::Box BoxOf(const ButtonEntry& e) {
  return {int(e.x), int(e.y), int(e.cx) + 1, int(e.cy) + 1};
}

void DrawFieldText(const ButtonEntry& e, const std::string& text, int textColour, int fieldColour,
                   int alignment) {
  int remembered = gfx::GetColor();
  // The inset of 1 leaves the entry's outermost pixels alone, so a frame drawn there survives a
  // change of text.
  FillEntry(e, fieldColour, 1, 1);
  gfx::SetColor(textColour);
  int margin = gfx::TextWidth("A");
  int width = gfx::TextWidth(text);
  int x;
  if (alignment == 1)
    x = e.x + margin;
  else if (alignment == 2)
    x = e.x + (int(e.cx) - width) / 2 + 1;  // truncated towards zero
  else
    x = e.x + e.cx - margin - width;
  // Half pixels round up: cy 19 with text 8 high leaves 11, and 5.5 becomes 6 where integer
  // division would give 5.
  int y = e.y + int(std::floor((int(e.cy) - gfx::TextHeight(text)) / 2.0 + 0.5));
  gfx::OutTextXY(x, y, text);
  gfx::SetColor(remembered);
  platform::DescribeText(BoxOf(e), text);
}

void FillEntry(const ButtonEntry& e, int colour, int dx, int dy) {
  gfx::SetFillColor(colour);
  gfx::Bar(e.x + dx, e.y + dy, e.x + e.cx - dx, e.y + e.cy - dy);
  // The description gets the whole rectangle, even when dx and dy kept the bar off its edges.
  platform::DescribeFill(BoxOf(e));
}

void SaveRegion(const ButtonEntry& e, SavedImage* image) {
  int x2 = e.x + e.cx, y2 = e.y + e.cy;
  size_t size = gfx::ImageSize(e.x, e.y, x2, y2);
  // An image exactly as large as the block is refused too.
  if (size >= platform::LargestFreeBlock()) HeapFull();
  try {
    // The slot's old image goes first, so that it and the new one need not fit in memory together.
    image->image = gfx::Image{};
    gfx::GetImage(e.x, e.y, x2, y2, &image->image);
  } catch (const std::bad_alloc&) {
    HeapFull();
  }
  image->size = size;
  image->held = true;
}

void RestoreRegion(const ButtonEntry& e, SavedImage* image) {
  if (image->held) gfx::PutImage(e.x, e.y, image->image, gfx::PutMode::kCopy);
  Free(image);
}

// The size comes from source alone; target gives the drawing only its corner.
void CopyRegion(const ButtonEntry& source, const ButtonEntry& target) {
  SavedImage passing;
  SaveRegion(source, &passing);
  gfx::PutImage(target.x, target.y, passing.image, gfx::PutMode::kCopy);
  Free(&passing);
  platform::DescribeCopy(BoxOf(source), BoxOf(target));
}

// Frames e without touching the frame before it, so it suits a freshly drawn screen; MoveMark
// needs the entry remembered here.
void MarkEntry(const ButtonEntry& e) {
  int remembered = gfx::GetColor();
  gfx::SetColor(Toolkit().MarkColour);
  DrawFrame(e);
  gfx::SetColor(remembered);
  Toolkit().MarkedEntry = e;
}

void MoveMark(const ButtonEntry& e) {
  int remembered = gfx::GetColor();
  gfx::SetColor(Toolkit().UnmarkColour);
  DrawFrame(Toolkit().MarkedEntry);
  // The new frame is drawn after the old one is recoloured, so it wins where the two share an edge
  // or are the same entry.
  gfx::SetColor(Toolkit().MarkColour);
  DrawFrame(e);
  Toolkit().MarkedEntry = e;
  gfx::SetColor(remembered);
}

void PressLook(const ButtonEntry& e) {
  if (HasNoLook(e.tyyli)) return;
  if (!IsBevel(e.tyyli)) {
    SaveRegion(e, &Toolkit().pressedWhole);
    gfx::PutImage(e.x, e.y, Toolkit().pressedWhole.image, gfx::PutMode::kInvert);
    return;
  }
  int x = e.x, y = e.y, cx = e.cx, cy = e.cy;
  Toolkit().pressColour = gfx::GetColor();
  gfx::SetWriteMode(gfx::WriteMode::kCopy);
  // Both images must be taken before the bevel lines are drawn, as ReleaseLook puts this one back
  // as the unpressed button.
  SaveRegion(e, &Toolkit().pressedWhole);
  ButtonEntry inner = e;
  inner.x = uint16_t(x + 3);
  inner.y = uint16_t(y + 3);
  // The inside leaves 3 pixels on each side: cx 40 gives 34, columns x + 3 to x + 37. A bevel
  // button needs cx and cy of at least 6, or the uint16_t wraps.
  inner.cx = uint16_t(cx - 6);
  inner.cy = uint16_t(cy - 6);
  SaveRegion(inner, &Toolkit().pressedInner);
  // Light lower and right edges, dark upper and left ones: the button looks sunk in.
  gfx::SetColor(kLightGrey);
  gfx::Line(x + 1, y + cy - 1, x + cx - 1, y + cy - 1);
  gfx::Line(x + 1, y + cy - 2, x + cx - 1, y + cy - 2);
  gfx::Line(x + cx - 1, y + 1, x + cx - 1, y + cy - 1);
  gfx::Line(x + cx - 2, y + 1, x + cx - 2, y + cy - 2);
  gfx::SetColor(kDarkGrey);
  gfx::Line(x + 1, y + 1, x + 1, y + cy - 1);
  gfx::Line(x + 2, y + 1, x + 2, y + cy - 1);
  gfx::Line(x + 1, y + 1, x + cx - 1, y + 1);
  gfx::Line(x + 1, y + 2, x + cx - 1, y + 2);
  // Pasted after the lines, one pixel right and down, so it covers part of the inner light ones.
  gfx::PutImage(x + 4, y + 4, Toolkit().pressedInner.image, gfx::PutMode::kCopy);
}

void ReleaseLook(const ButtonEntry& e) {
  if (HasNoLook(e.tyyli)) return;
  if (!IsBevel(e.tyyli)) {
    RestoreRegion(e, &Toolkit().pressedWhole);
    return;
  }
  Free(&Toolkit().pressedInner);
  // PointerChoose sets HeldPressed only for a completed click, so a button dragged off or chosen
  // by key springs back.
  if (e.tyyli == StyleBevelHold && Toolkit().HeldPressed)
    Free(&Toolkit().pressedWhole);  // the button stays drawn pressed
  else
    RestoreRegion(e, &Toolkit().pressedWhole);
  gfx::SetColor(Toolkit().pressColour);
  // The flag serves one release; left set, it would keep the next StyleBevelHold button pressed.
  Toolkit().HeldPressed = false;
}

int PressFeedback(const ButtonEntry& e, int number) {
  PressLook(e);
  platform::Delay(e.tyyli == StyleBevel ? 200 : 100);
  ReleaseLook(e);
  // A passive button shows no press, yet waits its pause before it gives 0.
  return e.tyyli == StylePassive ? 0 : number;
}

void Beep() {
  platform::Sound(1000);
  platform::Delay(200);
  platform::NoSound();
}

}  // namespace bacsim
