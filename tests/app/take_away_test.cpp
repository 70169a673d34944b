// F12 and Ctrl+P in the running program: the PNG is the screen as it stood, the handout
// is bacsim-report's for the result on the screen, both land in the pictures folder under
// a new name, the title says so for a while, and the user's screen is left as it was.
#include <cairo.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/resource.h>

#include "app/run_state.h"
#include "app/report_text.h"
#include "app/take_away.h"
#include "app_harness.h"
#include "imaging/png.h"
#include "person/person.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "sim/evening_data.h"
#include "test_files.h"
#include "ui/button_table.h"
#include "week/week_data.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

// Returns bare file names, sorted because directory_iterator promises no order. A folder that does
// not exist gives an empty list instead of an exception, so a test fails on its count. The
// extension is compared whole, with its dot.
std::vector<std::string> Saved(const fs::path& dir, const std::string& ext) {
  std::vector<std::string> names;
  if (!fs::exists(dir)) return names;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ext) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Environment variables of a test, put back as they were.
class Env {
 public:
  // Keep must run before setenv, since afterwards the old value is gone.
  void Set(const char* name, const std::string& value) {
    Keep(name);
    ::setenv(name, value.c_str(), 1);
  }
  void Unset(const char* name) {
    Keep(name);
    ::unsetenv(name);
  }
  // An empty optional means the variable did not exist, and it is unset again; a variable that was
  // set to an empty string comes back as an empty string.
  ~Env() {
    for (auto& [name, value] : kept_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }

 private:
  // Only the first call for a name records anything. A test that sets XDG_PICTURES_DIR several
  // times therefore still ends with the value from before the test, not with its own last but one.
  void Keep(const char* name) {
    for (auto& k : kept_)
      if (k.first == name) return;
    // The text is copied into a std::string at once, because a later setenv or unsetenv may
    // invalidate the pointer getenv returned.
    const char* v = std::getenv(name);
    kept_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

class TakeAwayTest : public AppRun {
 protected:
  void SetUp() override {
    AppRun::SetUp();
    pictures = scratch / "Kuvat";
    fs::create_directories(pictures);
    env.Set("XDG_PICTURES_DIR", pictures.string());
  }
  void EnterEvening() {
    user.Click(600, 20);
    ClickButton(Layouts().PaaMenuNapit[3]);
    ClickButton(Layouts().Sim1Napit[6]);
    for (int column : {3, 4}) {
      ClickButton(Layouts().Sim2Napit[4 + column - 1]);
      ClickButton(Layouts().Sim2Napit[52 + 2]);
    }
    ClickButton(Layouts().Sim2Napit[3]);
  }
  fs::path pictures;
  Env env;
};

TEST_F(TakeAwayTest, WithNoPicturesFolderTheTitleNamesTheWorkingFolderInFull) {
  env.Unset("XDG_PICTURES_DIR");
  env.Set("HOME", (scratch / "koti").string());
  env.Unset("XDG_CONFIG_HOME");
  user.Click(600, 20);
  user.Do(platform::Command::kSaveScreen);
  std::string status;
  user.Then([&] { status = platform::CurrentStatus(); });
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> saved = Saved(scratch, ".png");
  ASSERT_EQ(saved.size(), 1u) << status;
  EXPECT_EQ(status, "kuva tallennettu: " + (fs::current_path() / saved[0]).string());
}

// The take-away commands are no keys: on the start picture, which goes on at any key or
// click, each does its own work (F12 and Print Screen save the picture; the others say
// where they work) and the start picture stays until a real answer.
TEST_F(TakeAwayTest, CommandsOnTheStartPictureAreNoAnswer) {
  env.Set("XDG_DOCUMENTS_DIR", (scratch / "Tiedostot").string());
  fs::create_directories(scratch / "Tiedostot");
  const platform::Command commands[] = {platform::Command::kSaveScreen,
                                        platform::Command::kPrintResult,
                                        platform::Command::kPrintBodies,
                                        platform::Command::kKeepEvening};
  std::vector<std::string> statuses;
  for (platform::Command command : commands) {
    user.Do(command);
    user.Then([&] {
      statuses.push_back(platform::CurrentStatus());
      EXPECT_TRUE(ScreenShows("Speli.pcx")) << "a command led on from the start picture";
    });
  }
  user.Click(600, 20);
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(statuses.size(), 4u);
  for (const std::string& status : statuses) EXPECT_FALSE(status.empty());
  EXPECT_EQ(Saved(pictures, ".png").size(), 1u) << "F12 saved the start picture once";
  EXPECT_EQ(Saved(pictures, ".pdf").size(), 0u);
  EXPECT_EQ(Saved(scratch / "Tiedostot", ".bacsim").size(), 0u);
}

TEST_F(TakeAwayTest, F12SavesTheScreenAsItStandsAndTheTitleSaysWhere) {
  EnterEvening();
  std::vector<uint8_t> before;
  platform::Palette palette{};
  user.Then([&] {
    before = Screen();
    palette = platform::CurrentPalette();
  });
  user.Do(platform::Command::kSaveScreen);
  std::vector<uint8_t> after;
  std::string status;
  user.Then([&] {
    after = Screen();
    status = platform::CurrentStatus();
  });
  user.Idle(6000);
  std::string later = "unset";
  user.Then([&] { later = platform::CurrentStatus(); });
  // The result screen still answers: leave it, then quit as usual.
  ClickButton(Layouts().Sim3Napit[2]);
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[2]);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(after, before) << "nothing is drawn over the picture";
  std::vector<std::string> saved = Saved(pictures, ".png");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].rfind("bacsim-", 0), 0u) << saved[0];
  EXPECT_EQ(status, "kuva tallennettu: " + (pictures / saved[0]).string());
  EXPECT_EQ(later, "") << "the title comes back after a few seconds";
  ASSERT_FALSE(user.StatusHistory().empty());
  EXPECT_EQ(user.StatusHistory().back(), "");

  cairo_surface_t* s = cairo_image_surface_create_from_png((pictures / saved[0]).c_str());
  ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(s), 640);
  ASSERT_EQ(cairo_image_surface_get_height(s), 480);
  png::Palette8 colours = png::Widen(palette);
  int differing = 0;
  const unsigned char* data = cairo_image_surface_get_data(s);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint32_t px = reinterpret_cast<const uint32_t*>(
                        data + size_t(y) * cairo_image_surface_get_stride(s))[x] &
                    0xFFFFFF;
      const png::Rgb8& c = colours[before[size_t(y) * 640 + x]];
      differing += px != (uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
  cairo_surface_destroy(s);
  EXPECT_EQ(differing, 0);
}

TEST_F(TakeAwayTest, CtrlPOnTheResultWritesItsHandoutAndElsewhereOnlySaysWhere) {
  user.Click(600, 20);
  user.Do(platform::Command::kPrintResult);  // on the main menu
  std::string menu_status;
  user.Then([&] { menu_status = platform::CurrentStatus(); });
  ClickButton(Layouts().PaaMenuNapit[3]);
  ClickButton(Layouts().Sim1Napit[6]);
  for (int column : {3, 4}) {
    ClickButton(Layouts().Sim2Napit[4 + column - 1]);
    ClickButton(Layouts().Sim2Napit[52 + 2]);
  }
  // A meal at 18.30, so the handout's input carries one too.
  ClickButton(Layouts().Sim2Napit[4 + 30 + 2]);
  ClickButton(Layouts().Sim2Napit[52 + 2]);
  ClickButton(Layouts().Sim2Napit[3]);
  std::vector<uint8_t> before, after;
  user.Then([&] { before = Screen(); });
  user.Do(platform::Command::kPrintResult);
  std::string status;
  double peak = 0;
  int peak_step = 0;
  user.Then([&] {
    after = Screen();
    status = platform::CurrentStatus();
    peak = Evening().PeakLevel;
    peak_step = Evening().PeakStep;
  });
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(menu_status, "Ctrl+P toimii vain tulosnäytössä");
  EXPECT_EQ(after, before);
  std::vector<std::string> saved = Saved(pictures, ".pdf");
  ASSERT_EQ(saved.size(), 1u) << status;
  EXPECT_EQ(status, "moniste tallennettu: " + (pictures / saved[0]).string());
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  std::string cmd = std::string(BACSIM_PDFTOTEXT) + " '" + (pictures / saved[0]).string() + "' '" +
                    (scratch / "text.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string text = ReadText(scratch / "text.txt");
  char peak_text[16];
  std::snprintf(peak_text, sizeof peak_text, "%.2f", peak);
  std::string want = peak_text;
  std::replace(want.begin(), want.end(), '.', ',');
  int minutes = 16 * 60 + 3 * peak_step;
  want += " ‰ klo " + std::to_string(minutes / 60 % 24) + "." + (minutes % 60 < 10 ? "0" : "") +
          std::to_string(minutes % 60);
  EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_NE(text.find("klo 18.30"), std::string::npos) << text;
}

// Ctrl+S keeps what the schedule or the diary counts, in the report tool's own form, in the
// documents folder; twice in the same second is two files, and elsewhere it only says where.
TEST_F(TakeAwayTest, CtrlSKeepsTheEveningOrWeekInTheDocumentsFolder) {
  fs::path documents = scratch / "Asiakirjat";
  fs::create_directories(documents);
  env.Set("XDG_DOCUMENTS_DIR", documents.string());
  auto on = [&](const ButtonEntry& e) { user.MoveTo(e.x + e.cx / 2, e.y + e.cy / 2); };
  std::vector<std::string> statuses;
  auto keep = [&] {
    user.Do(platform::Command::kKeepEvening);
    user.Then([&] { statuses.push_back(platform::CurrentStatus()); });
  };
  std::string evening_text, week_text;
  user.Click(600, 20);
  keep();  // the main menu keeps nothing
  ClickButton(Layouts().PaaMenuNapit[main_menu::kSimulation]);
  ClickButton(Layouts().Sim1Napit[sim_hub::kSchedule]);
  on(Layouts().Sim2Napit[schedule::kFirstCell + 2]);
  user.Key('4');
  keep();
  keep();
  user.Then([&] { evening_text = EveningReportText(); });
  ClickButton(Layouts().Sim2Napit[schedule::kLeave]);
  ClickButton(Layouts().Sim1Napit[sim_hub::kLeave]);
  ClickButton(Layouts().PaaMenuNapit[main_menu::kWeek]);
  ClickButton(Layouts().Aik1Napit[week_hub::kDiary]);
  on(Layouts().Aik2Napit[diary::kFirstCell + 7 + 2]);
  user.Key('9');
  keep();
  user.Then([&] { week_text = WeekReportText(); });
  EXPECT_EQ(Run(), 0);

  ASSERT_EQ(statuses.size(), 4u);
  EXPECT_EQ(statuses[0], "Ctrl+S toimii vain illan tai viikon näytöissä");
  EXPECT_TRUE(Saved(pictures, ".bacsim").empty());
  std::vector<std::string> saved = Saved(documents, ".bacsim");
  ASSERT_EQ(saved.size(), 3u);
  std::set<std::string> named(statuses.begin() + 1, statuses.end());
  int evenings = 0, weeks = 0;
  for (const std::string& name : saved) {
    EXPECT_EQ(name.rfind("bacsim-", 0), 0u) << name;
    std::string text = ReadText(documents / name);
    const std::string what = text == week_text ? "viikko" : "ilta";
    EXPECT_EQ(named.count(what + " tallennettu: " + (documents / name).string()), 1u) << name;
    evenings += text == evening_text;
    weeks += text == week_text;
  }
  EXPECT_EQ(evenings, 2);
  EXPECT_EQ(weeks, 1);
  EXPECT_NE(evening_text.find("olut 0 0 4 0"), std::string::npos) << evening_text;
  EXPECT_NE(week_text.find("tuoppi 0 0 9 0"), std::string::npos) << week_text;
}

// The handout's tool replaced by a stand-in that misbehaves as FAKE_TOOL asks, beside a
// copy of the program's library in a folder of the test's own; deep makes that folder's
// path longer than the system takes in one piece.
class HandoutToolTest : public TakeAwayTest {
 protected:
  void TearDown() override {
    platform::OverrideProgramFilePath("");
    TakeAwayTest::TearDown();
  }
  void UseTool(const char* mode, bool deep = false) {
    env.Set("FAKE_TOOL", mode);
    env.Set("FAKE_TOOL_PID", (scratch / "tool.pid").string());
    fs::create_directories(scratch / "prog");
    std::string folder = (scratch / "prog").string();
    int at = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(at, 0);
    const std::string part(200, 'p');
    while (deep && folder.size() <= PATH_MAX + 100) {
      ASSERT_EQ(::mkdirat(at, part.c_str(), 0755), 0);
      int next = ::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      ASSERT_GE(next, 0);
      at = next;
      folder += "/" + part;
    }
    CopyInto(at, BACSIM_FAKE_TOOL, "bacsim-report", 0755);
    CopyInto(at, std::string(BACSIM_BUILD_DIR) + "/S0001.LIB", "S0001.LIB", 0644);
    ::close(at);
    platform::OverrideProgramFilePath(folder + "/bacsim");
  }
  // Ctrl+P on the evening's result; what the title said after it.
  std::string PrintEvening() {
    EnterEvening();
    user.Do(platform::Command::kPrintResult);
    std::string status;
    user.Then([&] { status = platform::CurrentStatus(); });
    EXPECT_EQ(Run(), 0);
    return status;
  }
  std::string SavedHandout() {
    std::vector<std::string> saved = Saved(pictures, ".pdf");
    return saved.size() == 1 ? ReadText(pictures / saved[0]) : "";
  }
  bool ToolStillThere() {
    const std::string pid = ReadText(scratch / "tool.pid");
    return !pid.empty() && ::kill(std::stoi(pid), 0) == 0;
  }

 private:
  static void CopyInto(int folder, const std::string& from, const char* name, mode_t mode) {
    std::string bytes = ReadText(from);
    int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::close(fd);
  }
};

// Under a folder deeper than PATH_MAX the tool is still found and run.
TEST_F(HandoutToolTest, TheToolIsFoundAndRunUnderAPathLongerThanPathMax) {
  UseTool("echo", /*deep=*/true);
  const std::string status = PrintEvening();
  EXPECT_EQ(status.rfind("moniste tallennettu: ", 0), 0u) << status;
  EXPECT_EQ(SavedHandout().rfind("%PDF-fake\nilta\n", 0), 0u);
}

// The tool gets only its input, its output and our standard error: not a descriptor the
// program holds open without close-on-exec, as it holds the launcher's lock.
TEST_F(HandoutToolTest, NoDescriptorOfTheProgramReachesTheTool) {
  UseTool("fds");
  const int lock = ::open((scratch / ".lock").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(lock, 0);
  const int nine = ::dup2(lock, 9);
  const std::string status = PrintEvening();
  ::close(lock);
  ::close(nine);
  EXPECT_EQ(status.rfind("moniste tallennettu: ", 0), 0u) << status;
  EXPECT_EQ(SavedHandout(), "0 1 2\n");
}

// The tool runs with SIGPIPE as a new program has it, and the program keeps its own.
TEST_F(HandoutToolTest, CtrlPLeavesTheProgramsSigpipeAsItWas) {
  UseTool("echo");
  struct sigaction before {}, after {};
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &before), 0);
  PrintEvening();
  ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &after), 0);
  EXPECT_EQ(after.sa_handler, before.sa_handler) << "SIGPIPE's disposition changed";
  EXPECT_FALSE(SavedHandout().empty());
}

// More than a handout can be is refused, and nothing is saved.
TEST_F(HandoutToolTest, AnOutputLargerThanAHandoutIsRefused) {
  UseTool("flood");
  env.Set("FAKE_TOOL_BYTES", std::to_string(16 << 20));
  const std::string status = PrintEvening();
  EXPECT_EQ(status, "monistetta ei voitu tehdä: bacsim-report kirjoitti enemmän kuin monisteen verran");
  EXPECT_TRUE(Saved(pictures, ".pdf").empty());
  EXPECT_FALSE(ToolStillThere());
}

// A tool that closes its output and ignores SIGTERM: after the time limit it is stopped
// (SIGKILL after the grace), the title says so, and the program goes on.
TEST_F(HandoutToolTest, AToolThatHangsIsStoppedAfterTheTimeLimit) {
  UseTool("hang");
  const auto start = std::chrono::steady_clock::now();
  const std::string status = PrintEvening();
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(status, "monistetta ei voitu tehdä: bacsim-report ei saanut monistetta valmiiksi");
  EXPECT_LT(took, std::chrono::seconds(40));
  EXPECT_FALSE(ToolStillThere());
  EXPECT_TRUE(Saved(pictures, ".pdf").empty());
}

// Ctrl+Shift+P hands the tool the two reference bodies and the evening on the screen, and
// saves what it makes as Ctrl+P does; off the evening's result it only says where it works.
TEST_F(HandoutToolTest, CtrlShiftPRunsTheEveningForTheReferenceBodies) {
  UseTool("args");
  user.Click(600, 20);
  user.Do(platform::Command::kPrintBodies);  // on the main menu
  std::string menu_status;
  bool menu_saved = true;
  user.Then([&] {
    menu_status = platform::CurrentStatus();
    menu_saved = !Saved(pictures, ".pdf").empty();
  });
  EnterEvening();
  std::string evening;
  std::vector<uint8_t> before, after;
  user.Then([&] {
    evening = EveningReportText();
    before = Screen();
  });
  user.Do(platform::Command::kPrintBodies);
  std::string status;
  user.Then([&] {
    status = platform::CurrentStatus();
    after = Screen();
  });
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(menu_status, "Ctrl+Shift+P toimii vain illan tulosnäytössä");
  EXPECT_FALSE(menu_saved);
  EXPECT_EQ(status.rfind("moniste tallennettu: ", 0), 0u) << status;
  EXPECT_EQ(after, before);
  ASSERT_EQ(evening.rfind("ilta\n", 0), 0u) << evening;
  EXPECT_EQ(SavedHandout(),
            "%PDF-fake\nbacsim-report\n--as\nmies\n180\n75\n--as\nnainen\n165\n60\n"
            "--pdf\n-\n-\n--\n" + evening);
}

TEST(TakeAwayText, TheProgramsDataReadBackByTheReportTool) {
  RunState run;
  RunBinding bound(run);
  platform::HeadlessBackend headless;
  platform::Attach(&headless);
  Person().SexCode = 2;
  Person().Height = 165;
  Person().Weight = 60;
  ClearSchedule();
  Schedule().DrinkGrid[1][3] = 2;
  Schedule().DrinkGrid[2][10] = 5;
  Schedule().DrinkGrid[3][1] = 1;
  Schedule().SlowdownSet = 1;
  Schedule().SlowdownColumn = 9;
  Schedule().SlowdownHalfHour = true;
  report::ParseError e;
  auto evening = report::ParseInput(EveningReportText(), &e);
  ASSERT_TRUE(evening) << e.message;
  EXPECT_EQ(evening->sexCode, 2);
  EXPECT_EQ(evening->height, 165);
  EXPECT_EQ(evening->weight, 60);
  EXPECT_EQ(evening->portions[1][3], 2);
  EXPECT_EQ(evening->portions[2][10], 5);
  EXPECT_EQ(evening->portions[3][1], 1);
  EXPECT_EQ(evening->mealColumn, 9);
  EXPECT_TRUE(evening->mealHalfHour);

  ClearWeek();
  Week().WeekDiary[8][7] = 15;
  Week().WeekDiary[1][1] = 3;
  auto week = report::ParseInput(WeekReportText(), &e);
  ASSERT_TRUE(week) << e.message;
  EXPECT_EQ(week->activity, report::Activity::kWeek);
  EXPECT_EQ(week->drinks[8][7], 15);
  EXPECT_EQ(week->drinks[1][1], 3);
}

// SaveNewFile returns the path it wrote. Taken names are passed over by number: shot.png exists,
// so the first save becomes shot-2.png and the second shot-3.png.
TEST(TakeAwayFiles, ANewNameEveryTimeAndNeverAFileWrittenOver) {
  const fs::path dir = ScratchFolder("save");
  // The temporary stream is closed at the end of the statement, so the text is on disk before the
  // first save.
  std::ofstream(dir / "shot.png") << "someone's";
  std::string error;
  EXPECT_EQ(SaveNewFile(dir.string(), "shot", ".png", {1, 2, 3}, &error),
            (dir / "shot-2.png").string());
  EXPECT_EQ(SaveNewFile(dir.string(), "shot", ".png", {4}, &error), (dir / "shot-3.png").string());
  EXPECT_EQ(ReadText(dir / "shot.png"), "someone's");
  EXPECT_EQ(ReadText(dir / "shot-2.png"), std::string("\x01\x02\x03"));
  // A link planted under the next name is not followed.
  fs::create_symlink(dir / "elsewhere", dir / "link.png");
  EXPECT_EQ(SaveNewFile(dir.string(), "link", ".png", {7}, &error), (dir / "link-2.png").string());
  // exists() follows links, but here it is asked about the link's target, which a write through
  // link.png would have created.
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
  // Failure is an empty path with the reason in error; the missing folder is not created.
  EXPECT_EQ(SaveNewFile((dir / "missing").string(), "x", ".png", {1}, &error), "");
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
  // The text changes with the clock, so only its length is compared.
  EXPECT_EQ(TimeStampedStem().size(), std::string("bacsim-2026-12-22-191503").size());
}

TEST(TakeAwayFiles, ThePicturesFolderByTheUsersOwnSettings) {
  const fs::path home = ScratchFolder("home");
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Kuvat");
  fs::create_directories(home / "Pictures");
  fs::create_directories(home / "abs");
  Env env;
  env.Set("HOME", home.string());
  env.Unset("XDG_CONFIG_HOME");
  // Each row gives both sources and the folder that must win: the variable if it names an existing
  // folder, then a quoted entry in user-dirs.dirs that is absolute or starts with $HOME, then
  // Pictures under the home folder.
  struct Case {
    const char* name;
    const char* env;       // XDG_PICTURES_DIR, or nullptr
    const char* userDirs;  // user-dirs.dirs, or nullptr
    std::string expected;
  } cases[] = {
      {"the variable", "/HOME/abs", "XDG_PICTURES_DIR=\"$HOME/Kuvat\"\n", (home / "abs").string()},
      {"a variable naming no folder", "/nowhere/at/all", nullptr, (home / "Pictures").string()},
      {"user-dirs with $HOME", nullptr, "# c\nXDG_PICTURES_DIR=\"$HOME/Kuvat\"\n",
       (home / "Kuvat").string()},
      {"user-dirs absolute", nullptr, "XDG_PICTURES_DIR=\"/HOME/abs\"\n", (home / "abs").string()},
      {"user-dirs with another variable", nullptr, "XDG_PICTURES_DIR=\"$XDG_X/Kuvat\"\n",
       (home / "Pictures").string()},
      {"user-dirs relative", nullptr, "XDG_PICTURES_DIR=\"Kuvat\"\n", (home / "Pictures").string()},
      {"user-dirs unquoted", nullptr, "XDG_PICTURES_DIR=$HOME/Kuvat\n",
       (home / "Pictures").string()},
      {"user-dirs with a command", nullptr, "XDG_PICTURES_DIR=\"$HOME/$(rm -rf x)\"\n",
       (home / "Pictures").string()},
      {"no settings", nullptr, nullptr, (home / "Pictures").string()},
  };
  // Replaces the mark /HOME by the real scratch path. "$HOME" has no slash before the name, so it
  // stays for PicturesFolder to expand. The scratch path must not itself contain /HOME, or the
  // loop would not end.
  auto put_home = [&](std::string s) {
    size_t at;
    while ((at = s.find("/HOME")) != std::string::npos) s.replace(at, 5, home.string());
    return s;
  };
  for (const Case& c : cases) {
    if (c.env)
      env.Set("XDG_PICTURES_DIR", put_home(c.env));
    else
      env.Unset("XDG_PICTURES_DIR");
    // Removed for every row, so no row sees the file of the one before; remove() on a missing file
    // is no error.
    fs::remove(home / ".config" / "user-dirs.dirs");
    if (c.userDirs) std::ofstream(home / ".config" / "user-dirs.dirs") << put_home(c.userDirs);
    EXPECT_EQ(PicturesFolder(), c.expected) << c.name;
  }
  // With no pictures folder at all, the working folder.
  env.Unset("XDG_PICTURES_DIR");
  fs::remove(home / ".config" / "user-dirs.dirs");
  // Kuvat and abs still exist, so this also shows that they are used only when a setting names
  // them.
  fs::remove(home / "Pictures");
  EXPECT_EQ(PicturesFolder(), ".");
  fs::remove_all(home);
}

// One user-dirs.dirs names both folders: each lookup takes its own line, not the other's,
// and the documents folder falls back to ~/Documents, then to the working folder.
TEST(TakeAwayFiles, TheDocumentsFolderIsFoundAsThePicturesFolderIs) {
  const fs::path home = ScratchFolder("home");
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Kuvat");
  fs::create_directories(home / "Asiakirjat");
  fs::create_directories(home / "Documents");
  Env env;
  env.Set("HOME", home.string());
  env.Unset("XDG_CONFIG_HOME");
  env.Unset("XDG_PICTURES_DIR");
  env.Unset("XDG_DOCUMENTS_DIR");
  std::ofstream(home / ".config" / "user-dirs.dirs")
      << "XDG_DOCUMENTS_DIR=\"$HOME/Asiakirjat\"\nXDG_PICTURES_DIR=\"$HOME/Kuvat\"\n";
  EXPECT_EQ(DocumentsFolder(), (home / "Asiakirjat").string());
  EXPECT_EQ(PicturesFolder(), (home / "Kuvat").string());
  env.Set("XDG_DOCUMENTS_DIR", (home / "Kuvat").string());
  EXPECT_EQ(DocumentsFolder(), (home / "Kuvat").string());
  env.Unset("XDG_DOCUMENTS_DIR");
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Kuvat\"\n";
  EXPECT_EQ(DocumentsFolder(), (home / "Documents").string());
  fs::remove(home / "Documents");
  EXPECT_EQ(DocumentsFolder(), ".");
  fs::remove_all(home);
}

// user-dirs.dirs that is no plain settings file: a FIFO nobody writes to, a device
// that never ends, a file whose setting lies past any settings file's size. The pictures
// folder is chosen at once without it. Each lookup runs in a child process with a
// deadline, so a lookup that blocks or fills the memory fails the case instead of the run.
TEST(TakeAwayFiles, AUserDirsFileThatIsNoSettingsFileIsPassedOverAtOnce) {
  const fs::path home = ScratchFolder("home");
  fs::create_directories(home / ".config");
  fs::create_directories(home / "Kuvat");
  fs::create_directories(home / "Pictures");
  Env env;
  env.Set("HOME", home.string());
  env.Unset("XDG_CONFIG_HOME");
  env.Unset("XDG_PICTURES_DIR");
  const fs::path dirs = home / ".config" / "user-dirs.dirs";
  const std::string setting = "XDG_PICTURES_DIR=\"$HOME/Kuvat\"\n";
  // The folder a child's lookup chose, or "(no answer)" when it gave none in time.
  auto lookup = [] {
    int p[2];
    if (::pipe(p) != 0) return std::string("(no pipe)");
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(p[0]);
#if !defined(__SANITIZE_ADDRESS__)
      // A lookup that fills the memory fails here rather than slowing the machine; the
      // address sanitizer's shadow needs far more address space than any such limit.
      rlimit memory{256u << 20, 256u << 20};
      ::setrlimit(RLIMIT_AS, &memory);
#endif
      const std::string found = PicturesFolder();
      [[maybe_unused]] ssize_t n = ::write(p[1], found.data(), found.size());
      ::_exit(0);
    }
    ::close(p[1]);
    std::string got;
    pollfd pf{p[0], POLLIN, 0};
    char buf[4096];
    bool done = false;
    while (!done && ::poll(&pf, 1, 3000) > 0) {
      ssize_t n = ::read(p[0], buf, sizeof buf);
      if (n <= 0) done = true;
      else got.append(buf, size_t(n));
    }
    ::close(p[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return done && WIFEXITED(status) ? got : std::string("(no answer)");
  };
  struct Case {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(dirs.c_str(), 0644), 0); }},
      {"an endless device",
       [&] { ASSERT_EQ(::mknod(dirs.c_str(), S_IFCHR | 0644, makedev(1, 5)), 0); }},
      {"a link to an endless device",
       [&] {
         ASSERT_EQ(::mknod((home / "zero").c_str(), S_IFCHR | 0644, makedev(1, 5)), 0);
         fs::create_symlink(home / "zero", dirs);
       }},
      {"a setting past 64 KiB", [&] { WriteText(dirs, std::string(70000, '#') + "\n" + setting); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dirs);
    fs::remove(home / "zero");
    c.make();
    EXPECT_EQ(lookup(), (home / "Pictures").string());
  }
  // A plain settings file is still read.
  fs::remove(dirs);
  WriteText(dirs, std::string(1000, '#') + "\n" + setting);
  EXPECT_EQ(lookup(), (home / "Kuvat").string());
  fs::remove_all(home);
}

}  // namespace
}  // namespace bacsim::testing
