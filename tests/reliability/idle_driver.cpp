// A real process for the signal and file tests: the whole program with a scripted user
// who opens the schedule (so a temporary file exists), says "ready" on standard output
// and then idles until the process is told to stop. With the argument "leave", it waits
// instead for a line on standard input, then leaves the schedule and quits the program.
// With "segv" or "abort" it waits for that line and then crashes: a fault of its own, or
// an abort as a failed check gives. It ends its process as the program's main does, so a
// signal ends it by that signal.
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "app/startup.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "screens/layouts.h"

using namespace bacsim;

int main(int argc, char** argv) {
  const bool leave = argc > 1 && std::strcmp(argv[1], "leave") == 0;
  const bool segv = argc > 1 && std::strcmp(argv[1], "segv") == 0;
  const bool abort = argc > 1 && std::strcmp(argv[1], "abort") == 0;
  platform::HeadlessBackend user;
  platform::Attach(&user);
  platform::InstallSignalHandlers();
  platform::OverrideProgramFilePath(std::string(BACSIM_BUILD_DIR) + "/bacsim");
  // The script is written with the program's own tables; the run makes its own.
  RunState tables;
  RunBinding bound(tables);
  FillButtonTables();
  auto click = [&](const ButtonEntry& e) { user.Click(e.x + e.cx / 2, e.y + e.cy / 2); };
  user.Click(600, 20);
  click(Layouts().PaaMenuNapit[3]);
  click(Layouts().Sim1Napit[6]);
  user.Then([] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  if (leave) {
    user.Then([] {
      char line[16];
      if (!std::fgets(line, sizeof line, stdin)) return;
    });
    click(Layouts().Sim2Napit[2]);
    click(Layouts().Sim1Napit[2]);
    click(Layouts().PaaMenuNapit[2]);
    click(Layouts().LopetusNapit[2]);
    return platform::FinishProcess(StartUp("bacsim"));
  }
  if (segv || abort) {
    user.Then([segv] {
      char line[16];
      if (!std::fgets(line, sizeof line, stdin)) return;
      if (segv) {
        // A write to a page that may only be read: a fault the processor raises, which
        // no sanitizer's check catches first.
        void* page = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page != MAP_FAILED) *static_cast<volatile int*>(page) = 1;
      }
      std::abort();
    });
  }
  // Idle for ever: each pause queues the next.
  std::function<void()> idle = [&] {
    user.Idle(20);
    user.Then(idle);
  };
  user.Then(idle);
  return platform::FinishProcess(StartUp("bacsim"));
}
