// SIGINT and SIGTERM on a running program: it ends as from the quit screen, with exit
// code 0 and no temporary file left. A real process, since signals are process-wide.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class Signals : public ::testing::TestWithParam<int> {};

TEST_P(Signals, EndTheProgramCleanly) {
  const fs::path dir = fs::temp_directory_path() / ("bacsim_signal_" + std::to_string(::getpid()) +
                                                    "_" + std::to_string(GetParam()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(out[1], 1);
    ::close(out[0]);
    if (::chdir(dir.c_str()) != 0) ::_exit(99);
    ::execl(BACSIM_IDLE_DRIVER, BACSIM_IDLE_DRIVER, static_cast<char*>(nullptr));
    ::_exit(98);
  }
  ::close(out[1]);
  std::string said;
  char buf[64];
  while (said.find("ready\n") == std::string::npos) {
    ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    said.append(buf, size_t(n));
  }
  ASSERT_NE(said.find("ready\n"), std::string::npos) << "the driver never reached the schedule";
  EXPECT_TRUE(fs::is_regular_file(dir / "TEMP02.PCX")) << "the hub's saved copy is there";
  ASSERT_EQ(::kill(pid, GetParam()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(out[0]);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (const auto& e : fs::directory_iterator(dir)) {
    ADD_FAILURE() << "left behind: " << e.path();
  }
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Faults, Signals, ::testing::Values(SIGINT, SIGTERM), [](const auto& info) {
  return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM");
});

}  // namespace
