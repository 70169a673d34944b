// Fuzzes the image library reader with one library file. Every answer is held against
// what the raw bytes say: the open's status, the first matching entry of a lookup or
// why there is none, a member's bytes, the pictures the members hold, and the edition
// its messages member tells.
#include <algorithm>
#include <cstring>

#include "imaging/edition.h"
#include "imaging/kit.h"
#include "imaging/library.h"
#include "platform/platform.h"
#include "support.h"
#include "targets.h"

namespace bacsim::fuzz {
namespace {

// Every name the program asks the library for, and wildcards and names it never has.
const char* const kNames[] = {
    "Speli.pcx",   "Lopetus.pcx", "pms.pcx",     "ohjes.pcx",
    "abouts.pcx",  "Sim11s.pcx",  "Sim21s.pcx",  "JUOMA1.PCX",
    "JUOMA2.PCX",  "JUOMA3.PCX",  "JUOMA4.PCX",  "Teksti1.pcx",
    "Teksti2.pcx", "Sim31s.pcx",  "Sim32s.pcx",  "Kallo.pcx",
    "aik12.pcx",   "aik13.pcx",   "sim12.pcx",   "sim13.pcx",
    "aik11s.pcx",  "aik21s.pcx",  "ANN01.PCX",   "ANN08.PCX",
    "ANN15.PCX",   "aik31s.pcx",  "RISKI10.PCX", "RISKI41.PCX",
    "*.*",         "ANN*.PCX",    "nothere.pcx", "",
};

constexpr size_t kHeader = kit::kLibraryHeaderSize, kEntry = kit::kEntrySize;

bool NameMatches(const std::string& pattern, const uint8_t* name12) {
  for (size_t i = 0; i < 12; ++i)
    if (pattern[i] != '?' && uint8_t(pattern[i]) != name12[i]) return false;
  return true;
}

}  // namespace

int FuzzLibrary(const uint8_t* data, size_t size) {
  EnsureDisplay();
  const std::string path = ScratchPath("S0001.LIB");
  WriteBytes(path, data, size);

  // Mode 2 (after an executable) only when the input looks like one, so most inputs
  // exercise the mode the program uses.
  const bool after_exe = size >= 2 && data[0] == 'M' && data[1] == 'Z';
  kit::ImageLibrary lib;
  const int16_t opened = kit::OpenLibrary(
      after_exe ? kit::kAfterExecutableMode : kit::kLibraryFileMode, path, &lib, nullptr, 0);
  if (after_exe) {
    if (opened == kit::kOk) kit::CloseLibrary(&lib);
    return 0;
  }
  const uint32_t count = size >= kHeader ? Word(data + 94) : 0;
  int16_t expected = kit::kOk;
  if (size < kHeader)
    expected = kit::kReadFailed;
  else if (Word(data) != kit::kLibrarySignature)
    expected = kit::kNotLibrary;
  else if (kHeader + std::min<size_t>(count, 6) * kEntry > size)
    expected = kit::kReadFailed;
  Check(opened == expected, "open status from the header and the first directory window");
  if (opened != kit::kOk) {
    Check(lib.file == nullptr, "a failed open holds no file");
    return 0;
  }
  Check(lib.count == count, "count from offset 94");
  const bool directory_whole = kHeader + size_t(count) * kEntry <= size;

  bool shown_one = false;
  // A sixth of the names each time, chosen by the input's length, and always one that
  // is nowhere (the whole directory walked): every name a lookup of each window, and all
  // of them at once made every execution a long one.
  constexpr size_t kNameCount = sizeof kNames / sizeof kNames[0];
  for (size_t n = 0; n < kNameCount; ++n) {
    const char* name = kNames[n];
    if (n % 6 != size % 6 && std::strcmp(name, "nothere.pcx") != 0) continue;
    const std::string pattern = kit::NormaliseName(name);
    // The first entry that matches in the raw bytes, and whether its window is readable.
    int64_t first_match = -1;
    for (uint32_t i = 0; i < count && kHeader + size_t(i + 1) * kEntry <= size; ++i)
      if (NameMatches(pattern, data + kHeader + size_t(i) * kEntry + 1)) {
        first_match = i;
        break;
      }
    const uint64_t reads_before = lib.directoryReads;
    kit::LibraryEntry entry;
    const int16_t found = kit::FindLibraryEntry(&lib, name, &entry);
    Check(lib.directoryReads - reads_before <= count / 6 + 2,
          "a lookup reads the directory a window at a time");
    if (found == kit::kOk) {
      Check(first_match >= 0, "a found entry is there in the bytes");
      const uint8_t* raw = data + kHeader + size_t(first_match) * kEntry;
      Check(std::memcmp(entry.name.data(), raw + 1, 12) == 0 && entry.offset == Long(raw + 14) &&
                entry.size == Long(raw + 18),
            "the first matching entry wins");
    } else if (found == kit::kNoSuchMember) {
      Check(first_match < 0 && directory_whole, "no such member only after the whole directory");
    } else {
      Check(found == kit::kReadFailed && !directory_whole, "a failed read only past the end");
      Check(first_match < 0 || kHeader + size_t(first_match + 6) * kEntry > size,
            "a readable match is found before any failing read");
      continue;
    }
    if (found != kit::kOk) continue;

    std::vector<uint8_t> member;
    const int16_t read = kit::ReadMember(&lib, name, &member);
    Check(read == kit::kOk, "a found member can be read");
    const size_t available = entry.offset < size ? size - entry.offset : 0;
    Check(member.size() == std::min<size_t>(entry.size, available), "member length");
    Check(member.capacity() <= size, "a member read takes no more memory than the file has");
    Check(member.empty() || std::memcmp(member.data(), data + entry.offset, member.size()) == 0,
          "member bytes");

    // The first member found is shown from the library: the picture decoder has targets
    // of its own, and a screen for every name would make each execution a long one.
    if (!shown_one) {
      shown_one = true;
      const std::vector<uint8_t>& before = PaintFrame();
      if (kit::ShowPicture(&lib, name, 0, 0, 0) != kit::kOk)
        Check(FrameIs(before), "a member that cannot be shown leaves the screen as it was");
    }

    // The header is read from the member's first byte on, whatever size its entry gives:
    // it is a picture's header when the file holds 128 bytes there, starting with 0Ah.
    uint8_t header[128];
    const bool is_pcx = available >= 128 && data[entry.offset] == 0x0A;
    Check(kit::ReadPictureHeader(&lib, name, header) == (is_pcx ? kit::kOk : kit::kNotPcx),
          "member header status");
  }

  Check(kit::LoadDirectoryWindow(&lib, int(count) + 1) == kit::kBeyondCount,
        "no window beyond the count");
  const int16_t last = kit::LoadDirectoryWindow(&lib, int(count));
  Check(last == kit::kOk || (last == kit::kReadFailed && !directory_whole),
        "the last window reads unless the directory runs past the end");
  // The edition, as start-up reads it from the same library: a messages member is taken
  // apart within its own bytes, and without a readable one the edition is Finnish.
  std::string why;
  if (!edition::UseLibrary(&lib, &why))
    Check(edition::Language() == "fi" && edition::Tr("Promillelaskuri") == "Promillelaskuri" &&
              !why.empty(),
          "without a catalogue the edition is Finnish, and says why");
  edition::UseFinnish();
  Check(kit::CloseLibrary(&lib) == kit::kOk, "library closes");
  return 0;
}

}  // namespace bacsim::fuzz
