// bacsim: the program in its SDL window.
#include <new>

#include "app/open_file.h"
#include "app/startup.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  int code = 1;
  // A kept evening or week is read and understood before any window opens: a bad file is
  // answered on the terminal, where the one who named it is looking.
  if (argc > 2) {
    bacsim::platform::WriteStandardError("usage: bacsim [FILE]\n");
    return 2;
  }
  if (argc == 2) {
    bacsim::report::Input input;
    std::string message;
    if (!bacsim::ReadKeptFile(argv[1], &input, &message)) {
      bacsim::platform::WriteStandardError(message + "\n");
      return 2;
    }
    bacsim::OpenOnStart(input);
  }
  try {
    auto backend = bacsim::platform::MakeSdlBackend();
    bacsim::platform::Attach(backend.get());
    bacsim::platform::InstallSignalHandlers();
    code = bacsim::StartUp(argc > 0 ? argv[0] : "");
  } catch (const std::bad_alloc&) {
    // Not even the platform could be set up; StartUp looks after everything later.
    bacsim::platform::WriteStandardError("\nOut of memory error.\n");
    code = 1;
  }
  // After the window is gone: a signal that stopped the run ends the process here.
  return bacsim::platform::FinishProcess(code);
}
