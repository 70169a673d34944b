// The screen stack: both ways back from a pushed screen, the renamed bottom slot, a
// missing picture, the palette rule, and the saved screen kept safe when no file can be
// written or a link was planted under its name.
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>

#include "ui_test_support.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

// Pushes pictures onto the screen stack, draws over them, and compares the whole screen pixel by
// pixel after each pop. The last argument of PushScreen decides how the screen below comes back:
// true redraws it from its named picture, false saves its pixels first and restores them on the
// pop. A save goes to a file numbered after the slot of the screen below, TEMP00.PCX for the
// bottom one, and the pop removes it. When that file cannot be created the pixels must still come
// back, and whatever holds the name must be left alone. Pictures differ by seed, so a snapshot
// tells which one is shown.
class ScreenStackTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Each picture has a name, a seed for its pixels and the red value of its palette entry 1; a
    // size is given only for Kallo.pcx, and the others fill the 640 by 480 screen.
    OpenFixtureLibrary({{"Speli.pcx", 1, 11},
                        {"Lopetus.pcx", 2, 12},
                        {"pms.pcx", 3, 13},
                        {"ohjes.pcx", 4, 14},
                        {"abouts.pcx", 5, 15},
                        {"Kallo.pcx", 6, 16, 64, 48}});
  }
  // What the screen looks like with one fixture picture shown at 0, 0.
  static std::vector<uint8_t> Picture(int seed) { return PictureIndices({"", seed, 0}); }
  // Values drawn over a screen, as a screen's owner does.
  static void DrawValues() {
    gfx::SetFillColor(12);
    gfx::Bar(100, 100, 300, 140);
    gfx::SetColor(15);
    gfx::OutTextXY(120, 110, "180");
  }
  // Tells whose palette is in force, as each fixture picture has its own value from 11 to 16.
  int Red1() const { return platform::CurrentPalette()[1].r; }
};

TEST_F(ScreenStackTest, SavedScreenComesBackWithItsValuesAndTheFileIsGone) {
  PushScreen("Speli.pcx", 0, 0, true);
  DrawValues();
  std::vector<uint8_t> before = Snapshot();
  // Makes sure the values really changed the screen; otherwise a plain redraw of the picture would
  // pass as a restored save.
  ASSERT_NE(before, Picture(1));

  PushScreen("ohjes.pcx", 0, 0, false);
  EXPECT_TRUE(fs::exists("TEMP00.PCX"));
  EXPECT_EQ(Snapshot(), Picture(4));

  PopScreen();
  EXPECT_EQ(ScreenStackModule().ScreenStack.top, 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(fs::exists("TEMP00.PCX"));
}

TEST_F(ScreenStackTest, RedrawnScreenLosesWhatWasDrawnOverIt) {
  PushScreen("Speli.pcx", 0, 0, true);
  DrawValues();
  PushScreen("ohjes.pcx", 0, 0, true);
  EXPECT_FALSE(fs::exists("TEMP00.PCX"));
  PopScreen();
  EXPECT_EQ(Snapshot(), Picture(1));
}

// The second push passes true, so slot 0 is never saved. The third saves slot 1 to TEMP01.PCX and
// the fourth saves slot 2 to TEMP02.PCX, and each pop removes just its own file.
TEST_F(ScreenStackTest, NestedSavesComeBackInReverseOrder) {
  PushScreen("Speli.pcx", 0, 0, true);
  PushScreen("pms.pcx", 0, 0, true);
  DrawValues();
  std::vector<uint8_t> menu = Snapshot();
  PushScreen("ohjes.pcx", 0, 0, false);
  gfx::SetFillColor(2);
  gfx::Bar(0, 0, 50, 50);
  std::vector<uint8_t> help = Snapshot();
  PushScreen("abouts.pcx", 0, 0, false);
  EXPECT_TRUE(fs::exists("TEMP01.PCX"));
  EXPECT_TRUE(fs::exists("TEMP02.PCX"));
  PopScreen();
  EXPECT_EQ(Snapshot(), help);
  EXPECT_FALSE(fs::exists("TEMP02.PCX"));
  PopScreen();
  EXPECT_EQ(Snapshot(), menu);
  EXPECT_FALSE(fs::exists("TEMP01.PCX"));
}

TEST_F(ScreenStackTest, RenamedBottomSlotIsRedrawnAsTheQuitPicture) {
  PushScreen("Speli.pcx", 0, 0, true);
  EXPECT_EQ(Snapshot(), Picture(1));
  RenameTopScreen("Lopetus.pcx");
  EXPECT_EQ(Snapshot(), Picture(1));  // nothing is drawn by the rename
  // Covers the renamed screen and asks for a redraw, so the pop looks up the new name and shows
  // seed 2, not 1.
  PushScreen("pms.pcx", 0, 0, true);
  PopScreen();
  EXPECT_EQ(Snapshot(), Picture(2));
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[0].name, "Lopetus.pcx");
}

// No picture has these names, but the slot keeps the name all the same, cut to its first 30
// characters.
TEST_F(ScreenStackTest, NamesAreCutToThirtyCharacters) {
  PushScreen(std::string(40, 'a'), 0, 0, true);
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[0].name, std::string(30, 'a'));
  RenameTopScreen(std::string(35, 'b'));
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[0].name, std::string(30, 'b'));
}

// The slot must be taken even when nothing is drawn, because the caller will still pop once for
// this push. Its extent is 0 by 0.
TEST_F(ScreenStackTest, MissingPictureDrawsNothingButTakesItsSlot) {
  PushScreen("Speli.pcx", 0, 0, true);
  std::vector<uint8_t> before = Snapshot();
  PushScreen("Puuttuu.pcx", 0, 0, true);
  EXPECT_EQ(ScreenStackModule().ScreenStack.top, 1);
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[1].width, 0);
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[1].height, 0);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(ScreenStackModule().PaletteCount,
            1u);  // a palette that could not be read does not count
  PopScreen();
  EXPECT_EQ(ScreenStackModule().ScreenStack.top, 0);
}

// The extent is the last coordinate and not the size: 640 by 480 gives 639 and 479, 64 by 48 gives
// 63 and 47.
TEST_F(ScreenStackTest, ExtentComesFromThePictureHeader) {
  PushScreen("Speli.pcx", 0, 0, true);
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[0].width, 639);
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[0].height, 479);
  PushScreen("Kallo.pcx", 0, 0, true);
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[1].width, 63);
  EXPECT_EQ(ScreenStackModule().ScreenStack.slots[1].height, 47);
}

// PushScreen and PutPicture share one counter. The missing picture leaves it at 0, Speli.pcx makes
// it 1 and Kallo.pcx 2, so the red 13 of pms.pcx and 15 of abouts.pcx never show and 16 stays.
TEST_F(ScreenStackTest, OnlyTheFirstTwoPalettesReadAreApplied) {
  PushScreen("Puuttuu.pcx", 0, 0, true);
  EXPECT_EQ(ScreenStackModule().PaletteCount, 0u);
  PushScreen("Speli.pcx", 0, 0, true);
  EXPECT_EQ(Red1(), 11);
  PutPicture("Kallo.pcx", 16, 16);
  EXPECT_EQ(Red1(), 16);
  EXPECT_EQ(ScreenStackModule().PaletteCount, 2u);
  PushScreen("pms.pcx", 0, 0, true);
  PutPicture("abouts.pcx", 0, 0);
  EXPECT_EQ(Red1(), 16);
  EXPECT_EQ(ScreenStackModule().PaletteCount, 2u);
}

TEST_F(ScreenStackTest, PutPictureDrawsAtItsPlaceWithoutTouchingTheStack) {
  PushScreen("Speli.pcx", 0, 0, true);
  std::vector<uint8_t> before = Snapshot();
  PutPicture("Kallo.pcx", 100, 50);  // x taken down to 96
  EXPECT_EQ(ScreenStackModule().ScreenStack.top, 0);
  std::vector<uint8_t> small = PictureIndices({"", 6, 0, 64, 48});
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(Pixel(96 + x, 50 + y), small[size_t(y) * 64 + x]);
  // The picture covers x 96 to 159, so 95 and 160 are the nearest pixels outside it and must be
  // unchanged.
  EXPECT_EQ(Pixel(95, 50), before[50 * kW + 95]);
  EXPECT_EQ(Pixel(160, 50), before[50 * kW + 160]);
}

// A run that ends while a screen is saved leaves no file behind.
TEST_F(ScreenStackTest, TemporaryFileIsKnownToTheEndOfRunCleanUp) {
  PushScreen("Speli.pcx", 0, 0, true);
  PushScreen("ohjes.pcx", 0, 0, false);
  ASSERT_TRUE(fs::exists("TEMP00.PCX"));
  // No pop comes first, so the file must have been noted for removal when it was written.
  platform::RemoveTemporaryFiles();
  EXPECT_FALSE(fs::exists("TEMP00.PCX"));
}

// How the save is kept away from the file: each case spoils the current directory or the
// file's name before the push.
struct Obstacle {
  // Also the suffix of the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  // Runs after the first screen is drawn and before the push that saves it, with the test's
  // directory as argument.
  std::function<void(const fs::path& dir)> prepare;
};

class UnwritableTempFile : public ScreenStackTest,
                           public ::testing::WithParamInterface<Obstacle> {};

// With the file refused, the pixels have to be kept some other way. The pop must give them back
// exactly and leave savedToMemory false, ready for the slot's next use.
TEST_P(UnwritableTempFile, ScreenBelowStillComesBackPixelForPixel) {
  PushScreen("Speli.pcx", 0, 0, true);
  DrawValues();
  std::vector<uint8_t> before = Snapshot();
  GetParam().prepare(dir);
  PushScreen("ohjes.pcx", 0, 0, false);
  EXPECT_EQ(Snapshot(), Picture(4));
  PopScreen();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(ScreenStackModule().ScreenStack.slots[0].savedToMemory);
}

// Three ways to make the creation of TEMP00.PCX fail. The dangling link is the subtle one:
// fs::exists says false for it, although the name is taken.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, UnwritableTempFile,
    ::testing::Values(Obstacle{"NameTakenByAFile",
                               [](const fs::path&) { std::ofstream("TEMP00.PCX") << "not ours"; }},
                      Obstacle{
                          "DanglingLink",
                          [](const fs::path&) { fs::create_symlink("nowhere", "TEMP00.PCX"); }},
                      Obstacle{"ReadOnlyDirectory",
                               [](const fs::path& dir) {
                                 // Read and search without write permission: files can still be
                                 // opened there but no new ones created.
                                 fs::permissions(dir,
                                                 fs::perms::owner_read | fs::perms::owner_exec);
                                 // The superuser writes anyway: then a directory nobody can create
                                 // files in stands for it.
                                 int fd = ::open("probe", O_WRONLY | O_CREAT | O_EXCL, 0600);
                                 if (fd >= 0) {
                                   ::close(fd);
                                   ::unlink("probe");
                                   // The temporary file's name is relative, so changing the
                                   // current directory is enough to send the save there.
                                   fs::current_path("/proc/self");
                                 }
                               }}),
    [](const ::testing::TestParamInfo<Obstacle>& info) { return std::string(info.param.what); });

TEST_F(ScreenStackTest, PlantedLinkIsNeverWrittenThroughNorRemoved) {
  { std::ofstream("victim") << "precious"; }
  // The link leads to a real file, so an ordinary open for writing would follow it and empty
  // victim. Both the push with its pop and the final clean-up must leave that file in place.
  fs::create_symlink(dir / "victim", "TEMP00.PCX");
  PushScreen("Speli.pcx", 0, 0, true);
  DrawValues();
  std::vector<uint8_t> before = Snapshot();
  PushScreen("ohjes.pcx", 0, 0, false);
  PopScreen();
  EXPECT_EQ(Snapshot(), before);
  std::ifstream in("victim");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "precious");
  EXPECT_TRUE(fs::is_symlink("TEMP00.PCX"));
  platform::RemoveTemporaryFiles();
  EXPECT_TRUE(fs::exists("victim"));
}

TEST_F(ScreenStackTest, PushesBeyondTheLastSlotStayPaired) {
  PushScreen("Speli.pcx", 0, 0, true);
  // Even rounds ask for a redraw and odd ones for a save, so both ways back are mixed. With
  // thirteen pushes and twelve pops only the bottom screen is left, and no save may remain on
  // disk.
  for (int i = 0; i < 12; ++i) PushScreen("pms.pcx", 0, 0, i % 2 == 0);
  for (int i = 0; i < 12; ++i) PopScreen();
  EXPECT_EQ(ScreenStackModule().ScreenStack.top, 0);
  for (int k = 0; k < kScreenSlots; ++k)
    EXPECT_FALSE(fs::exists(ScreenStackModule().ScreenStack.slots[k].tempFile)) << k;
}

}  // namespace
}  // namespace bacsim::testing
