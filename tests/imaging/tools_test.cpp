// The picture tools as their users run them: bacsim-lib creates, lists and extracts a
// library, and the placeholder generator makes every member the program asks for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "fixtures.h"
#include "imaging/library.h"
#include "imaging/pcx.h"

namespace bacsim {
namespace {

using testing::TempDir;

// Runs the built command-line tools as child processes and judges them by exit status, printed
// text and the files they leave, which are read back through the library and picture code. A test
// is compiled only when the macro holding its tool's path is defined. RunTool passes the command
// to the shell and folds stderr into the returned text, so a failed assertion can print the tool's
// own message. The status is what pclose gives, zero only for a normal exit with code 0, or -1 if
// the process could not be started.
std::string RunTool(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  // Reading goes on to end of file before pclose, so a tool that prints more than the pipe holds
  // is not left blocked while the parent waits for it.
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

#ifdef BACSIM_LIB_TOOL
TEST(LibTool, CreateListExtractRoundTrip) {
  TempDir dir;
  std::vector<std::vector<uint8_t>> pictures;
  // Mixed case on purpose: the listing and the extracted files must show these names in capitals.
  const char* names[] = {"Speli.pcx", "ann01.PCX", "RISKI10.PCX"};
  std::string files;
  for (int i = 0; i < 3; ++i) {
    // Widths come out as 40, 49 and 58, so the last picture is the 58x10 looked for in the
    // listing.
    auto px = testing::RandomIndices(40 + i * 9, 10, uint32_t(i));
    pictures.push_back(
        pcx::Encode(px.data(), 40 + i * 9, 10, size_t(40 + i * 9), testing::TestPalette()));
    testing::WriteFile(dir / names[i], pictures.back());
    // The quotes keep a path with spaces as one shell argument.
    files += " '" + (dir / names[i]) + "'";
  }
  int status;
  std::string lib = dir / "S0001.LIB";
  std::string out =
      RunTool(std::string(BACSIM_LIB_TOOL) + " create '" + lib + "'" + files, &status);
  ASSERT_EQ(status, 0) << out;

  out = RunTool(std::string(BACSIM_LIB_TOOL) + " list '" + lib + "'", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("SPELI.PCX"), std::string::npos) << out;
  EXPECT_NE(out.find("ANN01.PCX"), std::string::npos) << out;
  EXPECT_NE(out.find("RISKI10.PCX"), std::string::npos) << out;
  EXPECT_NE(out.find("58x10"), std::string::npos) << out;

  // What the reader finds is what went in.
  kit::ImageLibrary l;
  ASSERT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, lib, &l, nullptr, 0), kit::kOk);
  std::vector<uint8_t> data;
  // Asked for in lower case though added as ann01.PCX, so the look-up has to ignore case.
  ASSERT_EQ(kit::ReadMember(&l, "ann01.pcx", &data), kit::kOk);
  EXPECT_EQ(data, pictures[1]);
  kit::CloseLibrary(&l);

  out = RunTool(std::string(BACSIM_LIB_TOOL) + " extract '" + lib + "' '" + (dir / "out") + "'",
                &status);
  ASSERT_EQ(status, 0) << out;
  // Compared byte for byte with the encoded input, so extraction may not re-encode a picture.
  EXPECT_EQ(testing::ReadFile(dir / "out/SPELI.PCX"), pictures[0]);
  EXPECT_EQ(testing::ReadFile(dir / "out/ANN01.PCX"), pictures[1]);
  EXPECT_EQ(testing::ReadFile(dir / "out/RISKI10.PCX"), pictures[2]);

  // Not a library, and wrong use.
  out = RunTool(std::string(BACSIM_LIB_TOOL) + " list '" + (dir / names[0]) + "'", &status);
  // Only a non-zero status is required; the wording of the message is left free.
  EXPECT_NE(status, 0);
  out = RunTool(std::string(BACSIM_LIB_TOOL) + " frobnicate x", &status);
  EXPECT_NE(status, 0);
}
#endif

#ifdef BACSIM_PLACEHOLDER_TOOL
TEST(Placeholder, EveryMemberTheProgramAsksForAtItsSize) {
  TempDir dir;
  int status;
  std::string lib = dir / "S0001.LIB";
  std::string out = RunTool(std::string(BACSIM_PLACEHOLDER_TOOL) + " '" + lib + "'", &status);
  ASSERT_EQ(status, 0) << out;
  kit::ImageLibrary l;
  ASSERT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, lib, &l, nullptr, 0), kit::kOk);
  std::vector<std::pair<std::string, std::pair<int, int>>> expected;
  for (const char* n :
       {"Speli.pcx", "Lopetus.pcx", "pms.pcx", "ohjes.pcx", "abouts.pcx", "Sim11s.pcx",
        "Sim21s.pcx", "Sim31s.pcx", "Sim32s.pcx", "aik12.pcx", "aik13.pcx", "sim12.pcx",
        "sim13.pcx", "aik11s.pcx", "aik21s.pcx", "aik31s.pcx"})
    expected.push_back({n, {640, 480}});
  for (int i = 1; i <= 4; ++i) expected.push_back({"JUOMA" + std::to_string(i) + ".PCX", {88, 48}});
  expected.push_back({"Teksti1.pcx", {88, 16}});
  expected.push_back({"Teksti2.pcx", {88, 16}});
  expected.push_back({"Kallo.pcx", {64, 64}});
  for (int i = 1; i <= 15; ++i) {
    char n[16];
    // Two digits with a leading zero, ANN01 to ANN15, unlike the unpadded JUOMA numbers.
    std::snprintf(n, sizeof n, "ANN%02d.PCX", i);
    expected.push_back({n, {49, 49}});
  }
  for (int r : {10, 11, 20, 21, 30, 31, 40, 41})
    expected.push_back({"RISKI" + std::to_string(r) + ".PCX", {320, 190}});
  // 16 full screens + 4 + 3 + 15 + 8 = 46. The first check guards this list, the second the
  // library; with every name below found, the library has no extra members.
  ASSERT_EQ(expected.size(), 46u);
  EXPECT_EQ(l.count, 46u);
  for (const auto& [name, size] : expected) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> data, px;
    ASSERT_EQ(kit::ReadMember(&l, name, &data), kit::kOk);
    int w, h;
    ASSERT_EQ(pcx::Decode(data.data(), data.size(), &px, &w, &h), pcx::DecodeStatus::kOk);
    EXPECT_EQ(w, size.first);
    EXPECT_EQ(h, size.second);
    // The standard VGA palette: colour 1 blue, 14 yellow, 15 white (8-bit in the header).
    EXPECT_EQ(data[16 + 3 * 1 + 2], 42 * 4);
    // The PCX header keeps its palette from byte 16, three bytes a colour in red, green, blue
    // order. Colour 14 has its red at 16 + 42 = 58, and the 6-bit level 63 is stored as 252.
    EXPECT_EQ(data[16 + 3 * 14 + 0], 63 * 4);
    EXPECT_EQ(data[16 + 3 * 14 + 2], 21 * 4);
    EXPECT_EQ(data[16 + 3 * 15 + 1], 63 * 4);
  }
  kit::CloseLibrary(&l);
}
#endif

}  // namespace
}  // namespace bacsim
