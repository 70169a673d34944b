// The platform core under the scripted backend: no click lost, the pointer only in what
// is presented, pauses that cost no script steps, keys as character or 0 + scan code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace bacsim::platform {
namespace {

class PlatformCore : public ::testing::Test {
 protected:
  void SetUp() override {
    Attach(&backend);
    std::string error;
    ASSERT_TRUE(SetVideoMode(kGraphicsMode, &error));
  }
  HeadlessBackend backend;
};

TEST_F(PlatformCore, QuickClickBetweenTwoReadsIsSeenAsPressThenRelease) {
  backend.QuickClick(100, 50);
  WaitForEvent();
  int b, x, y;
  MouseRead(&b, &x, &y);
  EXPECT_EQ(b, kLeftButton);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  MouseRead(&b, &x, &y);
  EXPECT_EQ(b, 0);
  MouseRead(&b, &x, &y);
  EXPECT_EQ(b, 0);
}

// A press and its release that come in together: once the program has read the press
// and waits again (showing the pressed look), the release is handed over at once rather
// than at the next tick. Input the program leaves unread still waits for the tick, so a
// loop that never reads it does not spin.
TEST_F(PlatformCore, AReleaseThatCameWithItsPressIsNotHeldBackATick) {
  backend.QuickClick(100, 50);
  backend.Idle(5000);
  backend.Key('x');
  backend.Idle(1000);
  WaitForEvent();
  int b, x, y;
  MouseRead(&b, &x, &y);
  ASSERT_EQ(b, kLeftButton);
  uint64_t now = NowMs();
  WaitForEvent();
  EXPECT_EQ(backend.LastWaitDeadline(), now);
  EXPECT_EQ(NowMs(), now);
  MouseRead(&b, &x, &y);
  EXPECT_EQ(b, 0);

  // Nothing left unread: the wait sleeps as any other.
  now = NowMs();
  WaitForEvent();
  EXPECT_EQ(backend.LastWaitDeadline(), now + 1000);

  // Left unread, the key wakes no wait before the tick, however many there are.
  while (!KeyPressed()) WaitForEvent();
  for (int i = 0; i < 3; ++i) {
    now = NowMs();
    WaitForEvent();
    EXPECT_GT(backend.LastWaitDeadline(), now);
    EXPECT_LE(backend.LastWaitDeadline(), now + 16);
  }
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(PlatformCore, DragKeepsEveryStateInOrder) {
  backend.MoveTo(10, 10);
  backend.Press(kLeftButton);
  backend.MoveTo(200, 100);
  backend.Release(0);
  std::vector<std::array<int, 3>> seen;
  for (int i = 0; i < 4; ++i) {
    WaitForEvent();
    int b, x, y;
    MouseRead(&b, &x, &y);
    seen.push_back({b, x, y});
  }
  std::vector<std::array<int, 3>> expected = {
      {0, 10, 10}, {1, 10, 10}, {1, 200, 100}, {0, 200, 100}};
  EXPECT_EQ(seen, expected);
}

TEST_F(PlatformCore, PointerIsDrawnOverThePresentedFrameNeverIntoTheFrame) {
  uint16_t masks[32];
  for (int i = 0; i < 16; ++i) masks[i] = 0x0000;   // screen mask: clear everything
  for (int i = 16; i < 32; ++i) masks[i] = 0x8000;  // pointer mask: leftmost column white
  MouseReset();
  MouseDefineGraphicsPointer(0, 0, masks);
  MouseSetPosition(30, 40);
  MouseShowPointer();
  Frame()[40 * kScreenWidth + 30] = 4;
  Frame()[40 * kScreenWidth + 31] = 4;
  MarkFrameChanged();
  backend.Idle(1);
  WaitForEvent();
  const auto& shown = backend.PresentedFrame();
  EXPECT_EQ(shown[40 * kScreenWidth + 30], 15);  // (4 & 0) ^ 15
  EXPECT_EQ(shown[40 * kScreenWidth + 31], 0);   // cleared by the screen mask
  EXPECT_EQ(shown[40 * kScreenWidth + 32 + 16], 0);
  EXPECT_EQ(Frame()[40 * kScreenWidth + 30], 4);
  MouseHidePointer();
  backend.Idle(1);
  WaitForEvent();
  EXPECT_EQ(backend.PresentedFrame()[40 * kScreenWidth + 30], 4);
}

// A moving pointer is presented as a part of the frame (its old and new places); after
// every step the presented frame must be exactly the frame with the pointer drawn where
// it is now: no trail, nothing missing, clipped at every edge.
TEST_F(PlatformCore, MovingPointerLeavesExactlyTheFrameWithThePointerWhereItIs) {
  uint16_t masks[32];
  for (int i = 0; i < 16; ++i) masks[i] = uint16_t(0xFFFFu >> (i + 1));    // screen mask
  for (int i = 16; i < 32; ++i) masks[i] = uint16_t(0xC000u >> (i - 16));  // pointer mask
  for (size_t i = 0; i < size_t(kScreenWidth) * kScreenHeight; ++i)
    Frame()[i] = uint8_t((i * 7 + i / kScreenWidth) % 16);
  MarkFrameChanged();
  MouseReset();
  MouseDefineGraphicsPointer(2, 3, masks);
  MouseShowPointer();
  struct Step {
    int x, y;
    bool shown;
  };
  const Step steps[] = {{100, 100, true},
                        {104, 99, true},
                        {300, 200, true},
                        {0, 0, true},
                        {kScreenWidth - 1, 5, true},
                        {kScreenWidth - 3, kScreenHeight - 1, true},
                        {50, 60, false},
                        {51, 61, true},
                        {51, 61, true}};
  for (const Step& st : steps) {
    SCOPED_TRACE(::testing::Message() << st.x << "," << st.y << (st.shown ? "" : " hidden"));
    if (st.shown)
      MouseShowPointer();
    else
      MouseHidePointer();
    backend.MoveTo(st.x, st.y);
    WaitForEvent();
    std::vector<uint8_t> want(Frame(), Frame() + size_t(kScreenWidth) * kScreenHeight);
    if (st.shown)
      for (int r = 0; r < 16; ++r)
        for (int col = 0; col < 16; ++col) {
          const int x = st.x - 2 + col, y = st.y - 3 + r;
          if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
          const uint16_t bit = uint16_t(0x8000u >> col);
          uint8_t& p = want[size_t(y) * kScreenWidth + x];
          p = uint8_t((p & ((masks[r] & bit) ? 15 : 0)) ^ ((masks[16 + r] & bit) ? 15 : 0));
        }
    EXPECT_TRUE(backend.PresentedFrame() == want);
  }
}

TEST_F(PlatformCore, PresentsOnlyWhenSomethingChanged) {
  backend.Idle(100);
  backend.Idle(100);
  WaitForEvent();  // presents the cleared screen of the mode switch
  int after_first = backend.PresentCount();
  while (!backend.ScriptDone()) WaitForEvent();
  EXPECT_EQ(backend.PresentCount(), after_first);
  Frame()[0] = 1;
  MarkFrameChanged();
  EXPECT_THROW(WaitForEvent(), QuitRequested);  // script used up: the window closes
  EXPECT_EQ(backend.PresentCount(), after_first + 1);
}

TEST_F(PlatformCore, DelayRunsTheClockWithoutTakingTheUsersNextStep) {
  backend.Key('a');
  uint64_t before = NowMs();
  Delay(200);
  EXPECT_EQ(NowMs(), before + 200);
  EXPECT_FALSE(backend.ScriptDone());
  EXPECT_EQ(ReadKey(), 'a');
}

// A waiting screen wakes for input, not for a tick: at most once a second with every
// button up, but every frame tick while a button is held, so a held repeat button is
// chosen again without a new event.
TEST_F(PlatformCore, WaitsSleepUntilInputUnlessAButtonIsHeld) {
  struct Case {
    bool held;
    int min_waits, max_waits;
  };
  for (const Case& c : {Case{false, 5, 6}, Case{true, 5000 / 17, 5000 / 16 + 2}}) {
    SCOPED_TRACE(c.held);
    if (c.held) {
      backend.Press(kLeftButton);
      WaitForEvent();
    }
    backend.Idle(5000);
    backend.Key('x');
    const uint64_t before = NowMs();
    int waits = 0;
    while (!KeyPressed()) {
      WaitForEvent();
      ++waits;
    }
    EXPECT_GE(NowMs() - before, 5000u);
    EXPECT_GE(waits, c.min_waits);
    EXPECT_LE(waits, c.max_waits);
    ReadKey();
  }
}

// A pause that slept stands for the tick a held button's wait waits for: the wait right
// after it reads at once, and the one after that waits a tick again. A pause of no time
// stands for nothing (a loop of Delay(0) and waits must still sleep), and with every
// button up the wait after a pause sleeps until input as any other.
TEST_F(PlatformCore, TheWaitAfterAPauseDoesNotWaitAnotherTick) {
  const struct {
    bool held;
    uint32_t pause;
    uint64_t first_wait, second_wait;  // virtual ms the two waits after the pause take
  } cases[] = {
      {true, 100, 0, 16},
      {true, 7, 0, 16},
      {true, 0, 16, 16},
      {false, 100, 1000, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "held " << c.held << ", pause " << c.pause);
    if (c.held) {
      backend.Press(kLeftButton);
      WaitForEvent();
    }
    backend.Idle(5000);  // the user does nothing more meanwhile
    WaitForEvent();      // the tick schedule as a running screen has it
    Delay(c.pause);
    uint64_t before = NowMs();
    WaitForEvent();
    EXPECT_EQ(NowMs() - before, c.first_wait);
    before = NowMs();
    WaitForEvent();
    EXPECT_EQ(NowMs() - before, c.second_wait);
    if (c.held) backend.Release(0);
    while (!backend.ScriptDone()) WaitForEvent();
    int b, x, y;
    MouseRead(&b, &x, &y);
    MouseRead(&b, &x, &y);
  }
}

// A backend that sleeps until input (the browser's) is given a deadline only where the
// core needs one: the next tick while a button is held, a passing status's end. Any
// other deadline would wake a waiting page for nothing.
TEST_F(PlatformCore, WaitsThatSleepUntilInputHaveNoDeadlineOfTheirOwn) {
  constexpr uint64_t kNone = UINT64_MAX;
  for (bool sleeps : {false, true}) {
    SCOPED_TRACE(sleeps);
    backend.SleepUntilInput(sleeps);
    backend.Key('a');
    uint64_t now = NowMs();
    WaitForEvent();
    EXPECT_EQ(backend.LastWaitDeadline(), sleeps ? kNone : now + 1000);
    EXPECT_EQ(ReadKey(), 'a');

    // The status goes at its time, with no input to wake the wait.
    ShowStatus("tallennettu", 3000);
    backend.Idle(5000);
    now = NowMs();
    WaitForEvent();
    EXPECT_EQ(backend.LastWaitDeadline(), now + (sleeps ? 3000 : 1000));
    if (sleeps) {
      EXPECT_EQ(NowMs(), now + 3000);
      EXPECT_EQ(CurrentStatus(), "");
    }
    while (!CurrentStatus().empty()) WaitForEvent();
    while (!backend.ScriptDone()) WaitForEvent();

    // One shorter than the longest sleep goes at its time whatever the backend.
    ShowStatus("tallennettu", 400);
    backend.Idle(5000);
    now = NowMs();
    WaitForEvent();
    EXPECT_EQ(backend.LastWaitDeadline(), now + 400);
    EXPECT_EQ(CurrentStatus(), "");
    while (!backend.ScriptDone()) WaitForEvent();

    backend.Press(kLeftButton);
    WaitForEvent();
    backend.Idle(100);
    now = NowMs();
    WaitForEvent();
    EXPECT_LE(backend.LastWaitDeadline(), now + 16);
    backend.Release(0);
    while (!backend.ScriptDone()) WaitForEvent();
    int b, x, y;
    MouseRead(&b, &x, &y);
    MouseRead(&b, &x, &y);
  }
}

TEST_F(PlatformCore, ExtendedKeyReadsAsZeroThenScanCode) {
  backend.ExtendedKey(72);
  backend.Key('+');
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), '+');
}

TEST_F(PlatformCore, ClosingTheWindowIsAQuitFromAnyWait) {
  backend.CloseWindow_();
  EXPECT_THROW(ReadKey(), QuitRequested);
}

TEST_F(PlatformCore, TextModeHidesTheWindowAndResetCentresThePointer) {
  EXPECT_TRUE(backend.ShowingWindow());
  EXPECT_EQ(VideoMode(), kGraphicsMode);
  std::string error;
  SetVideoMode(kTextMode, &error);
  EXPECT_FALSE(backend.ShowingWindow());
  EXPECT_EQ(VideoMode(), kTextMode);
  EXPECT_NE(MouseReset(), 0);
  int b, x, y;
  MouseRead(&b, &x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
  SetMousePresent(false);
  EXPECT_EQ(MouseReset(), 0);
}

TEST_F(PlatformCore, WindowThatCannotOpenKeepsTextMode) {
  std::string error;
  SetVideoMode(kTextMode, &error);
  backend.FailWindow("no display");
  EXPECT_FALSE(SetVideoMode(kGraphicsMode, &error));
  EXPECT_EQ(error, "no display");
  EXPECT_EQ(VideoMode(), kTextMode);
}

TEST(PlatformFiles, RegisteredTemporaryFilesAreRemoved) {
  auto dir = std::filesystem::temp_directory_path() / "bacsim_tmpfiles_test";
  std::filesystem::create_directories(dir);
  auto kept = dir / "KEEP.PCX", gone = dir / "TEMP00.PCX";
  std::ofstream(kept) << "x";
  std::ofstream(gone) << "x";
  RegisterTemporaryFile(gone.string());
  RegisterTemporaryFile(kept.string());
  ForgetTemporaryFile(kept.string());
  RemoveTemporaryFiles();
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_TRUE(std::filesystem::exists(kept));
  std::filesystem::remove_all(dir);
}

// Without /proc the program's file is found from argument 0 as the shell found it: a
// bare name in the folders of PATH, in order, an empty entry being the current folder.
TEST(PlatformFiles, TheProgramFileFromArgumentZeroAsTheShellFoundIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("bacsim_path_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (const char* d : {"a", "b", "c", "cwd"}) fs::create_directories(dir / d);
  auto make = [](const fs::path& p, fs::perms perms) {
    std::ofstream(p) << "#!/bin/sh\n";
    fs::permissions(p, perms);
  };
  const auto exec = fs::perms::owner_all;
  make(dir / "a" / "bacsim", fs::perms::owner_read | fs::perms::owner_write);  // not executable
  fs::create_directory(dir / "b" / "bacsim");                                  // not a file
  make(dir / "c" / "bacsim", exec);
  make(dir / "cwd" / "bacsim", exec);
  const fs::path previous = fs::current_path();
  fs::current_path(dir / "cwd");
  const std::string a = (dir / "a").string(), b = (dir / "b").string(), c = (dir / "c").string();
  const struct {
    const char* argv0;
    std::string path_list;
    std::string expected;
  } cases[] = {
      {"bacsim", "/nonexistent:" + a + ":" + b + ":" + c, (dir / "c" / "bacsim").string()},
      {"bacsim", a + "::" + c, (dir / "cwd" / "bacsim").string()},  // the empty entry first
      {"bacsim", a + ":" + c + ":", (dir / "c" / "bacsim").string()},
      {"bacsim", "/nonexistent", ""},
      {"./bacsim", c, (dir / "cwd" / "bacsim").string()},  // a slash: PATH is not searched
      {"../c/bacsim", a, (dir / "c" / "bacsim").string()},
      {"", c, ""},
  };
  for (const auto& k : cases)
    EXPECT_EQ(ProgramFileFromArgument(k.argv0, k.path_list.c_str()), k.expected)
        << k.argv0 << " in " << k.path_list;
  fs::current_path(previous);
  fs::remove_all(dir);
}

TEST(PlatformFiles, AbsolutePathIsCleanedByItsTextAlone) {
  // A relative path's expected text follows the current folder (relative: true).
  const std::string here = std::filesystem::current_path().string();
  const struct {
    const char* path;
    bool relative;
    const char* expected;
  } cases[] = {
      {"/usr/lib/bacsim/bacsim", false, "/usr/lib/bacsim/bacsim"},
      {"bacsim", true, "/bacsim"},
      {"./build/../build/bacsim", true, "/build/bacsim"},
      {"a//b/./c/", true, "/a/b/c"},
      {"/usr//lib/../share/./x", false, "/usr/share/x"},
      {"/../../x", false, "/x"},
      {"/", false, "/"},
      {"", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AbsolutePath(c.path), (c.relative ? here : std::string()) + c.expected) << c.path;
}

}  // namespace
}  // namespace bacsim::platform
