// The grid screens' selection.
#include "ui/grid_selection.h"

#include "ui/buttons.h"

namespace bacsim {

void GridSelection::ChooseRow(int newRow, const ButtonEntry& header) {
  row = newRow;
  // The copy keeps the frame's x and size; only y changes.
  ButtonEntry moved = Toolkit().MarkedEntry;
  moved.y = header.y;
  MoveMark(moved);
}

void GridSelection::ChooseColumn(int newColumn, const ButtonEntry& header) {
  column = newColumn;
  ButtonEntry moved = Toolkit().MarkedEntry;
  moved.x = header.x;
  MoveMark(moved);
}

void GridSelection::ChooseCell(int cell, const ButtonEntry& entry) {
  // The inverse of Cell(): with 4 columns, cell 7 gives column 3, row 2, and (2 - 1) * 4 + 3 is 7
  // again.
  column = (cell - 1) % columns + 1;
  row = (cell - 1) / columns + 1;
  MoveMark(entry);
}

}  // namespace bacsim
