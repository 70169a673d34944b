// The toolkit's fatal stop.
#include "ui/fatal_stop.h"

#include "imaging/kit.h"
#include "platform/platform.h"

namespace bacsim {

// The mode changes before the line is written, since a later change could wipe it.
void FatalStop(std::string_view message, int exitCode, WayOut wayOut) {
  if (wayOut == WayOut::kVideoDirect)
    platform::SetVideoMode(platform::kTextMode, nullptr);
  else
    kit::SetGraphicsMode(0);
  if (wayOut == WayOut::kKitClearingText) platform::ConsoleClear();
  platform::ConsoleWriteLine(message);
  // Thrown rather than exiting here, so destructors run on the way out.
  throw platform::ProgramExit{exitCode};
}

}  // namespace bacsim
