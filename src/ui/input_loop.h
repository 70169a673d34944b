// How every screen waits for the user: point with the mouse or the arrow keys, choose
// with the left button or Enter; Esc, the right button or another key gives 0. The
// pointer's position carries over from one wait to the next.
#pragma once

#include <cstdint>
#include <string>

#include "ui/button_table.h"

namespace bacsim {

// Where the pointer was left by the last wait, in screen pixels.
extern int16_t PointerX, PointerY;
// The last key read: its character, and its scan code when the character is 0.
extern uint8_t KeyChar, KeyScan;
extern bool KeyReady;  // whether the last PollKey found a key
// Pixels an arrow key moves the pointer; each wait starts it at 4, "+" and "-" double
// and halve it between 1 and 64.
extern int16_t KeyStep;

enum class ChooseState { Idle, Pressing, PressedOutside, DraggedOff };

void InitKeyboardState();
void InitMouseInputState();

// Opens the layout editor first when the table's mode is not 1.
int ChooseButton(ButtonTable& table, const std::string& tableName);
void WaitForChoice(ButtonTable& table);
int PointerChoose(int16_t& x, int16_t& y, ButtonTable& table);
int HitTest(int px, int py, const ButtonTable& table);
bool PointInEntry(int px, int py, const ButtonEntry& e);
void PollKey();
void ReadKeyCode();

}  // namespace bacsim
