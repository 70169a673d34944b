// A stand-in for a tool the program starts, misbehaving on request: FAKE_TOOL in its
// environment says how. It writes its process number to FAKE_TOOL_PID when that is set,
// so a test can tell whether it is still there.
//   echo      reads its input whole, writes "%PDF-fake\n" and the input, exits 0
//   args      as echo, with its arguments first, one a line, and a line "--" after them
//   fds       writes the numbers of its open descriptors, one line, space-separated
//   hang      closes its output, ignores SIGTERM and waits for ever
//   flood     writes FAKE_TOOL_BYTES bytes (without end when unset), then exits 0
//   deaf      closes its input at once, writes "ok", exits 0
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

int main(int argc, char** argv) {
  const char* mode_env = std::getenv("FAKE_TOOL");
  const std::string mode = mode_env ? mode_env : "echo";
  if (const char* pid_file = std::getenv("FAKE_TOOL_PID")) {
    std::string text = std::to_string(::getpid()) + "\n";
    std::string tmp = std::string(pid_file) + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (::write(fd, text.data(), text.size()) < 0) return 9;
      ::close(fd);
      ::rename(tmp.c_str(), pid_file);
    }
  }
  if (mode == "echo" || mode == "args") {
    std::string all = "%PDF-fake\n";
    if (mode == "args") {
      for (int i = 0; i < argc; ++i) all += std::string(argv[i]) + "\n";
      all += "--\n";
    }
    char buf[4096];
    ssize_t n;
    while ((n = ::read(0, buf, sizeof buf)) > 0) all.append(buf, size_t(n));
    return ::write(1, all.data(), all.size()) == ssize_t(all.size()) ? 0 : 1;
  }
  if (mode == "fds") {
    std::set<int> open;
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return 2;
    const int own = ::dirfd(d);
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.' && std::atoi(e->d_name) != own) open.insert(std::atoi(e->d_name));
    ::closedir(d);
    std::string line;
    for (int fd : open) line += (line.empty() ? "" : " ") + std::to_string(fd);
    line += "\n";
    return ::write(1, line.data(), line.size()) == ssize_t(line.size()) ? 0 : 1;
  }
  if (mode == "hang") {
    std::signal(SIGTERM, SIG_IGN);
    ::close(1);
    for (;;) ::pause();
  }
  if (mode == "flood") {
    static char block[65536];
    std::memset(block, 'x', sizeof block);
    const char* bytes = std::getenv("FAKE_TOOL_BYTES");
    long long left = bytes ? std::atoll(bytes) : -1;
    while (left != 0) {
      const size_t n = left < 0 || left > (long long)sizeof block ? sizeof block : size_t(left);
      if (::write(1, block, n) != ssize_t(n)) return 1;
      if (left > 0) left -= (long long)n;
    }
    return 0;
  }
  if (mode == "deaf") {
    ::close(0);
    return ::write(1, "ok", 2) == 2 ? 0 : 1;
  }
  return 3;
}
