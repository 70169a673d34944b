// The image library reader and writer. The directory is never read whole: lookups walk it
// through a small window, so opening and searching cost a read per six entries examined.
#include "imaging/library.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "imaging/bytes.h"
#include "platform/files.h"

namespace bacsim::kit {
namespace {

using bytes::Long;
using bytes::PutLong;
using bytes::PutWord;
using bytes::Word;

// Finds named members in an image library, hands out the file positioned at them, and builds new
// libraries in memory. OpenLibrary checks the header and loads the first directory window;
// FindLibraryEntry moves that window along until a name matches, and OpenMember seeks to the data.
// In plain-file mode the same calls look names up in the file system instead, with no library
// open. A wanted name is first brought into the 12-character form of NormaliseName. Members of a
// library share its one open file, so finish reading one before looking up the next.
LibraryEntry ParseEntry(const uint8_t* p) {
  LibraryEntry e;
  e.flag = p[0];
  std::memcpy(e.name.data(), p + 1, 12);
  e.name[12] = 0;
  e.offset = Long(p + 14);
  e.size = Long(p + 18);
  e.date = Word(p + 22);
  e.time = Word(p + 24);
  return e;
}

// Both sides must hold 12 characters. A question mark also matches the padding spaces, which lets
// a pattern with a star find shorter names.
bool Matches(const std::string& pattern, const char* name12) {
  for (int i = 0; i < 12; ++i)
    if (pattern[size_t(i)] != '?' && pattern[size_t(i)] != name12[i]) return false;
  return true;
}

bool Seek(std::FILE* f, uint64_t offset) {
  return fseeko(f, off_t(offset), SEEK_SET) == 0;
}

// ---- Plain files (mode 0) ----------------------------------------------------------

// The file that a name stands for in plain-file mode: the name itself when it is a
// regular file, otherwise the first file of its directory (in name order) whose 8.3
// form matches, as a case-blind file system would answer.
bool ResolvePlainFile(const std::string& name, std::string* path, platform::FileFacts* st) {
  if (name.find_first_of("*?") == std::string::npos && platform::RegularFileFacts(name, st)) {
    *path = name;
    return true;
  }
  size_t slash = name.rfind('/');
  std::string dir = slash == std::string::npos ? "." : name.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  if (dir.empty()) dir = "/";
  std::string pattern = NormaliseName(base);
  std::vector<std::string> names;
  if (!platform::ListFolder(dir, &names)) return false;
  for (const std::string& n : names) {
    if (!Matches(pattern, NormaliseName(n).c_str())) continue;
    std::string full = slash == std::string::npos ? n : dir + n;
    if (platform::RegularFileFacts(full, st)) {
      *path = full;
      return true;
    }
  }
  return false;
}

void FatDateTime(std::time_t t, uint16_t* date, uint16_t* time) {
  std::tm tm{};
  localtime_r(&t, &tm);
  int year = std::clamp(tm.tm_year + 1900 - 1980, 0, 127);
  *date = uint16_t(year << 9 | (tm.tm_mon + 1) << 5 | tm.tm_mday);
  *time = uint16_t(tm.tm_hour << 11 | tm.tm_min << 5 | tm.tm_sec / 2);
}

void StoreName(const std::string& normalised, LibraryEntry* e) {
  std::memcpy(e->name.data(), normalised.data(), 12);
  e->name[12] = 0;
}

}  // namespace

int16_t OpenLibrary(int mode, const std::string& path, ImageLibrary* lib, uint8_t* cache,
                    size_t cache_size) {
  if (mode < 0 || mode > 2) return kNotLibrary;
  if (lib->file) {
    std::fclose(lib->file);
    lib->file = nullptr;
  }
  *lib = ImageLibrary{};
  lib->mode = mode;
  lib->path = path;
  if (mode == kPlainFilesMode) return kOk;

  lib->mode = -1;  // open only once everything below has succeeded
  // Only a regular file is a library: a FIFO or a device under the name is refused at
  // once instead of holding the start in the open or the first read.
  // The library keeps the stream as long as it stays open; CloseLibrary closes it.
  std::FILE* f = platform::OpenRegularStream(path, &lib->error).release();
  if (!f) return lib->error != 0 ? kOpenFailed : kNotLibrary;
  // A read that fails says why; one that comes up short means the file is too short to
  // be a library.
  auto read_failed = [&]() {
    lib->error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    return kReadFailed;
  };
  uint32_t base = 0;
  uint8_t header[kLibraryHeaderSize];
  if (mode == kAfterExecutableMode) {
    // The library follows the executable's image, whose size its own header gives.
    uint8_t mz[6];
    if (std::fread(mz, 1, 6, f) != 6) return read_failed();
    uint32_t pages = Word(mz + 4), last = Word(mz + 2);
    base = pages * 512 - (last ? 512 - last : 0);
    if (!Seek(f, base)) return read_failed();
  }
  if (std::fread(header, 1, kLibraryHeaderSize, f) != kLibraryHeaderSize) return read_failed();
  if (Word(header) != kLibrarySignature) {
    std::fclose(f);
    return kNotLibrary;
  }
  lib->mode = mode;
  lib->file = f;
  lib->base = base;
  lib->count = Word(header + 94);
  lib->windowCapacity = cache && cache_size >= kEntrySize ? int(cache_size / kEntrySize) : 6;
  lib->windowFirst = -1;
  lib->windowCurrent = -1;
  int16_t status = LoadDirectoryWindow(lib, 0);
  if (status != kOk) {
    lib->error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    lib->file = nullptr;
    lib->mode = -1;
  }
  return status;
}

int16_t CloseLibrary(ImageLibrary* lib) {
  // Plain-file mode has nothing to close and gives kNotLibrary, as does a second close, because
  // the mode is -1 by then.
  if (lib->mode != kLibraryFileMode && lib->mode != kAfterExecutableMode) return kNotLibrary;
  int rc = lib->file ? std::fclose(lib->file) : 0;
  lib->file = nullptr;
  lib->mode = -1;
  lib->window.clear();
  // Without this reset, a window number left over would make LoadDirectoryWindow believe its
  // entries are loaded.
  lib->windowFirst = lib->windowCurrent = -1;
  return rc == 0 ? kOk : kCloseFailed;
}

// Gives exactly 12 characters: 8 for the stem, a dot, 3 for the extension, in capitals and padded
// with spaces. "s1.pcx" becomes "S1      .PCX", and "longfilename.text" is cut to "LONGFILE.TEX".
std::string NormaliseName(const std::string& name) {
  std::string upper = name;
  // Letters outside a to z are left as they are, whatever the locale.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  // The first dot divides the name, so any further dots belong to the extension.
  size_t dot = upper.find('.');
  std::string stem = upper.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : upper.substr(dot + 1);
  auto part = [](const std::string& s, size_t n) {
    std::string out;
    for (char c : s) {
      if (out.size() == n) break;
      if (c == '*') {
        out.append(n - out.size(), '?');
        break;
      }
      out.push_back(c);
    }
    out.append(n - out.size(), ' ');
    return out;
  };
  return part(stem, 8) + "." + part(ext, 3);
}

// Loads a window that contains the given entry. It need not begin there, so callers index it
// relative to windowFirst.
int16_t LoadDirectoryWindow(ImageLibrary* lib, int index) {
  if (lib->windowFirst == index) return kOk;
  // An index equal to the count is allowed, which lets an empty library load window 0
  // successfully.
  if (index < 0 || uint32_t(index) > lib->count) return kBeyondCount;
  int count = int(lib->count);
  // Near the end the window is pulled back to stay full: with 10 entries and room for 6, index 6
  // loads entries 4 to 9.
  int first = std::min(index, std::max(count - lib->windowCapacity, 0));
  int n = std::min(lib->windowCapacity, count);
  if (!Seek(lib->file, uint64_t(lib->base) + kLibraryHeaderSize + uint64_t(first) * kEntrySize))
    return kReadFailed;
  std::vector<uint8_t> raw(size_t(n) * kEntrySize);
  if (n > 0) {
    ++lib->directoryReads;
    if (std::fread(raw.data(), 1, raw.size(), lib->file) != raw.size()) {
      // The file gave no complete window, so the old one is declared invalid and the next call has
      // to read again.
      lib->windowFirst = lib->windowCurrent = -1;
      return kReadFailed;
    }
  }
  lib->window.resize(size_t(n));
  for (int i = 0; i < n; ++i)
    lib->window[size_t(i)] = ParseEntry(raw.data() + size_t(i) * kEntrySize);
  lib->windowFirst = first;
  lib->windowCurrent = index;
  return kOk;
}

int16_t FindLibraryEntry(ImageLibrary* lib, const std::string& name, LibraryEntry* entry) {
  const std::string pattern = NormaliseName(name);
  if (lib->mode == kPlainFilesMode) {
    std::string path;
    platform::FileFacts st;
    if (!ResolvePlainFile(name, &path, &st)) return kNoSuchMember;
    LibraryEntry e;
    size_t slash = path.rfind('/');
    StoreName(NormaliseName(slash == std::string::npos ? path : path.substr(slash + 1)), &e);
    e.size = uint32_t(std::min<uint64_t>(st.size, 0xFFFFFFFF));
    FatDateTime(std::time_t(st.modified), &e.date, &e.time);
    *entry = e;
    return kOk;
  }
  if (lib->mode != kLibraryFileMode && lib->mode != kAfterExecutableMode) return kNotLibrary;
  if (lib->count == 0) return kNoSuchMember;
  if (lib->windowFirst != 0) {
    int16_t s = LoadDirectoryWindow(lib, 0);
    if (s != kOk) return s;
  }
  for (int i = 0; uint32_t(i) < lib->count; ++i) {
    if (i < lib->windowFirst || i >= lib->windowFirst + int(lib->window.size())) {
      int16_t s = LoadDirectoryWindow(lib, i);
      if (s != kOk) return s;
    }
    lib->windowCurrent = i;
    const LibraryEntry& e = lib->window[size_t(i - lib->windowFirst)];
    if (Matches(pattern, e.name.data())) {
      *entry = e;
      entry->offset += lib->base;
      return kOk;
    }
  }
  return kNoSuchMember;
}

// Every member is a PCX file, which begins with a header of this size.
constexpr uint32_t kPictureHeaderSize = 128;

int16_t CheckMembersWhole(ImageLibrary* lib, const std::vector<std::string>& names,
                          std::string* which) {
  if (lib->mode != kLibraryFileMode && lib->mode != kAfterExecutableMode) return kOk;
  if (!lib->file || std::fseek(lib->file, 0, SEEK_END) != 0) return kReadFailed;
  const long long length = ftello(lib->file);
  if (length < 0) return kReadFailed;
  for (const std::string& name : names) {
    LibraryEntry entry;
    const int16_t found = FindLibraryEntry(lib, name, &entry);
    if (found == kNoSuchMember) continue;
    // The reader decodes until the picture is complete, whatever the size says: a member
    // too short for its header, or one that begins or ends past the file, would show half.
    if (found != kOk || entry.size < kPictureHeaderSize ||
        uint64_t(entry.offset) + entry.size > uint64_t(length)) {
      *which = name;
      return found == kOk ? int16_t(kNotLibrary) : found;
    }
  }
  return kOk;
}

int16_t OpenMember(ImageLibrary* lib, const std::string& name, std::FILE** file,
                   LibraryEntry* entry_out) {
  LibraryEntry entry;
  if (lib->mode == kPlainFilesMode) {
    std::string path;
    platform::FileFacts st;
    if (!ResolvePlainFile(name, &path, &st)) return kNoSuchMember;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return kOpenFailed;
    if (entry_out) {
      entry.size = uint32_t(std::min<uint64_t>(st.size, 0xFFFFFFFF));
      *entry_out = entry;
    }
    *file = f;
    return kOk;
  }
  int16_t s = FindLibraryEntry(lib, name, &entry);
  if (s != kOk) return s;
  if (!Seek(lib->file, entry.offset)) return kReadFailed;
  if (entry_out) *entry_out = entry;
  *file = lib->file;
  return kOk;
}

int16_t CloseMember(ImageLibrary* lib, std::FILE* file) {
  // The shared library file stays open for the next member.
  if (lib->mode != kPlainFilesMode || !file) return kOk;
  return std::fclose(file) == 0 ? kOk : kCloseFailed;
}

int16_t ReadMember(ImageLibrary* lib, const std::string& name, std::vector<uint8_t>* data) {
  std::FILE* f = nullptr;
  LibraryEntry entry;
  int16_t s = OpenMember(lib, name, &f, &entry);
  if (s != kOk) return s;
  // The entry's size is only what the directory claims: reserve no more than the file
  // still holds after the member's offset.
  uint64_t length = 0;
  const off_t at = ftello(f);
  const uint64_t left = platform::StreamFileSize(f, &length) && at >= 0 && length > uint64_t(at)
                            ? length - uint64_t(at)
                            : 0;
  data->resize(size_t(std::min<uint64_t>(entry.size, left)));
  size_t got = std::fread(data->data(), 1, data->size(), f);
  data->resize(got);
  int16_t c = CloseMember(lib, f);
  return c;
}

std::vector<uint8_t> BuildLibrary(const std::vector<LibraryMember>& members) {
  // The header's count has 16 bits, so members beyond 65535 are left out.
  const size_t count = std::min<size_t>(members.size(), 0xFFFF);
  // The header and the whole directory are laid out first, zero-filled, because the data goes
  // after them and fixes the offsets.
  std::vector<uint8_t> out(kLibraryHeaderSize + count * kEntrySize, 0);
  PutWord(out.data(), kLibrarySignature);
  PutWord(out.data() + 94, uint16_t(count));
  // No date or time: the same pictures always build the same library.
  const uint16_t date = 0, time = 0;
  for (size_t i = 0; i < count; ++i) {
    const LibraryMember& m = members[i];
    // The pointer is worked out anew for each member, since the insert at the end of the loop may
    // move the storage.
    uint8_t* e = out.data() + kLibraryHeaderSize + i * kEntrySize;
    std::string n = NormaliseName(m.name);
    std::memcpy(e + 1, n.data(), 12);
    e[13] = 0;
    // The current length is where this member's data will begin, so the offset has to be written
    // before the data is appended.
    PutLong(e + 14, uint32_t(out.size()));
    PutLong(e + 18, uint32_t(m.data.size()));
    PutWord(e + 22, date);
    PutWord(e + 24, time);
    out.insert(out.end(), m.data.begin(), m.data.end());
  }
  return out;
}

}  // namespace bacsim::kit
