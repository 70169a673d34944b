// The top-level flow as a user walks it: the start picture once, the menu, help, about
// and the quit screen, with the exit code the program ends with.
#include <gtest/gtest.h>

#include "app/layouts.h"
#include "app_harness.h"
#include "platform/platform.h"

namespace bacsim::testing {
namespace {

using FlowTest = AppRun;

TEST_F(FlowTest, StartPictureThenMenuThenQuitScreenAndQuit) {
  user.Then([&] { EXPECT_TRUE(ScreenShows("Speli.pcx")); });
  user.Click(600, 20);  // anywhere on the start picture
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(PaaMenuNapit[2]);  // leave the menu
  user.Then([&] {
    EXPECT_TRUE(ScreenShows("Lopetus.pcx"));
    EXPECT_FALSE(ScreenShows("Speli.pcx"));
  });
  ClickButton(LopetusNapit[1]);  // back to the menu
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(PaaMenuNapit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("Lopetus.pcx")); });
  ClickButton(LopetusNapit[2]);  // quit
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
  EXPECT_FALSE(user.ShowingWindow());
  EXPECT_EQ(platform::VideoMode(), platform::kTextMode);
  EXPECT_TRUE(TemporaryFiles().empty());
}

}  // namespace
}  // namespace bacsim::testing
