// The open image library and the off-screen picture buffer: created by start-up, used
// by the screen stack for every screen it shows, alive for the whole run.
#pragma once

#include "imaging/kit.h"
#include "imaging/library.h"

namespace bacsim {

extern kit::ImageLibrary TheImageLibrary;
extern kit::VirtualBuffer ScreenBuffer;

}  // namespace bacsim
