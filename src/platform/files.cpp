// Opening files without blocking or following what we must not follow, paths of any
// length, and the temporary files with the identity they were made with.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <utility>

namespace bacsim::platform {
namespace {

// What tells our file from whatever takes its name later: its device and inode, and,
// since a file system hands a freed inode number to the next file at once (a FIFO made
// right after our file was deleted would pass for it), its kind and its birth time where
// the file system keeps one.
struct FileId {
  uint64_t dev = 0, ino = 0;
  uint32_t kind = 0;
  bool born_known = false;
  int64_t born_sec = 0;
  uint32_t born_nsec = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// The file at name in folder (AT_EMPTY_PATH with an empty name: the descriptor itself),
// never through a link.
bool Identify(int folder, const char* name, FileId* id) {
  int flags = AT_SYMLINK_NOFOLLOW | (*name ? 0 : AT_EMPTY_PATH);
#if defined(STATX_BTIME)
  struct statx sx {};
  if (::statx(folder, name, flags, STATX_TYPE | STATX_INO | STATX_BTIME, &sx) != 0) return false;
  id->dev = uint64_t(sx.stx_dev_major) << 32 | sx.stx_dev_minor;
  id->ino = sx.stx_ino;
  id->kind = sx.stx_mode & S_IFMT;
  id->born_known = (sx.stx_mask & STATX_BTIME) != 0;
  id->born_sec = id->born_known ? sx.stx_btime.tv_sec : 0;
  id->born_nsec = id->born_known ? sx.stx_btime.tv_nsec : 0;
#else
  // A C library without statx (the browser build's): no birth time to compare.
  struct stat st {};
  if (::fstatat(folder, name, &st, flags) != 0) return false;
  id->dev = uint64_t(st.st_dev);
  id->ino = uint64_t(st.st_ino);
  id->kind = st.st_mode & S_IFMT;
#endif
  return true;
}

bool IsOurs(int folder, const char* name, const FileId& ours) {
  FileId now;
  return ours.ino != 0 && Identify(folder, name, &now) && now == ours;
}

int g_work_folder = -1;

// The same files once more, for a crash: a handler may not walk a map or take memory, so
// each file also has a slot here, filled while the program runs and read by the handler
// with plain system calls only. A name too long for a slot (an absolute path registered
// from elsewhere) has none; only a crash misses it.
struct CrashSlot {
  volatile std::sig_atomic_t used = 0;
  int folder = -1;
  FileId id;
  char name[256] = {};
};
constexpr size_t kCrashSlots = 32;
CrashSlot g_crash_slots[kCrashSlots];

void ForgetCrashSlot(const std::string& name) {
  for (CrashSlot& slot : g_crash_slots)
    if (slot.used && name == slot.name) slot.used = 0;
}

void KeepCrashSlot(const std::string& name, int folder, const FileId& id) {
  ForgetCrashSlot(name);
  if (name.size() >= sizeof CrashSlot::name) return;
  for (CrashSlot& slot : g_crash_slots) {
    if (slot.used) continue;
    slot.folder = folder;
    slot.id = id;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    // A handler that interrupts us here sees a slot whole or not at all.
    std::atomic_signal_fence(std::memory_order_release);
    slot.used = 1;
    return;
  }
}

// Never destroyed: the exit handler that removes the files runs after the statics made
// since its registration are gone, and a map made later would be gone by then. Made with
// the first file, so that the ways out, which may run with no memory left, only ever
// look at it.
std::map<std::string, FileId>* g_temporaries = nullptr;

std::map<std::string, FileId>& Temporaries() {
  if (!g_temporaries) g_temporaries = new std::map<std::string, FileId>;
  return *g_temporaries;
}

// The descriptor relative names are taken in, and the name itself; an absolute path is
// used as it stands.
int FolderFor(const std::string& path) {
  return !path.empty() && path[0] == '/' ? AT_FDCWD : WorkFolder();
}

// openat, walking the path one component at a time when the whole is too long for the
// system to take at once. Each folder on the way is held only as a path descriptor.
int OpenLong(int folder, const std::string& path, int flags, mode_t mode = 0) {
  int fd = ::openat(folder, path.c_str(), flags, mode);
  if (fd >= 0 || errno != ENAMETOOLONG) return fd;
  size_t start = 0;
  int dir = folder;
  if (path[0] == '/') {
    dir = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return -1;
    start = 1;
  }
  auto release = [&](int d) {
    if (d != folder && d >= 0) {
      int saved = errno;
      ::close(d);
      errno = saved;
    }
  };
  for (;;) {
    while (start < path.size() && path[start] == '/') ++start;
    size_t end = path.find('/', start);
    std::string part = path.substr(start, end == std::string::npos ? end : end - start);
    size_t rest = end == std::string::npos ? end : path.find_first_not_of('/', end);
    if (rest == std::string::npos) {
      // The last component: the file itself, opened as asked.
      fd = ::openat(dir, part.empty() ? "." : part.c_str(), flags, mode);
      release(dir);
      return fd;
    }
    int next = ::openat(dir, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    release(dir);
    if (next < 0) return -1;
    dir = next;
    start = rest;
  }
}

// Refuses anything but a regular file on an open descriptor and takes the non-blocking
// flag off again, so reads wait for the disk as usual.
bool KeepIfRegular(int fd, struct stat* st, int* error) {
  if (::fstat(fd, st) != 0) {
    *error = errno;
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st->st_mode)) {
    *error = S_ISDIR(st->st_mode) ? EISDIR : 0;
    ::close(fd);
    return false;
  }
  int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  return true;
}

// Removes the name only while it still holds the file we made.
void RemoveIfOurs(const std::string& name, const FileId& id) {
  int folder = FolderFor(name);
  if (IsOurs(folder, name.c_str(), id)) ::unlinkat(folder, name.c_str(), 0);
}

}  // namespace

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
  if (this != &other) Reset(std::exchange(other.fd_, -1));
  return *this;
}

void OwnedFd::Reset(int fd) {
  if (fd_ >= 0 && fd_ != fd) {
    const int saved = errno;
    ::close(fd_);
    errno = saved;
  }
  fd_ = fd;
}

bool OwnedFd::Close() {
  if (fd_ < 0) return true;
  return ::close(std::exchange(fd_, -1)) == 0;
}

int OwnedFd::Release() { return std::exchange(fd_, -1); }

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

int WorkFolder() {
  if (g_work_folder < 0) g_work_folder = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  // Without even that (a folder removed under us), names are taken as the system would.
  return g_work_folder >= 0 ? g_work_folder : AT_FDCWD;
}

void ResetFiles() {
  for (CrashSlot& slot : g_crash_slots) slot.used = 0;
  if (g_work_folder >= 0) ::close(g_work_folder);
  g_work_folder = -1;
}

OwnedFd OpenRegularFile(const std::string& path, int* error) {
  int fd = OpenLong(FolderFor(path), path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    return OwnedFd();
  }
  struct stat st;
  if (!KeepIfRegular(fd, &st, error)) return OwnedFd();
  *error = 0;
  return OwnedFd(fd);
}

OwnedStream OpenRegularStream(const std::string& path, int* error) {
  OwnedFd fd = OpenRegularFile(path, error);
  if (!fd) return nullptr;
  OwnedStream stream(::fdopen(fd.Get(), "rb"));
  if (!stream) {
    *error = errno;
    return nullptr;
  }
  fd.Release();  // the stream closes it now
  return stream;
}

OwnedFd OpenDirectory(const std::string& path, int* error) {
  int fd = OpenLong(FolderFor(path), path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  *error = fd < 0 ? errno : 0;
  return OwnedFd(fd);
}

bool RegularFileFacts(const std::string& path, FileFacts* facts) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  facts->size = uint64_t(st.st_size);
  facts->modified = int64_t(st.st_mtime);
  return true;
}

bool StreamFileSize(std::FILE* stream, uint64_t* size) {
  struct stat st;
  if (!stream || ::fstat(::fileno(stream), &st) != 0 || st.st_size < 0) return false;
  *size = uint64_t(st.st_size);
  return true;
}

bool ListFolder(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  // Read through a descriptor of its own: fdopendir takes it, closedir closes it.
  OwnedFd fd(OpenLong(AT_FDCWD, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd) return false;
  DIR* dir = ::fdopendir(fd.Get());
  if (!dir) return false;
  fd.Release();
  while (dirent* e = ::readdir(dir)) {
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
      names->emplace_back(e->d_name);
  }
  ::closedir(dir);
  std::sort(names->begin(), names->end());
  return true;
}

bool ReadFileStart(const std::string& path, size_t limit, std::string* text, int* error) {
  text->clear();
  OwnedFd owned = OpenRegularFile(path, error);
  if (!owned) return false;
  const int fd = owned.Get();
  // A file that grows while we read it still gives no more than limit.
  text->resize(limit);
  size_t got = 0;
  bool ok = true;
  while (got < limit) {
    ssize_t n = ::read(fd, text->data() + got, limit - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      ok = false;
    }
    if (n <= 0) break;
    got += size_t(n);
  }
  text->resize(ok ? got : 0);
  return ok;
}

OwnedFd OpenForAppending(const std::string& fileName) {
  int fd = OpenLong(FolderFor(fileName), fileName,
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return OwnedFd();
  struct stat st;
  int error = 0;
  if (!KeepIfRegular(fd, &st, &error)) {
    errno = error ? error : EINVAL;
    return OwnedFd();
  }
  return OwnedFd(fd);
}

OwnedFd CreateNewFile(const std::string& path, unsigned mode, int* error) {
  int fd = OpenLong(FolderFor(path), path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    mode_t(mode));
  *error = fd < 0 ? errno : 0;
  return OwnedFd(fd);
}

bool RemoveFile(const std::string& path) {
  return ::unlinkat(FolderFor(path), path.c_str(), 0) == 0;
}

bool ChangeFolder(const std::string& path) { return ::chdir(path.c_str()) == 0; }

bool WriteTemporaryFile(const std::string& name, const std::vector<uint8_t>& data) {
  // Known before the file exists, so that no file is ever made that the end would miss.
  auto [entry, fresh] = Temporaries().try_emplace(name);
  int folder = FolderFor(name);
  int fd =
      ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0 || !Identify(fd, "", &entry->second)) {
    if (fd >= 0) ::close(fd);
    if (fresh) Temporaries().erase(entry);
    return false;
  }
  KeepCrashSlot(name, folder, entry->second);
  bool ok = WriteAll(fd, data.data(), data.size());
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    // A half-written picture would come back as a wrong screen.
    RemoveIfOurs(name, entry->second);
    ForgetCrashSlot(name);
    Temporaries().erase(entry);
  }
  return ok;
}

bool ReadTemporaryFile(const std::string& name, std::vector<uint8_t>* data) {
  data->clear();
  if (!g_temporaries) return false;
  auto it = Temporaries().find(name);
  if (it == Temporaries().end()) return false;
  int fd = ::openat(FolderFor(name), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  int error = 0;
  if (!KeepIfRegular(fd, &st, &error)) return false;
  if (!IsOurs(fd, "", it->second)) {
    ::close(fd);
    return false;
  }
  data->resize(size_t(st.st_size));
  size_t got = 0;
  while (got < data->size()) {
    ssize_t n = ::read(fd, data->data() + got, data->size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += size_t(n);
  }
  ::close(fd);
  data->resize(got);
  return true;
}

void RemoveTemporaryFile(const std::string& name) {
  if (!g_temporaries) return;
  auto it = Temporaries().find(name);
  if (it == Temporaries().end()) return;
  RemoveIfOurs(name, it->second);
  ForgetCrashSlot(name);
  Temporaries().erase(it);
}

void RegisterTemporaryFile(const std::string& path) {
  FileId id;
  if (Identify(FolderFor(path), path.c_str(), &id)) {
    Temporaries()[path] = id;
    KeepCrashSlot(path, FolderFor(path), id);
  }
}

void ForgetTemporaryFile(const std::string& path) {
  if (g_temporaries) g_temporaries->erase(path);
  ForgetCrashSlot(path);
}

void RemoveTemporaryFiles() {
  for (CrashSlot& slot : g_crash_slots) slot.used = 0;
  if (!g_temporaries) return;
  for (const auto& [name, id] : *g_temporaries) RemoveIfOurs(name, id);
  g_temporaries->clear();
}

void RemoveTemporaryFilesInCrash() {
  for (CrashSlot& slot : g_crash_slots) {
    if (!slot.used) continue;
    // The same test as every other removal: an inode number handed on to a newer file
    // in the meantime does not make that file ours.
    if (IsOurs(slot.folder, slot.name, slot.id)) ::unlinkat(slot.folder, slot.name, 0);
    slot.used = 0;
  }
}

}  // namespace bacsim::platform
