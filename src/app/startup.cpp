// Start-up and shutdown. Each preparation step is checked in a fixed order; the first
// failure writes its one line to the text screen and ends the run with exit code 1.
#include "app/startup.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/screen_flow.h"
#include "app/take_away.h"
#include "imaging/edition.h"
#include "imaging/kit.h"
#include "person/person.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/mouse.h"
#include "ui/picture_state.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"

namespace bacsim {

namespace {

constexpr size_t kWorkBufferSize = 20000;
uint8_t WorkBuffer[kWorkBufferSize];

void Line(std::string_view text) {
  platform::ConsoleWriteLine(text);
}

// Undoes what the failed start had prepared; results are not looked at any more.
void ReleaseBufferAndLibrary(bool buffer) {
  if (buffer) kit::FreeVirtualBuffer(&Pictures().ScreenBuffer);
  kit::CloseLibrary(&Pictures().ImageLibrary);
}

// The run's own records start fresh with it; what lies outside them starts here.
void ModuleStarts() {
  kit::InitImagingKit();
  // The driver is reset while the screen is still in text mode, so its scales are the
  // text mode's until the start screen checks the driver again in graphics mode.
  ResetMouse();
}

// One line of the same form for each way the library can fail: an administrator who
// finds the file there but unreadable must not be told it is missing.
std::string LibraryFailure(const std::string& path, int error) {
  if (error == ENOENT || error == ENOTDIR) return "Error: file " + path + " not found.";
  if (error != 0) return "Error: file " + path + " cannot be read: " + std::strerror(error) + ".";
  return "Error: file " + path + " is not a picture library.";
}

// Every picture a screen asks the library for.
const std::vector<std::string>& PicturesTheProgramShows() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {
        "Speli.pcx",   "Lopetus.pcx", "pms.pcx",    "ohjes.pcx",  "abouts.pcx", "Sim11s.pcx",
        "Sim21s.pcx",  "Teksti1.pcx", "Teksti2.pcx", "Sim31s.pcx", "Sim32s.pcx", "Kallo.pcx",
        "aik12.pcx",   "aik13.pcx",   "sim12.pcx",  "sim13.pcx",  "aik11s.pcx", "aik21s.pcx",
        "aik31s.pcx"};
    for (int i = 1; i <= 4; ++i) n.push_back("JUOMA" + std::to_string(i) + ".PCX");
    for (int i = 1; i <= 15; ++i) n.push_back((i < 10 ? "ANN0" : "ANN") + std::to_string(i) + ".PCX");
    for (int level = 1; level <= 4; ++level)
      for (int variant = 0; variant <= 1; ++variant)
        n.push_back("RISKI" + std::to_string(level) + std::to_string(variant) + ".PCX");
    // The edition's own words, where the library has them: a catalogue cut short would
    // turn them back into Finnish half-way through a sentence.
    n.push_back(edition::kMessagesMember);
    return n;
  }();
  return names;
}

// The library tells the edition: its words from here on, the title and the sex field
// (given its start value before the edition was known) among them. It never waits, so
// the browser edition's build leaves it as it is (web/asyncify-remove.json).
void TakeTheEdition() {
  edition::UseLibrary(&Pictures().ImageLibrary);
  platform::SetProgramName(edition::Tr("Promillelaskuri"));
  Person().SexText = SexFieldText(Person().SexCode);
}

// What start-up has prepared, released again; the results are not looked at.
void ReleaseWhatIsOpen(bool run_made) {
  if (platform::VideoMode() == platform::kGraphicsMode) {
    gfx::CloseGraph();
    kit::SetGraphicsMode(0);
  }
  if (!run_made) return;
  if (Pictures().ScreenBuffer.valid) kit::FreeVirtualBuffer(&Pictures().ScreenBuffer);
  if (Pictures().ImageLibrary.mode >= 0) kit::CloseLibrary(&Pictures().ImageLibrary);
}

}  // namespace

std::string BuildLibraryPath(const std::string& program_file) {
  // The directory of the program file, whatever the current directory; the whole path,
  // however long, since a valid install may lie deep.
  // A current directory too deep for the system to name leaves the path relative; it is
  // opened from the work folder, one folder at a time.
  std::string full = platform::AbsolutePath(program_file);
  size_t slash = full.rfind('/');
  std::string dir = slash == std::string::npos ? "." : full.substr(0, slash);
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir + "S0001.LIB";
}

namespace {

int Run(RunState& run, const char* argv0, void (*flow)(RunState&)) {
  ModuleStarts();
  int16_t status = 0;

  Line("");
  status = kit::SetWorkBuffer(WorkBuffer, kWorkBufferSize);
  if (status != 0) {
    Line("");
    Line("Buffer allocation error.");
    return 1;
  }

  run.LibraryPath = BuildLibraryPath(platform::ProgramFilePath(argv0));
  const std::string& LibraryPath = run.LibraryPath;
  status =
      kit::OpenLibrary(kit::kLibraryFileMode, LibraryPath, &Pictures().ImageLibrary, nullptr, 0);
  if (status != 0) {
    Line("");
    Line(LibraryFailure(LibraryPath, Pictures().ImageLibrary.error));
    return 1;
  }
  // A library cut short (a copy that stopped half-way) opens like a whole one and would
  // show half a picture and then nothing: every picture the screens ask for must lie whole
  // inside the file before a screen is shown.
  std::string cut_member;
  status = kit::CheckMembersWhole(&Pictures().ImageLibrary, PicturesTheProgramShows(), &cut_member);
  if (status != 0) {
    ReleaseBufferAndLibrary(false);
    Line("");
    Line("Error: file " + LibraryPath + " is damaged: " + cut_member + " is cut short.");
    return 1;
  }

  TakeTheEdition();

  status = kit::CreateVirtualBuffer(kit::kConventionalMemory, &Pictures().ScreenBuffer,
                                    kit::kVga640x480x16, 640, 480);
  if (status != 0) {
    ReleaseBufferAndLibrary(false);
    Line("");
    Line("Out of memory error.");
    return 1;
  }

  int registered = gfx::RegisterBuiltinDriver();
  if (registered <= 0) {
    Line("Error registering graphics driver: " + gfx::ErrorText(gfx::GraphResult()));
    ReleaseBufferAndLibrary(true);
    return 1;
  }

  status = kit::SetDisplayType(kit::kVga640x480x16);
  if (status != 0) {
    ReleaseBufferAndLibrary(true);
    Line("");
    Line("Display mode error.");
    return 1;
  }

  status = kit::SetGraphicsMode(1);
  gfx::InitGraph(&run.GraphDriver, &run.GraphMode, " ");
  if (status != 0) {
    ReleaseBufferAndLibrary(true);
    Line("");
    Line("Graphics mode error.");
    return 1;
  }
  gfx::SetDefaultTextStyle();

  int exit_code = 0;
  try {
    flow(run);
  } catch (const platform::QuitRequested&) {
    // The window was closed or the process was asked to stop: a normal quit. After a
    // signal the program's main, not this, ends the process by it once all is torn down.
    exit_code = 0;
  } catch (const platform::ProgramExit& stop) {
    exit_code = stop.code;
  }

  gfx::CloseGraph();
  kit::SetGraphicsMode(0);
  kit::FreeVirtualBuffer(&Pictures().ScreenBuffer);
  kit::CloseLibrary(&Pictures().ImageLibrary);
  platform::RemoveTemporaryFiles();
  return exit_code;
}

}  // namespace

int StartUp(const char* argv0) {
  platform::SetCommandHandler(TakeAway);
  int code = StartUp(argv0, StartScreen);
  platform::SetCommandHandler(nullptr);
  return code;
}

int StartUp(const char* argv0, void (*flow)(RunState&)) {
  // A fresh state for each run, destroyed when the run ends.
  std::unique_ptr<RunState> run;
  std::optional<RunBinding> bound;
  try {
    run = std::make_unique<RunState>();
    bound.emplace(*run);
    return Run(*run, argv0, flow);
  } catch (const std::bad_alloc&) {
    // Memory ran out somewhere a region's save does not look after (a screen's copy, a
    // line, the frame presented, start-up itself): end as a full heap does, in text mode,
    // with the files removed. Nothing on this way takes memory.
    ReleaseWhatIsOpen(run != nullptr);
    platform::RemoveTemporaryFiles();
    Line("");
    Line("Out of memory error.");
    return 1;
  }
}

}  // namespace bacsim
