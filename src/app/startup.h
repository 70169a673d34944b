// The program's entry: makes the run's state, prepares the picture kit and the graphics,
// runs the screen flow and tears everything down again.
#pragma once

#include <string>

#include "app/run_state.h"

namespace bacsim {

// Returns the process's exit code: 0 after a normal end (the quit screen, or the window
// closed), 1 after a failed start.
int StartUp(const char* argv0);
// The same start and end around another flow than the screens': the report tool runs one
// result screen this way.
int StartUp(const char* argv0, void (*flow)(RunState&));

// The full path of the picture library: the program's own directory, then "S0001.LIB".
std::string BuildLibraryPath(const std::string& program_file);

}  // namespace bacsim
