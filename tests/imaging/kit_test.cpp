// The imaging kit over the headless platform: pictures placed, cut and saved exactly,
// the status of each refusal, and saved screens that come back unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "fixtures.h"
#include "imaging/kit.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace bacsim::kit {
namespace {

using testing::RandomIndices;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The size of the screen mode. Regions in the kit's calls have inclusive corners, so the whole
// screen is 0, 0, 639, 479.
constexpr int W = 640, H = 480;

// An encoded picture fixed by its seed: the same arguments give the same bytes, which lets tests
// alter single header bytes of a known file.
std::vector<uint8_t> Picture(int w, int h, uint32_t seed, int colours = 16) {
  auto px = RandomIndices(w, h, seed, colours);
  return pcx::Encode(px.data(), w, h, size_t(w), testing::TestPalette());
}

// Every test starts in graphics mode with an empty temporary directory and no library open.
class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Attach(&backend);
    // The order matters: initialising forgets the display type, and setting graphics mode without
    // a type is refused with kBadDisplayType. A failed ASSERT here keeps the test body from
    // running.
    ASSERT_EQ(InitImagingKit(), kOk);
    ASSERT_EQ(SetWorkBuffer(work.data(), work.size()), kOk);
    ASSERT_EQ(SetDisplayType(kVga640x480x16), kOk);
    ASSERT_EQ(SetGraphicsMode(1), kOk);
  }
  void TearDown() override {
    // Only a library a test has opened is closed; many tests never open one.
    if (lib.mode == kLibraryFileMode) CloseLibrary(&lib);
  }
  // Goes through a real file, as OpenLibrary takes a path. The member names and contents are those
  // given, and TearDown closes the library.
  void OpenLib(const std::vector<LibraryMember>& members) {
    WriteFile(dir / "S0001.LIB", BuildLibrary(members));
    ASSERT_EQ(OpenLibrary(kLibraryFileMode, dir / "S0001.LIB", &lib, nullptr, 0), kOk);
  }
  // A copy, so drawing afterwards does not change what is compared.
  std::vector<uint8_t> FrameCopy() { return {platform::Frame(), platform::Frame() + W * H}; }
  void FillFrame(uint8_t c) { std::memset(platform::Frame(), c, W * H); }
  uint8_t At(int x, int y) { return platform::Frame()[y * W + x]; }

  platform::HeadlessBackend backend;
  std::vector<uint8_t> work = std::vector<uint8_t>(20000);
  TempDir dir;
  ImageLibrary lib;
};

// Saves a screen, wipes frame and palette, and brings both back. Pixels and palette return by
// separate calls: ShowPictureFile for the first, ReadPicturePalette with ApplyPalette for the
// second.
TEST_F(Kit, SavedScreenComesBackAsTheSameFrameAndPalette) {
  auto px = RandomIndices(W, H, 42);
  std::memcpy(platform::Frame(), px.data(), px.size());
  // DAC values have 6 bits, and these stay within 0 to 63: the red of colour 15 is 15 * 4 + 3 =
  // 63. The three channels follow different formulas, so swapped ones would show.
  for (int c = 0; c < 16; ++c)
    platform::SetPaletteEntry(c, {uint8_t(c * 4 + 3), uint8_t(63 - c), uint8_t(c * 3)});
  const platform::Palette saved_palette = platform::CurrentPalette();
  const std::string file = dir / "TEMP00.PCX";
  ASSERT_EQ(SavePictureFile(file, 0, 0, 639, 479, 0), kOk);

  FillFrame(0);
  for (int c = 0; c < 16; ++c) platform::SetPaletteEntry(c, {});
  ASSERT_EQ(ShowPictureFile(file, 0, 0, 0), kOk);
  EXPECT_EQ(FrameCopy(), px);

  // Mode 0 opens no library file; member names are then paths of plain files.
  ImageLibrary plain;
  ASSERT_EQ(OpenLibrary(0, "", &plain, nullptr, 0), kOk);
  KitPalette pal;
  ASSERT_EQ(ReadPicturePalette(kVga640x480x16, &plain, file, &pal), kOk);
  ASSERT_EQ(ApplyPalette(pal), kOk);
  EXPECT_EQ(platform::CurrentPalette(), saved_palette);

  // The in-memory form is the same picture.
  std::vector<uint8_t> mem;
  ASSERT_EQ(SavePictureToMemory(&mem, 0, 0, 639, 479), kOk);
  EXPECT_EQ(mem, ReadFile(file));
  // Wiped with another colour first, so the match cannot be left over from the earlier drawing.
  FillFrame(3);
  ASSERT_EQ(ShowPictureData(mem, 0, 0), kOk);
  EXPECT_EQ(FrameCopy(), px);
}

// A region reaching past the right or bottom edge is cut, while one whose top left corner is off
// the screen is refused.
TEST_F(Kit, SavedRegionIsCutToTheScreen) {
  auto px = RandomIndices(W, H, 7);
  std::memcpy(platform::Frame(), px.data(), px.size());
  std::vector<uint8_t> mem;
  ASSERT_EQ(SavePictureToMemory(&mem, 600, 400, 700, 500), kOk);
  pcx::Header h;
  ASSERT_TRUE(pcx::ParseHeader(mem.data(), mem.size(), &h));
  // Columns 600 to 639 and rows 400 to 479, both ends included, make 40 by 80.
  EXPECT_EQ(h.Width(), 40);
  EXPECT_EQ(h.Height(), 80);
  std::vector<uint8_t> out;
  int w, hh;
  ASSERT_EQ(pcx::Decode(mem.data(), mem.size(), &out, &w, &hh), pcx::DecodeStatus::kOk);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(out[size_t(y * 40 + x)], px[size_t((400 + y) * W + 600 + x)]);

  // One step outside on each side: left and top at -1, then left at 640 and top at 480, the first
  // column and row past the edges.
  const int off[][4] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {640, 0, 700, 10}, {0, 480, 10, 500}};
  for (auto& r : off) {
    EXPECT_EQ(SavePictureFile(dir / "OFF.PCX", r[0], r[1], r[2], r[3], 0), kOffScreen);
    EXPECT_EQ(SavePictureToMemory(&mem, r[0], r[1], r[2], r[3]), kOffScreen);
  }
  // A refusal must come before the file is created, or an empty one would remain.
  EXPECT_FALSE(std::filesystem::exists(dir / "OFF.PCX"));
}

// Saving must create a new file. A link to a file, a dangling link and a plain existing file are
// all refused with kOpenFailed, as is a directory that does not exist.
TEST_F(Kit, SaveNeverFollowsOrOverwritesWhatLiesUnderTheName) {
  const std::string victim = dir / "victim";
  WriteFile(victim, {1, 2, 3});
  std::filesystem::create_symlink(victim, dir / "TEMP01.PCX");
  EXPECT_EQ(SavePictureFile(dir / "TEMP01.PCX", 0, 0, 639, 479, 0), kOpenFailed);
  std::filesystem::create_symlink(dir / "missing", dir / "TEMP02.PCX");  // dangling
  EXPECT_EQ(SavePictureFile(dir / "TEMP02.PCX", 0, 0, 639, 479, 0), kOpenFailed);
  // Opening the dangling link for writing without exclusive creation would have made this file.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
  EXPECT_EQ(SavePictureFile(victim, 0, 0, 639, 479, 0), kOpenFailed);
  // Checked after both attempts, the one through the link and the direct one.
  EXPECT_EQ(ReadFile(victim), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(SavePictureFile(dir / "no-such-dir/TEMP03.PCX", 0, 0, 10, 10, 0), kOpenFailed);
  // What it creates only its owner can read.
  ASSERT_EQ(SavePictureFile(dir / "TEMP04.PCX", 0, 0, 10, 10, 0), kOk);
  struct stat st;
  ASSERT_EQ(::stat((dir / "TEMP04.PCX").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Kit, ShowPictureTakesXDownToAByteAndCutsAtTheEdges) {
  auto small = RandomIndices(20, 6, 3);
  auto big = RandomIndices(700, 500, 4);
  OpenLib({{"small.pcx", pcx::Encode(small.data(), 20, 6, 20, testing::TestPalette())},
           {"big.pcx", pcx::Encode(big.data(), 700, 500, 700, testing::TestPalette())}});
  // drawn_x is x rounded down to a multiple of 8, also below zero: 13 becomes 8, 630 becomes 624,
  // -3 becomes -8 and -13 becomes -16. y is used as it is.
  struct Case {
    const char* name;
    int x, y, drawn_x;
  } cases[] = {{"small.pcx", 13, 5, 8},   {"small.pcx", 16, 0, 16}, {"small.pcx", 630, 476, 624},
               {"small.pcx", -3, -2, -8}, {"big.pcx", 0, 0, 0},     {"big.pcx", 7, 9, 0},
               {"big.pcx", -13, -3, -16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    const auto& px = c.name[0] == 's' ? small : big;
    const int pw = c.name[0] == 's' ? 20 : 700, ph = c.name[0] == 's' ? 6 : 500;
    // 0x77 is no colour index of 0 to 15, so an untouched pixel cannot be mistaken for a drawn
    // one.
    FillFrame(0x77);
    ASSERT_EQ(ShowPicture(&lib, c.name, c.x, c.y, 0), kOk);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // u and v are the position within the picture. Walking the whole screen checks the pixels
        // that must be drawn and also that nothing else was touched.
        int u = x - c.drawn_x, v = y - c.y;
        uint8_t want = (u >= 0 && u < pw && v >= 0 && v < ph) ? px[size_t(v * pw + u)] : 0x77;
        ASSERT_EQ(At(x, y), want) << x << "," << y;
      }
  }
}

// Each member is the same good picture with one header byte changed, or cut short, so each status
// has a single cause.
TEST_F(Kit, PictureStatuses) {
  auto good = Picture(16, 4, 1);
  auto not_pcx = good;
  not_pcx[0] = 0x0B;
  auto bpp8 = good;
  bpp8[3] = 8;
  auto planes5 = good;
  planes5[65] = 5;
  auto version3 = good;
  version3[1] = 3;
  OpenLib({{"GOOD.PCX", good},
           {"NOTPCX.PCX", not_pcx},
           {"BPP8.PCX", bpp8},
           {"PLANES5.PCX", planes5},
           {"V3.PCX", version3},
           {"SHORT.PCX", std::vector<uint8_t>(good.begin(), good.begin() + 100)}});
  VirtualBuffer buf;
  ASSERT_EQ(CreateVirtualBuffer(kConventionalMemory, &buf, kVga640x480x16, 64, 64), kOk);
  // The three calls ask for different things. The header is returned for any member recognised as
  // PCX, drawing also needs a depth and plane count the display can take, and the palette needs
  // version 5. Hence v3.pcx is drawn but gives no palette.
  struct Case {
    const char* name;
    int16_t show, header, palette;
  } cases[] = {
      {"good.pcx", kOk, kOk, kOk},
      {"missing.pcx", kNoSuchMember, kNoSuchMember, kNoSuchMember},
      {"notpcx.pcx", kNotPcx, kNotPcx, kNotPcx},
      {"bpp8.pcx", kBadDisplayType, kOk, kOk},
      {"planes5.pcx", kBadDisplayType, kOk, kOk},
      {"v3.pcx", kOk, kOk, kNotVersion5},
      {"short.pcx", kNotPcx, kNotPcx, kNotPcx},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillFrame(0x77);
    EXPECT_EQ(ShowPicture(&lib, c.name, 0, 0, 0), c.show);
    if (c.show != kOk) {
      // Nothing drawn.
      EXPECT_EQ(std::count(platform::Frame(), platform::Frame() + W * H, 0x77), W * H);
    }
    // Loading into a buffer must refuse the same pictures with the same statuses as drawing on the
    // screen.
    EXPECT_EQ(LoadPictureToBuffer(&lib, c.name, &buf, 0, 0), c.show);
    uint8_t header[128];
    EXPECT_EQ(ReadPictureHeader(&lib, c.name, header), c.header);
    KitPalette pal;
    EXPECT_EQ(ReadPicturePalette(kVga640x480x16, &lib, c.name, &pal), c.palette);
  }
  // Plain files give the same statuses.
  WriteFile(dir / "bad.pcx", not_pcx);
  EXPECT_EQ(ShowPictureFile(dir / "bad.pcx", 0, 0, 0), kNotPcx);
  EXPECT_EQ(ShowPictureFile(dir / "none.pcx", 0, 0, 0), kNoSuchMember);
  EXPECT_EQ(ShowPictureData(not_pcx, 0, 0), kNotPcx);
  // Empty data is reported as not being a picture, just as the member cut to 100 bytes, shorter
  // than the 128-byte header.
  EXPECT_EQ(ShowPictureData({}, 0, 0), kNotPcx);
  // In text mode nothing can be shown or copied.
  ASSERT_EQ(SetGraphicsMode(0), kOk);
  EXPECT_EQ(platform::VideoMode(), platform::kTextMode);
  EXPECT_EQ(ShowPicture(&lib, "good.pcx", 0, 0, 0), kBadMode);
  // The mode is checked before the content: this file gave kNotPcx a moment ago.
  EXPECT_EQ(ShowPictureFile(dir / "bad.pcx", 0, 0, 0), kBadMode);
  EXPECT_EQ(ShowPictureData(good, 0, 0), kBadMode);
  EXPECT_EQ(CopyBufferToScreen(&buf, 0, 0, 0, 0, 10, 10, 0), kBadMode);
  EXPECT_EQ(LoadPictureToBuffer(&lib, "good.pcx", &buf, 0, 0), kOk);  // off-screen still works
}

TEST_F(Kit, PaletteIsTheHeaderBytesDividedByFour) {
  auto pic = Picture(8, 1, 2);
  // The 48 palette bytes start at offset 16 of the header. Descending values include many that are
  // not multiples of 4, so the rounding down is tested too.
  for (int i = 0; i < 48; ++i) pic[size_t(16 + i)] = uint8_t(255 - i);
  OpenLib({{"P.PCX", pic}});
  KitPalette pal;
  ASSERT_EQ(ReadPicturePalette(kVga640x480x16, &lib, "p.pcx", &pal), kOk);
  for (int i = 0; i < 48; ++i) EXPECT_EQ(pal.rgb[size_t(i)], (255 - i) / 4);
  ASSERT_EQ(ApplyPalette(pal), kOk);
  // Colour 5 takes bytes 15 to 17, that is 240, 239 and 238, which give 60, 59 and 59.
  EXPECT_EQ(platform::CurrentPalette()[5],
            (platform::Rgb6{(255 - 15) / 4, (255 - 16) / 4, (255 - 17) / 4}));
  uint8_t header[128];
  ASSERT_EQ(ReadPictureHeader(&lib, "p.pcx", header), kOk);
  // The header comes back raw, with the palette bytes not divided.
  EXPECT_EQ(std::vector<uint8_t>(header, header + 128),
            std::vector<uint8_t>(pic.begin(), pic.begin() + 128));
}

TEST_F(Kit, BufferTakesPicturesAtAnyXWithMissingPlanesZero) {
  // A 3-plane picture and a 1-plane one, in a buffer already holding colour 15.
  auto px = RandomIndices(21, 5, 8);
  std::vector<LibraryMember> members;
  for (int planes : {1, 3}) {
    // 21 pixels need 21 bits, so a plane line takes 3 bytes.
    int bpl = 3;
    auto raw = testing::RawPlanes(px, 21, 5, planes, bpl);
    members.push_back(
        {"P" + std::to_string(planes) + ".PCX",
         testing::WithHeader(testing::HeaderFor(21, 5, planes, bpl), testing::RleStream(raw))});
  }
  OpenLib(members);
  VirtualBuffer buf;
  ASSERT_EQ(CreateVirtualBuffer(kConventionalMemory, &buf, kVga640x480x16, 30, 8), kOk);
  for (int planes : {1, 3}) {
    SCOPED_TRACE(planes);
    // All planes are set beforehand, so a plane the picture lacks shows whether it was cleared or
    // left.
    std::fill(buf.pixels.begin(), buf.pixels.end(), 15);
    ASSERT_EQ(LoadPictureToBuffer(&lib, "P" + std::to_string(planes) + ".PCX", &buf, 13, 4), kOk);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 30; ++x) {
        // Unlike on the screen, x = 13 is not rounded to a byte. The picture would reach column 33
        // and row 8 of a 30 by 8 buffer, so the right and bottom edges cut it.
        int u = x - 13, v = y - 4;
        // The mask is 1 for one plane and 7 for three: colour 13 is stored as 1 or as 5.
        uint8_t want = (u >= 0 && u < 21 && v >= 0 && v < 5)
                           ? uint8_t(px[size_t(v * 21 + u)] & ((1 << planes) - 1))
                           : 15;
        ASSERT_EQ(buf.pixels[size_t(y * 30 + x)], want) << x << "," << y;
      }
  }
  // On the screen a one-plane picture is 0 or 15, a three-plane one keeps the fourth.
  FillFrame(8);
  ASSERT_EQ(ShowPicture(&lib, "p1.pcx", 0, 0, 0), kOk);
  ASSERT_EQ(ShowPicture(&lib, "p3.pcx", 0, 10, 0), kOk);
  for (int v = 0; v < 5; ++v)
    for (int u = 0; u < 21; ++u) {
      // A set bit lights all four planes here, whatever the colour beneath.
      EXPECT_EQ(At(u, v), (px[size_t(v * 21 + u)] & 1) ? 15 : 0);
      // The frame was filled with 8, the fourth plane, which three planes do not write: colour 5
      // is seen as 5 | 8 = 13.
      EXPECT_EQ(At(u, 10 + v), 8 | (px[size_t(v * 21 + u)] & 7));
    }
}

TEST_F(Kit, CopyBufferToScreenInWholeBytes) {
  VirtualBuffer buf;
  ASSERT_EQ(CreateVirtualBuffer(kConventionalMemory, &buf, kVga640x480x16, W, H), kOk);
  auto px = RandomIndices(W, H, 12);
  buf.pixels = px;
  // Screen columns are written in groups of 8, so 13 to 18 widens to 8 to 23. Rows are not
  // widened.
  struct Case {
    int left, top, right, bottom;
    int x0, x1, y0, y1;  // what reaches the screen, inclusive
  } cases[] = {
      {13, 5, 18, 9, 8, 23, 5, 9},               // left down to its byte, right up to its end
      {16, 0, 23, 0, 16, 23, 0, 0},              // already whole bytes
      {630, 470, 700, 500, 624, 639, 470, 479},  // cut at 639 and 479
      {0, 0, 639, 479, 0, 639, 0, 479},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top));
    FillFrame(0x77);
    // Source and target corner are the same, so each copied pixel must equal px at its own screen
    // position, including those added by the widening.
    ASSERT_EQ(CopyBufferToScreen(&buf, c.left, c.top, c.left, c.top, c.right, c.bottom, 0), kOk);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        ASSERT_EQ(At(x, y), inside ? px[size_t(y * W + x)] : 0x77) << x << "," << y;
      }
  }
  // From elsewhere in the buffer: source 100, 50 to screen 8, 0.
  FillFrame(0x77);
  ASSERT_EQ(CopyBufferToScreen(&buf, 100, 50, 8, 0, 15, 1, 0), kOk);
  // Screen row 1 comes from buffer row 51. Column 100 is no multiple of 8, yet it lands exactly on
  // column 8: the source is not rounded when the target is already on a byte.
  for (int x = 8; x <= 15; ++x) EXPECT_EQ(At(x, 1), px[size_t(51 * W + 100 + x - 8)]);
  VirtualBuffer none;
  EXPECT_EQ(CopyBufferToScreen(&none, 0, 0, 0, 0, 10, 10, 0), kNotBuffer);
}

// The picture's own header decides how much is decoded, so a wrong size in the library directory
// does not cut it short.
TEST_F(Kit, ReadingStopsAtTheLastLineNotAtTheMemberSize) {
  auto px = RandomIndices(64, 40, 21);
  auto pic = pcx::Encode(px.data(), 64, 40, 64, testing::TestPalette());
  auto bytes = BuildLibrary({{"A.PCX", pic}, {"B.PCX", Picture(8, 8, 1)}});
  // The size is four bytes, low byte first, at offset 18 of A's entry; all four are set so that it
  // reads exactly 10.
  bytes[128 + 18] = 10;  // A's size now says 10 bytes
  bytes[128 + 19] = bytes[128 + 20] = bytes[128 + 21] = 0;
  WriteFile(dir / "S0001.LIB", bytes);
  // Opened directly, since OpenLib would build the library anew without the changed size.
  ASSERT_EQ(OpenLibrary(kLibraryFileMode, dir / "S0001.LIB", &lib, nullptr, 0), kOk);
  ASSERT_EQ(ShowPicture(&lib, "a.pcx", 0, 0, 0), kOk);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(At(x, y), px[size_t(y * 64 + x)]);
}

TEST_F(Kit, WorkBufferSizesAndReadingThroughIt) {
  // Either 0 or at least 2048 bytes is accepted. The last row sets the fixture's full buffer
  // again.
  const std::pair<size_t, int16_t> sizes[] = {
      {1, kBadBufferSize}, {2047, kBadBufferSize}, {0, kOk}, {2048, kOk}, {20000, kOk}};
  for (auto [size, status] : sizes) EXPECT_EQ(SetWorkBuffer(work.data(), size), status) << size;
  // Pictures are read through the buffer given: a small one gives the same pixels.
  auto px = RandomIndices(W, H, 5);
  OpenLib({{"S.PCX", pcx::Encode(px.data(), W, H, W, testing::TestPalette())}});
  std::vector<uint8_t> small(2048, 0);
  ASSERT_EQ(SetWorkBuffer(small.data(), small.size()), kOk);
  ASSERT_EQ(ShowPicture(&lib, "s.pcx", 0, 0, 0), kOk);
  EXPECT_EQ(FrameCopy(), px);
  // Some bytes are no longer zero, which proves that the kit read through this buffer and not
  // through its own.
  EXPECT_NE(std::count(small.begin(), small.end(), 0), 2048);
  // Also ends the kit's use of small, which is about to go out of scope.
  ASSERT_EQ(SetWorkBuffer(nullptr, 0), kOk);  // the kit's own
  FillFrame(0);
  ASSERT_EQ(ShowPicture(&lib, "s.pcx", 0, 0, 0), kOk);
  EXPECT_EQ(FrameCopy(), px);
}

TEST_F(Kit, ModeDisplayTypeAndBufferStatuses) {
  EXPECT_EQ(SetGraphicsMode(2), kBadMode);
  EXPECT_EQ(SetGraphicsMode(-1), kBadMode);
  // 25 is the highest display type accepted.
  EXPECT_EQ(SetDisplayType(26), kBadDisplayType);
  EXPECT_EQ(SetDisplayType(25), kOk);
  VirtualBuffer buf;
  EXPECT_EQ(CreateVirtualBuffer(kConventionalMemory, &buf, kVga640x480x16, 0, 10), kNoMemory);
  // 100000 * 100000 is 10,000,000,000 pixels, more than 32 bits can count, so the size must be
  // refused before it wraps to something small.
  EXPECT_EQ(CreateVirtualBuffer(kConventionalMemory, &buf, kVga640x480x16, 100000, 100000),
            kNoMemory);
  // The failed creations left no buffer behind, so there is nothing to free.
  EXPECT_EQ(FreeVirtualBuffer(&buf), kNotBuffer);
  ASSERT_EQ(CreateVirtualBuffer(kConventionalMemory, &buf, kVga640x480x16, W, H), kOk);
  EXPECT_EQ(FreeVirtualBuffer(&buf), kOk);
  // Freeing empties the buffer, so a second call is refused and does no harm.
  EXPECT_EQ(FreeVirtualBuffer(&buf), kNotBuffer);
  // No library is open either; the buffer is what gets reported.
  EXPECT_EQ(LoadPictureToBuffer(&lib, "x.pcx", &buf, 0, 0), kNotBuffer);

  // Before any display type: no mode, no palette.
  ASSERT_EQ(InitImagingKit(), kOk);
  // Initialising again has dropped the display type chosen in SetUp.
  EXPECT_EQ(SetGraphicsMode(1), kBadDisplayType);
  EXPECT_EQ(ApplyPalette(KitPalette{}), kBadDisplayType);
}

TEST_F(Kit, GraphicsModeSetOnceAndAFailedWindowReported) {
  // Already in 12h: setting it again leaves the screen as it is.
  FillFrame(9);
  ASSERT_EQ(SetGraphicsMode(1), kOk);
  EXPECT_EQ(At(100, 100), 9);
  ASSERT_EQ(SetGraphicsMode(0), kOk);
  // Going back to text mode closes the window, so the next graphics mode has to open one and can
  // fail.
  EXPECT_FALSE(backend.ShowingWindow());
  backend.FailWindow("no display");
  EXPECT_NE(SetGraphicsMode(1), kOk);
  EXPECT_EQ(LastPlatformError(), "no display");
  // A failed switch must leave the mode as it was, or later drawing would not be refused.
  EXPECT_EQ(platform::VideoMode(), platform::kTextMode);
}

}  // namespace
}  // namespace bacsim::kit
