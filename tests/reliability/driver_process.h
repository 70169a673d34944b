// The idle driver started as a process of its own in a scratch folder: it opens the
// schedule (the hub's TEMP02.PCX exists then), says "ready", and idles until a signal ends
// it, or with "leave" waits for a line on its standard input and quits through the screens.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "test_files.h"

namespace bacsim::testing {

struct DriverOptions {
  bool leave = false;
  const char* crash = nullptr;  // "segv" or "abort": crashes after Go()
  int ignored_signal = 0;  // started with this signal ignored, as nohup does
};

class DriverProcess {
 public:
  explicit DriverProcess(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~DriverProcess() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) ::close(out_);
    if (in_ >= 0) ::close(in_);
  }

  // Starts the driver and waits until it reached the schedule; false if it never did.
  bool StartAndWaitReady(DriverOptions options = {}) {
    int out[2], in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return false;
    pid_ = ::fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(in[0], 0);
      ::close(out[0]);
      ::close(in[1]);
      if (options.ignored_signal) std::signal(options.ignored_signal, SIG_IGN);
      // Core files allowed as far as the system lets us, so a core the program should not
      // leave would land in its folder (where the pattern is a plain name) for the test.
      rlimit core{};
      if (::getrlimit(RLIMIT_CORE, &core) == 0) {
        core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
      }
      if (::chdir(folder_.c_str()) != 0) ::_exit(99);
      ::execl(BACSIM_IDLE_DRIVER, BACSIM_IDLE_DRIVER,
              options.leave ? "leave" : options.crash, static_cast<char*>(nullptr));
      ::_exit(98);
    }
    ::close(out[1]);
    ::close(in[0]);
    out_ = out[0];
    in_ = in[1];
    std::string said;
    char buf[64];
    while (said.find("ready\n") == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 20000) <= 0) return false;
      ssize_t n = ::read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      said.append(buf, size_t(n));
    }
    return true;
  }

  void Signal(int sig) { ASSERT_EQ(::kill(pid_, sig), 0); }
  pid_t Pid() const { return pid_; }
  void Go() { ASSERT_EQ(::write(in_, "go\n", 3), 3); }

  // Whether the process is still running after the given time.
  bool StillRunningAfter(std::chrono::milliseconds wait) {
    auto end = std::chrono::steady_clock::now() + wait;
    while (std::chrono::steady_clock::now() < end) {
      if (Reap(false)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !Reap(false);
  }

  // Waits at most the given time for the end; a process that still runs is killed and
  // counts as hanging. The wait status, or -1 for a hang.
  int WaitForEnd(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (!StillRunningAfter(limit)) return status_;
    ::kill(pid_, SIGKILL);
    Reap(true);
    return -1;
  }

 private:
  bool Reap(bool block) {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r != pid_) return false;
    status_ = status;
    pid_ = -1;
    return true;
  }

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
  int status_ = 0;
};

// How a process ended, from its wait status, to compare and to show: "exit 0",
// "killed by SIGTERM", "killed by SIGQUIT, core dumped", or "hang" for -1.
inline std::string Ending(int status) {
  if (status == -1) return "hang";
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (!WIFSIGNALED(status)) return "status " + std::to_string(status);
  const char* name = sigabbrev_np(WTERMSIG(status));
  std::string text =
      "killed by " + (name ? "SIG" + std::string(name) : std::to_string(WTERMSIG(status)));
  if (WCOREDUMP(status)) text += ", core dumped";
  return text;
}

// "killed by SIG…" for a signal, as Ending says it.
inline std::string KilledBy(int sig) {
  return "killed by SIG" + std::string(sigabbrev_np(sig));
}

}  // namespace bacsim::testing
