// The button tables the pictures are drawn around, looked up by the picture they lie on.
#pragma once

#include <string>
#include <vector>

#include "ui/button_table.h"

namespace bacsim::pictures {

struct ScreenTable {
  std::string table;    // the table's name, as the program knows it
  std::string picture;  // library member the table's rectangles lie over
  const ButtonTable* buttons;
};

// Every table with its picture; a table over two pictures appears once for each.
std::vector<ScreenTable> ScreenTables();
// The table of a screen picture; throws for a picture without one.
const ButtonTable& TableOf(const std::string& picture);

}  // namespace bacsim::pictures
