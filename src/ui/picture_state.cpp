// The single image library record and off-screen buffer of the run.
#include "ui/picture_state.h"

namespace bacsim {

kit::ImageLibrary TheImageLibrary;
kit::VirtualBuffer ScreenBuffer;

}  // namespace bacsim
