// The one way the toolkit ends the run on a fault it cannot go on from: back to text
// mode, one line on the text screen, and the exit code out to main, which tears down.
#pragma once

#include <string_view>

namespace bacsim {

// How the stop leaves graphics mode; each fault keeps the way it always had.
enum class WayOut {
  kKit,              // through the imaging kit, as the program's own text mode
  kKitClearingText,  // the same, with the text screen cleared before the line
  kVideoDirect,      // straight to the platform's text mode, past the kit
};

[[noreturn]] void FatalStop(std::string_view message, int exitCode, WayOut wayOut);

}  // namespace bacsim
