// Files for tests: a scratch folder of each test's own, and whole files read and written
// as bytes. Header-only, so a test needs no library for it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bacsim::testing {

// A scratch folder of its own for each test, empty, under the system's temporary folder:
// named by what, the process and the test, so tests run side by side do not meet. A
// parameterised test's name holds a '/', which would leave a parent folder behind.
inline std::filesystem::path ScratchFolder(const std::string& what) {
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  auto dir = std::filesystem::temp_directory_path() /
             ("bacsim_" + what + "_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The whole file as it stands, empty when it cannot be read.
inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The file made to hold just text.
inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace bacsim::testing
