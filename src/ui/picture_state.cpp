// The single image library record and off-screen buffer of the run.
#include "ui/picture_state.h"

namespace bacsim {

PictureState Pictures;

}  // namespace bacsim
