// The open image library and the off-screen picture buffer: opened by start-up, used
// by the screen stack for every screen it shows, alive for the whole run.
#pragma once

#include "imaging/kit.h"
#include "imaging/library.h"

namespace bacsim {

// The module's state.
struct PictureState {
  kit::ImageLibrary ImageLibrary;
  kit::VirtualBuffer ScreenBuffer;
};
// The record of the run in progress (UiState, ui/ui_state.h).
PictureState& Pictures();

}  // namespace bacsim
