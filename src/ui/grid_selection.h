// The selection of a grid screen (the evening's schedule, the weekly diary): cells laid
// row by row under row headers and column headers, the chosen cell framed by MoveMark. A
// header moves the frame along its line; a cell takes its row and column both.
#pragma once

#include "ui/button_table.h"

namespace bacsim {

struct GridSelection {
  int columns;  // cells a row
  int row = 1, column = 1;

  // 1 for the top-left cell, counted row by row.
  int Cell() const { return (row - 1) * columns + column; }
  void Reset() { row = column = 1; }

  // The frame moves to the header's row, or column, keeping the other.
  void ChooseRow(int newRow, const ButtonEntry& header);
  void ChooseColumn(int newColumn, const ButtonEntry& header);
  // cell 1.. as Cell() counts; the frame moves onto entry.
  void ChooseCell(int cell, const ButtonEntry& entry);
};

}  // namespace bacsim
