// Start-up and shutdown: the one line written for each failed start with its exit code,
// the state the display is left in, where the picture library is looked for, and the
// built program run as its own process from elsewhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/startup.h"
#include "app_harness.h"
#include "layout_tables.h"
#include "person/person.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "test_files.h"
#include "ui/picture_state.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

const std::string kBuildDir = BACSIM_BUILD_DIR;

// The regular files this process holds open (the library among them while a run lasts).
size_t OpenDescriptors() {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::is_regular_file(e.path(), ec)) ++n;
  }
  return n;
}

class StartUpTest : public AppRun {
 protected:
  void SetUp() override {
    AppRun::SetUp();
    descriptors_before = OpenDescriptors();
  }
  // The program pretends to live in dir.
  void LiveIn(const fs::path& dir) {
    fs::create_directories(dir);
    platform::OverrideProgramFilePath((dir / "bacsim").string());
  }
  // The run's records went with it; the library's file must not stay open behind them.
  void ExpectEverythingReleased() {
    EXPECT_EQ(OpenDescriptors(), descriptors_before) << "the library or a file left open";
    EXPECT_EQ(platform::VideoMode(), platform::kTextMode);
    EXPECT_FALSE(user.ShowingWindow());
  }
  size_t descriptors_before = 0;
};

// Each way the library can fail has its own line of the same form; only a missing file
// is "not found".
TEST_F(StartUpTest, NoUsableLibraryBesideTheProgram) {
  enum class Kind { kMissing, kContents, kDirectory, kUnreadable };
  const struct {
    const char* name;
    Kind kind;
    const char* contents;
    const char* says;
  } cases[] = {
      {"missing", Kind::kMissing, nullptr, " not found."},
      {"empty", Kind::kContents, "", " is not a picture library."},
      {"too short for a header", Kind::kContents, "\x01\xCA", " is not a picture library."},
      {"not a library", Kind::kContents, "This is a text file, not a picture library.\n",
       " is not a picture library."},
      {"a directory", Kind::kDirectory, nullptr, " cannot be read: Is a directory."},
      {"no permission to read", Kind::kUnreadable, "whatever",
       " cannot be read: Permission denied."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = scratch / "prog" / c.name;
    LiveIn(dir);
    const fs::path library = dir / "S0001.LIB";
    if (c.kind == Kind::kDirectory) fs::create_directory(library);
    if (c.contents) std::ofstream(library, std::ios::binary) << c.contents;
    // The superuser reads whatever the permissions say: read as an ordinary user then.
    const bool drop = c.kind == Kind::kUnreadable && ::geteuid() == 0;
    if (c.kind == Kind::kUnreadable) fs::permissions(library, fs::perms::none);
    if (drop) {
      ASSERT_EQ(::seteuid(65534), 0);
    }
    platform::Attach(&user);
    user.ClearConsole();
    const int code = Run();
    if (drop) {
      ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_EQ(code, 1);
    EXPECT_EQ(user.ConsoleText(), "\n\nError: file " + dir.string() + "/S0001.LIB" + c.says + "\n");
    ExpectEverythingReleased();
  }
}

// A library cut short, as a copy that stopped half-way leaves it, opens like a whole one:
// the start refuses it before a screen is shown, naming the first picture that is cut,
// whether the cut falls in the directory, in the first picture or near the end.
TEST_F(StartUpTest, ALibraryCutShortIsRefusedAtTheStart) {
  const std::string whole = ReadText(kBuildDir + "/S0001.LIB");
  ASSERT_GT(whole.size(), 800000u);
  const struct {
    size_t keep;
    const char* first_cut;
  } cases[] = {
      {1000, "Speli.pcx"},           // the directory itself is cut
      {5000, "Speli.pcx"},           // the start picture is cut
      {whole.size() - 1, "VIESTIT.MO"},  // only the last byte, of the edition's words, is missing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keep);
    fs::path dir = scratch / "prog" / std::to_string(c.keep);
    LiveIn(dir);
    WriteText(dir / "S0001.LIB", whole.substr(0, c.keep));
    platform::Attach(&user);
    user.ClearConsole();
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(user.ConsoleText(), "\n\nError: file " + dir.string() + "/S0001.LIB is damaged: " +
                                      c.first_cut + " is cut short.\n");
    ExpectEverythingReleased();
  }
}

TEST_F(StartUpTest, VideoSystemThatDoesNotStart) {
  user.FailVideo("no video device here");
  EXPECT_EQ(Run(), 1);
  // The reason follows straight on the empty line of every start.
  EXPECT_EQ(user.ConsoleText(), "\nError registering graphics driver: no video device here\n");
  ExpectEverythingReleased();
}

TEST_F(StartUpTest, WindowThatCannotOpen) {
  user.FailWindow("no window today");
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(user.ConsoleText(), "\n\nGraphics mode error.\n");
  ExpectEverythingReleased();
}

TEST_F(StartUpTest, NoMouse) {
  platform::SetMousePresent(false);
  bool waited = false;
  user.Then([&] { waited = true; });
  EXPECT_EQ(Run(), 1);
  EXPECT_FALSE(waited) << "the program waited for input without a mouse";
  EXPECT_EQ(user.ConsoleText(), "\nError: DOS mouse driver NOT installed.\n");
  ExpectEverythingReleased();
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(StartUpTest, NormalQuitLeavesTextModeAndWritesOnlyTheEmptyLine) {
  user.Then([&] {
    EXPECT_EQ(platform::VideoMode(), platform::kGraphicsMode);
    EXPECT_TRUE(user.ShowingWindow());
  });
  user.Click(320, 240);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(user.ConsoleText(), "\n");
  ExpectEverythingReleased();
}

// Each run makes its own state and ends it: what one run leaves in the toolkit, the
// tables and the stack, the next run never sees.
TEST_F(StartUpTest, ASecondRunStartsFromTheStartValues) {
  struct Seen {
    int16_t pointerX = 0, pointerY = 0;
    int16_t markColour = 0, unmarkColour = 0, gridStepX = 0, kitStatus = 0, top = 0;
    uint16_t paletteCount = 0;
    bool heldPressed = true;
    int liveBlocks = 0;
    uint16_t quitStyle = 0;
    const void* toolkit = nullptr;
    // What the user entered.
    int16_t sexCode = 0;
    double weight = 0, drinks = -1, weekTotal = -1, peak = -1;
  };
  auto look = [](Seen* s) {
    s->pointerX = InputLoop().PointerX;
    s->pointerY = InputLoop().PointerY;
    s->markColour = Toolkit().MarkColour;
    s->unmarkColour = Toolkit().UnmarkColour;
    s->heldPressed = Toolkit().HeldPressed;
    s->gridStepX = LayoutEditorModule().GridStepX;
    s->kitStatus = ScreenStackModule().KitStatus;
    s->top = ScreenStackModule().ScreenStack.top;
    s->paletteCount = ScreenStackModule().PaletteCount;
    s->liveBlocks = LiveTableBlocks();
    s->quitStyle = Layouts().LopetusNapit[1].tyyli;
    s->toolkit = &Toolkit();
    s->sexCode = Person().SexCode;
    s->weight = Person().Weight;
    s->drinks = Schedule().DrinkGrid[1][1] + ScheduleTotals().HourlyPortions[1];
    s->weekTotal = Week().WeekTotal + Week().WeekDiary[1][1];
    s->peak = Evening().PeakLevel;
  };
  Seen first_start, second_start;
  // The first run: into the schedule, which sets its own frame colours, with every record
  // spoilt at its last wait.
  user.Then([&] { look(&first_start); });
  user.Click(600, 20);
  ClickButton(Layouts().PaaMenuNapit[3]);
  ClickButton(Layouts().Sim1Napit[6]);
  user.Then([] {
    Toolkit().UnmarkColour = 9;
    LayoutEditorModule().GridStepX = 3;
    ScreenStackModule().KitStatus = -14;
    Layouts().LopetusNapit[1].tyyli = StylePassive;
    Person().SexCode = 2;
    Person().Weight = 55;
    Schedule().DrinkGrid[1][1] = 3;
    ScheduleTotals().HourlyPortions[1] = 3;
    Week().WeekDiary[1][1] = 4;
    Week().WeekTotal = 4;
    Evening().PeakLevel = 1.5;
  });
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[2]);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  ASSERT_EQ(Run(), 0);
  ASSERT_TRUE(user.ScriptDone());
  EXPECT_NE(first_start.toolkit, &Toolkit()) << "the run used the test's own records";

  user.Then([&] { look(&second_start); });
  user.Click(600, 20);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  ASSERT_EQ(Run(), 0);
  ASSERT_TRUE(user.ScriptDone()) << "the quit screen's tables came back spoilt";
  for (const Seen* s : {&first_start, &second_start}) {
    SCOPED_TRACE(s == &first_start ? "first run" : "second run");
    EXPECT_EQ(s->pointerX, 320);
    EXPECT_EQ(s->pointerY, 240);
    EXPECT_EQ(s->markColour, kRed);
    EXPECT_EQ(s->unmarkColour, kYellow);
    EXPECT_FALSE(s->heldPressed);
    EXPECT_EQ(s->gridStepX, 8);
    EXPECT_EQ(s->kitStatus, 0);
    EXPECT_EQ(s->top, 0) << "only the start picture on the stack";
    EXPECT_EQ(s->liveBlocks, 15);
    EXPECT_EQ(s->quitStyle, StyleBevel);
    EXPECT_EQ(s->sexCode, 1);
    EXPECT_EQ(s->weight, 75.0);
    EXPECT_EQ(s->drinks, 0.0);
    EXPECT_EQ(s->weekTotal, 0.0);
    EXPECT_EQ(s->peak, 0.0);
  }
  EXPECT_EQ(first_start.paletteCount, second_start.paletteCount);
  EXPECT_EQ(Layouts().LopetusNapit[1].tyyli, StyleBevel) << "the test's tables were touched";
}

TEST_F(StartUpTest, ClosingTheWindowIsANormalQuit) {
  user.Click(320, 240);
  ClickButton(Layouts().PaaMenuNapit[3]);
  ClickButton(Layouts().Sim1Napit[6]);  // the schedule, with the hub saved beneath it
  user.CloseWindow_();
  // As the program's main ends it: no signal came, so the code is returned, not raised.
  EXPECT_EQ(platform::FinishProcess(Run()), 0);
  EXPECT_EQ(user.ConsoleText(), "\n");
  ExpectEverythingReleased();
  EXPECT_TRUE(TemporaryFiles().empty());
}

// A library that ends the process with exit() (Xlib does, on a lost display) must not
// leave the saved screens behind either, nor crash on the way out. The child is forked
// from a test process that, run on its own as ctest runs it, has made no temporary file
// before: the platform's bookkeeping starts here, as in the program.
TEST_F(StartUpTest, TemporaryScreensGoAwayWhenALibraryCallsExit) {
  GTEST_FLAG_SET(death_test_style, "fast");
  const fs::path file = scratch / "TEMP03.PCX";
  EXPECT_EXIT(
      {
        platform::InstallSignalHandlers();
        std::ofstream(file) << "a saved screen";
        platform::RegisterTemporaryFile(file.string());
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_FALSE(fs::exists(file));
}

TEST(RunStateTest, StartValues) {
  // Spoil everything first: a second start must bring it all back.
  RunState first;
  RunBinding first_bound(first);
  Person().SexCode = 2;
  Person().SexText = "Nainen";
  Person().Height = 99;
  Person().HeightText = "99";
  Person().Weight = 99;
  Person().WeightText = "99";
  Week().WeekTotal = 12;
  Week().MaxDayTotal = 5;
  Week().WeekTotalText = "12";
  ScreenStackModule().ScreenStack.top = 3;
  ScreenStackModule().ScreenStack.slots[2].name = "pms.pcx";
  first.GraphDriver = first.GraphMode = 0;
  first.StartPending = false;

  RunState second;
  RunBinding second_bound(second);
  EXPECT_EQ(second.GraphDriver, 9);
  EXPECT_EQ(second.GraphMode, 2);
  EXPECT_TRUE(second.StartPending);
  EXPECT_EQ(ScreenStackModule().ScreenStack.top, -1);
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[2].name, "");
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[0].tempFile, "TEMP00.PCX");
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[9].tempFile, "TEMP09.PCX");
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[10].tempFile, "TEMP10.PCX");
  EXPECT_EQ(Person().SexCode, 1);
  EXPECT_EQ(Person().SexText, "Mies");
  EXPECT_EQ(Person().Height, 180.0);
  EXPECT_EQ(Person().HeightText, "180");
  EXPECT_EQ(Person().Weight, 75.0);
  EXPECT_EQ(Person().WeightText, "75");
  EXPECT_EQ(Week().WeekTotal, 0.0);
  EXPECT_EQ(Week().MaxDayTotal, 0.0);
  EXPECT_EQ(Week().WeekTotalText, "0");
  FreeButtonTables();
}

TEST(LibraryPathTest, TheProgramsDirectoryWhateverItsLength) {
  std::string deep = "/opt";
  while (deep.size() < 300) deep += "/a_rather_long_directory_name";
  const struct {
    std::string program;
    std::string expected;
  } cases[] = {
      {"/usr/lib/bacsim/bacsim", "/usr/lib/bacsim/S0001.LIB"},
      {deep + "/bacsim", deep + "/S0001.LIB"},
      {"/usr/lib/bacsim/../bacsim/./BACSIM.EXE", "/usr/lib/bacsim/S0001.LIB"},
      {"/bacsim", "/S0001.LIB"},
      {"bin/bacsim", (fs::current_path() / "bin" / "S0001.LIB").string()},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildLibraryPath(c.program), c.expected) << c.program;
}

// A real install may lie deeper than any old path limit: the program starts and quits
// normally from a directory whose path is far longer than 79 characters.
TEST_F(StartUpTest, RunsFromADeepDirectory) {
  fs::path dir = scratch;
  while (dir.string().size() < 200) dir /= "a_rather_long_directory_name";
  LiveIn(dir);
  fs::copy_file(kBuildDir + "/S0001.LIB", dir / "S0001.LIB");
  user.Then([&] { EXPECT_TRUE(ScreenShows("Speli.pcx")); });
  user.Click(320, 240);
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(user.ConsoleText(), "\n");
}

// Deeper still, past the system's limit for a path (PATH_MAX): the library is opened one
// folder at a time. The tree is made and removed the same way, as no whole-path call
// takes it.
TEST_F(StartUpTest, RunsFromBeyondThePathLimit) {
  const std::string part(200, 'd');
  std::string path = scratch.string() + "/deep";
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
  int dir = ::open(path.c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(dir, 0);
  while (path.size() <= PATH_MAX + 100) {
    ASSERT_EQ(::mkdirat(dir, part.c_str(), 0755), 0);
    int next = ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY);
    ::close(dir);
    ASSERT_GE(next, 0);
    dir = next;
    path += "/" + part;
  }
  {
    const std::string bytes = ReadText(kBuildDir + "/S0001.LIB");
    int out = ::openat(dir, "S0001.LIB", O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(out, 0);
    ASSERT_EQ(::write(out, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(out);
  }
  ::close(dir);
  int probe = ::open((path + "/S0001.LIB").c_str(), O_RDONLY);
  EXPECT_EQ(probe, -1) << "the path is not beyond the limit; the test proves nothing";
  if (probe >= 0) ::close(probe);
  platform::OverrideProgramFilePath(path + "/bacsim");
  user.Then([&] { EXPECT_TRUE(ScreenShows("Speli.pcx")); });
  user.Click(320, 240);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(user.ConsoleText(), "\n");
  EXPECT_EQ(std::system(("rm -rf '" + scratch.string() + "/deep'").c_str()), 0);
}

// The built program itself, started through a link in another directory and from a third
// current directory: it looks for the library beside its real file only.
class ProgramProcessTest : public ::testing::Test {
 protected:
  // The program refuses a video driver that shows no window, so the runs that must get
  // past the start show theirs on a virtual display: one for the whole suite, made by
  // xvfb-run -a (a free display of its choice), ended with the suite.
  static void SetUpTestSuite() {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return;
    char tmpl[] = "/tmp/bacsim_xvfb_XXXXXX";
    if (!::mkdtemp(tmpl)) return;
    xvfb_dir = tmpl;
    const std::string said = (xvfb_dir / "display").string();
    xvfb_run = ::fork();
    if (xvfb_run == 0) {
      ::setpgid(0, 0);
      const int log = ::open((xvfb_dir / "log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(log, 1);
      ::dup2(log, 2);
      ::execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -nolisten tcp", "sh",
               "-c", "printf '%s %s %s' \"$$\" \"$DISPLAY\" \"$XAUTHORITY\" >\"$0.tmp\" && mv \"$0.tmp\" \"$0\" && exec sleep 600",
               said.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 200 && xvfb_run > 0; ++i) {
      const std::string text = ReadText(said);
      const size_t space = text.find(' '), second = text.find(' ', space + 1);
      if (second != std::string::npos) {
        xvfb_shell = std::stoi(text.substr(0, space));
        display = text.substr(space + 1, second - space - 1);
        xauthority = text.substr(second + 1);
        return;
      }
      ::usleep(50000);
    }
  }
  static void TearDownTestSuite() {
    // Its command ended, xvfb-run stops its server and ends.
    if (xvfb_shell > 0) ::kill(xvfb_shell, SIGTERM);
    if (xvfb_run > 0) {
      for (int i = 0; i < 100 && ::waitpid(xvfb_run, nullptr, WNOHANG) == 0; ++i) ::usleep(50000);
      if (::waitpid(xvfb_run, nullptr, WNOHANG) == 0) {
        ::kill(-xvfb_run, SIGKILL);
        ::waitpid(xvfb_run, nullptr, 0);
      }
    }
    if (!xvfb_dir.empty()) fs::remove_all(xvfb_dir);
    xvfb_run = xvfb_shell = -1;
    display.clear();
    xauthority.clear();
  }
  // The environment of a run on the virtual display, SDL choosing its driver as it would
  // for a user; a test that needs it is skipped without xvfb-run.
  std::vector<std::pair<const char*, const char*>> OnDisplay() {
    return {{"DISPLAY", display.c_str()},
            {"XAUTHORITY", xauthority.c_str()},
            {"WAYLAND_DISPLAY", nullptr},
            {"SDL_VIDEODRIVER", nullptr},
            {"SDL_AUDIODRIVER", "dummy"}};
  }
  static inline pid_t xvfb_run = -1, xvfb_shell = -1;
  static inline std::string display, xauthority;
  static inline fs::path xvfb_dir;

  void SetUp() override {
    root = ScratchFolder("process");
    fs::create_directories(root / "real");
    fs::create_directories(root / "link");
    fs::create_directories(root / "cwd");
    fs::copy_file(kBuildDir + "/bacsim", root / "real" / "bacsim");
    fs::permissions(root / "real" / "bacsim", fs::perms::owner_all, fs::perm_options::add);
    fs::create_symlink(root / "real" / "bacsim", root / "link" / "bacsim");
    // A library beside the link would be found if the link's directory were used.
    fs::copy_file(kBuildDir + "/S0001.LIB", root / "link" / "S0001.LIB");
    WriteText(root / "stdin", "");
  }
  void TearDown() override { fs::remove_all(root); }
  // For a run that must get past the start.
  bool HaveDisplay() const { return !display.empty(); }

  // Runs the program through the link from cwd on the virtual display; returns its exit
  // code and keeps what it wrote on the text screen (standard error).
  // With stop_after, the program is asked to stop by SIGTERM after that many seconds, and
  // not before its first line: on a loaded machine the start can take longer.
  int RunThroughLink(const char* stop_after = nullptr) {
    const std::string err = "'" + (root / "stderr.txt").string() + "'";
    std::string run =
        "env -u SDL_VIDEODRIVER DISPLAY='" + display + "' XAUTHORITY='" + xauthority +
        "' SDL_AUDIODRIVER=dummy timeout 20 "
        "../link/bacsim <'" + (root / "stdin").string() + "' >'" + (root / "stdout.txt").string() +
        "' 2>" + err;
    if (stop_after)
      run = "{ " + run + " & pid=$!; sleep " + stop_after + "; while [ ! -s " + err +
            " ] && kill -0 $pid 2>/dev/null; do sleep 0.05; done; kill -TERM $pid; wait $pid; }";
    std::string command = "cd '" + (root / "cwd").string() + "' && " + run;
    int status = std::system(command.c_str());
    console = ReadText(root / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The same, forked directly: env gives variables to set (a null value unsets one), and
  // standard error is a file, or with closed_stderr a pipe whose reading end is already
  // closed, so the first line written raises SIGPIPE. With stop_after_ms the program gets
  // stop_signal after that long. Core files are allowed as far as the system lets us, so
  // one the program should not leave would land in cwd. The exit code, 128 + the signal
  // that ended it, or -1 when it still ran after 20 seconds; wait_status tells which.
  int Spawn(const std::vector<std::pair<const char*, const char*>>& env, bool closed_stderr = false,
            int stop_after_ms = 0, int stop_signal = SIGTERM) {
    const std::string err_file = (root / "stderr.txt").string();
    int p[2] = {-1, -1};
    if (closed_stderr) {
      if (::pipe(p) != 0) return -2;
      ::close(p[0]);
    }
    const pid_t pid = ::fork();
    if (pid < 0) return -2;
    if (pid == 0) {
      int err = closed_stderr ? p[1] : ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int none = ::open((root / "stdin").c_str(), O_RDWR | O_CREAT, 0644);
      ::dup2(none, 0);
      ::dup2(none, 1);
      ::dup2(err, 2);
      for (auto [name, value] : env) {
        if (value)
          ::setenv(name, value, 1);
        else
          ::unsetenv(name);
      }
      rlimit core{};
      if (::getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
      }
      if (::chdir((root / "cwd").c_str()) != 0) ::_exit(99);
      ::execl("../link/bacsim", "../link/bacsim", static_cast<char*>(nullptr));
      ::_exit(98);
    }
    if (closed_stderr) ::close(p[1]);
    int status = 0;
    bool ended = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point signalled{};
    // On a loaded machine the start can take longer than stop_after_ms: the signal goes
    // only once the program has written its first line, so it meets a running program
    // and not one still setting itself up.
    auto started = [&] {
      struct stat st {};
      return closed_stderr || (::stat(err_file.c_str(), &st) == 0 && st.st_size > 0);
    };
    bool sent = false;
    for (int waited = 0; waited < 20000 && !ended; waited += 10) {
      if (stop_after_ms > 0 && !sent && waited >= stop_after_ms && started()) {
        ::kill(pid, stop_signal);
        signalled = Clock::now();
        sent = true;
      }
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) ::usleep(10000);
    }
    ms_after_signal =
        signalled == Clock::time_point{}
            ? -1
            : std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - signalled)
                  .count();
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    console = closed_stderr ? "" : ReadText(err_file);
    wait_status = status;
    if (!ended) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  // Whether the last Spawn ended by sig, not by an exit with the same code.
  bool KilledBy(int sig) const { return WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == sig; }

  fs::path root;
  std::string console;
  int wait_status = 0;
  // How long the last Spawn's process ran on after its signal, -1 when it got none.
  long long ms_after_signal = -1;
};

TEST_F(ProgramProcessTest, LooksBesideItsRealFileNotBesideTheLinkOrInTheCurrentDirectory) {
  fs::copy_file(kBuildDir + "/S0001.LIB", root / "cwd" / "S0001.LIB");
  EXPECT_EQ(RunThroughLink(), 1);
  EXPECT_EQ(console, "\n\nError: file " + (root / "real").string() + "/S0001.LIB not found.\n");
  for (auto& e : fs::directory_iterator(root / "cwd"))
    EXPECT_EQ(e.path().filename(), "S0001.LIB") << "the program left a file behind";
}

// Asked to stop while it waits on the start picture, it tears down as after a normal quit
// and then ends by the signal: the shell shows 128 + SIGTERM.
TEST_F(ProgramProcessTest, FindsTheLibraryBesideItsRealFileAndStopsCleanly) {
  if (!HaveDisplay()) GTEST_SKIP() << "no xvfb-run for a display";
  fs::copy_file(kBuildDir + "/S0001.LIB", root / "real" / "S0001.LIB");
  EXPECT_EQ(RunThroughLink("0.5"), 128 + SIGTERM);
  EXPECT_EQ(console, "\n");
  EXPECT_TRUE(fs::is_empty(root / "cwd"));
}

// A FIFO under the library's name holds no start in its open: it is no picture library.
TEST_F(ProgramProcessTest, ALibraryThatIsAFifoIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((root / "real" / "S0001.LIB").c_str(), 0644), 0);
  EXPECT_EQ(Spawn(OnDisplay()), 1);
  EXPECT_EQ(console, "\n\nError: file " + (root / "real").string() +
                         "/S0001.LIB is not a picture library.\n");
}

// Standard error a pipe nobody reads: the lines are lost, the program is not. It still
// ends as it would have: its own exit code after a failed start, and SIGTERM's end, not
// SIGPIPE's, when asked to stop.
TEST_F(ProgramProcessTest, AClosedPipeForStandardErrorEndsNothing) {
  EXPECT_EQ(Spawn(OnDisplay(), /*closed_stderr=*/true), 1) << "no library: the failed start's code";
  EXPECT_TRUE(WIFEXITED(wait_status));
  fs::copy_file(kBuildDir + "/S0001.LIB", root / "real" / "S0001.LIB");
  // No display: the video system cannot start, whatever SDL's libraries write on the way.
  EXPECT_EQ(Spawn({{"DISPLAY", nullptr},
                   {"WAYLAND_DISPLAY", nullptr},
                   {"SDL_VIDEODRIVER", nullptr},
                   {"SDL_AUDIODRIVER", "dummy"}},
                  /*closed_stderr=*/true),
            1)
      << "no display: the failed start's code";
  EXPECT_TRUE(WIFEXITED(wait_status));
  if (!HaveDisplay()) GTEST_SKIP() << "no xvfb-run for a display";
  EXPECT_EQ(Spawn(OnDisplay(), /*closed_stderr=*/true, /*stop_after_ms=*/500), 128 + SIGTERM);
  EXPECT_TRUE(KilledBy(SIGTERM));
  EXPECT_TRUE(fs::is_empty(root / "cwd"));
}

// The shipped program's own end: every signal that ends a process by default, sent while
// it waits on the start picture, ends it by that signal after the teardown, and those
// whose default also dumps core (SIGQUIT, SIGXCPU, SIGXFSZ) leave no core file behind.
TEST_F(ProgramProcessTest, EachStopSignalEndsTheProgramByThatSignal) {
  if (!HaveDisplay()) GTEST_SKIP() << "no xvfb-run for a display";
  fs::copy_file(kBuildDir + "/S0001.LIB", root / "real" / "S0001.LIB");
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU,
                  SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX,
                  SIGABRT, SIGSEGV, SIGBUS}) {
    SCOPED_TRACE(sig);
    EXPECT_EQ(Spawn(OnDisplay(), false, /*stop_after_ms=*/300, sig), 128 + sig);
    EXPECT_TRUE(KilledBy(sig)) << "wait status " << wait_status;
    EXPECT_FALSE(WCOREDUMP(wait_status));
    EXPECT_EQ(console, "\n");
    for (const auto& e : fs::directory_iterator(root / "cwd")) {
      ADD_FAILURE() << "left: " << e.path();
      fs::remove(e.path());
    }
  }
}

// A signal ends a program that sleeps in its wait on an idle screen at once, not at its
// next wake-up, which may be a second away. The wake-up's phase against the signal is
// chance, so several runs at different moments each must end promptly.
TEST_F(ProgramProcessTest, AStopSignalEndsAnIdleWaitPromptly) {
  if (!HaveDisplay()) GTEST_SKIP() << "no xvfb-run for a display";
  fs::copy_file(kBuildDir + "/S0001.LIB", root / "real" / "S0001.LIB");
  for (int stop_after_ms : {700, 1000, 1250, 1600}) {
    SCOPED_TRACE(stop_after_ms);
    EXPECT_EQ(Spawn(OnDisplay(), false, stop_after_ms, SIGTERM), 128 + SIGTERM);
    EXPECT_TRUE(KilledBy(SIGTERM));
    EXPECT_GE(ms_after_signal, 0);
    EXPECT_LT(ms_after_signal, 300) << "the idle program ran on after SIGTERM";
    EXPECT_TRUE(fs::is_empty(root / "cwd"));
  }
}

// With no display at all and no video driver named, SDL would fall back to one that shows
// nothing and the program would run unseen for ever: it stops as a video system that
// cannot start.
TEST_F(ProgramProcessTest, NoDisplayAtAllIsAVideoSystemThatCannotStart) {
  fs::copy_file(kBuildDir + "/S0001.LIB", root / "real" / "S0001.LIB");
  EXPECT_EQ(Spawn({{"DISPLAY", nullptr},
                   {"WAYLAND_DISPLAY", nullptr},
                   {"SDL_VIDEODRIVER", nullptr},
                   {"SDL_AUDIODRIVER", "dummy"}}),
            1);
  // Libraries SDL tries on the way may say something of their own before our line.
  EXPECT_NE(console.find("\nError registering graphics driver: "), std::string::npos) << console;
  EXPECT_EQ(console.back(), '\n');
  EXPECT_TRUE(fs::is_empty(root / "cwd"));
}

// A driver that shows no window, named in SDL_VIDEODRIVER, is refused the same way, with
// or without a display to show a window on.
TEST_F(ProgramProcessTest, AVideoDriverThatShowsNoWindowIsRefusedEvenWhenNamed) {
  fs::copy_file(kBuildDir + "/S0001.LIB", root / "real" / "S0001.LIB");
  for (const char* driver : {"dummy", "offscreen", "evdev"}) {
    for (bool with_display : {false, true}) {
      if (with_display && !HaveDisplay()) continue;
      SCOPED_TRACE(std::string(driver) + (with_display ? " with a display" : ""));
      EXPECT_EQ(Spawn({{"DISPLAY", with_display ? display.c_str() : nullptr},
                       {"XAUTHORITY", with_display ? xauthority.c_str() : nullptr},
                       {"WAYLAND_DISPLAY", nullptr},
                       {"SDL_VIDEODRIVER", driver},
                       {"SDL_AUDIODRIVER", "dummy"}}),
                1)
          << "the program ran unseen";
      EXPECT_NE(console.find("\nError registering graphics driver: no display to show the window on"),
                std::string::npos)
          << console;
      EXPECT_TRUE(fs::is_empty(root / "cwd"));
    }
  }
}

}  // namespace
}  // namespace bacsim::testing
