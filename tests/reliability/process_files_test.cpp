// The temporary files of a real process when someone else moves them about: the folder
// renamed under the running program, our file replaced by another or by a FIFO. The
// program removes only what it made, wherever its folder went, and never waits on a FIFO.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "driver_process.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string EndWithSigterm(DriverProcess& driver) {
  driver.Signal(SIGTERM);
  return Ending(driver.WaitForEnd());
}

// The folder renamed, and a new one of the old name holding someone else's TEMP02.PCX:
// ours goes from the renamed folder, theirs stays.
TEST(ProcessFiles, AFolderRenamedWhileTheProgramRuns) {
  const fs::path root = ScratchFolder("files");
  const fs::path dir = root / "work", moved = root / "moved";
  fs::create_directory(dir);
  DriverProcess driver(dir);
  ASSERT_TRUE(driver.StartAndWaitReady());
  ASSERT_TRUE(fs::is_regular_file(dir / "TEMP02.PCX"));
  fs::rename(dir, moved);
  fs::create_directory(dir);
  std::ofstream(dir / "TEMP02.PCX") << "another program's picture";
  EXPECT_EQ(EndWithSigterm(driver), KilledBy(SIGTERM));
  EXPECT_EQ(Entries(moved), std::vector<std::string>{}) << "our copy stayed in the renamed folder";
  EXPECT_EQ(ReadText(dir / "TEMP02.PCX"), "another program's picture");
  fs::remove_all(root);
}

// Our file renamed away and another put under its name: the other is not ours to remove.
TEST(ProcessFiles, AFileThatTookTheNameIsKept) {
  const fs::path dir = ScratchFolder("files");
  DriverProcess driver(dir);
  ASSERT_TRUE(driver.StartAndWaitReady());
  fs::rename(dir / "TEMP02.PCX", dir / "ours.pcx");
  std::ofstream(dir / "TEMP02.PCX") << "not the program's";
  EXPECT_EQ(EndWithSigterm(driver), KilledBy(SIGTERM));
  EXPECT_EQ(ReadText(dir / "TEMP02.PCX"), "not the program's");
  EXPECT_TRUE(fs::exists(dir / "ours.pcx"));
  fs::remove_all(dir);
}

// Our TEMP02.PCX replaced by a FIFO while the schedule is over it: leaving the schedule
// neither reads nor deletes it, and the program goes on to its normal end.
TEST(ProcessFiles, AFifoInPlaceOfATemporaryFileIsNeitherWaitedOnNorRemoved) {
  const fs::path dir = ScratchFolder("files");
  DriverProcess driver(dir);
  ASSERT_TRUE(driver.StartAndWaitReady({.leave = true}));
  fs::remove(dir / "TEMP02.PCX");
  ASSERT_EQ(::mkfifo((dir / "TEMP02.PCX").c_str(), 0600), 0);
  driver.Go();
  ASSERT_EQ(Ending(driver.WaitForEnd()), "exit 0") << "hang: the program hung on the FIFO";
  EXPECT_TRUE(fs::is_fifo(dir / "TEMP02.PCX")) << "a FIFO we did not make was removed";
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"TEMP02.PCX"});
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bacsim::testing
