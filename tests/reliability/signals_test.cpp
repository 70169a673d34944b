// Signals on a running program: every signal that would end a process by default ends it
// as from the quit screen, no temporary file left, and then by that very signal, so the
// parent sees what ended it; those that also dump core by default leave no core file. A
// fault signal sent from outside is such a stop too; a real fault (a crash of our own, an
// abort) still removes the temporary files and ends by its signal, without a core. A
// signal it was started with ignored stays ignored. A real process, since signals are
// process-wide.
#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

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

// A signal's name for a test: its abbreviation, or RTMIN+n for a real-time one.
std::string SignalName(int sig) {
  if (sig >= SIGRTMIN && sig <= SIGRTMAX)
    return sig == SIGRTMIN ? "RTMIN" : "RTMIN_" + std::to_string(sig - SIGRTMIN);
  return sigabbrev_np(sig);
}

// What the process ended by, as Ending says it, with a real-time signal's number.
std::string EndedBy(int sig) {
  return sig >= SIGRTMIN ? "killed by " + std::to_string(sig) : KilledBy(sig);
}

std::string Ended(int status) {
  if (status != -1 && WIFSIGNALED(status) && WTERMSIG(status) >= SIGRTMIN)
    return "killed by " + std::to_string(WTERMSIG(status)) +
           (WCOREDUMP(status) ? ", core dumped" : "");
  return Ending(status);
}

INSTANTIATE_TEST_SUITE_P(Stops, Signals,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM,
                                           SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,
                                           SIGIO, SIGPWR, SIGSTKFLT),
                         [](const auto& info) { return SignalName(info.param); });

// The fault signals, sent with kill: no fault of ours, so a stop like SIGTERM.
INSTANTIATE_TEST_SUITE_P(SentFaults, Signals,
                         ::testing::Values(SIGABRT, SIGTRAP, SIGSYS, SIGBUS, SIGSEGV, SIGFPE,
                                           SIGILL),
                         [](const auto& info) { return SignalName(info.param); });

// Every real-time signal the C library leaves to programs ends the program cleanly.
TEST(RealTimeSignals, EachEndsTheProgramCleanly) {
  const fs::path dir = ScratchFolder("signal");
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) {
    SCOPED_TRACE(SignalName(sig));
    {
      DriverProcess driver(dir);
      ASSERT_TRUE(driver.StartAndWaitReady());
      driver.Signal(sig);
      EXPECT_EQ(Ended(driver.WaitForEnd()), EndedBy(sig));
    }
    for (const auto& e : fs::directory_iterator(dir)) {
      ADD_FAILURE() << "left behind: " << e.path();
      fs::remove(e.path());
    }
  }
  fs::remove_all(dir);
}

// A fault sent with sigqueue or tgkill, as kill sends it, is a stop, not a crash.
TEST(SentFaults, QueuedOrToAThreadAreStopsToo) {
  const fs::path dir = ScratchFolder("signal");
  for (bool queued : {true, false}) {
    SCOPED_TRACE(queued ? "sigqueue" : "tgkill");
    {
      DriverProcess driver(dir);
      ASSERT_TRUE(driver.StartAndWaitReady());
      const pid_t pid = driver.Pid();
      if (queued)
        ASSERT_EQ(::sigqueue(pid, SIGSEGV, sigval{7}), 0);
      else
        ASSERT_EQ(::syscall(SYS_tgkill, pid, pid, SIGSEGV), 0);
      EXPECT_EQ(Ending(driver.WaitForEnd()), KilledBy(SIGSEGV));
    }
    ExpectEmpty(dir);
  }
  fs::remove_all(dir);
}

// A crash of our own: a fault or an abort. The temporary files still go, the process
// ends by the signal, and no core file is left (the driver allows them, so one would be).
TEST(OwnFaults, RemoveTheTemporaryFilesAndEndByTheSignalWithoutACore) {
  for (const char* crash : {"segv", "abort"}) {
    SCOPED_TRACE(crash);
    const fs::path dir = ScratchFolder("signal");
    {
      DriverProcess driver(dir);
      ASSERT_TRUE(driver.StartAndWaitReady({.crash = crash}));
      ASSERT_TRUE(fs::is_regular_file(dir / "TEMP02.PCX"));
      driver.Go();
      const int sig = std::string(crash) == "segv" ? SIGSEGV : SIGABRT;
      EXPECT_EQ(Ending(driver.WaitForEnd()), KilledBy(sig));
    }
    ExpectEmpty(dir);
    fs::remove_all(dir);
  }
}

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
