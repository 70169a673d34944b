// The developer's tool for laying a screen's buttons over its picture with the keyboard
// alone; the result is appended to "Napit.nap" as one assignment line per field.
#pragma once

#include <cstdint>
#include <string>

#include "ui/button_table.h"

namespace bacsim {

// The module's state: the steps of moves and resizes, 8 while the current entry is on
// the grid, else 1.
struct LayoutEditorState {
  int16_t GridStepX = 8, GridStepY = 8;
};
// The record of the run in progress (UiState, ui/ui_state.h).
LayoutEditorState& LayoutEditorModule();

// Runs until Enter; leaves the table in mode 1 and returns true (write the layout).
bool LayoutEditor(ButtonTable& table);
// Appends the table's block to fileName, creating it if needed. A file that cannot be
// written ends the program with exit code 1.
void WriteLayout(const ButtonTable& table, const std::string& tableName,
                 const std::string& fileName);
// The block WriteLayout appends, CR LF line ends.
std::string LayoutText(const ButtonTable& table, const std::string& tableName);
// Rounds each edge value to the nearest multiple of 8 (halves up) and marks the entry.
void SnapEntry(ButtonEntry& e, bool on);

}  // namespace bacsim
