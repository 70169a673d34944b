// The picture tool as its users run it: bacsim-lib creates, lists and extracts a library.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "fixtures.h"
#include "imaging/library.h"
#include "imaging/pcx.h"

namespace bacsim {
namespace {

using testing::TempDir;

// Runs cmd through the shell, so callers must quote paths themselves. The "2>&1" folds error
// output into the returned text, which the assertions print on failure. The status is what pclose
// gives, a wait status and not a plain exit code: on Linux exit code 1 arrives as 256, so compare
// it with zero only. It is -1 if the pipe can't be opened.
std::string RunTool(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) {
    *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

#ifdef BACSIM_LIB_TOOL
TEST(LibTool, CreateListExtractRoundTrip) {
  TempDir dir;
  std::vector<std::vector<uint8_t>> pictures;
  const char* names[] = {"Speli.pcx", "ann01.PCX", "RISKI10.PCX"};
  std::string files;
  // The widths come out as 40, 49 and 58, so "58x10" in the listing below can only be the size of
  // the third picture.
  for (int i = 0; i < 3; ++i) {
    auto px = testing::RandomIndices(40 + i * 9, 10, uint32_t(i));
    pictures.push_back(
        pcx::Encode(px.data(), 40 + i * 9, 10, size_t(40 + i * 9), testing::TestPalette()));
    testing::WriteFile(dir / names[i], pictures.back());
    files += " '" + (dir / names[i]) + "'";
  }
  int status;
  std::string lib = dir / "S0001.LIB";
  std::string out =
      RunTool(std::string(BACSIM_LIB_TOOL) + " create '" + lib + "'" + files, &status);
  ASSERT_EQ(status, 0) << out;

  out = RunTool(std::string(BACSIM_LIB_TOOL) + " list '" + lib + "'", &status);
  ASSERT_EQ(status, 0) << out;
  // The files went in with mixed case, "Speli.pcx" among them, yet the listing must show the names
  // in capitals.
  EXPECT_NE(out.find("SPELI.PCX"), std::string::npos) << out;
  EXPECT_NE(out.find("ANN01.PCX"), std::string::npos) << out;
  EXPECT_NE(out.find("RISKI10.PCX"), std::string::npos) << out;
  EXPECT_NE(out.find("58x10"), std::string::npos) << out;

  // What the reader finds is what went in.
  kit::ImageLibrary l;
  ASSERT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, lib, &l, nullptr, 0), kit::kOk);
  std::vector<uint8_t> data;
  // Asking in small letters for a member listed in capitals checks that lookup ignores case.
  ASSERT_EQ(kit::ReadMember(&l, "ann01.pcx", &data), kit::kOk);
  EXPECT_EQ(data, pictures[1]);
  kit::CloseLibrary(&l);

  out = RunTool(std::string(BACSIM_LIB_TOOL) + " extract '" + lib + "' '" + (dir / "out") + "'",
                &status);
  ASSERT_EQ(status, 0) << out;
  // Extraction writes under the stored capital names, and the bytes must match the original files
  // exactly.
  EXPECT_EQ(testing::ReadFile(dir / "out/SPELI.PCX"), pictures[0]);
  EXPECT_EQ(testing::ReadFile(dir / "out/ANN01.PCX"), pictures[1]);
  EXPECT_EQ(testing::ReadFile(dir / "out/RISKI10.PCX"), pictures[2]);

  // Not a library, and wrong use.
  out = RunTool(std::string(BACSIM_LIB_TOOL) + " list '" + (dir / names[0]) + "'", &status);
  EXPECT_NE(status, 0);
  out = RunTool(std::string(BACSIM_LIB_TOOL) + " frobnicate x", &status);
  EXPECT_NE(status, 0);
}
#endif

}  // namespace
}  // namespace bacsim
