// The program's own layout tables, filled once as the program fills them, so that the
// pictures are drawn on exactly the rectangles the screens use.
#include "tables.h"

#include <stdexcept>

#include "screens/layouts.h"

namespace bacsim::pictures {

std::vector<ScreenTable> ScreenTables() {
  // The tool's own tables, outside any run, kept for the tool's whole life.
  static LayoutTables layouts;
  static const std::vector<ScreenTable> tables = [] {
    LayoutsBinding bound(layouts);
    FillButtonTables();
    std::vector<ScreenTable> out;
    for (const LayoutInfo& l : AllLayouts()) {
      out.push_back({std::string(l.tableName), std::string(l.picture), l.table});
      if (!l.alternatePicture.empty()) {
        out.push_back({std::string(l.tableName), std::string(l.alternatePicture), l.table});
      }
    }
    return out;
  }();
  return tables;
}

const ButtonTable& TableOf(const std::string& picture) {
  for (const ScreenTable& t : ScreenTables()) {
    if (t.picture == picture) return *t.buttons;
  }
  throw std::runtime_error("no button table lies over " + picture);
}

}  // namespace bacsim::pictures
