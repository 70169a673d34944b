// `bacsim FILE`: the kept evening or week opens on the very result screen the report tool
// draws of it, Ctrl+S keeps it again as the same evening, "Takaisin" leads back through the
// screens with the person and the drinks kept, and a bad file never gets as far as a window.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/open_file.h"
#include "app/startup.h"
#include "app/take_away.h"
#include "app_harness.h"
#include "imaging/png.h"
#include "person/person.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "sim/evening_data.h"
#include "test_files.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// The screen as RGB, 0xRRGGBB a pixel.
std::vector<uint32_t> Rgb(const std::vector<uint8_t>& indices, const platform::Palette& palette) {
  std::vector<uint32_t> out;
  png::Palette8 colours = png::Widen(palette);
  for (uint8_t i : indices) {
    const png::Rgb8& c = colours[i];
    out.push_back(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
  }
  return out;
}

std::vector<uint32_t> ReadPng(const fs::path& path) {
  std::vector<uint32_t> out;
  cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(s) == 640 &&
      cairo_image_surface_get_height(s) == 480) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        out.push_back(reinterpret_cast<const uint32_t*>(
                          data + size_t(y) * cairo_image_surface_get_stride(s))[x] &
                      0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return out;
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

std::string TopScreen() {
  const ScreenStack& s = ScreenStackModule().ScreenStack;
  return s.top >= 0 && s.top < kScreenSlots ? s.slots[size_t(s.top)].name : "";
}

class OpenFileTest : public AppRun {
 protected:
  void SetUp() override {
    AppRun::SetUp();
    documents = scratch / "Asiakirjat";
    fs::create_directories(documents);
    ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_DOCUMENTS_DIR");
    AppRun::TearDown();
  }
  // The report tool's --png of a file, decoded.
  std::vector<uint32_t> ReportPng(const fs::path& file) {
    fs::path png = scratch / "report.png";
    fs::remove(png);
    std::string cmd =
        Quote(BACSIM_REPORT_TOOL) + " --png " + Quote(png.string()) + " " + Quote(file.string());
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return ReadPng(png);
  }
  fs::path documents;
};

struct Walk {
  std::vector<uint32_t> first;    // the screen the file opens on
  std::vector<std::string> tops;  // the screen after each "Takaisin"
  std::string kept;               // what Ctrl+S wrote on the first screen
  std::string status;
};

TEST_F(OpenFileTest, EveryExampleOpensOnTheReportToolsScreenAndLeadsBackWithItsData) {
  for (const auto& entry : fs::directory_iterator(BACSIM_EXAMPLES)) {
    SCOPED_TRACE(entry.path().filename().string());
    report::Input input;
    std::string message;
    ASSERT_TRUE(ReadKeptFile(entry.path().string(), &input, &message)) << message;
    const bool evening = input.activity == report::Activity::kEvening;
    for (const auto& f : fs::directory_iterator(documents)) fs::remove(f.path());

    // The script is written with the tables' rectangles, which the run before freed.
    Afresh();
    Walk walk;
    double kept_beer = -1;
    int kept_height = -1;
    int cells_wrong = 0;
    OpenOnStart(input);
    user.Then([&] {
      walk.first = Rgb(Screen(), platform::CurrentPalette());
      walk.tops.push_back(TopScreen());
    });
    user.Do(platform::Command::kKeepEvening);
    user.Then([&] { walk.status = platform::CurrentStatus(); });
    // Looked up in the tables as they stand: each start makes them again.
    auto leave_buttons = [&] {
      return std::array<const ButtonEntry*, 4>{
          evening ? &Layouts().Sim3Napit[result_screen::kLeave]
                  : &Layouts().Aik3Napit[week_result::kLeave],
          evening ? &Layouts().Sim2Napit[schedule::kLeave] : &Layouts().Aik2Napit[diary::kLeave],
          evening ? &Layouts().Sim1Napit[sim_hub::kLeave] : &Layouts().Aik1Napit[week_hub::kLeave],
          &Layouts().PaaMenuNapit[main_menu::kLeave]};
    };
    std::array<const ButtonEntry*, 4> leaves = leave_buttons();
    for (int i = 0; i < 4; ++i) {
      ClickButton(*leaves[i]);
      user.Then([&, i] {
        walk.tops.push_back(TopScreen());
        if (i == 0 && evening) {
          // Each of the file's counts is on its cell as a click of that count puts it there:
          // a copy of the count button (inside the edges, where the selection is marked).
          std::vector<uint8_t> frame = Screen();
          auto inside = [&](const ButtonEntry& e) {
            std::vector<uint8_t> px;
            for (int y = e.y + 2; y < e.y + e.cy - 2; ++y)
              for (int x = e.x + 2; x < e.x + e.cx - 2; ++x)
                px.push_back(frame[size_t(y) * 640 + size_t(x)]);
            return px;
          };
          for (int row = 1; row <= 4; ++row)
            for (int column = 1; column <= schedule::kColumns; ++column) {
              int v = row < 4                      ? input.portions[size_t(row)][size_t(column)]
                      : input.mealColumn == column ? 1 + input.mealHalfHour
                                                   : 0;
              const ButtonEntry& cell =
                  Layouts().Sim2Napit[schedule::kFirstCell + (row - 1) * schedule::kColumns +
                                      column - 1];
              if (v > 0)
                cells_wrong +=
                    inside(cell) != inside(Layouts().Sim2Napit[schedule::kFirstCount + v]);
              else
                cells_wrong +=
                    inside(cell) == inside(Layouts().Sim2Napit[schedule::kFirstCount + 1]);
            }
        }
        if (i == 0) {
          kept_beer = evening ? Schedule().DrinkGrid[1][1] + Schedule().DrinkGrid[1][2] +
                                    Schedule().DrinkGrid[1][3] + Schedule().DrinkGrid[1][4] +
                                    Schedule().DrinkGrid[1][5]
                              : Week().WeekDiary[1][1] + Week().WeekDiary[1][5] + Week().WeekDiary[1][6];
          kept_height = int(Person().Height);
        }
      });
    }
    ClickButton(Layouts().LopetusNapit[quit_screen::kQuit]);
    ASSERT_EQ(Run(), 0);

    // The very screen the report tool draws of the same file.
    std::vector<uint32_t> tool = ReportPng(entry.path());
    ASSERT_FALSE(tool.empty());
    EXPECT_EQ(Differing(walk.first, tool), 0);
    // Back through the usual screens, the drinks and the person kept on the way.
    auto name = [](const ScreenRecord& r) { return std::string(r.picture); };
    const std::vector<std::string> want =
        evening ? std::vector<std::string>{"Sim3", name(kScheduleScreen), name(kSimHubScreen),
                                           name(kMainMenuScreen), name(kQuitScreen)}
                : std::vector<std::string>{name(kWeekResultScreen), name(kDiaryScreen),
                                           name(kWeekHubScreen), name(kMainMenuScreen),
                                           name(kQuitScreen)};
    ASSERT_EQ(walk.tops.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
      EXPECT_EQ(walk.tops[i].rfind(want[i], 0), 0u) << i << ": " << walk.tops[i];
    double file_beer = evening
                           ? input.portions[1][1] + input.portions[1][2] + input.portions[1][3] +
                                 input.portions[1][4] + input.portions[1][5]
                           : input.drinks[1][1] + input.drinks[1][5] + input.drinks[1][6];
    EXPECT_EQ(kept_beer, file_beer);
    EXPECT_EQ(kept_height, input.height);
    EXPECT_EQ(cells_wrong, 0);

    // Ctrl+S on it, and the saved file opens on the same screen again.
    std::vector<fs::path> saved;
    for (const auto& f : fs::directory_iterator(documents)) saved.push_back(f.path());
    ASSERT_EQ(saved.size(), 1u) << walk.status;
    EXPECT_EQ(saved[0].extension(), ".bacsim");
    report::Input again;
    ASSERT_TRUE(ReadKeptFile(saved[0].string(), &again, &message)) << message;
    std::vector<uint32_t> second;
    Afresh();
    OpenOnStart(again);
    leaves = leave_buttons();
    user.Then([&] { second = Rgb(Screen(), platform::CurrentPalette()); });
    ClickButton(*leaves[0]);
    ClickButton(*leaves[1]);
    ClickButton(*leaves[2]);
    ClickButton(*leaves[3]);
    ClickButton(Layouts().LopetusNapit[quit_screen::kQuit]);
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Differing(second, walk.first), 0);
  }
}

// A file the reader refuses, or none that can be read, is answered on standard error with
// exit 2 by the program itself; no video driver is there to open a window with, so a run
// that got that far would end otherwise.
TEST_F(OpenFileTest, ABadFileIsRefusedBeforeAnyWindow) {
  std::ofstream(scratch / "paha.bacsim")
      << "ilta\nsukupuoli mies\npituus 180\npaino 75\nolut 1 x\n";
  ASSERT_EQ(::mkfifo((scratch / "putki.bacsim").c_str(), 0600), 0);
  fs::create_directories(scratch / "kansio.bacsim");
  struct Case {
    const char* file;
    const char* message;
  } cases[] = {
      {"paha.bacsim", "paha.bacsim:5:"},
      {"puuttuu.bacsim", "puuttuu.bacsim: "},
      {"putki.bacsim", "putki.bacsim: "},
      {"kansio.bacsim", "kansio.bacsim: "},
  };
  for (const Case& c : cases) {
    std::string cmd = "cd " + Quote(scratch.string()) +
                      " && SDL_VIDEODRIVER=no-such-driver timeout 10 " + Quote(BACSIM_PROGRAM) +
                      " " + Quote(c.file) + " 2> err.txt";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << c.file;
    EXPECT_EQ(WEXITSTATUS(status), 2) << c.file;
    std::string err = ReadText(scratch / "err.txt");
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.file << ": " << err;
    EXPECT_EQ(err.find("SDL"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace bacsim::testing
