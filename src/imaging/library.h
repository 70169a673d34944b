// The image library file: a 128-byte header, 26-byte directory entries read through a
// six-entry window, and the members, each a PCX file stored unchanged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bacsim::kit {

// The statuses of the imaging kit and the library reader.
enum Status : int16_t {
  kOk = 0,
  kOpenFailed = -1,
  kBadBufferSize = -2,
  kReadFailed = -3,
  kBadDisplayType = -6,  // also: a picture unfit for the display type; no display type chosen
  kBadMode = -7,         // also: the video mode is not the display type's, or it could not be set
  kNotVersion5 = -10,
  kNotLibrary = -12,
  kNoSuchMember = -14,
  kNoMemory = -26,
  kOffScreen = -27,
  kNotBuffer = -28,
  kCloseFailed = -33,
  kBeyondCount = -999,
  kNotPcx = -3000,
};

inline constexpr int kPlainFilesMode = 0;
inline constexpr int kLibraryFileMode = 1;
inline constexpr int kAfterExecutableMode = 2;
inline constexpr size_t kLibraryHeaderSize = 128;
inline constexpr size_t kEntrySize = 26;
inline constexpr uint16_t kLibrarySignature = 0xCA01;

struct LibraryEntry {
  uint8_t flag = 0;
  std::array<char, 13> name{};  // 8.3 form padded with spaces, then 0
  uint32_t offset = 0;
  uint32_t size = 0;
  uint16_t date = 0, time = 0;
};

struct ImageLibrary {
  int mode = -1;  // 0 plain files, 1 library file, 2 library after an executable; -1 not open
  std::string path;
  std::FILE* file = nullptr;
  // Why the last OpenLibrary failed: the system's error number when the file could not be
  // opened or read, 0 when it was read and is no library (or is no regular file).
  int error = 0;
  uint32_t count = 0;
  uint32_t base = 0;
  // The directory window.
  int windowFirst = -1;  // -1: empty
  int windowCurrent = -1;
  int windowCapacity = 6;
  std::vector<LibraryEntry> window;
  uint64_t directoryReads = 0;  // how many window reads went to the file
};

// Opens a library (mode 1), a library after an executable's image (mode 2), or records
// plain-file mode (0). A cache buffer only sets the window's capacity (its size / 26).
int16_t OpenLibrary(int mode, const std::string& path, ImageLibrary* library, uint8_t* cache,
                    size_t cache_size);
int16_t CloseLibrary(ImageLibrary* library);

// The 12-character pattern a requested name is compared with ("aik11s.pcx" gives
// "AIK11S  .PCX"; "*" fills the rest of its part with "?").
std::string NormaliseName(const std::string& name);

int16_t FindLibraryEntry(ImageLibrary* library, const std::string& name, LibraryEntry* entry);

// Whether each named member that the directory holds lies whole inside the file: its
// offset and size within the file's length, and room for a picture's header. kOk, or the
// first status that says otherwise with *which naming that member (kNotLibrary for a
// member cut short, a read's status for a directory cut short). Names the directory
// lacks are passed over: such a picture only leaves its place empty.
int16_t CheckMembersWhole(ImageLibrary* library, const std::vector<std::string>& names,
                          std::string* which);
int16_t LoadDirectoryWindow(ImageLibrary* library, int index);

// Positions a file at the member's first byte: the library's own file, or in plain-file
// mode the named file, opened here. CloseMember closes what OpenMember opened.
int16_t OpenMember(ImageLibrary* library, const std::string& name, std::FILE** file,
                   LibraryEntry* entry = nullptr);
int16_t CloseMember(ImageLibrary* library, std::FILE* file);

// Reads a whole member (from its offset up to its size, or to the end of the file).
int16_t ReadMember(ImageLibrary* library, const std::string& name, std::vector<uint8_t>* data);

// Writing libraries, for the picture tools.
struct LibraryMember {
  std::string name;  // any case; stored upper case in 8.3 form
  std::vector<uint8_t> data;
};
std::vector<uint8_t> BuildLibrary(const std::vector<LibraryMember>& members);

}  // namespace bacsim::kit
