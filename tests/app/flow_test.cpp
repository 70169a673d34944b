// The top-level flow as a user walks it: the start picture once, the menu, help, about
// and the quit screen, with the exit code the program ends with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app_harness.h"
#include "person/person.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "ui/screen_stack.h"

namespace bacsim::testing {
namespace {

constexpr uint8_t kEsc = 27;

using FlowTest = AppRun;

TEST_F(FlowTest, StartPictureThenMenuThenQuitScreenAndQuit) {
  user.Then([&] { EXPECT_TRUE(ScreenShows("Speli.pcx")); });
  user.Click(600, 20);  // anywhere on the start picture
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(Layouts().PaaMenuNapit[2]);  // leave the menu
  user.Then([&] {
    EXPECT_TRUE(ScreenShows("Lopetus.pcx"));
    EXPECT_FALSE(ScreenShows("Speli.pcx"));
  });
  ClickButton(Layouts().LopetusNapit[1]);  // back to the menu
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(Layouts().PaaMenuNapit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("Lopetus.pcx")); });
  ClickButton(Layouts().LopetusNapit[2]);  // quit
  // The run must end on the quit button, not because the script ran out.
  bool ran_after_quit = false;
  user.Then([&] { ran_after_quit = true; });
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(ran_after_quit);
  EXPECT_FALSE(user.ScriptDone());
  EXPECT_FALSE(user.ShowingWindow());
  EXPECT_EQ(platform::VideoMode(), platform::kTextMode);
  EXPECT_TRUE(TemporaryFiles().empty());
}

// Every kind of answer on the start picture counts, wherever it lands.
struct StartAnswer {
  const char* name;
  std::function<void(platform::HeadlessBackend&)> answer;
};

void PrintTo(const StartAnswer& a, std::ostream* os) {
  *os << a.name;
}

class StartAnswerTest : public AppRun, public ::testing::WithParamInterface<StartAnswer> {};

TEST_P(StartAnswerTest, OpensTheMenuAndLeavingItShowsTheQuitScreen) {
  user.Then([&] { EXPECT_TRUE(ScreenShows("Speli.pcx")); });
  GetParam().answer(user);
  user.Then([&] {
    EXPECT_TRUE(ScreenShows("pms.pcx"));
    EXPECT_EQ(ScreenStackModule().ScreenStack.top, 1);
  });
  ClickButton(Layouts().PaaMenuNapit[2]);
  user.Then([&] {
    EXPECT_TRUE(ScreenShows("Lopetus.pcx"));
    EXPECT_EQ(ScreenStackModule().ScreenStack.top, 0);
  });
  // A click on the quit screen away from its buttons is no answer: the start picture
  // does not come back either.
  user.Click(20, 20);
  user.Then([&] { EXPECT_TRUE(ScreenShows("Lopetus.pcx")); });
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StartAnswerTest,
    ::testing::Values(StartAnswer{"ClickTopLeftCorner", [](auto& u) { u.Click(0, 0); }},
                      StartAnswer{"ClickBottomRightCorner", [](auto& u) { u.Click(639, 479); }},
                      // Press and release come in one batch but are read one per poll: the release
                      // is read at the wait after the press, so the check belongs one wait later.
                      StartAnswer{"QuickClick",
                                  [](auto& u) {
                                    u.QuickClick(320, 240);
                                    u.Idle(1);
                                  }},
                      StartAnswer{"Esc", [](auto& u) { u.Key(kEsc); }},
                      StartAnswer{"Enter", [](auto& u) { u.Key(13); }},
                      StartAnswer{"RightClick", [](auto& u) { u.RightClick(100, 300); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc, the right button and a key that means nothing are all a cancel, which leaves the
// screen as it is; its buttons still work afterwards.
struct CancelCase {
  const char* name;
  std::function<void()> reach;  // scripts the way to the screen
  const char* picture;
  int depth;                           // the stack's top index on the screen
  std::function<ButtonEntry()> leave;  // the screen's leave button
  const char* after_leave;             // nullptr: leaving ends the program
};

class CancelTest : public AppRun {
 protected:
  void RunCase(const CancelCase& c) {
    SCOPED_TRACE(c.name);
    c.reach();
    user.Then([&] {
      EXPECT_TRUE(ScreenShows(c.picture));
      EXPECT_EQ(ScreenStackModule().ScreenStack.top, c.depth);
    });
    ButtonEntry leave = c.leave();
    int mx = leave.x + leave.cx / 2, my = leave.y + leave.cy / 2;
    user.Key(kEsc);
    user.RightClick(mx, my);  // right on the leave button
    user.MoveTo(mx, my);
    user.Press(platform::kRightButton);
    user.Idle(500);  // held a while before it is let go
    user.Release(0);
    user.Key('x');
    user.Then([&] {
      EXPECT_TRUE(ScreenShows(c.picture));
      EXPECT_EQ(ScreenStackModule().ScreenStack.top, c.depth);
      EXPECT_TRUE(TemporaryFiles().empty());
    });
    ClickButton(leave);
    bool ran_after = false;
    if (c.after_leave) {
      user.Then([&] { EXPECT_TRUE(ScreenShows(c.after_leave)); });
    } else {
      user.Then([&] { ran_after = true; });
    }
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(ran_after);
  }
};

TEST_F(CancelTest, OnTheMenu) {
  RunCase({"menu", [&] { user.Click(320, 240); }, "pms.pcx", 1,
           [] { return Layouts().PaaMenuNapit[2]; }, "Lopetus.pcx"});
}

TEST_F(CancelTest, OnTheQuitScreen) {
  RunCase({"quit",
           [&] {
             user.Click(320, 240);
             ClickButton(Layouts().PaaMenuNapit[2]);
           },
           "Lopetus.pcx", 0, [] { return Layouts().LopetusNapit[2]; }, nullptr});
}

TEST_F(CancelTest, OnHelp) {
  RunCase({"help",
           [&] {
             user.Click(320, 240);
             ClickButton(Layouts().PaaMenuNapit[1]);
           },
           "ohjes.pcx", 2, [] { return Layouts().OhjeNapit[1]; }, "pms.pcx"});
}

TEST_F(CancelTest, OnAbout) {
  RunCase({"about",
           [&] {
             user.Click(320, 240);
             ClickButton(Layouts().PaaMenuNapit[5]);
           },
           "abouts.pcx", 2, [] { return Layouts().AboutNapit[2]; }, "pms.pcx"});
}

TEST_F(FlowTest, HelpReturnsToTheScreenItWasOpenedFromRedrawn) {
  user.Click(320, 240);
  // From the menu.
  ClickButton(Layouts().PaaMenuNapit[1]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("ohjes.pcx")); });
  ClickButton(Layouts().OhjeNapit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  // From about, left by either of its buttons.
  ClickButton(Layouts().PaaMenuNapit[5]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("abouts.pcx")); });
  for (int button : {1, 2}) {
    ClickButton(Layouts().AboutNapit[1]);
    user.Then([&] {
      EXPECT_TRUE(ScreenShows("ohjes.pcx"));
      EXPECT_EQ(ScreenStackModule().ScreenStack.top, 3);
    });
    ClickButton(Layouts().OhjeNapit[button]);
    user.Then([&, button] {
      EXPECT_TRUE(ScreenShows("abouts.pcx")) << "help left by button " << button;
      EXPECT_EQ(ScreenStackModule().ScreenStack.top, 2);
    });
  }
  ClickButton(Layouts().AboutNapit[2]);
  user.Then([&] {
    EXPECT_TRUE(ScreenShows("pms.pcx"));
    EXPECT_EQ(ScreenStackModule().ScreenStack.top, 1);
  });
  ClickButton(Layouts().PaaMenuNapit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("Lopetus.pcx")); });
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(TemporaryFiles().empty());
}

// The simulation hub opens help over a copy of itself: what it drew over its picture
// comes back with it, and the copy is gone once help is left.
TEST_F(FlowTest, HelpOverTheHubPutsItsValuesBackAndLeavesNoFile) {
  user.Click(320, 240);
  ClickButton(Layouts().PaaMenuNapit[3]);
  ClickButton(Layouts().Sim1Napit[3]);  // the sex field now shows "Nainen"
  std::vector<uint8_t> hub;
  user.Then([&] {
    hub = Screen();
    const ButtonEntry& f = Layouts().Sim1Napit[7];
    EXPECT_GT(DifferingPixels("Sim11s.pcx", f.x, f.y, f.x + f.cx, f.y + f.cy), 0);
    EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[7], "Nainen"));
    EXPECT_TRUE(TemporaryFiles().empty());
  });
  for (int button : {1, 2}) {
    ClickButton(Layouts().Sim1Napit[1]);
    user.Then([&] {
      EXPECT_TRUE(ScreenShows("ohjes.pcx"));
      EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{"TEMP02.PCX"});
    });
    ClickButton(Layouts().OhjeNapit[button]);
    user.Then([&, button] {
      SCOPED_TRACE("help left by button " + std::to_string(button));
      EXPECT_TRUE(Screen() == hub);
      EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[7], "Nainen"));
      EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[8], "180"));
      EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[9], "75"));
      EXPECT_TRUE(TemporaryFiles().empty());
      EXPECT_EQ(ScreenStackModule().ScreenStack.top, 2);
    });
  }
  ClickButton(Layouts().Sim1Napit[2]);  // leaving the hub redraws the menu
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(Layouts().PaaMenuNapit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("Lopetus.pcx")); });
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

// Both activities, entered and left from the menu, bring the menu back; leaving the menu
// after them still shows the quit picture.
TEST_F(FlowTest, ActivitiesReturnToTheMenu) {
  user.Click(320, 240);
  ClickButton(Layouts().PaaMenuNapit[3]);
  user.Then([&] {
    EXPECT_EQ(ScreenStackModule().ScreenStack.top, 2);
    EXPECT_EQ(ScreenStackModule().ScreenStack.slots[2].name, "Sim11s.pcx");
  });
  ClickButton(Layouts().Sim1Napit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(Layouts().PaaMenuNapit[4]);
  user.Then([&] {
    EXPECT_EQ(ScreenStackModule().ScreenStack.top, 2);
    EXPECT_EQ(ScreenStackModule().ScreenStack.slots[2].name, "aik11s.pcx");
  });
  ClickButton(Layouts().Aik1Napit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("pms.pcx")); });
  ClickButton(Layouts().PaaMenuNapit[2]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("Lopetus.pcx")); });
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace bacsim::testing
