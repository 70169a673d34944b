// Whole-file writes, the signals that must not leave their temporary file, and the
// curve's text.
#include "output.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "evaluate.h"
#include "imaging/edition.h"
#include "platform/files.h"
#include "wording.h"

namespace bacsim::report {
namespace {

// The temporary file being written, for the signal handler: set and cleared only while
// the handled signals are blocked, so the handler never sees a name half made.
const char* volatile g_temporary = nullptr;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

void OnEndingSignal(int sig) {
  const char* name = g_temporary;
  if (name) ::unlink(name);
  // The default action once the handler returns: the process ends by this very signal,
  // as its parent expects (a shell's 130 for Ctrl+C, a core for SIGXFSZ where allowed).
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Holds the handled signals off for a scope.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kCleanupSignals) sigaddset(&set, s);
    ::sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

std::string Folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Base(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name a chain of symbolic links ends at (which need not exist yet), and whether a
// link of the chain is one of the kernel's own (/proc/self/fd/1 behind /dev/stdout):
// what those name cannot be replaced by a rename, only written to.
struct Resolved {
  std::string path;
  bool kernelLink = false;
};

bool Resolve(const std::string& path, Resolved* out, int* error) {
  std::string p = path;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      out->path = p;
      return true;
    }
    struct statfs fs;
    if (::statfs(Folder(p).c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC)
      out->kernelLink = true;
    std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    ssize_t n = ::readlink(p.c_str(), buffer.data(), buffer.size());
    if (n < 0 || size_t(n) >= buffer.size()) {
      *error = n < 0 ? errno : ENAMETOOLONG;
      return false;
    }
    std::string link(buffer.data(), size_t(n));
    p = link[0] == '/' ? link : Folder(p) + "/" + link;
  }
  *error = ELOOP;
  return false;
}

bool SameAsStdout(const struct stat& st) {
  struct stat out;
  return ::fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

// Straight into what the name stands for: a device, a FIFO, our own standard output.
bool WriteDirectly(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
  struct stat st;
  int fd = -1;
  bool own = false;
  if (::stat(path.c_str(), &st) == 0 && SameAsStdout(st)) {
    fd = STDOUT_FILENO;  // keeps the shell's position and append mode
    own = true;
  } else {
    fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    // A regular file reached through the kernel's links starts again from empty.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = platform::WriteAll(fd, data.data(), data.size());
  int saved = errno;
  if (!own && ::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) *error = path + ": " + std::strerror(saved);
  return ok;
}

}  // namespace

TemporaryFile::~TemporaryFile() {
  Drop();
}

void TemporaryFile::Drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!name_.empty()) {
    SignalsHeld held;
    ::unlink(name_.c_str());
    if (g_temporary == name_.c_str()) g_temporary = nullptr;
  }
  name_.clear();
}

bool TemporaryFile::Open(const std::string& target, std::string* error) {
  Drop();
  target_ = target;
  std::string temp = Folder(target) + "/." + Base(target) + ".XXXXXX";
  {
    SignalsHeld held;
    fd_ = ::mkstemp(temp.data());
    if (fd_ >= 0) {
      name_ = temp;
      g_temporary = name_.c_str();
    }
  }
  if (fd_ < 0) {
    *error = target + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    // The file it replaces: its owner where we may give it, its mode, but no set-id bit
    // for an owner that could not be kept.
    mode_t mode = st.st_mode & 07777;
    struct stat mine;
    bool owner = ::fstat(fd_, &mine) == 0 && mine.st_uid == st.st_uid && mine.st_gid == st.st_gid;
    if (!owner) owner = ::fchown(fd_, st.st_uid, st.st_gid) == 0;
    // Not root: the group at least, where we are in it.
    if (!owner && mine.st_gid != st.st_gid) ::fchown(fd_, uid_t(-1), st.st_gid);
    if (!owner) mode &= ~mode_t(S_ISUID | S_ISGID);
    ::fchmod(fd_, mode);
  } else {
    // mkstemp makes the file private; a report is for sharing, as any new file would be.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  return true;
}

bool TemporaryFile::Commit(std::string* error) {
  bool ok = ::fsync(fd_) == 0;
  int saved = errno;
  if (::close(fd_) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  fd_ = -1;
  if (ok) {
    SignalsHeld held;
    if (::rename(name_.c_str(), target_.c_str()) == 0) {
      g_temporary = nullptr;
      name_.clear();
      return true;
    }
    saved = errno;
  }
  *error = target_ + ": " + std::strerror(saved);
  Drop();
  return false;
}

void RemoveTemporaryOnSignals() {
  for (int sig : kCleanupSignals) {
    struct sigaction old;
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnEndingSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : kCleanupSignals) sigaddset(&sa.sa_mask, s);
    ::sigaction(sig, &sa, nullptr);
  }
}

bool WriteWhole(const std::string& path, const std::vector<uint8_t>& data, std::string* error) {
  if (path == "-") {
    if (platform::WriteAll(STDOUT_FILENO, data.data(), data.size())) return true;
    *error = std::string("standard output: ") + std::strerror(errno);
    return false;
  }
  Resolved target;
  int failure = 0;
  if (!Resolve(path, &target, &failure)) {
    *error = path + ": " + std::strerror(failure);
    return false;
  }
  struct stat st;
  bool exists = ::lstat(target.path.c_str(), &st) == 0;
  if (target.kernelLink || (exists && !S_ISREG(st.st_mode))) return WriteDirectly(path, data, error);
  TemporaryFile file;
  if (!file.Open(target.path, error)) return false;
  if (!platform::WriteAll(file.fd(), data.data(), data.size())) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!file.Commit(error)) return false;
  return true;
}

std::string SameFileTwice(const std::vector<std::pair<std::string, std::string>>& outputs) {
  // Who a name is: the file's device and inode; for a file not made yet, its folder's
  // and its own name there.
  struct Identity {
    bool known = false, exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;
  };
  std::vector<Identity> ids;
  for (const auto& [option, path] : outputs) {
    Identity id;
    struct stat st;
    if (path == "-" ? ::fstat(STDOUT_FILENO, &st) == 0 : ::stat(path.c_str(), &st) == 0) {
      id = {true, true, st.st_dev, st.st_ino, ""};
    } else {
      Resolved r;
      int failure = 0;
      if (Resolve(path, &r, &failure)) {
        id.name = Base(r.path);
        if (::stat(Folder(r.path).c_str(), &st) == 0) id = {true, false, st.st_dev, st.st_ino, id.name};
      }
    }
    ids.push_back(id);
  }
  for (size_t i = 0; i < ids.size(); ++i)
    for (size_t j = i + 1; j < ids.size(); ++j) {
      const Identity &a = ids[i], &b = ids[j];
      if (!a.known || !b.known || a.exists != b.exists) continue;
      if (a.dev == b.dev && a.ino == b.ino && a.name == b.name)
        return outputs[i].first + " " + outputs[i].second + " and " + outputs[j].first + " " +
               outputs[j].second + " are the same file";
    }
  return {};
}

std::string CsvField(const std::string& cell, char separator) {
  std::string out = cell;
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos)
    out = "'" + cell;
  const char special[] = {separator, '"', '\n', '\r', '\0'};
  if (out.find_first_of(special) == std::string::npos) return out;
  std::string quoted = "\"";
  for (char c : out) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CurveCsv(const std::vector<CsvCurve>& curves) {
  // A spreadsheet reads a decimal comma only between semicolons, and an English one
  // expects commas between decimal points.
  const char separator = edition::DecimalSign() == ',' ? ';' : ',';
  std::string out = edition::Tr("kello");
  for (const CsvCurve& c : curves) out += separator + CsvField(c.name, separator);
  out += "\n";
  for (int k = 0; k < kCurveSteps; ++k) {
    int minutes = 16 * 60 + k * kStepMinutes;
    char t[8];
    std::snprintf(t, sizeof t, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    out += t;
    for (const CsvCurve& c : curves)
      out += separator + (k <= c.lastComputed ? DecimalText((*c.level)[size_t(k)], 4) : "");
    out += "\n";
  }
  return out;
}

}  // namespace bacsim::report
