// The image library file: a 128-byte header, 26-byte directory entries read through a
// six-entry window, and the members, each a PCX file stored unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bacsim::kit {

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
  uint32_t count = 0;
  uint32_t base = 0;
  // The directory window.
  int window_first = -1;  // -1: empty
  int window_current = -1;
  int window_capacity = 6;
  std::vector<LibraryEntry> window;
  uint64_t directory_reads = 0;  // how many window reads went to the file
};

// The 12-character pattern a requested name is compared with ("aik11s.pcx" gives
// "AIK11S  .PCX"; "*" fills the rest of its part with "?").
std::string NormaliseName(const std::string& name);

int16_t FindLibraryEntry(ImageLibrary* library, const std::string& name, LibraryEntry* entry);
int16_t LoadDirectoryWindow(ImageLibrary* library, int index);
// Reads a whole member (from its offset up to its size, or to the end of the file).
int16_t ReadMember(ImageLibrary* library, const std::string& name, std::vector<uint8_t>* data);

// Writing libraries, for the picture tools.
struct LibraryMember {
  std::string name;  // any case; stored upper case in 8.3 form
  std::vector<uint8_t> data;
};
std::vector<uint8_t> BuildLibrary(const std::vector<LibraryMember>& members);

}  // namespace bacsim::kit
