// The platform's files as the layers above use them: folder listings, the facts of a
// regular file, new files that never take an existing name, and the temporary files'
// clean-up after a crash, which must tell our file from one that got its inode number.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "test_files.h"

namespace bacsim::platform {
namespace {

namespace fs = std::filesystem;
using bacsim::testing::ReadText;
using bacsim::testing::ScratchFolder;
using bacsim::testing::WriteText;

TEST(PlatformFolders, AListingIsSortedAndHoldsNeitherDotNorDotDot) {
  const fs::path dir = ScratchFolder("files");
  for (const char* name : {"b.pcx", "A.PCX", "a.pcx", ".hidden"}) WriteText(dir / name, "x");
  fs::create_directory(dir / "sub");
  std::vector<std::string> names{"left over"};
  ASSERT_TRUE(ListFolder(dir.string(), &names));
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A.PCX", "a.pcx", "b.pcx", "sub"}));

  // What is no folder cannot be listed, and leaves no names behind.
  for (const fs::path& bad : {dir / "missing", dir / "a.pcx"}) {
    names = {"left over"};
    EXPECT_FALSE(ListFolder(bad.string(), &names)) << bad;
    EXPECT_TRUE(names.empty()) << bad;
  }
  fs::remove_all(dir);
}

TEST(PlatformFolders, FactsAreGivenForARegularFileOnly) {
  const fs::path dir = ScratchFolder("files");
  WriteText(dir / "seven", "1234567");
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink(dir / "seven", dir / "link");
  fs::create_symlink(dir / "missing", dir / "dangling");
  ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);

  const struct {
    const char* name;
    bool regular;
  } cases[] = {{"seven", true},   {"link", true},     {"folder", false}, {"fifo", false},
               {"null", false},   {"dangling", false}, {"missing", false}};
  for (const auto& c : cases) {
    FileFacts facts;
    EXPECT_EQ(RegularFileFacts((dir / c.name).string(), &facts), c.regular) << c.name;
    if (!c.regular) continue;
    EXPECT_EQ(facts.size, 7u) << c.name;
    struct stat st;
    ASSERT_EQ(::stat((dir / "seven").c_str(), &st), 0);
    EXPECT_EQ(facts.modified, int64_t(st.st_mtime)) << c.name;
  }
  fs::remove_all(dir);
}

TEST(PlatformFolders, AFifoIsNeitherOpenedNorWaitedOnAsAStream) {
  const fs::path dir = ScratchFolder("files");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  WriteText(dir / "file", "abc");
  int error = -1;
  EXPECT_FALSE(OpenRegularStream((dir / "fifo").string(), &error));
  EXPECT_EQ(error, 0) << "a FIFO is there but is no regular file";
  EXPECT_FALSE(OpenRegularStream((dir / "missing").string(), &error));
  EXPECT_EQ(error, ENOENT);

  OwnedStream stream = OpenRegularStream((dir / "file").string(), &error);
  ASSERT_TRUE(stream);
  uint64_t size = 0;
  ASSERT_TRUE(StreamFileSize(stream.get(), &size));
  EXPECT_EQ(size, 3u);
  char text[4] = {};
  EXPECT_EQ(std::fread(text, 1, 3, stream.get()), 3u);
  EXPECT_STREQ(text, "abc");
  fs::remove_all(dir);
}

TEST(PlatformFolders, ANewFileNeverTakesANameThatIsThere) {
  const fs::path dir = ScratchFolder("files");
  WriteText(dir / "taken", "theirs");
  fs::create_symlink(dir / "elsewhere", dir / "link");
  int error = 0;
  for (const char* name : {"taken", "link"}) {
    OwnedFd fd = CreateNewFile((dir / name).string(), 0600, &error);
    EXPECT_FALSE(fd) << name;
    EXPECT_EQ(error, EEXIST) << name;
  }
  EXPECT_EQ(ReadText(dir / "taken"), "theirs");
  EXPECT_FALSE(fs::exists(dir / "elsewhere")) << "a new file was made through a link";

  OwnedFd fd = CreateNewFile((dir / "new").string(), 0600, &error);
  ASSERT_TRUE(fd);
  EXPECT_EQ(error, 0);
  ASSERT_TRUE(WriteAll(fd.Get(), "ours", 4));
  EXPECT_TRUE(fd.Close());
  EXPECT_FALSE(fd) << "a closed handle holds nothing";
  EXPECT_TRUE(fd.Close()) << "closing an empty handle is no failure";
  EXPECT_EQ(ReadText(dir / "new"), "ours");
  EXPECT_EQ(fs::status(dir / "new").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_TRUE(RemoveFile((dir / "new").string()));
  EXPECT_FALSE(fs::exists(dir / "new"));
  EXPECT_FALSE(RemoveFile((dir / "new").string()));
  EXPECT_EQ(errno, ENOENT);
  fs::remove_all(dir);
}

TEST(PlatformFolders, AHandleClosesWhatItHoldsOnceAndGivesItUpWhenReleased) {
  const fs::path dir = ScratchFolder("files");
  WriteText(dir / "file", "x");
  int error = 0;
  int raw = -1;
  {
    OwnedFd first = OpenRegularFile((dir / "file").string(), &error);
    ASSERT_TRUE(first);
    raw = first.Get();
    OwnedFd second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.Get(), raw);
  }
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1) << "the moved-to handle did not close the descriptor";
  {
    OwnedFd fd = OpenRegularFile((dir / "file").string(), &error);
    raw = fd.Release();
    EXPECT_FALSE(fd);
  }
  EXPECT_NE(::fcntl(raw, F_GETFD), -1) << "a released descriptor was closed all the same";
  ::close(raw);
  fs::remove_all(dir);
}

// The clean-up after a crash, which may only make system calls: our file goes; a file
// that took its name after ours was renamed away stays, and so does one that was given
// our file's very inode number after ours was deleted (ext4 hands the freed number to
// the next file at once), which device and inode alone would take for ours.
TEST(PlatformCrashCleanUp, RemovesOnlyTheFileItMade) {
  const fs::path dir = ScratchFolder("files");
  const fs::path ours = dir / "TEMP00.PCX", renamed = dir / "TEMP01.PCX", reused = dir / "TEMP02.PCX";
  for (const fs::path& p : {ours, renamed, reused})
    ASSERT_TRUE(WriteTemporaryFile(p.string(), {1, 2, 3})) << p;

  fs::rename(renamed, dir / "moved.pcx");
  WriteText(renamed, "someone else's");

  struct stat before;
  ASSERT_EQ(::stat(reused.c_str(), &before), 0);
  fs::remove(reused);
  bool same_inode = false;
  for (int i = 0; i < 50 && !same_inode; ++i) {
    WriteText(reused, "someone else's");
    struct stat now;
    ASSERT_EQ(::stat(reused.c_str(), &now), 0);
    same_inode = now.st_ino == before.st_ino && now.st_dev == before.st_dev;
    if (!same_inode) {
      // Keep the newcomer's number taken so that the next try may get ours.
      fs::rename(reused, dir / ("filler" + std::to_string(i)));
    }
  }

  RemoveTemporaryFilesInCrash();
  EXPECT_FALSE(fs::exists(ours));
  EXPECT_EQ(ReadText(renamed), "someone else's");
  EXPECT_TRUE(fs::exists(dir / "moved.pcx"));
  if (same_inode) EXPECT_EQ(ReadText(reused), "someone else's") << "a newer file on our inode";

  // The slots are spent: the ordinary clean-up afterwards touches nothing more.
  RemoveTemporaryFiles();
  EXPECT_EQ(ReadText(renamed), "someone else's");
  fs::remove_all(dir);
  if (!same_inode) GTEST_SKIP() << "this file system gave the freed inode number to no new file";
}

}  // namespace
}  // namespace bacsim::platform
