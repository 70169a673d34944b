// A whole screen change through the screen stack, on the headless backend: a push over
// the main menu and the pop back. With redrawBelow false the menu is saved and comes
// back from the copy (through a temporary file, or through memory as when no file can
// be made, which leaves out the file system's share); with true it is decoded again.
#include <unistd.h>

#include <cstring>

#include "bench.h"
#include "bench_pictures.h"
#include "imaging/kit.h"
#include "platform/platform.h"
#include "ui/picture_state.h"
#include "ui/screen_stack.h"
#include "ui/ui_state.h"

namespace bacsim::bench {
namespace {

constexpr const char* kBelow = "PMS.PCX";     // the main menu
constexpr const char* kAbove = "SIM21S.PCX";  // the drink schedule, opened over it

enum class Save { kFile, kMemory };

std::string TempName(int k) {
  return std::string("TEMP") + (k < 10 ? "0" : "") + std::to_string(k) + ".PCX";
}

// The stack as the program has it, with the menu pushed as the first screen.
void StartStack(Save save) {
  ScreenStackModule().ScreenStack = ScreenStack{};
  // A slot without a file name saves into memory, as one whose file cannot be made.
  if (save == Save::kMemory) ScreenStackModule().ScreenStack.slots[0].tempFile.clear();
  ScreenStackModule().PaletteCount = 0;
  PushScreen(kBelow, 0, 0, true);
}

const BenchPicture* Picture(const std::string& name) {
  for (const BenchPicture& p : Pictures())
    if (p.name == name) return &p;
  return nullptr;
}

void PushPop(benchmark::State& state, bool redraw_below, Save save) {
  StartStack(save);
  // Something drawn over the menu, as the screens draw values: only a saved copy keeps it.
  platform::Frame()[0] ^= 1;
  std::vector<uint8_t> before(platform::Frame(), platform::Frame() + 640 * 480);
  for (auto _ : state) {
    PushScreen(kAbove, 0, 0, redraw_below);
    PopScreen();
  }
  const BenchPicture* menu = Picture(kBelow);
  std::vector<uint8_t> after(platform::Frame(), platform::Frame() + 640 * 480);
  const std::vector<uint8_t>& expected = redraw_below ? menu->indices : before;
  if (after != expected) state.SkipWithError("the screen below did not come back");
  if (::access(TempName(0).c_str(), F_OK) == 0) state.SkipWithError("a temporary file was left");
}

}  // namespace

bool RegisterStackBenchmarks(std::string* why) {
  // The toolkit's state of one long run, for every benchmark of the stack.
  static UiState ui;
  static UiBinding bound(ui);
  if (!Picture(kBelow) || !Picture(kAbove)) {
    *why = std::string("push and pop: ") + kBelow + " or " + kAbove + " is not in the library";
    return false;
  }
  if (kit::OpenLibrary(kit::kLibraryFileMode, ProgramLibraryPath(),
                       &bacsim::Pictures().ImageLibrary, nullptr, 0) != kit::kOk ||
      kit::CreateVirtualBuffer(kit::kConventionalMemory, &bacsim::Pictures().ScreenBuffer,
                               kit::kVga640x480x16, 640, 480) != kit::kOk) {
    *why = "push and pop: the library or the screen buffer could not be opened";
    return false;
  }
  // The temporary files go where the program puts them, the current directory.
  if (::chdir(ScratchDirectory().c_str()) != 0) {
    *why = "push and pop: cannot enter " + ScratchDirectory();
    return false;
  }
  benchmark::RegisterBenchmark("stack/push_pop/redraw_false/file", PushPop, false, Save::kFile);
  benchmark::RegisterBenchmark("stack/push_pop/redraw_false/memory", PushPop, false, Save::kMemory);
  benchmark::RegisterBenchmark("stack/push_pop/redraw_true", PushPop, true, Save::kFile);
  return true;
}

}  // namespace bacsim::bench
