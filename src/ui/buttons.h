// What the toolkit draws on button rectangles: the pressed look of each style, the
// selection frame of the grid screens, text in a field, fills, copies of a rectangle,
// and the beep of refused input. Also the toolkit's record, fresh at its start values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics.h"
#include "platform/screen_description.h"
#include "ui/button_table.h"
#include "ui/looks.h"

namespace bacsim {

// One block of image memory holding a saved rectangle of the screen.
struct SavedImage {
  gfx::Image image;
  size_t size = 0;
  bool held = false;
};

// The module's state; a fresh record holds the start values.
struct ToolkitState {
  // Colours of the selection frame: the current selection and the one just left.
  int16_t MarkColour = kRed;
  int16_t UnmarkColour = kYellow;
  // The entry last framed by MarkEntry or MoveMark.
  ButtonEntry MarkedEntry;
  // Set when a mouse click was completed on a button: a StyleBevelHold button then stays
  // drawn pressed after its release.
  bool HeldPressed = false;
  // Only one button is ever drawn pressed, so the images its pressed look covers live in
  // single slots: the whole rectangle, and the bevel's inside moved one pixel right and
  // down; with the drawing colour from PressLook to ReleaseLook.
  SavedImage pressedWhole;
  SavedImage pressedInner;
  int pressColour = kWhite;
};
// The record of the run in progress (UiState, ui/ui_state.h).
ToolkitState& Toolkit();

// The entry's rectangle as the screen's description gives it (edges inclusive here,
// a width and height there).
platform::Box BoxOf(const ButtonEntry& e);

// Alignment 1 left, 2 centred, anything else right.
void DrawFieldText(const ButtonEntry& e, const std::string& text, int textColour, int fieldColour,
                   int alignment);
void FillEntry(const ButtonEntry& e, int colour, int dx, int dy);
void CopyRegion(const ButtonEntry& source, const ButtonEntry& target);
void MarkEntry(const ButtonEntry& e);
void MoveMark(const ButtonEntry& e);

void PressLook(const ButtonEntry& e);
void ReleaseLook(const ButtonEntry& e);
// Shows the press, waits 200 ms (StyleBevel) or 100 ms, releases; 0 for StylePassive.
int PressFeedback(const ButtonEntry& e, int number);

// Ends the program with "Heap full error." when the rectangle's image does not fit the
// largest free block of memory (platform::LargestFreeBlock).
void SaveRegion(const ButtonEntry& e, SavedImage* image);
void RestoreRegion(const ButtonEntry& e, SavedImage* image);

void Beep();

}  // namespace bacsim
