// Fuzzes the kit's picture operations with one PCX file: shown from memory, from a plain
// file and from a library member (three paths that must agree pixel for pixel, the file
// paths refilling a small work buffer), loaded into an off-screen buffer, and its header
// and palette read. A picture the kit refuses must leave the screen and buffer as they were.
#include <algorithm>
#include <cstring>

#include "imaging/kit.h"
#include "imaging/pcx.h"
#include "platform/platform.h"
#include "support.h"
#include "targets.h"

namespace bacsim::fuzz {
namespace {

constexpr int kW = platform::kScreenWidth, kH = platform::kScreenHeight;
// The largest picture the kit's paths show in every way (see FuzzKit).
constexpr int64_t kShownLimit = 128 * 128;

// Whether only the picture's rectangle changed, as the kit places it (x down to a byte).
void CheckPlacement(const std::vector<uint8_t>& before, const uint8_t* data, size_t size, int x,
                    int y, int16_t status) {
  const uint8_t* after = platform::Frame();
  if (status != kit::kOk) {
    Check(FrameIs(before), "a picture that cannot be shown leaves the screen as it was");
    return;
  }
  pcx::Header h;
  pcx::ParseHeader(data, size, &h);
  // Rows outside the picture whole, and the parts of its rows left and right of it.
  const int64_t x0 = std::clamp<int64_t>(x & ~7, 0, kW);
  const int64_t x1 = std::clamp<int64_t>(int64_t(x & ~7) + h.Width(), 0, kW);
  const int64_t y1 = int64_t(y) + h.Height();
  bool colours_ok = true, outside_ok = true;
  for (int py = 0; py < kH; ++py) {
    const uint8_t* a = after + size_t(py) * kW;
    const uint8_t* b = before.data() + size_t(py) * kW;
    if (py < y || py >= y1) {
      outside_ok &= std::memcmp(a, b, kW) == 0;
      continue;
    }
    outside_ok &= std::memcmp(a, b, size_t(x0)) == 0;
    outside_ok &= std::memcmp(a + x1, b + x1, size_t(kW - x1)) == 0;
    colours_ok &= std::all_of(a + x0, a + x1, [](uint8_t c) { return c <= 15; });
  }
  Check(colours_ok, "screen colours stay below 16");
  Check(outside_ok, "a shown picture changes only its rectangle");
}

// Into the off-screen buffer, then onto the screen as a pushed screen is shown.
void CheckBuffer(const uint8_t* data, size_t size, const std::vector<uint8_t>& bytes,
                 kit::ImageLibrary* lib) {
  // One buffer for the whole run, as the program keeps one.
  static kit::VirtualBuffer buffer;
  if (!buffer.valid)
    Check(kit::CreateVirtualBuffer(kit::kConventionalMemory, &buffer, kit::kVga640x480x16, kW,
                                   kH) == kit::kOk,
          "screen buffer");
  static const std::vector<uint8_t> buffer_before = [] {
    std::vector<uint8_t> p(size_t(kW) * kH);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((i * 11) & 15);
    return p;
  }();
  Check(buffer.pixels.size() == buffer_before.size(), "screen buffer of the screen's size");
  std::memcpy(buffer.pixels.data(), buffer_before.data(), buffer_before.size());
  const int16_t loaded = kit::LoadPictureToBuffer(lib, "PICTURE.PCX", &buffer, 0, 0);
  const int16_t shown = kit::ShowPictureData(bytes, 0, 0);
  Check(loaded == shown, "buffer and screen: same status");
  if (loaded != kit::kOk) {
    Check(buffer.pixels == buffer_before, "a refused picture leaves the buffer as it was");
  } else {
    // Bytes above 15 anywhere: or-ing all the words together shows one in a single pass.
    uint64_t high = 0;
    for (size_t i = 0; i + 8 <= buffer.pixels.size(); i += 8) {
      uint64_t w;
      std::memcpy(&w, buffer.pixels.data() + i, 8);
      high |= w & 0xF0F0F0F0F0F0F0F0ull;
    }
    Check(high == 0, "buffer colours stay below 16");
    pcx::Header h;
    pcx::ParseHeader(data, size, &h);
    if (h.planes == 4) {
      // With all four planes the buffer's zero fill and the screen's plane rules agree.
      static std::vector<uint8_t> direct;
      CopyFrameInto(&direct);
      PaintFrame();
      Check(kit::CopyBufferToScreen(&buffer, 0, 0, 0, 0, h.Width() - 1, h.Height() - 1, 0) ==
                kit::kOk,
            "buffer copied to the screen");
      // The copy moves whole bytes of 8 pixels, so compare the picture's own rectangle.
      const uint8_t* copied = platform::Frame();
      bool same = true;
      for (int y = 0; y < std::min(h.Height(), kH); ++y)
        same &= std::memcmp(copied + y * kW, direct.data() + y * kW,
                            size_t(std::min(h.Width(), kW))) == 0;
      Check(same, "buffer copy and direct show agree");
    }
  }
}

}  // namespace

int FuzzKit(const uint8_t* data, size_t size) {
  EnsureDisplay();
  static uint8_t small_work[2048], program_work[20000];
  const std::vector<uint8_t> bytes(data, data + size);
  const std::string plain = ScratchPath("PICTURE.PCX"), lib_path = ScratchPath("S0001.LIB");
  WriteBytes(plain, data, size);
  const std::vector<uint8_t> lib_bytes = kit::BuildLibrary({{"Picture.pcx", bytes}});
  WriteBytes(lib_path, lib_bytes.data(), lib_bytes.size());
  kit::ImageLibrary lib;
  Check(kit::OpenLibrary(kit::kLibraryFileMode, lib_path, &lib, nullptr, 0) == kit::kOk,
        "a library of one member opens");

  // A picture the decoder would run through hundreds of screen rows (a lying header, or
  // a whole screen) is taken at the header level here: its decode is the PCX target's,
  // into small targets; the kit's part in it, placing and clipping, is the same for a
  // small picture.
  pcx::Header claimed;
  const bool whole_screen = pcx::ParseHeader(data, size, &claimed) &&
                            pcx::CheckHeader(claimed) == pcx::DecodeStatus::kOk &&
                            int64_t(claimed.Width()) * claimed.Height() > kShownLimit;
  // At the corner, or overhanging the left edge and lower down: one of the two each
  // time, by the input's length, so each execution shows the picture three ways once.
  const struct { int x, y; } places[] = {{0, 0}, {-13, 37}};
  if (!whole_screen) {
    const auto [x, y] = places[size % 2];
    const std::vector<uint8_t>& before = PaintFrame();
    const int16_t from_memory = kit::ShowPictureData(bytes, x, y);
    CheckPlacement(before, data, size, x, y, from_memory);
    static std::vector<uint8_t> shown;
    CopyFrameInto(&shown);

    PaintFrame();
    Check(kit::SetWorkBuffer(small_work, sizeof small_work) == kit::kOk, "small work buffer");
    Check(kit::ShowPictureFile(plain, x, y, 0) == from_memory, "file and memory: same status");
    Check(FrameIs(shown), "file and memory: same screen");

    PaintFrame();
    Check(kit::SetWorkBuffer(program_work, sizeof program_work) == kit::kOk, "work buffer");
    Check(kit::ShowPicture(&lib, "picture.PCX", x, y, 0) == from_memory,
          "member and memory: same status");
    Check(FrameIs(shown), "member and memory: same screen");
  }

  if (!whole_screen) CheckBuffer(data, size, bytes, &lib);

  uint8_t header[128];
  std::memset(header, 0x55, sizeof header);
  const int16_t header_status = kit::ReadPictureHeader(&lib, "PICTURE.PCX", header);
  const bool is_pcx = size >= 128 && data[0] == 0x0A;
  Check(header_status == (is_pcx ? kit::kOk : kit::kNotPcx), "header status");
  if (is_pcx) Check(std::memcmp(header, data, 128) == 0, "the header read is the file's");

  kit::KitPalette palette;
  const int16_t palette_status =
      kit::ReadPicturePalette(kit::kVga640x480x16, &lib, "PICTURE.PCX", &palette);
  if (!is_pcx) {
    Check(palette_status == kit::kNotPcx, "no palette from what is not a picture");
  } else if (data[1] != 5) {
    Check(palette_status == kit::kNotVersion5, "a palette only from version 5");
  } else {
    Check(palette_status == kit::kOk, "palette read");
    for (size_t i = 0; i < 48; ++i)
      Check(palette.rgb[i] == data[16 + i] / 4, "palette is the header's divided by 4");
  }
  Check(kit::CloseLibrary(&lib) == kit::kOk, "library closes");
  return 0;
}

}  // namespace bacsim::fuzz
