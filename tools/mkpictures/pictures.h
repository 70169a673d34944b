// Every picture of the image library, drawn from the program's button tables.
#pragma once

#include <vector>

#include "canvas.h"

namespace bacsim::pictures {

// All 46 members, in the order they are stored in the library.
std::vector<Picture> MakePictures();

// The program's icon, size × size, in the same palette.
Picture MakeIcon(int size);
// The same for a launcher that cuts its own shape out of the icon (a circle, a rounded
// square): the icon in the middle, wholly inside the circle of 40 % of the side that every
// such shape keeps, the rest its background.
Picture MakeMaskableIcon(int size);

}  // namespace bacsim::pictures
