// Faults the program must survive, run headless with a scripted user: the window closed
// on every kind of screen, a current directory where no temporary file can be made, a
// temporary name planted as a link, a temporary file spoiled while its screen is open,
// and a layout file that cannot be written.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "app_harness.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "test_files.h"
#include "ui/screen_stack.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

// The frame as the program holds it, pointer not included.
std::vector<uint8_t> FrameNow() {
  const uint8_t* f = platform::Frame();
  return {f, f + platform::kScreenWidth * platform::kScreenHeight};
}

// Walks from the start picture to the screens; each leaves the user on that screen.
void ToMenu(AppRun& a, platform::HeadlessBackend& u) {
  (void)a;
  u.Click(600, 20);
}
void ToHub(AppRun& a, platform::HeadlessBackend& u) {
  ToMenu(a, u);
  u.Click(Layouts().PaaMenuNapit[3].x + Layouts().PaaMenuNapit[3].cx / 2,
          Layouts().PaaMenuNapit[3].y + Layouts().PaaMenuNapit[3].cy / 2);
}
void ToSchedule(AppRun& a, platform::HeadlessBackend& u) {
  ToHub(a, u);
  u.Click(Layouts().Sim1Napit[6].x + Layouts().Sim1Napit[6].cx / 2,
          Layouts().Sim1Napit[6].y + Layouts().Sim1Napit[6].cy / 2);
}
void Press(platform::HeadlessBackend& u, const ButtonEntry& e) {
  u.Click(e.x + e.cx / 2, e.y + e.cy / 2);
}

// ---- The window closed wherever the user is ------------------------------------------

struct ClosedCase {
  const char* name;
  std::function<void(AppRun&, platform::HeadlessBackend&)> walk;
  const char* picture;  // what the screen shows when the window closes
  int temporary_files;  // open while the window closes
};

const ClosedCase kClosedCases[] = {
    // The start screen's slot is renamed to the quit picture as soon as it is shown.
    {"start", [](AppRun&, platform::HeadlessBackend&) {}, "Lopetus.pcx", 0},
    {"menu", ToMenu, "pms.pcx", 0},
    {"dialog",
     [](AppRun& a, platform::HeadlessBackend& u) {
       ToHub(a, u);
       Press(u, Layouts().Sim1Napit[4]);
     },
     "sim12.pcx", 0},
    {"schedule", ToSchedule, "Sim21s.pcx", 1},
    {"help over the schedule",
     [](AppRun& a, platform::HeadlessBackend& u) {
       ToSchedule(a, u);
       Press(u, Layouts().Sim2Napit[1]);
     },
     "ohjes.pcx", 2},
    {"layout editor",
     [](AppRun& a, platform::HeadlessBackend& u) {
       // A table of mode 2 opens the editor in the menu's wait.
       u.Then([] { Layouts().PaaMenuNapit[0].cx = 2; });
       ToMenu(a, u);
       u.Key('6');  // the editor is reading keys
     },
     nullptr, 0},
};

class WindowClosed : public AppRun, public ::testing::WithParamInterface<ClosedCase> {};

TEST_P(WindowClosed, EndsWithExitCodeZeroAndNoTemporaryFileLeft) {
  const ClosedCase& c = GetParam();
  c.walk(*this, user);
  user.Then([&] {
    if (c.picture) {
      EXPECT_EQ(ScreenStackModule().ScreenStack.slots[ScreenStackModule().ScreenStack.top].name,
                c.picture);
    }
    EXPECT_EQ(int(TemporaryFiles().size()), c.temporary_files);
  });
  user.CloseWindow_();
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
  EXPECT_FALSE(user.ShowingWindow());
  EXPECT_TRUE(TemporaryFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowClosed, ::testing::ValuesIn(kClosedCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return n;
                         });

// ---- Screens come back exactly where no temporary file can be made -------------------

using Faults = AppRun;

// Hub, schedule over it, help over the schedule, back twice: each screen that comes back
// must be the very screen that was left, fields and all.
void WalkAndCompare(AppRun& a, platform::HeadlessBackend& u, std::vector<uint8_t>* hub,
                    std::vector<uint8_t>* schedule, int* back_exactly) {
  ToHub(a, u);
  u.Then([hub] { *hub = FrameNow(); });
  Press(u, Layouts().Sim1Napit[6]);
  u.Then([schedule] { *schedule = FrameNow(); });
  Press(u, Layouts().Sim2Napit[1]);
  Press(u, Layouts().OhjeNapit[2]);  // leave help
  u.Then([schedule, back_exactly] { *back_exactly += FrameNow() == *schedule; });
  Press(u, Layouts().Sim2Napit[2]);  // leave the schedule
  u.Then([hub, back_exactly] { *back_exactly += FrameNow() == *hub; });
  Press(u, Layouts().Sim1Napit[2]);  // leave the hub
  Press(u, Layouts().PaaMenuNapit[2]);
  Press(u, Layouts().LopetusNapit[2]);  // quit
}

TEST_F(Faults, ScreensComeBackExactlyWhenEveryTemporaryNameIsTaken) {
  // Names taken by directories stop root as well as anyone: the save cannot create them.
  for (int k = 0; k <= 10; ++k)
    fs::create_directory(scratch / ((k < 10 ? "TEMP0" : "TEMP") + std::to_string(k) + ".PCX"));
  std::vector<uint8_t> hub, schedule;
  int back_exactly = 0;
  WalkAndCompare(*this, user, &hub, &schedule, &back_exactly);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
  EXPECT_EQ(back_exactly, 2) << "the schedule and the hub came back as they were left";
  // The planted directories are untouched and nothing else was made.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(scratch)) {
    EXPECT_TRUE(e.is_directory()) << e.path();
    EXPECT_TRUE(fs::is_empty(e.path())) << e.path();
    ++entries;
  }
  EXPECT_EQ(entries, 11);
}

TEST_F(Faults, ScreensComeBackExactlyInADirectoryThatCannotBeWritten) {
  // Root writes anywhere the permissions say no, so drop to an ordinary user's rights for
  // the file system only; the process keeps its own identity otherwise. That user must
  // still read the picture library, wherever the build tree lies (a checkout in a private
  // directory would hide it): give the program a copy in a directory anyone can read.
  const fs::path library_dir =
      fs::temp_directory_path() / ("bacsim_faults_library_" + std::to_string(::getpid()));
  fs::create_directories(library_dir);
  fs::copy_file(fs::path(BACSIM_BUILD_DIR) / "S0001.LIB", library_dir / "S0001.LIB",
                fs::copy_options::overwrite_existing);
  fs::permissions(library_dir, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  fs::permissions(library_dir / "S0001.LIB", fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
  platform::OverrideProgramFilePath((library_dir / "bacsim").string());
  if (::geteuid() == 0) {
    fs::permissions(scratch, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
    if (::setegid(65534) != 0 || ::seteuid(65534) != 0) GTEST_SKIP() << "cannot drop rights";
  } else {
    fs::permissions(scratch, fs::perms::owner_read | fs::perms::owner_exec);
  }
  std::FILE* probe = std::fopen("probe", "w");
  const bool writable = probe != nullptr;
  if (probe) std::fclose(probe);
  std::vector<uint8_t> hub, schedule;
  int back_exactly = 0;
  WalkAndCompare(*this, user, &hub, &schedule, &back_exactly);
  const int code = Run();
  if (::geteuid() != ::getuid()) {
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
  }
  fs::permissions(scratch, fs::perms::owner_all);
  fs::remove_all(library_dir);
  ASSERT_FALSE(writable) << "the directory could still be written; the test proves nothing";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(back_exactly, 2);
  EXPECT_TRUE(fs::is_empty(scratch));
}

TEST_F(Faults, APlantedLinkIsNotFollowedAndItsTargetStaysUnchanged) {
  // The hub lies in slot 2; its save goes to TEMP02.PCX.
  const fs::path victim = scratch / "victim" / "precious.txt";
  fs::create_directories(victim.parent_path());
  WriteText(victim, "not a picture, and must stay so\n");
  fs::create_symlink(victim, scratch / "TEMP02.PCX");
  fs::create_symlink(scratch / "victim" / "made-by-link.pcx", scratch / "TEMP03.PCX");
  std::vector<uint8_t> hub, schedule;
  int back_exactly = 0;
  WalkAndCompare(*this, user, &hub, &schedule, &back_exactly);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(ReadText(victim), "not a picture, and must stay so\n");
  EXPECT_FALSE(fs::exists(scratch / "victim" / "made-by-link.pcx"))
      << "a dangling link made the save create its target";
  EXPECT_TRUE(fs::is_symlink(scratch / "TEMP02.PCX")) << "someone else's link was removed";
  EXPECT_EQ(back_exactly, 2) << "the screens still come back, from memory";
}

// ---- A temporary file spoiled while its screen is open ------------------------------

struct SpoiledCase {
  const char* name;
  std::function<void(const fs::path&)> spoil;
  bool screen_stays;
};

// Whether the upper screen stays: a file that is no picture at all cannot be shown, and
// leaves the screen as it was; a picture cut short is shown as far as it goes.
const SpoiledCase kSpoiledCases[] = {
    {"truncated to its header", [](const fs::path& p) { fs::resize_file(p, 128); }, false},
    {"truncated to nothing", [](const fs::path& p) { fs::resize_file(p, 0); }, true},
    {"replaced by text", [](const fs::path& p) { WriteText(p, "hello\n"); }, true},
    {"replaced by a directory",
     [](const fs::path& p) {
       fs::remove(p);
       fs::create_directory(p);
     },
     true},
    {"removed", [](const fs::path& p) { fs::remove(p); }, true},
};

class SpoiledTemporary : public AppRun, public ::testing::WithParamInterface<SpoiledCase> {};

TEST_P(SpoiledTemporary, TheProgramGoesOnAndLeavesNoFileOfItsOwn) {
  std::vector<uint8_t> schedule;
  ToSchedule(*this, user);
  user.Then([&] {
    ASSERT_TRUE(fs::is_regular_file(scratch / "TEMP02.PCX"));
    schedule = Screen();
    GetParam().spoil(scratch / "TEMP02.PCX");
  });
  Press(user, Layouts().Sim2Napit[2]);  // leave the schedule: the hub comes back from the file
  bool unchanged = false;
  user.Then([&] { unchanged = Screen() == schedule; });
  // The program goes on as usual: another schedule over the hub, and the hub comes back
  // exactly (from a new file, or from memory where the name is still taken).
  std::vector<uint8_t> hub;
  bool hub_back = false;
  user.Then([&] { hub = Screen(); });
  Press(user, Layouts().Sim1Napit[6]);
  Press(user, Layouts().Sim2Napit[2]);
  user.Then([&] { hub_back = Screen() == hub; });
  Press(user, Layouts().Sim1Napit[2]);
  Press(user, Layouts().PaaMenuNapit[2]);
  Press(user, Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone()) << "the walk did not reach the quit";
  EXPECT_TRUE(hub_back) << "after the spoiled file, screens come back exactly again";
  if (GetParam().screen_stays) {
    EXPECT_TRUE(unchanged) << "a picture that cannot be shown leaves the screen as it was";
  }
  for (const auto& e : fs::directory_iterator(scratch))
    EXPECT_TRUE(e.is_directory()) << "left behind: " << e.path();
}

INSTANTIATE_TEST_SUITE_P(Faults, SpoiledTemporary, ::testing::ValuesIn(kSpoiledCases),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(uint8_t(ch))) ch = '_';
                           return n;
                         });

// ---- The layout file --------------------------------------------------------------

// Opens the editor on the menu's table and ends it with Enter at once.
void EditMenuLayout(platform::HeadlessBackend& u) {
  u.Then([] { Layouts().PaaMenuNapit[0].cx = 2; });
  u.Click(600, 20);
  u.Key(13);
}

TEST_F(Faults, ALayoutFileThatCannotBeWrittenStopsWithAMessage) {
  fs::create_directory(scratch / "Napit.nap");
  EditMenuLayout(user);
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(user.ConsoleText().find("Napit.nap"), std::string::npos) << user.ConsoleText();
  EXPECT_FALSE(user.ShowingWindow());
  EXPECT_TRUE(fs::is_empty(scratch / "Napit.nap"));
  EXPECT_EQ(platform::VideoMode(), platform::kTextMode);
}

TEST_F(Faults, AFailedLayoutWriteNeverShortensAnEarlierFile) {
  const std::string earlier = "PaaMenuNapit^[0].x     := 5;\r\n(an earlier block)\r\n\r\n";
  WriteText(scratch / "Napit.nap", earlier);
  // No byte more may be written to any file: the append fails for root too.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit cap = old;
  cap.rlim_cur = earlier.size();
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cap), 0);
  EditMenuLayout(user);
  const int code = Run();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(code, 1);
  EXPECT_NE(user.ConsoleText().find("Napit.nap"), std::string::npos);
  EXPECT_EQ(ReadText(scratch / "Napit.nap"), earlier);
}

// The file is written wherever the program runs: a link planted under its name is never
// followed (the run stops as for any file that cannot be written), and a new file is
// made readable by all but writable only by its owner, whatever the umask.
TEST_F(Faults, ALayoutFileIsNeverWrittenThroughALink) {
  const fs::path victim = scratch / "victim.txt";
  WriteText(victim, "someone else's file\n");
  fs::create_symlink(victim, scratch / "Napit.nap");
  EditMenuLayout(user);
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(user.ConsoleText().find("Napit.nap"), std::string::npos) << user.ConsoleText();
  EXPECT_EQ(ReadText(victim), "someone else's file\n");
  EXPECT_TRUE(fs::is_symlink(scratch / "Napit.nap"));
}

TEST_F(Faults, ANewLayoutFileIsMadeWithMode0644) {
  const mode_t old_mask = ::umask(0);
  EditMenuLayout(user);
  Press(user, Layouts().PaaMenuNapit[2]);
  Press(user, Layouts().LopetusNapit[2]);
  const int code = Run();
  ::umask(old_mask);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(fs::status(scratch / "Napit.nap").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(Faults, ALayoutWriteAppendsAfterAnEarlierFile) {
  const std::string earlier = "(an earlier block)\r\n\r\n";
  WriteText(scratch / "Napit.nap", earlier);
  EditMenuLayout(user);
  Press(user, Layouts().PaaMenuNapit[2]);
  Press(user, Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
  const std::string now = ReadText(scratch / "Napit.nap");
  EXPECT_EQ(now.substr(0, earlier.size()), earlier);
  EXPECT_NE(now.find("PaaMenuNapit^[0].x     := 1;", earlier.size()), std::string::npos) << now;
}

}  // namespace
}  // namespace bacsim::testing
