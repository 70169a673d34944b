// The pictures every decode and encode benchmark works on: the full screens of the
// program's own library, and a few harder screens made here that no designed picture
// resembles, so that the figures hold for worse data than ours.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/library.h"

namespace bacsim::bench {

struct BenchPicture {
  std::string name;                   // member name, or the made picture's name
  std::string library_path;           // the library that holds it, for the decodes that read files
  bool made = false;                  // made here rather than taken from the program's library
  std::vector<uint8_t> pcx;           // the whole PCX file
  std::vector<uint8_t> indices;       // 640 × 480 colour indices, as our decoder gives them
  std::array<uint8_t, 48> palette{};  // from the header, 8-bit values
};

// The program's library: the bench's argument, else BACSIM_LIBRARY, else the built one.
const std::string& ProgramLibraryPath();
void SetProgramLibraryPath(std::string path);

// Every 640 × 480 member of the program's library, then the made pictures (written into
// a library of their own in a temporary directory). Loaded once; an empty list with a
// reason when the program's library cannot be read.
const std::vector<BenchPicture>& Pictures(std::string* error = nullptr);

// The names of the program library's entries in directory order.
std::vector<std::string> LibraryNames(kit::ImageLibrary* library);

// Where the bench writes its files (saved screens, the made library); removed at exit.
const std::string& ScratchDirectory();
void RemoveScratchDirectory();

// Keeps the compiler from dropping a computation whose result nobody reads.
inline void Touch(const void* p) {
  asm volatile("" : : "r"(p) : "memory");
}

}  // namespace bacsim::bench
