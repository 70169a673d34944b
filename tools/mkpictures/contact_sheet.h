// One PNG with every picture of the library, at full size in a labelled grid, for
// reviewing the library at a glance.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace bacsim::pictures {

// Throws when the file cannot be written.
void WriteContactSheet(const std::vector<Picture>& pictures, const std::string& path);

}  // namespace bacsim::pictures
