// The image library: names found as the program asks for them, the first of two equal
// names winning, the directory walked through its window with the reads counted, and
// the status of each failure.
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "imaging/library.h"

namespace bacsim::kit {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Members whose data say which member they are.
std::vector<LibraryMember> Members(const std::vector<std::string>& names) {
  std::vector<LibraryMember> m;
  for (size_t i = 0; i < names.size(); ++i)
    m.push_back({names[i], std::vector<uint8_t>(10 + i, uint8_t(i))});
  return m;
}

class Library : public ::testing::Test {
 protected:
  void Open(const std::vector<std::string>& names) {
    WriteFile(path, BuildLibrary(Members(names)));
    ASSERT_EQ(OpenLibrary(kLibraryFileMode, path, &lib, nullptr, 0), kOk);
  }
  void TearDown() override {
    if (lib.mode == kLibraryFileMode) CloseLibrary(&lib);
  }
  // Which member a lookup found, by its data; -1 for none.
  int Which(const std::string& name) {
    std::vector<uint8_t> data;
    if (ReadMember(&lib, name, &data) != kOk) return -1;
    return data.empty() ? -2 : data[0];
  }
  TempDir dir;
  std::string path = dir / "S0001.LIB";
  ImageLibrary lib;
};

TEST(LibraryNames, NormalisedTo8Dot3Patterns) {
  const std::pair<const char*, const char*> cases[] = {
      {"aik11s.pcx", "AIK11S  .PCX"},  {"Speli.pcx", "SPELI   .PCX"},
      {"RISKI10.PCX", "RISKI10 .PCX"}, {"toolongname.pcxx", "TOOLONGN.PCX"},
      {"noext", "NOEXT   .   "},       {"*.pcx", "????????.PCX"},
      {"ann*.*", "ANN?????.???"},      {"a?c.p?x", "A?C     .P?X"},
      {"ab*cd.pcx", "AB??????.PCX"},   {"", "        .   "},
      {"ä.pcx", "\xC3\xA4      .PCX"},  // only a to z change
  };
  for (auto [in, out] : cases) EXPECT_EQ(NormaliseName(in), out) << in;
}

TEST(LibraryWriter, HeaderAndEntriesInTheStoredForm) {
  auto lib = BuildLibrary(Members({"Speli.pcx", "ann01.PCX"}));
  ASSERT_GE(lib.size(), 128u + 2 * 26);
  EXPECT_EQ(lib[0], 0x01);
  EXPECT_EQ(lib[1], 0xCA);
  EXPECT_EQ(lib[94] | lib[95] << 8, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&lib[129]), 12), "SPELI   .PCX");
  EXPECT_EQ(lib[141], 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&lib[129 + 26]), 12), "ANN01   .PCX");
  uint32_t off = lib[142] | lib[143] << 8 | lib[144] << 16 | uint32_t(lib[145]) << 24;
  uint32_t size = lib[146] | lib[147] << 8 | lib[148] << 16 | uint32_t(lib[149]) << 24;
  EXPECT_EQ(off, 128u + 2 * 26);
  EXPECT_EQ(size, 10u);
}

TEST_F(Library, LookupsAsTheProgramAsksForMembers) {
  Open({"SPELI.PCX", "AIK11S.PCX", "ANN01.PCX", "ANN01.PCX", "TOOLONGN.PCX", "NOEXT"});
  const std::pair<const char*, int> cases[] = {
      {"Speli.pcx", 0},
      {"speli.PCX", 0},
      {"AIK11S.PCX", 1},
      {"aik11s.pcx", 1},
      {"ann01.pcx", 2},  // duplicates: the earlier one
      {"toolongname.pcx", 4},
      {"TOOLONGN.PCXXX", 4},
      {"noext", 5},
      {"ann*.pcx", 2},
      {"*.*", 0},
      {"?IK11S.PCX", 1},
      {"speli.pc", -1},
      {"spel.pcx", -1},
      {"speli", -1},
      {"", -1},
  };
  for (auto [name, which] : cases) EXPECT_EQ(Which(name), which) << name;
}

TEST_F(Library, EntryCarriesOffsetSizeAndName) {
  Open({"A.PCX", "B.PCX"});
  LibraryEntry e;
  ASSERT_EQ(FindLibraryEntry(&lib, "b.pcx", &e), kOk);
  EXPECT_STREQ(e.name.data(), "B       .PCX");
  EXPECT_EQ(e.offset, 128u + 2 * 26 + 10);
  EXPECT_EQ(e.size, 11u);
  EXPECT_EQ(FindLibraryEntry(&lib, "c.pcx", &e), kNoSuchMember);
}

TEST_F(Library, EmptyLibraryOpensAndFindsNothing) {
  Open({});
  EXPECT_EQ(lib.count, 0u);
  LibraryEntry e;
  for (const char* name : {"Speli.pcx", "*.*", ""})
    EXPECT_EQ(FindLibraryEntry(&lib, name, &e), kNoSuchMember) << name;
  EXPECT_EQ(lib.directoryReads, 0u);
}

TEST_F(Library, DirectoryWalkedThroughTheWindowWithTheReadsCounted) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("M" + std::to_string(i) + ".PCX");
  Open(names);
  EXPECT_EQ(lib.directoryReads, 1u);  // the window at entry 0, read by the opening
  // {name, reads this lookup adds}: the first six cost nothing while the window is at 0;
  // each further six examined cost one, and coming back to entry 0 one more.
  const std::pair<const char*, int> steps[] = {
      {"M0.PCX", 0},  {"M5.PCX", 0},  {"M6.PCX", 1},   {"M3.PCX", 1}, {"M11.PCX", 1},
      {"M12.PCX", 3}, {"M19.PCX", 4}, {"NONE.PCX", 4}, {"M1.PCX", 1}, {"M2.PCX", 0},
  };
  for (auto [name, reads] : steps) {
    uint64_t before = lib.directoryReads;
    LibraryEntry e;
    FindLibraryEntry(&lib, name, &e);
    EXPECT_EQ(lib.directoryReads - before, uint64_t(reads)) << name;
  }
}

TEST_F(Library, SmallLibraryNeverRereadsItsDirectory) {
  Open({"A.PCX", "B.PCX", "C.PCX"});
  LibraryEntry e;
  for (const char* name : {"c.pcx", "a.pcx", "x.pcx", "b.pcx"}) FindLibraryEntry(&lib, name, &e);
  EXPECT_EQ(lib.directoryReads, 1u);
}

TEST_F(Library, WindowBeyondTheCount) {
  Open({"A.PCX", "B.PCX"});
  EXPECT_EQ(LoadDirectoryWindow(&lib, 3), kBeyondCount);
  EXPECT_EQ(LoadDirectoryWindow(&lib, 2), kOk);  // the count itself is still a window
}

TEST_F(Library, CacheBufferSetsTheWindowCapacity) {
  uint8_t cache[26 * 3];
  WriteFile(path, BuildLibrary(Members({"A", "B", "C", "D", "E", "F", "G"})));
  ASSERT_EQ(OpenLibrary(kLibraryFileMode, path, &lib, cache, sizeof cache), kOk);
  EXPECT_EQ(lib.windowCapacity, 3);
  EXPECT_EQ(Which("g"), 6);
  EXPECT_EQ(lib.directoryReads, 3u);  // 0-2 at opening, 3-5, then 4-6
}

// Bytes that are not a library, and what opening them gives.
struct OpenCase {
  const char* what;
  int mode;
  std::vector<uint8_t> bytes;  // written to the file; empty: no file at all
  int16_t status;
};

TEST_F(Library, EachOpeningFailureHasItsStatus) {
  auto good = BuildLibrary(Members({"A.PCX", "B.PCX"}));
  auto wrong_signature = good;
  wrong_signature[0] = 0x02;
  auto short_directory = std::vector<uint8_t>(good.begin(), good.begin() + 128 + 30);
  const OpenCase cases[] = {
      {"no file", 1, {}, kOpenFailed},
      {"header shorter than 128 bytes", 1, std::vector<uint8_t>(good.begin(), good.begin() + 100),
       kReadFailed},
      {"signature not CA01h", 1, wrong_signature, kNotLibrary},
      {"PCX picture, not a library", 1, std::vector<uint8_t>(200, 0x0A), kNotLibrary},
      {"directory cut short", 1, short_directory, kReadFailed},
      {"mode 3", 3, good, kNotLibrary},
      {"mode -1", -1, good, kNotLibrary},
      {"a good library", 1, good, kOk},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string p = dir / "case.lib";
    std::filesystem::remove(p);
    if (!c.bytes.empty()) WriteFile(p, c.bytes);
    ImageLibrary l;
    EXPECT_EQ(OpenLibrary(c.mode, p, &l, nullptr, 0), c.status);
    EXPECT_EQ(CloseLibrary(&l), c.status == kOk ? kOk : kNotLibrary);
  }
}

TEST_F(Library, CloseOnlyWhatIsOpen) {
  Open({"A.PCX"});
  EXPECT_EQ(CloseLibrary(&lib), kOk);
  EXPECT_EQ(CloseLibrary(&lib), kNotLibrary);
  ImageLibrary never;
  EXPECT_EQ(CloseLibrary(&never), kNotLibrary);
}

TEST_F(Library, LibraryAfterAnExecutableImage) {
  // An image of 2 pages with 100 bytes in the last: 612 bytes, then the library.
  std::vector<uint8_t> file(612, 0);
  file[0] = 'M';
  file[1] = 'Z';
  file[2] = 100;
  file[4] = 2;
  auto lib_bytes = BuildLibrary(Members({"A.PCX", "B.PCX"}));
  file.insert(file.end(), lib_bytes.begin(), lib_bytes.end());
  WriteFile(path, file);
  ASSERT_EQ(OpenLibrary(kAfterExecutableMode, path, &lib, nullptr, 0), kOk);
  EXPECT_EQ(lib.base, 612u);
  LibraryEntry e;
  ASSERT_EQ(FindLibraryEntry(&lib, "B.PCX", &e), kOk);
  EXPECT_EQ(e.offset, 612u + 128 + 2 * 26 + 10);
  EXPECT_EQ(Which("b.pcx"), 1);
  CloseLibrary(&lib);
}

TEST_F(Library, PlainFilesModeAsksTheFileSystem) {
  WriteFile(dir / "Pic1.pcx", std::vector<uint8_t>(33, 7));
  std::filesystem::create_directory(dir / "SUB.PCX");  // not a normal file
  ASSERT_EQ(OpenLibrary(kPlainFilesMode, "", &lib, nullptr, 0), kOk);
  LibraryEntry e;
  ASSERT_EQ(FindLibraryEntry(&lib, dir / "Pic1.pcx", &e), kOk);
  EXPECT_STREQ(e.name.data(), "PIC1    .PCX");
  EXPECT_EQ(e.offset, 0u);
  EXPECT_EQ(e.size, 33u);
  EXPECT_EQ(e.flag, 0);
  EXPECT_NE(e.date, 0);
  // Case-blind, as the program's names expect.
  ASSERT_EQ(FindLibraryEntry(&lib, dir / "PIC1.PCX", &e), kOk);
  EXPECT_EQ(FindLibraryEntry(&lib, dir / "sub.pcx", &e), kNoSuchMember);
  EXPECT_EQ(FindLibraryEntry(&lib, dir / "none.pcx", &e), kNoSuchMember);
  std::vector<uint8_t> data;
  ASSERT_EQ(ReadMember(&lib, dir / "pic1.pcx", &data), kOk);
  EXPECT_EQ(data, std::vector<uint8_t>(33, 7));
  EXPECT_EQ(CloseLibrary(&lib), kNotLibrary);  // plain files are not a library to close
}

}  // namespace
}  // namespace bacsim::kit
