// Starting a tool and talking to it: what it is given, what comes back, and that no wait
// is without an end, whatever the tool does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "test_files.h"

namespace bacsim::platform {
namespace {

namespace fs = std::filesystem;
using bacsim::testing::ReadText;
using bacsim::testing::ScratchFolder;
using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Whether the process whose number the tool wrote into pid_file is still there (a zombie
// not yet reaped counts as gone: it runs no more).
bool StillThere(const fs::path& pid_file) {
  const std::string text = ReadText(pid_file);
  if (text.empty()) return false;
  const std::string stat = ReadText("/proc/" + std::to_string(std::stoi(text)) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ScratchFolder("process");
    fs::copy_file(BACSIM_FAKE_TOOL, dir / "tool");
    Attach(&backend);
    ::setenv("FAKE_TOOL_PID", (dir / "pid").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("FAKE_TOOL");
    ::unsetenv("FAKE_TOOL_PID");
    fs::remove_all(dir);
  }
  ToolResult Run(const char* mode, std::string_view input, const ToolLimits& limits = {}) {
    ::setenv("FAKE_TOOL", mode, 1);
    int error = 0;
    Folder folder = OpenFolder(dir.string(), &error);
    EXPECT_TRUE(folder) << std::strerror(error);
    return RunTool(folder, "tool", {"tool"}, input, limits);
  }
  HeadlessBackend backend;
  fs::path dir;
};

TEST_F(ProcessTest, EveryWayATaskEndsIsBoundedAndLeavesNoProcess) {
  ToolLimits quick;
  quick.time_limit_ms = 600;
  quick.grace_ms = 300;
  quick.output_limit = 1 << 20;
  struct Case {
    const char* mode;
    ToolOutcome outcome;
    long long at_most_ms;
  } cases[] = {
      {"echo", ToolOutcome::kFinished, 2000},
      // Its output closed, SIGTERM ignored: the time limit, then SIGKILL after the grace.
      {"hang", ToolOutcome::kTimedOut, 600 + 300 + 1000},
      {"flood", ToolOutcome::kOutputTooLarge, 2000},
      // It takes none of a large input: the write ends, we are not ended by SIGPIPE.
      {"deaf", ToolOutcome::kFinished, 2000},
  };
  const std::string big(4 << 20, 'i');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    fs::remove(dir / "pid");
    const auto start = Clock::now();
    ToolResult r = Run(c.mode, std::string(c.mode) == "deaf" ? big : "ilta\n", quick);
    EXPECT_EQ(int(r.outcome), int(c.outcome));
    EXPECT_LT(MsSince(start), c.at_most_ms);
    EXPECT_FALSE(StillThere(dir / "pid")) << "the tool is still running";
    if (c.outcome == ToolOutcome::kFinished) EXPECT_EQ(r.exit_code, 0);
  }
  const std::vector<uint8_t> echoed = Run("echo", "ilta\n").output;
  EXPECT_EQ(std::string(echoed.begin(), echoed.end()), "%PDF-fake\nilta\n");
}

TEST_F(ProcessTest, ATaskWithAMissingOrUnrunnableNameDoesNotStart) {
  int error = 0;
  Folder folder = OpenFolder(dir.string(), &error);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder.HasProgram("tool", &error));
  EXPECT_FALSE(folder.HasProgram("nothing", &error));
  EXPECT_EQ(error, ENOENT);
  ToolResult r = RunTool(folder, "nothing", {"nothing"}, "x");
  EXPECT_EQ(int(r.outcome), int(ToolOutcome::kCannotStart));
  EXPECT_EQ(r.error, ENOENT);
  fs::create_directory(dir / "folder");
  EXPECT_FALSE(folder.HasProgram("folder", &error)) << "a folder is no program";
}

// A descriptor of ours without close-on-exec (as the launcher's lock is) stays ours; the
// tool gets its input, its output and our standard error, nothing more.
TEST_F(ProcessTest, OnlyTheThreeStandardDescriptorsReachTheTool) {
  const int lock = ::open((dir / "lock").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(lock, 0);
  const int high = ::fcntl(lock, F_DUPFD, 9);
  ToolResult r = Run("fds", "");
  ::close(lock);
  ::close(high);
  EXPECT_EQ(int(r.outcome), int(ToolOutcome::kFinished));
  EXPECT_EQ(std::string(r.output.begin(), r.output.end()), "0 1 2\n");
}

// A folder deeper than the system takes in one path is still opened and run from.
TEST_F(ProcessTest, AToolUnderAPathLongerThanPathMaxRuns) {
  fs::path deep = dir;
  std::string name(200, 'd');
  int at = ::open(dir.c_str(), O_PATH | O_DIRECTORY);
  ASSERT_GE(at, 0);
  std::string long_path = dir.string();
  while (long_path.size() <= PATH_MAX + 100) {
    ASSERT_EQ(::mkdirat(at, name.c_str(), 0755), 0);
    int next = ::openat(at, name.c_str(), O_PATH | O_DIRECTORY);
    ::close(at);
    ASSERT_GE(next, 0);
    at = next;
    long_path += "/" + name;
  }
  // The tool copied in by descriptor: no path to it could be given whole.
  int from = ::open(BACSIM_FAKE_TOOL, O_RDONLY);
  int to = ::openat(at, "tool", O_WRONLY | O_CREAT, 0755);
  ::close(at);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  char buf[65536];
  ssize_t n;
  while ((n = ::read(from, buf, sizeof buf)) > 0) ASSERT_EQ(::write(to, buf, size_t(n)), n);
  ::close(from);
  ::close(to);
  ::setenv("FAKE_TOOL", "echo", 1);
  int error = 0;
  Folder folder = OpenFolder(long_path, &error);
  ASSERT_TRUE(folder) << std::strerror(error);
  EXPECT_TRUE(folder.HasProgram("tool", &error)) << std::strerror(error);
  ToolResult r = RunTool(folder, "tool", {"tool"}, "viikko\n");
  EXPECT_EQ(int(r.outcome), int(ToolOutcome::kFinished)) << std::strerror(r.error);
  EXPECT_EQ(std::string(r.output.begin(), r.output.end()), "%PDF-fake\nviikko\n");
}

// A stop signal while the tool hangs (its output closed, SIGTERM ignored) ends our wait at
// once, the tool killed on the way, not after the time limit or the grace. In a process of
// its own, since the handlers are process-wide.
TEST_F(ProcessTest, AStopSignalEndsTheWaitAtOnceAndTheToolWithIt) {
  ::setenv("FAKE_TOOL", "hang", 1);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HeadlessBackend own;
    Attach(&own);
    InstallSignalHandlers();
    int error = 0;
    Folder folder = OpenFolder(dir.string(), &error);
    try {
      RunTool(folder, "tool", {"tool"}, "x");
    } catch (const QuitRequested&) {
      ::_exit(StopSignalReceived() ? 3 : 4);
    }
    ::_exit(5);
  }
  for (int i = 0; i < 500 && !StillThere(dir / "pid"); ++i) ::usleep(10000);
  ASSERT_TRUE(StillThere(dir / "pid")) << "the tool never started";
  const auto start = Clock::now();
  ::kill(pid, SIGTERM);
  int status = 0;
  pid_t r = 0;
  while ((r = ::waitpid(pid, &status, WNOHANG)) == 0 && MsSince(start) < 10000) ::usleep(5000);
  if (r == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_NE(r, 0) << "the wait did not end";
  EXPECT_LT(MsSince(start), 1000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  EXPECT_FALSE(StillThere(dir / "pid"));
}

}  // namespace
}  // namespace bacsim::platform
