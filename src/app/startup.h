// The program's entry: brings every module into its first state, prepares the picture
// kit and the graphics, runs the screen flow and tears everything down again.
#pragma once

#include <string>

namespace bacsim {

// The graphics request handed to the graphics library's initialisation.
extern int GraphDriver;
extern int GraphMode;

// The start values of the data the screens share: the graphics request, an empty screen
// stack, the table blocks (zero until FillButtonTables), person data, drink factors and
// weekly totals. Running it again starts all of that afresh, releasing blocks still held.
void InitProgramData();

// Returns the process's exit code: 0 after a normal end (the quit screen, or the window
// closed), 1 after a failed start.
int StartUp(const char* argv0);
// The same start and end around another flow than the screens': the report tool runs one
// result screen this way.
int StartUp(const char* argv0, void (*flow)());

// The full path of the picture library: the program's own directory, then "S0001.LIB".
std::string BuildLibraryPath(const std::string& program_file);

}  // namespace bacsim
