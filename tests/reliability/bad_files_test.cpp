// Bad pictures and bad libraries as tables of cases: each gives the status it must, ends
// quickly, and a picture that cannot be shown leaves the screen and the off-screen buffer
// exactly as they were; one that can is drawn only inside its own rectangle.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "fixtures.h"
#include "imaging/kit.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace bacsim::kit {
namespace {

using testing::TempDir;
using testing::WriteFile;
using Bytes = std::vector<uint8_t>;

constexpr int kW = platform::kScreenWidth, kH = platform::kScreenHeight;
constexpr int kPicW = 40, kPicH = 20;

void PutWord(Bytes& v, size_t at, uint16_t w) {
  v[at] = uint8_t(w);
  v[at + 1] = uint8_t(w >> 8);
}
void PutLong(Bytes& v, size_t at, uint32_t l) {
  for (int i = 0; i < 4; ++i) v[at + size_t(i)] = uint8_t(l >> (8 * i));
}

const Bytes& Pixels() {
  static const Bytes px = testing::RandomIndices(kPicW, kPicH, 7);
  return px;
}

// A good 40 × 20, four-plane picture, run-length coded across line ends.
Bytes GoodPicture() {
  pcx::Header h = testing::HeaderFor(kPicW, kPicH, 4, 6);
  return testing::WithHeader(h,
                             testing::RleStream(testing::RawPlanes(Pixels(), kPicW, kPicH, 4, 6)));
}

class Display : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Attach(&backend);
    InitImagingKit();
    SetWorkBuffer(work, sizeof work);
    ASSERT_EQ(SetDisplayType(kVga640x480x16), kOk);
    ASSERT_EQ(SetGraphicsMode(1), kOk);
    ASSERT_EQ(CreateVirtualBuffer(kConventionalMemory, &buffer, kVga640x480x16, kW, kH), kOk);
  }
  void TearDown() override {
    FreeVirtualBuffer(&buffer);
    SetGraphicsMode(0);
  }
  // Screen and buffer filled with patterns a picture would not make.
  void Paint() {
    uint8_t* f = platform::Frame();
    for (size_t i = 0; i < size_t(kW) * kH; ++i) f[i] = uint8_t((i * 7 + i / kW) & 15);
    for (size_t i = 0; i < buffer.pixels.size(); ++i) buffer.pixels[i] = uint8_t((i * 5 + 3) & 15);
  }
  Bytes Frame() const { return {platform::Frame(), platform::Frame() + size_t(kW) * kH}; }

  // How many pixels outside the rectangle [x0, x1) × [y0, y1) differ.
  static int ChangedOutside(const Bytes& a, const Bytes& b, int64_t x0, int64_t y0, int64_t x1,
                            int64_t y1) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if ((x < x0 || x >= x1 || y < y0 || y >= y1) &&
            a[size_t(y) * kW + x] != b[size_t(y) * kW + x])
          ++n;
    return n;
  }

  platform::HeadlessBackend backend;
  uint8_t work[20000];
  VirtualBuffer buffer;
  TempDir dir;
};

struct PictureCase {
  const char* name;
  std::function<void(Bytes&)> spoil;
  int16_t show, header, palette;  // the buffer's status is the show's
};

const PictureCase kPictureCases[] = {
    {"good picture", [](Bytes&) {}, kOk, kOk, kOk},
    {"Xmax below Xmin", [](Bytes& v) { PutWord(v, 8, 5); }, kBadDisplayType, kOk, kOk},
    {"width 65535, lines long enough: cut at the edge",
     [](Bytes& v) { PutWord(v, 4, 0), PutWord(v, 8, 65534), PutWord(v, 66, 8192); }, kOk, kOk, kOk},
    {"width 65535, lines of 6 bytes", [](Bytes& v) { PutWord(v, 4, 0), PutWord(v, 8, 65534); },
     kBadDisplayType, kOk, kOk},
    {"height 65535: cut at the bottom", [](Bytes& v) { PutWord(v, 6, 0), PutWord(v, 10, 65534); },
     kOk, kOk, kOk},
    {"bytes per line 0", [](Bytes& v) { PutWord(v, 66, 0); }, kBadDisplayType, kOk, kOk},
    {"bytes per line shorter than the width", [](Bytes& v) { PutWord(v, 66, 4); }, kBadDisplayType,
     kOk, kOk},
    {"0 planes", [](Bytes& v) { v[65] = 0; }, kBadDisplayType, kOk, kOk},
    {"5 planes", [](Bytes& v) { v[65] = 5; }, kBadDisplayType, kOk, kOk},
    {"8 bits per pixel", [](Bytes& v) { v[3] = 8; }, kBadDisplayType, kOk, kOk},
    {"data ending mid-line", [](Bytes& v) { v.resize(128 + 10); }, kOk, kOk, kOk},
    {"a count byte as the last byte", [](Bytes& v) { v.resize(128 + 10), v.push_back(0xC9); }, kOk,
     kOk, kOk},
    {"a run past the end of the picture",
     [](Bytes& v) { v.resize(128), v.insert(v.end(), 200, 0xFF); }, kOk, kOk, kOk},
    {"wrong manufacturer byte", [](Bytes& v) { v[0] = 0x0B; }, kNotPcx, kNotPcx, kNotPcx},
    {"version 3", [](Bytes& v) { v[1] = 3; }, kOk, kOk, kNotVersion5},
    {"shorter than a header", [](Bytes& v) { v.resize(100); }, kNotPcx, kNotPcx, kNotPcx},
    {"empty", [](Bytes& v) { v.clear(); }, kNotPcx, kNotPcx, kNotPcx},
};

TEST_F(Display, BadPicturesGiveTheirStatusAndDrawOnlyWhatTheyMay) {
  for (const PictureCase& c : kPictureCases) {
    SCOPED_TRACE(c.name);
    Bytes pic = GoodPicture();
    c.spoil(pic);
    // The picture as the last member (the reader goes by the picture's own lines, not
    // the member's size, so a short member followed by another would read on into it),
    // and as a plain file.
    const std::string lib_path = dir / "S0001.LIB", plain = dir / "BAD.PCX";
    WriteFile(lib_path, BuildLibrary({{"before.pcx", GoodPicture()}, {"bad.pcx", pic}}));
    WriteFile(plain, pic);
    ImageLibrary lib;
    ASSERT_EQ(OpenLibrary(kLibraryFileMode, lib_path, &lib, nullptr, 0), kOk);
    const auto start = std::chrono::steady_clock::now();

    const int x = 104, y = 50;  // x on a byte, so the kit does not move it
    int64_t right = kW, bottom = kH;
    pcx::Header h;
    if (pcx::ParseHeader(pic.data(), pic.size(), &h)) {
      right = x + int64_t(h.Width());
      bottom = y + int64_t(h.Height());
    }
    Paint();
    const Bytes screen_before = Frame(), buffer_before = buffer.pixels;
    EXPECT_EQ(ShowPicture(&lib, "BAD.PCX", x, y, 0), c.show);
    const Bytes shown = Frame();
    if (c.show != kOk) {
      EXPECT_EQ(shown, screen_before) << "a refused picture drew";
    }
    EXPECT_EQ(ChangedOutside(screen_before, shown, x, y, right, bottom), 0);

    Paint();
    EXPECT_EQ(ShowPictureFile(plain, x, y, 0), c.show);
    EXPECT_EQ(Frame(), shown) << "a plain file shows as the member does";

    Paint();
    EXPECT_EQ(LoadPictureToBuffer(&lib, "bad.pcx", &buffer, x, y), c.show);
    if (c.show != kOk) {
      EXPECT_EQ(buffer.pixels, buffer_before) << "a refused picture loaded";
    }
    EXPECT_EQ(ChangedOutside(buffer_before, buffer.pixels, x, y, right, bottom), 0);
    if (c.show == kOk && pic.size() == GoodPicture().size() && h.Width() == kPicW &&
        h.bytesPerLine == 6 && h.planes == 4) {
      // Whole pictures of the good geometry: the first row is the picture's.
      for (int i = 0; i < kPicW && i < kW - x; ++i)
        EXPECT_EQ(buffer.pixels[size_t(y) * kW + size_t(x + i)], Pixels()[size_t(i)]) << i;
    }

    uint8_t header[128];
    EXPECT_EQ(ReadPictureHeader(&lib, "bad.pcx", header), c.header);
    KitPalette palette;
    EXPECT_EQ(ReadPicturePalette(kVga640x480x16, &lib, "bad.pcx", &palette), c.palette);
    // The members around it are unharmed.
    EXPECT_EQ(ShowPicture(&lib, "before.pcx", 0, 0, 0), kOk);

    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_LT(ms, 3000) << "a lying header must not make the decoder run on";
    CloseLibrary(&lib);
  }
}

TEST_F(Display, DataEndingMidLineLeaveTheRestOfThePictureBlack) {
  Bytes pic = GoodPicture();
  // Row 0 whole (4 plane lines of 6 bytes, uncoded here), row 1 cut in its second line.
  pcx::Header h = testing::HeaderFor(kPicW, kPicH, 4, 6);
  Bytes raw = testing::RawPlanes(Pixels(), kPicW, kPicH, 4, 6);
  for (uint8_t& b : raw) b &= 0x3F;  // no byte reads as a count
  Bytes px = Pixels();
  pic = testing::WithHeader(h, Bytes(raw.begin(), raw.begin() + 24 + 9));
  ImageLibrary lib;
  WriteFile(dir / "S0001.LIB", BuildLibrary({{"cut.pcx", pic}}));
  ASSERT_EQ(OpenLibrary(kLibraryFileMode, dir / "S0001.LIB", &lib, nullptr, 0), kOk);
  Paint();
  ASSERT_EQ(LoadPictureToBuffer(&lib, "cut.pcx", &buffer, 0, 0), kOk);
  // Rows 2 on had no data at all: every pixel is colour 0.
  for (int y = 2; y < kPicH; ++y)
    for (int x = 0; x < kPicW; ++x)
      ASSERT_EQ(buffer.pixels[size_t(y) * kW + size_t(x)], 0) << x << "," << y;
  // Row 0 decodes as its masked bytes say.
  for (int x = 0; x < kPicW; ++x) {
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p)
      if (raw[size_t(p) * 6 + size_t(x / 8)] & (0x80 >> (x % 8))) c |= uint8_t(1 << p);
    EXPECT_EQ(buffer.pixels[size_t(x)], c) << x;
  }
  CloseLibrary(&lib);
}

// ---- Libraries --------------------------------------------------------------------

struct LibraryCase {
  const char* name;
  std::function<void(Bytes&)> spoil;
  int16_t open;
  int16_t find_first = kOk, find_missing = kOk;  // after a successful open
  int16_t show_first = kOk;
  size_t read_first = 0;  // bytes a member read gives; SIZE_MAX: the whole member
};

constexpr size_t kWhole = SIZE_MAX;
const size_t kEntry0 = 128, kEntry1 = 128 + 26;  // directory entries of the two members

const LibraryCase kLibraryCases[] = {
    {"good library", [](Bytes&) {}, kOk, kOk, kNoSuchMember, kOk, kWhole},
    {"empty file", [](Bytes& v) { v.clear(); }, kReadFailed},
    {"truncated header", [](Bytes& v) { v.resize(60); }, kReadFailed},
    {"truncated directory", [](Bytes& v) { v.resize(kEntry1 + 13); }, kReadFailed},
    {"wrong signature", [](Bytes& v) { v[1] = 0xCB; }, kNotLibrary},
    {"count 0", [](Bytes& v) { PutWord(v, 94, 0); }, kOk, kNoSuchMember, kNoSuchMember,
     kNoSuchMember, 0},
    {"count larger than the file", [](Bytes& v) { PutWord(v, 94, 65535); }, kOk, kOk, kReadFailed,
     kOk, kWhole},
    {"member offset past the end",
     [](Bytes& v) { PutLong(v, kEntry0 + 14, uint32_t(v.size() + 999)); }, kOk, kOk, kNoSuchMember,
     kNotPcx, 0},
    {"member offset at the very end",
     [](Bytes& v) { PutLong(v, kEntry0 + 14, uint32_t(v.size())); }, kOk, kOk, kNoSuchMember,
     kNotPcx, 0},
    {"member offset 0xFFFFFFFF", [](Bytes& v) { PutLong(v, kEntry0 + 14, 0xFFFFFFFFu); }, kOk, kOk,
     kNoSuchMember, kNotPcx, 0},
    {"member offset into the header", [](Bytes& v) { PutLong(v, kEntry0 + 14, 0); }, kOk, kOk,
     kNoSuchMember, kNotPcx, kWhole},
    {"member size past the end of the file",
     [](Bytes& v) { PutLong(v, kEntry1 + 18, 0xFFFFFFFFu); }, kOk, kOk, kNoSuchMember, kOk, kWhole},
};

TEST_F(Display, BadLibrariesGiveTheirStatusAndNeverReadPastTheFile) {
  for (const LibraryCase& c : kLibraryCases) {
    SCOPED_TRACE(c.name);
    Bytes lib_bytes = BuildLibrary({{"first.pcx", GoodPicture()}, {"second.pcx", GoodPicture()}});
    c.spoil(lib_bytes);
    const std::string path = dir / "S0001.LIB";
    WriteFile(path, lib_bytes);
    ImageLibrary lib;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(OpenLibrary(kLibraryFileMode, path, &lib, nullptr, 0), c.open);
    if (c.open != kOk) {
      EXPECT_EQ(lib.file, nullptr);
      EXPECT_EQ(CloseLibrary(&lib), kNotLibrary) << "a failed open leaves nothing to close";
      continue;
    }
    LibraryEntry entry;
    EXPECT_EQ(FindLibraryEntry(&lib, "first.pcx", &entry), c.find_first);
    EXPECT_EQ(FindLibraryEntry(&lib, "missing.pcx", &entry), c.find_missing);

    Paint();
    const Bytes before = Frame();
    EXPECT_EQ(ShowPicture(&lib, "first.pcx", 0, 0, 0), c.show_first);
    if (c.show_first != kOk) {
      EXPECT_EQ(Frame(), before);
    }

    Bytes member;
    const int16_t read = ReadMember(&lib, "first.pcx", &member);
    if (c.find_first == kOk) {
      EXPECT_EQ(read, kOk);
      const size_t whole = GoodPicture().size();
      if (c.read_first == kWhole) {
        EXPECT_GE(member.size(), std::min(whole, lib_bytes.size() - 200));
      } else {
        EXPECT_EQ(member.size(), c.read_first);
      }
      EXPECT_LE(member.capacity(), lib_bytes.size()) << "reserved more than the file holds";
    }
    // The other member, whose size may lie, reads no more than the file has.
    Bytes second;
    if (ReadMember(&lib, "second.pcx", &second) == kOk) {
      EXPECT_LE(second.capacity(), lib_bytes.size()) << "reserved more than the file holds";
    }

    EXPECT_EQ(CloseLibrary(&lib), kOk);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_LT(ms, 3000);
  }
}

}  // namespace
}  // namespace bacsim::kit
