// How every screen waits for the user: point with the mouse or the arrow keys, choose
// with the left button or Enter; Esc, the right button or another key gives 0. The
// pointer's position carries over from one wait to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/button_table.h"

namespace bacsim {

// The module's state; a fresh record holds the start values.
struct InputLoopState {
  // Where the pointer was left by the last wait, in screen pixels.
  int16_t PointerX = 320, PointerY = 240;
  // The last key read: its character, and its scan code when the character is 0.
  uint8_t KeyChar = 0, KeyScan = 0;
  bool KeyReady = false;  // whether the last PollKey found a key
  // Pixels an arrow key moves the pointer; each wait starts it at 4, "+" and "-" double
  // and halve it between 1 and 64.
  int16_t KeyStep = 4;
  // Where the last Tab or Shift+Tab put the pointer, and on which button of which table:
  // overlapping buttons make the position alone ambiguous, so the next Tab goes on from
  // that button while the pointer stays there.
  const ButtonTable* tabTable = nullptr;
  int16_t tabButton = 0;
  int16_t tabX = -1, tabY = -1;
  // A digit on a grid's cell chooses the cell now and its count at the next wait on the
  // same table, so the screen sees the two clicks it knows.
  const ButtonTable* pendingTable = nullptr;
  int16_t pendingButton = 0;
};
// The record of the run in progress (UiState, ui/ui_state.h).
InputLoopState& InputLoop();

enum class ChooseState { Idle, Pressing, PressedOutside, DraggedOff };

// Keys that a screen gives to its own buttons, on top of the pointer's keys.
// A keypad dialog: a digit chooses its key's button, Backspace the erase button, and Enter
// the accept button wherever Enter would choose nothing (no button, or a display field,
// under the pointer).
// A grid screen: with the pointer on one of the cells firstCell..lastCell, the digit n
// chooses that cell, and the next wait on the same table gives the count button
// firstCount + n as a click on it would (a digit beyond lastCount is any other key).
// Tab, Shift+Tab and the Ctrl+arrows pass over the buttons in tabSkips: each does what a
// button beside it does (a person row's value field beside its picture).
struct KeypadKeys {
  std::array<int16_t, 10> digit{};  // the button of each digit 0..9
  int16_t erase = 0;
  int16_t accept = 0;
  int16_t firstCell = 0, lastCell = 0;
  int16_t firstCount = 0, lastCount = 0;
  std::vector<int16_t> tabSkips;
};

// Opens the layout editor first when the table's mode is not 1.
int ChooseButton(ButtonTable& table, const std::string& tableName,
                 const KeypadKeys* keypad = nullptr);
void WaitForChoice(ButtonTable& table);
int PointerChoose(int16_t& x, int16_t& y, ButtonTable& table, const KeypadKeys* keypad = nullptr);

// Tab and Shift+Tab: the buttons a user can choose (display fields left out) in reading
// order, rows top to bottom and left to right within a row. A button joins the row of the
// first button above it whose height its centre lies within.
// With fields, the display fields take their places in the same order.
std::vector<int> ReadingOrder(const ButtonTable& table, bool fields = false);
// The button after (step 1) or before (step −1) button from in that order, round the end,
// passing over the buttons in skips; from a button outside the order (0 included) the
// first or the last.
int TabTarget(const ButtonTable& table, int from, int step, const std::vector<int16_t>& skips = {});
// Ctrl+arrows: the button to go to from (x, y) in the direction (dx, dy), one of them 0
// and the other ±1; 0 when none lies that way. From a button its centre counts, and it
// is never its own neighbour. Of the buttons whose centres lie that way, those across
// the starting row (or column) come first, then the rest; among equals the nearest,
// sideways distance counting double.
int NeighbourTarget(const ButtonTable& table, int x, int y, int from, int dx, int dy,
                    const std::vector<int16_t>& skips = {});
int HitTest(int px, int py, const ButtonTable& table);
bool PointInEntry(int px, int py, const ButtonEntry& e);
void PollKey();
void ReadKeyCode();

}  // namespace bacsim
