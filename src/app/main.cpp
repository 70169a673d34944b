// bacsim: the program in its SDL window.
#include <new>

#include "app/startup.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  try {
    auto backend = bacsim::platform::MakeSdlBackend();
    bacsim::platform::Attach(backend.get());
    bacsim::platform::InstallSignalHandlers();
    int code = bacsim::StartUp(argc > 0 ? argv[0] : "");
    bacsim::platform::RemoveTemporaryFiles();
    return code;
  } catch (const std::bad_alloc&) {
    // Not even the platform could be set up; StartUp looks after everything later.
    bacsim::platform::WriteStandardError("\nOut of memory error.\n");
    bacsim::platform::RemoveTemporaryFiles();
    return 1;
  }
}
