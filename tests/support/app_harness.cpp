// The whole-program harness of the headless screen tests.
#include "app_harness.h"

#include <unistd.h>

#include <algorithm>

#include "app/startup.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "test_files.h"
#include "ui/button_table.h"
#include "ui/buttons.h"

namespace bacsim::testing {

// Gives each test a scratch current directory, a scripted user and a bound run state, then lets it
// run the program and inspect the frame that is left. SetUp attaches the user and fills the button
// tables before the test scripts its clicks, because ClickButton takes its positions from table
// entries. The screen checks compare palette indices, pixel by pixel, with pictures decoded from
// the built library, and TearDown undoes the bindings and the directory change.
void AppRun::SetUp() {
  previous_dir = std::filesystem::current_path();
  scratch = ScratchFolder("app");
  std::filesystem::current_path(scratch);
  platform::Attach(&user);
  // The script is written with the rectangles of the program's own tables.
  Afresh();
  // The program looks for its library beside its own file: pretend to be the built one.
  platform::OverrideProgramFilePath(std::string(BACSIM_BUILD_DIR) + "/bacsim");
}

void AppRun::Afresh() {
  // The binding refers to the old state, so it ends before the assignment below destroys that
  // state.
  outside_bound.reset();
  outside = std::make_unique<RunState>();
  outside_bound.emplace(*outside);
  FillButtonTables();
}

void AppRun::TearDown() {
  outside_bound.reset();
  outside.reset();
  // Leave the scratch folder before deleting it, so the process is not left in a removed
  // directory.
  std::filesystem::current_path(previous_dir);
  std::filesystem::remove_all(scratch);
  platform::OverrideProgramFilePath("");
}

int AppRun::Run() {
  return StartUp("bacsim");
}

std::vector<uint8_t> AppRun::Screen() const {
  const uint8_t* f = platform::Frame();
  return {f, f + platform::kScreenWidth * platform::kScreenHeight};
}

std::vector<uint8_t> AppRun::Picture(const std::string& name) const {
  kit::ImageLibrary lib;
  std::vector<uint8_t> data;
  std::string path = std::string(BACSIM_BUILD_DIR) + "/S0001.LIB";
  // EXPECT is used because gtest's ASSERT cannot return from a function that has a result.
  EXPECT_EQ(kit::OpenLibrary(1, path, &lib, nullptr, 0), 0);
  EXPECT_EQ(kit::ReadMember(&lib, name, &data), 0) << name;
  kit::CloseLibrary(&lib);
  std::vector<uint8_t> indices;
  int w = 0, h = 0;
  EXPECT_EQ(pcx::Decode(data.data(), data.size(), &indices, &w, &h), pcx::DecodeStatus::kOk)
      << name;
  return indices;
}

bool AppRun::ScreenShows(const std::string& name) const {
  return Screen() == Picture(name);
}

int AppRun::DifferingPixels(const std::string& name, int x1, int y1, int x2, int y2) const {
  auto pic = Picture(name);
  auto scr = Screen();
  int n = 0;
  // Both corners are included, so x 10 to 19 covers ten columns. The picture must be 640 wide and
  // reach down to y2, as it is indexed like the screen.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (pic[size_t(y) * 640 + x] != scr[size_t(y) * 640 + x]) ++n;
  return n;
}

int AppRun::Pixel(int x, int y) const {
  return platform::Frame()[size_t(y) * 640 + x];
}

std::vector<std::string> AppRun::TemporaryFiles() const {
  std::vector<std::string> found;
  for (auto& e : std::filesystem::directory_iterator(scratch)) {
    std::string n = e.path().filename().string();
    if (n.rfind("TEMP", 0) == 0) found.push_back(n);
  }
  return found;
}

bool AppRun::FieldShows(const ButtonEntry& e, const std::string& text, int textColour,
                        int fieldColour, int alignment) const {
  uint8_t* frame = platform::Frame();
  std::vector<uint8_t> before(frame, frame + platform::kScreenWidth * platform::kScreenHeight);
  // This draws into the live frame: a field already showing the text keeps every pixel, and any
  // change means a mismatch.
  DrawFieldText(e, text, textColour, fieldColour, alignment);
  bool same = true;
  for (int y = e.y; y <= e.y + e.cy && y < platform::kScreenHeight; ++y)
    for (int x = e.x; x <= e.x + e.cx && x < platform::kScreenWidth; ++x) {
      size_t i = size_t(y) * platform::kScreenWidth + x;
      if (frame[i] != before[i]) same = false;
    }
  // The whole frame is put back, including anything drawn outside the compared rectangle.
  std::copy(before.begin(), before.end(), frame);
  return same;
}

void AppRun::ClickButton(const ButtonEntry& e) {
  user.Click(e.x + e.cx / 2, e.y + e.cy / 2);
}

}  // namespace bacsim::testing
