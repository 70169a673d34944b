// The files the program touches: the picture library it reads, the temporary screen
// copies it makes, and the layout file the editor appends to. Everything that opens a
// file goes through here, so that no open can block, follow a planted link where it must
// not, or lose its folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bacsim::platform {

// A descriptor that is closed when its holder goes.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  OwnedFd& operator=(OwnedFd&& other) noexcept;
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  ~OwnedFd() { Reset(); }
  explicit operator bool() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Closes now, keeping errno of the caller's; the close's own failure is lost.
  void Reset(int fd = -1);
  // Closes now and says whether the close succeeded (errno says why not): a written
  // file's last error can show only here.
  bool Close();
  // Gives the descriptor up to a holder that closes it itself.
  int Release();

 private:
  int fd_ = -1;
};

// A stream that is closed when its holder goes.
struct CloseStream {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using OwnedStream = std::unique_ptr<std::FILE, CloseStream>;

// The folder the program was started in, held open so that renaming it while the
// program runs changes nothing: every relative name is created, read and removed in it.
// Taken at the first use after Attach.
int WorkFolder();

// Opens a file for reading that must be a regular file: a FIFO, device or socket is
// refused without blocking (the open does not wait for a writer). A relative path is
// taken in the work folder; a path longer than the system's limit is opened one
// component at a time. Gives the descriptor, or an empty one with *error set to the
// system's error number, or to 0 when the file exists but is not a regular file.
OwnedFd OpenRegularFile(const std::string& path, int* error);

// The same as a stream for reading ("rb").
OwnedStream OpenRegularStream(const std::string& path, int* error);

// Opens a folder as a path descriptor (relative paths in the work folder, paths of any
// length). Empty with *error set to the system's error number.
OwnedFd OpenDirectory(const std::string& path, int* error);

// What a regular file is, as the names in a folder and the sizes of members need it.
struct FileFacts {
  uint64_t size = 0;
  int64_t modified = 0;  // seconds since 1970
};

// The regular file at path (a link followed; a relative path taken from the current
// folder, as the plain-file picture reader's own opens take it): false when there is
// none there, or something else than a regular file.
bool RegularFileFacts(const std::string& path, FileFacts* facts);

// The size of the file an open stream reads; false when the system cannot say.
bool StreamFileSize(std::FILE* stream, uint64_t* size);

// The names in a folder (not "." and ".."), sorted bytewise; a relative path from the
// current folder, as above. False when the folder cannot be read.
bool ListFolder(const std::string& path, std::vector<std::string>* names);

// The first limit bytes of a regular file (the rest is not read), opened as
// OpenRegularFile opens: a FIFO or a device under the name gives nothing and never
// blocks. False with *error as OpenRegularFile sets it, or the read's error.
bool ReadFileStart(const std::string& path, size_t limit, std::string* text, int* error);

// Opens fileName in the work folder for appending, creating it with mode 0644; never
// through a symbolic link, and only a regular file. Empty with errno on failure.
OwnedFd OpenForAppending(const std::string& fileName);

// Makes a new file for writing with the given mode (less the process's umask), only
// where nothing has the name, never through a link. Empty with *error set on failure
// (EEXIST when the name is taken).
OwnedFd CreateNewFile(const std::string& path, unsigned mode, int* error);

// Removes the name (not a folder); false with errno set when that fails.
bool RemoveFile(const std::string& path);

// Makes path the current folder (for a relative name's later use); false with errno.
bool ChangeFolder(const std::string& path);

// Files that must not outlive the process, however it ends. A temporary file is made only
// where nothing has the name (mode 0600, never through a link), and is read or removed
// only while its name still holds the very file that was made (same device and inode):
// whatever took the name since belongs to someone else.
bool WriteTemporaryFile(const std::string& name, const std::vector<uint8_t>& data);
bool ReadTemporaryFile(const std::string& name, std::vector<uint8_t>* data);
void RemoveTemporaryFile(const std::string& name);
// A file made some other way that is to go at the end all the same.
void RegisterTemporaryFile(const std::string& path);
void ForgetTemporaryFile(const std::string& path);
void RemoveTemporaryFiles();
// The same from a handler of a crash: system calls only, no memory taken, no lock; each
// file still removed only while its name holds the very file that was made.
void RemoveTemporaryFilesInCrash();

// Writes all of data to fd, going on after an interrupted or partial write. False on an
// error (errno says which) or when the descriptor takes nothing more.
bool WriteAll(int fd, const void* data, size_t size);

// Back to a new process's state: the work folder is taken again at its next use.
void ResetFiles();

}  // namespace bacsim::platform
