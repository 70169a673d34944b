// Runs the whole program headless against the built picture library, with a scripted
// user, from a scratch current directory; and compares the screen with library pictures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/run_state.h"
#include "platform/headless/headless_backend.h"
#include "ui/button_table.h"

namespace bacsim::testing {

class AppRun : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the program to its end and returns its exit code.
  int Run();

  // A fresh state outside the runs, its tables filled, as the script of the next run is
  // written with them: each run makes and ends its own state, and a test sees only this.
  void Afresh();

  // The frame as the program holds it (no pointer), and a picture of the library
  // decoded into a full frame as the screen would show it at x, y.
  std::vector<uint8_t> Screen() const;
  std::vector<uint8_t> Picture(const std::string& name) const;
  bool ScreenShows(const std::string& name) const;  // the full-screen picture, untouched
  // How many pixels of the screen differ from the picture inside a rectangle.
  int DifferingPixels(const std::string& name, int x1, int y1, int x2, int y2) const;
  int Pixel(int x, int y) const;
  // Temporary screen files left in the scratch directory.
  std::vector<std::string> TemporaryFiles() const;

  // Whether a field shows exactly text as DrawFieldText would draw it (colours and
  // alignment as there): the text is drawn over a copy of the frame and the field's
  // pixels compared, then the frame is put back. The fill colour is left at fieldColour.
  bool FieldShows(const ButtonEntry& e, const std::string& text, int textColour = 0,
                  int fieldColour = 15, int alignment = 1) const;

  // A click in the middle of a button's rectangle.
  void ClickButton(const ButtonEntry& e);

  platform::HeadlessBackend user;
  std::unique_ptr<RunState> outside;
  std::optional<RunBinding> outside_bound;
  std::filesystem::path scratch;
  std::filesystem::path previous_dir;
};

}  // namespace bacsim::testing
