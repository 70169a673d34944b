// Another program started from a descriptor of its folder and talked to through two
// pipes, every wait bounded: the whole exchange by its time limit, its end by the grace
// between SIGTERM and SIGKILL.
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <utility>

#include "platform/files.h"
#include "platform/platform.h"

extern char** environ;

namespace bacsim::platform {

Folder OpenFolder(const std::string& path, int* error) {
  Folder folder;
  folder.fd_ = OpenDirectory(path, error);
  return folder;
}

bool Folder::HasProgram(const std::string& name, int* error) const {
  struct stat st;
  if (!fd_ || ::fstatat(fd_.Get(), name.c_str(), &st, 0) != 0) {
    *error = fd_ ? errno : EBADF;
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *error = EACCES;
    return false;
  }
  if (::faccessat(fd_.Get(), name.c_str(), X_OK, 0) != 0) {
    *error = errno;
    return false;
  }
  *error = 0;
  return true;
}

namespace {

// The lowest number the pipes and the folder get in the parent, so that the child can put
// them where it wants them (0, 1, 3 and 4) without one landing on another.
constexpr int kAboveTheChildsOwn = 5;
constexpr uint32_t kLookMs = 10;

uint64_t Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}

void SleepMs(long ms) {
  timespec ts{0, ms * 1000000L};
  ::nanosleep(&ts, nullptr);
}

// A descriptor moved above the numbers the child uses, closed on exec.
OwnedFd Raised(int fd) {
  if (fd < 0) return OwnedFd();
  if (fd >= kAboveTheChildsOwn) return OwnedFd(fd);
  OwnedFd moved(::fcntl(fd, F_DUPFD_CLOEXEC, kAboveTheChildsOwn));
  ::close(fd);
  return moved;
}

bool Pipe(OwnedFd* read_end, OwnedFd* write_end) {
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) return false;
  *read_end = Raised(p[0]);
  *write_end = Raised(p[1]);
  return *read_end && *write_end;
}

void SetNonBlocking(int fd) {
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl | O_NONBLOCK);
}

// A write to a pipe whose reader is gone raises SIGPIPE in the writing thread; here the
// signal is held back for the write and the one it raised taken away, so only a SIGPIPE
// sent from outside means anything. The disposition is never touched.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
  sigset_t pipe_only, before, pending;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigemptyset(&pending);
  const bool blocked = pthread_sigmask(SIG_BLOCK, &pipe_only, &before) == 0;
  const bool was_pending =
      blocked && sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
  ssize_t n;
  do {
    n = ::write(fd, data, size);
  } while (n < 0 && errno == EINTR);
  const int saved = errno;
  if (blocked) {
    if (n < 0 && saved == EPIPE && !was_pending) {
      const timespec none{0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
  errno = saved;
  return n;
}

}  // namespace

// A started program and its process group. Whatever is still running when the handle
// goes is stopped and reaped, within a bound: SIGTERM, SIGKILL after the grace; after a
// stop signal to us, SIGKILL at once, since we are about to end.
class ChildProcess {
 public:
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  explicit ChildProcess(uint32_t grace_ms) : grace_ms_(grace_ms) {}
  ~ChildProcess() { Stop(); }

  // Starts it; false with the system's error number.
  bool Start(const Folder& folder, const std::string& name, const std::vector<std::string>& args,
             int* error) {
    OwnedFd child_in, child_out, report_read, report_write;
    if (!Pipe(&child_in, &input_) || !Pipe(&output_, &child_out) ||
        !Pipe(&report_read, &report_write)) {
      *error = errno;
      return false;
    }
    OwnedFd dir(::fcntl(folder.fd_.Get(), F_DUPFD_CLOEXEC, kAboveTheChildsOwn));
    if (!dir) {
      *error = errno;
      return false;
    }
    // Everything the child needs is made before the fork: after it, in a process that may
    // have other threads, the child may only make system calls.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const char* path = name.c_str();
    const int in_fd = child_in.Get(), out_fd = child_out.Get(), dir_fd = dir.Get(),
              report_fd = report_write.Get();

    // No handler of ours may run in the child before its exec.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setpgid(0, 0);
      ::dup2(in_fd, STDIN_FILENO);
      ::dup2(out_fd, STDOUT_FILENO);
      ::dup2(dir_fd, 3);
      ::dup2(report_fd, 4);
      ::fcntl(3, F_SETFD, FD_CLOEXEC);
      ::fcntl(4, F_SETFD, FD_CLOEXEC);
      // Nothing of ours beyond these: no lock the launcher holds, no pipe, no library.
      if (::close_range(kAboveTheChildsOwn, ~0U, 0) != 0) {
        rlimit open_files{};
        const int top = ::getrlimit(RLIMIT_NOFILE, &open_files) == 0 &&
                                open_files.rlim_cur != RLIM_INFINITY &&
                                open_files.rlim_cur < 1u << 20
                            ? int(open_files.rlim_cur)
                            : 1 << 16;
        for (int fd = kAboveTheChildsOwn; fd < top; ++fd) ::close(fd);
      }
      // Its signals as a new program's: what we catch or ignore is ours.
      for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction now {};
        if (sig == SIGKILL || sig == SIGSTOP || ::sigaction(sig, nullptr, &now) != 0) continue;
        if (sig == SIGPIPE || (now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN)) {
          struct sigaction dfl {};
          dfl.sa_handler = SIG_DFL;
          ::sigaction(sig, &dfl, nullptr);
        }
      }
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      ::execveat(3, path, argv.data(), environ, 0);
      const int failed = errno;
      [[maybe_unused]] ssize_t n = ::write(4, &failed, sizeof failed);
      ::_exit(127);
    }
    const int fork_error = errno;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (pid < 0) {
      *error = fork_error;
      return false;
    }
    pid_ = group_ = pid;
    // Set from both sides, so that the group is there whichever runs first.
    ::setpgid(pid, pid);
    child_in.Reset();
    child_out.Reset();
    report_write.Reset();
    // The exec's word: nothing (the pipe closed by the exec) or its error.
    int failed = 0;
    ssize_t n;
    do {
      n = ::read(report_read.Get(), &failed, sizeof failed);
    } while (n < 0 && errno == EINTR);
    if (n == ssize_t(sizeof failed)) {
      *error = failed;
      Reap(true);
      return false;
    }
    SetNonBlocking(input_.Get());
    SetNonBlocking(output_.Get());
    return true;
  }

  int InputFd() const { return input_.Get(); }
  int OutputFd() const { return output_.Get(); }
  void CloseInput() { input_.Reset(); }
  void CloseOutput() { output_.Reset(); }

  // True once the program has ended, with its exit code (-1 when a signal ended it).
  bool Ended(int* exit_code) {
    if (pid_ <= 0) return true;
    int status = 0;
    pid_t r;
    do {
      r = ::waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    pid_ = 0;
    if (r > 0) *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }

  // Ends the program and what it started in its group. Until it is reaped the group
  // cannot go, so the signals reach whatever it left there.
  void Stop() {
    input_.Reset();
    output_.Reset();
    Reap(StopSignalReceived());
  }

 private:
  // SIGTERM, a bounded wait, then SIGKILL and the reaping, which a killed process does not
  // hold up for long. The wait looks at our own stop signal as it goes, so that one ends
  // it at once, and never lets a signal restart it without a bound.
  void Reap(bool at_once) {
    if (pid_ <= 0) return;
    int code;
    if (!at_once) {
      ::kill(-group_, SIGTERM);
      const uint64_t until = Now() + grace_ms_;
      while (Now() < until && !StopSignalReceived()) {
        if (Ended(&code)) return;
        SleepMs(5);
      }
    }
    ::kill(-group_, SIGKILL);
    const uint64_t until = Now() + 2000;
    while (!Ended(&code) && Now() < until) SleepMs(2);
  }

  uint32_t grace_ms_;
  pid_t pid_ = 0, group_ = 0;
  OwnedFd input_, output_;
};

ToolResult RunTool(const Folder& folder, const std::string& name,
                   const std::vector<std::string>& args, std::string_view input,
                   const ToolLimits& limits) {
  ToolResult result;
  const uint64_t give_up = Now() + limits.time_limit_ms;
  ChildProcess child(limits.grace_ms);
  if (!folder || !child.Start(folder, name, args, &result.error)) {
    if (!folder) result.error = EBADF;
    result.outcome = ToolOutcome::kCannotStart;
    return result;
  }
  size_t written = 0;
  if (input.empty()) child.CloseInput();
  std::vector<uint8_t>& out = result.output;
  uint8_t buffer[65536];
  bool output_open = true;
  for (;;) {
    if (Now() >= give_up) {
      result.outcome = ToolOutcome::kTimedOut;
      return result;  // the handle stops it
    }
    if (!output_open && child.Ended(&result.exit_code)) break;
    pollfd fds[2] = {{child.OutputFd(), POLLIN, 0}, {child.InputFd(), POLLOUT, 0}};
    const int ready = ::poll(fds, 2, 0);
    if (ready < 0 && errno != EINTR) {
      result.error = errno;
      result.outcome = ToolOutcome::kBrokenExchange;
      return result;
    }
    bool worked = false;
    if (ready > 0 && fds[1].revents) {
      // The program need not read all we give it: a closed pipe ends the giving.
      ssize_t n = WriteWithoutSigpipe(child.InputFd(), input.data() + written,
                                      input.size() - written);
      if (n > 0) written += size_t(n);
      if (n < 0 && errno != EAGAIN) written = input.size();
      if (written >= input.size()) child.CloseInput();
      worked = true;
    }
    if (ready > 0 && fds[0].revents) {
      ssize_t n = ::read(child.OutputFd(), buffer, sizeof buffer);
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        result.error = errno;
        result.outcome = ToolOutcome::kBrokenExchange;
        return result;
      }
      if (n == 0) {
        child.CloseOutput();
        output_open = false;
      }
      if (n > 0) {
        if (out.size() + size_t(n) > limits.output_limit) {
          result.outcome = ToolOutcome::kOutputTooLarge;
          out.clear();
          return result;
        }
        out.insert(out.end(), buffer, buffer + n);
      }
      worked = true;
    }
    // Between looks the platform's wait does the waiting: the window is drawn, input is
    // kept, and a stop signal ends the run from here.
    if (!worked) Delay(kLookMs);
  }
  result.outcome = ToolOutcome::kFinished;
  return result;
}

}  // namespace bacsim::platform
