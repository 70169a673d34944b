// Signals on a running program: every signal that would end a process by default ends it
// as from the quit screen, no temporary file left, and then by that very signal, so the
// parent sees what ended it; those that also dump core by default leave no core file. A
// signal it was started with ignored stays ignored. A real process, since signals are
// process-wide.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "driver_process.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void ExpectEmpty(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir)) ADD_FAILURE() << "left behind: " << e.path();
}

class Signals : public ::testing::TestWithParam<int> {};

TEST_P(Signals, EndTheProgramCleanly) {
  const fs::path dir = ScratchFolder("signal");
  {
    DriverProcess driver(dir);
    ASSERT_TRUE(driver.StartAndWaitReady()) << "the driver never reached the schedule";
    EXPECT_TRUE(fs::is_regular_file(dir / "TEMP02.PCX")) << "the hub's saved copy is there";
    driver.Signal(GetParam());
    EXPECT_EQ(Ending(driver.WaitForEnd()), KilledBy(GetParam()));
  }
  ExpectEmpty(dir);
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Faults, Signals,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM,
                                           SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Started under nohup, a hangup is not the program's to act on; SIGTERM still ends it.
TEST(SignalsIgnoredAtStart, StayIgnored) {
  const fs::path dir = ScratchFolder("signal");
  {
    DriverProcess driver(dir);
    ASSERT_TRUE(driver.StartAndWaitReady({.ignored_signal = SIGHUP}));
    driver.Signal(SIGHUP);
    EXPECT_TRUE(driver.StillRunningAfter(300ms)) << "a hangup ignored at start ended the run";
    driver.Signal(SIGTERM);
    EXPECT_EQ(Ending(driver.WaitForEnd()), KilledBy(SIGTERM));
  }
  ExpectEmpty(dir);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bacsim::testing
