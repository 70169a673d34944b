// The files the program touches: the picture library it reads, the temporary screen
// copies it makes, and the layout file the editor appends to. Everything that opens a
// file goes through here, so that no open can block, follow a planted link where it must
// not, or lose its folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bacsim::platform {

// The folder the program was started in, held open so that renaming it while the
// program runs changes nothing: every relative name is created, read and removed in it.
// Taken at the first use after Attach.
int WorkFolder();

// Opens a file for reading that must be a regular file: a FIFO, device or socket is
// refused without blocking (the open does not wait for a writer). A relative path is
// taken in the work folder; a path longer than the system's limit is opened one
// component at a time. Gives the descriptor, or -1 with *error set to the system's error
// number, or to 0 when the file exists but is not a regular file.
int OpenRegularFile(const std::string& path, int* error);

// Opens a folder as a path descriptor (relative paths in the work folder, paths of any
// length). -1 with *error set to the system's error number.
int OpenDirectory(const std::string& path, int* error);

// The first limit bytes of a regular file (the rest is not read), opened as
// OpenRegularFile opens: a FIFO or a device under the name gives nothing and never
// blocks. False with *error as OpenRegularFile sets it, or the read's error.
bool ReadFileStart(const std::string& path, size_t limit, std::string* text, int* error);

// Opens fileName in the work folder for appending, creating it with mode 0644; never
// through a symbolic link, and only a regular file. -1 with errno on failure.
int OpenForAppending(const std::string& fileName);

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
