// bacsim-lib: lists, extracts and creates image libraries, for whoever makes pictures.
//   bacsim-lib list LIB
//   bacsim-lib extract LIB DIR
//   bacsim-lib create LIB FILE.pcx...
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/library.h"
#include "imaging/pcx.h"

namespace {

using bacsim::kit::ImageLibrary;
using bacsim::kit::LibraryEntry;

// Command-line tool around image libraries: main checks the command word and the argument count
// and hands over to List, Extract or Create. List and Extract open the library, collect the whole
// directory into a vector and then fetch each entry's bytes by offset and size. Create works the
// other way, loading its input files whole and writing the library in one go. Wrong usage exits
// with 2, apart from the 1 of a failed command.
int Usage() {
  std::cerr << "usage: bacsim-lib list LIB\n"
               "       bacsim-lib extract LIB DIR\n"
               "       bacsim-lib create LIB FILE.pcx...\n";
  return 2;
}

bool Open(const std::string& path, ImageLibrary* lib) {
  int16_t s = bacsim::kit::OpenLibrary(bacsim::kit::kLibraryFileMode, path, lib, nullptr, 0);
  if (s != bacsim::kit::kOk) std::cerr << path << ": not an image library (status " << s << ")\n";
  return s == bacsim::kit::kOk;
}

// Every entry in directory order, duplicates included, walked through the window.
bool Entries(ImageLibrary* lib, std::vector<LibraryEntry>* out) {
  for (uint32_t i = 0; i < lib->count; ++i) {
    // The window can hold just a stretch of the directory. With windowFirst 20 and ten entries in
    // it, index 25 is window[5], while index 30 lies outside and has to be loaded before it is
    // read.
    if (int(i) < lib->windowFirst || int(i) >= lib->windowFirst + int(lib->window.size()))
      if (bacsim::kit::LoadDirectoryWindow(lib, int(i)) != bacsim::kit::kOk) return false;
    out->push_back(lib->window[i - uint32_t(lib->windowFirst)]);
  }
  return true;
}

bool ReadEntry(ImageLibrary* lib, const LibraryEntry& e, std::vector<uint8_t>* data) {
  data->resize(e.size);
  // The offset counts from the start of the library file. A short read fails the call, and the
  // buffer must then not be used.
  return fseeko(lib->file, off_t(e.offset), SEEK_SET) == 0 &&
         std::fread(data->data(), 1, data->size(), lib->file) == data->size();
}

// "SPELI   .PCX" back to "SPELI.PCX".
std::string FileName(const LibraryEntry& e) {
  // The name is a fixed 12 characters: eight for the stem, the dot at index 8, three for the
  // extension, both padded with spaces. A blank extension also drops the dot.
  std::string n(e.name.data(), 12), stem = n.substr(0, 8), ext = n.substr(9, 3);
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  while (!ext.empty() && ext.back() == ' ') ext.pop_back();
  return ext.empty() ? stem : stem + "." + ext;
}

int List(const std::string& path) {
  ImageLibrary lib;
  if (!Open(path, &lib)) return 1;
  std::vector<LibraryEntry> entries;
  if (!Entries(&lib, &entries)) {
    std::cerr << path << ": directory cannot be read\n";
    return 1;
  }
  for (const LibraryEntry& e : entries) {
    std::vector<uint8_t> data;
    bacsim::pcx::Header h;
    // Stays when the entry cannot be read or its header does not parse, so one such entry does not
    // end the listing.
    std::string what = "?";
    if (ReadEntry(&lib, e, &data) && bacsim::pcx::ParseHeader(data.data(), data.size(), &h))
      what = std::to_string(h.Width()) + "x" + std::to_string(h.Height()) + " " +
             std::to_string(h.planes) + " planes";
    std::printf("%-12s %10u %8u  %s\n", FileName(e).c_str(), e.offset, e.size, what.c_str());
  }
  bacsim::kit::CloseLibrary(&lib);
  return 0;
}

int Extract(const std::string& path, const std::string& dir) {
  ImageLibrary lib;
  if (!Open(path, &lib)) return 1;
  std::vector<LibraryEntry> entries;
  if (!Entries(&lib, &entries)) return 1;
  std::filesystem::create_directories(dir);
  int rc = 0;
  for (const LibraryEntry& e : entries) {
    std::vector<uint8_t> data;
    std::filesystem::path out = std::filesystem::path(dir) / FileName(e);
    if (std::filesystem::exists(out)) {
      // A later duplicate name never replaces the entry a lookup would find.
      std::cerr << out.string() << ": exists, not overwritten\n";
      continue;
    }
    std::ofstream f(out, std::ios::binary);
    // A failure marks the run as failed through rc, but the remaining entries are still extracted.
    if (!ReadEntry(&lib, e, &data) ||
        !f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()))) {
      std::cerr << out.string() << ": cannot write\n";
      rc = 1;
    }
  }
  bacsim::kit::CloseLibrary(&lib);
  return rc;
}

int Create(const std::string& path, const std::vector<std::string>& files) {
  std::vector<bacsim::kit::LibraryMember> members;
  // All inputs are read before the output is opened with trunc, so an unreadable file leaves an
  // existing library at that path as it was.
  for (const std::string& file : files) {
    std::ifstream f(file, std::ios::binary);
    if (!f) {
      std::cerr << file << ": cannot read\n";
      return 1;
    }
    bacsim::kit::LibraryMember m;
    m.name = std::filesystem::path(file).filename().string();
    m.data.assign(std::istreambuf_iterator<char>(f), {});
    // Only a warning: the file still goes into the library. The empty check must come first, as
    // data[0] needs at least one byte.
    if (m.data.empty() || m.data[0] != 0x0A) std::cerr << file << ": warning: not a PCX picture\n";
    members.push_back(std::move(m));
  }
  std::vector<uint8_t> lib = bacsim::kit::BuildLibrary(members);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out.write(reinterpret_cast<const char*>(lib.data()), std::streamsize(lib.size()))) {
    std::cerr << path << ": cannot write\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string cmd = argv[1];
  if (cmd == "list" && argc == 3) return List(argv[2]);
  if (cmd == "extract" && argc == 4) return Extract(argv[2], argv[3]);
  if (cmd == "create" && argc >= 4)
    return Create(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  return Usage();
}
