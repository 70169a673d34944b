// bacsim: the program in its SDL window.
#include "app/startup.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  auto backend = bacsim::platform::MakeSdlBackend();
  bacsim::platform::Attach(backend.get());
  bacsim::platform::InstallSignalHandlers();
  int code = bacsim::StartUp(argc > 0 ? argv[0] : "");
  bacsim::platform::RemoveTemporaryFiles();
  return code;
}
