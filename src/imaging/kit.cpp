// The imaging kit over the platform's frame and palette: pictures from the library, a
// plain file or memory decoded onto the screen or into an off-screen buffer, the screen
// saved as PCX, palettes read and applied.
#include "imaging/kit.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "imaging/pcx.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace bacsim::kit {
namespace {

// Moves pictures between streams or memory and two kinds of target, the platform's frame and
// off-screen buffers of one byte a pixel. Members and plain files share DecodeMember, which pulls
// them through the work buffer; pictures in memory are decoded where they lie, and EncodeScreen
// goes the other way for both kinds of save. One state behind S() holds the display type, the work
// buffer and the last mode error. SetDisplayType must come before SetGraphicsMode and
// ApplyPalette, and drawing on the screen is refused outside graphics mode.
constexpr int kNoDisplayType = -1;
constexpr size_t kOwnWorkBufferSize = 4096;
constexpr int kScreenW = platform::kScreenWidth;
constexpr int kScreenH = platform::kScreenHeight;

struct KitState {
  int display_type = kNoDisplayType;
  // Points either into own_work or at a caller's buffer, which is not copied and must stay alive
  // while it is set.
  uint8_t* work = nullptr;
  size_t work_size = 0;
  std::vector<uint8_t> own_work;
  std::string platform_error;
};

KitState& S() {
  static KitState state;
  return state;
}

// The pointer is taken again after the assign, which may move the vector's storage.
void UseOwnWorkBuffer() {
  KitState& s = S();
  s.own_work.assign(kOwnWorkBufferSize, 0);
  s.work = s.own_work.data();
  s.work_size = s.own_work.size();
}

uint8_t* WorkBuffer(size_t* size) {
  KitState& s = S();
  // Falls back to the kit's own buffer, so decoding works even before InitImagingKit or
  // SetWorkBuffer.
  if (!s.work) UseOwnWorkBuffer();
  *size = s.work_size;
  return s.work;
}

int16_t FromDecode(pcx::DecodeStatus d) {
  switch (d) {
    case pcx::DecodeStatus::kOk:
      return kOk;
    case pcx::DecodeStatus::kNotPcx:
      return kNotPcx;
    case pcx::DecodeStatus::kUnfit:
      return kBadDisplayType;
  }
  return kNotPcx;
}

// Reads a member's header and decodes the rest into the target, pulling the run-length
// data through the work buffer; reading stops with the picture's last line.
int16_t DecodeMember(std::FILE* f, const pcx::Target& target) {
  uint8_t raw[pcx::kHeaderSize];
  pcx::Header h;
  // A short read counts as kReadFailed only when the stream has an error; a file that merely ends
  // early is kNotPcx.
  if (std::fread(raw, 1, sizeof raw, f) != sizeof raw || !pcx::ParseHeader(raw, sizeof raw, &h))
    return std::ferror(f) ? kReadFailed : kNotPcx;
  int16_t status = FromDecode(pcx::CheckHeader(h));
  if (status != kOk) return status;
  size_t size = 0;
  uint8_t* work = WorkBuffer(&size);
  pcx::ByteSource source;
  // Starts empty, so the first byte already has to come through refill.
  source.next = source.end = work;
  // Each refill overwrites the work buffer from its start. It returns false at the end of the file
  // and on a read error alike.
  source.refill = [f, work, size](pcx::ByteSource& s) {
    size_t got = std::fread(work, 1, size, f);
    s.next = work;
    s.end = work + got;
    return got > 0;
  };
  status = FromDecode(pcx::DecodeTo(h, source, target));
  // The decoder cannot tell a read error from the end of the data, so a decode that came back kOk
  // is still checked against the stream.
  if (status == kOk && std::ferror(f)) return kReadFailed;
  return status;
}

// The column is rounded down to a multiple of 8 and the row is kept: x = 13 draws from column 8, x
// = -3 from column -8.
pcx::Target ScreenTarget(int x, int y) {
  // Planar memory is addressed in bytes of 8 pixels: a picture starts on a byte. Kept on
  // purpose (docs/behaviour.md, "Kept as the old program had it").
  return pcx::Target{platform::Frame(),      kScreenW, kScreenH, size_t(kScreenW), x & ~7, y,
                     pcx::PlaneFill::kScreen};
}

bool InGraphics() {
  return platform::VideoMode() == platform::kGraphicsMode;
}

// The screen region in PCX form, with the palette in force.
int16_t EncodeScreen(int left, int top, int right, int bottom, std::vector<uint8_t>* out) {
  // The corners are inclusive. A left or top edge off the screen is refused, while right and
  // bottom are only clipped to the last column and row.
  if (left < 0 || top < 0 || left >= kScreenW || top >= kScreenH) return kOffScreen;
  right = std::min(right, kScreenW - 1);
  bottom = std::min(bottom, kScreenH - 1);
  if (right < left || bottom < top) return kOffScreen;
  std::array<uint8_t, 48> palette{};
  const platform::Palette& p = platform::CurrentPalette();
  // Widens the DAC levels in force to PCX levels, three bytes a colour in the order red, green,
  // blue; ReadPicturePalette converts the other way.
  for (int c = 0; c < 16; ++c) {
    palette[size_t(c * 3)] = platform::DacToPcxLevel(p[size_t(c)].r);
    palette[size_t(c * 3 + 1)] = platform::DacToPcxLevel(p[size_t(c)].g);
    palette[size_t(c * 3 + 2)] = platform::DacToPcxLevel(p[size_t(c)].b);
  }
  const uint8_t* frame = platform::Frame();
  *out = pcx::Encode(frame + size_t(top) * kScreenW + size_t(left), right - left + 1,
                     bottom - top + 1, size_t(kScreenW), palette, left, top);
  return kOk;
}

}  // namespace

// Forgets the display type, the stored error and any caller's work buffer, so those must be set
// again. The video mode is left as it is.
int16_t InitImagingKit() {
  KitState& s = S();
  s = KitState{};
  UseOwnWorkBuffer();
  return kOk;
}

int16_t SetWorkBuffer(uint8_t* buffer, size_t size) {
  // Tested before the null check: 1000 bytes are refused even with a null buffer, whereas null
  // with 2048 selects the kit's own buffer, as size 0 does.
  if (size >= 1 && size <= 2047) return kBadBufferSize;
  KitState& s = S();
  if (size == 0 || !buffer) {
    UseOwnWorkBuffer();
  } else {
    s.work = buffer;
    s.work_size = size;
  }
  return kOk;
}

// Only records the type; the video mode changes in SetGraphicsMode.
int16_t SetDisplayType(int display_type) {
  if (display_type < 0 || display_type > 25) return kBadDisplayType;
  S().display_type = display_type;
  return kOk;
}

int16_t SetGraphicsMode(int mode) {
  if (mode != 0 && mode != 1) return kBadMode;
  KitState& s = S();
  // Needed for the return to text mode too, not just for graphics.
  if (s.display_type == kNoDisplayType) return kBadDisplayType;
  // Cleared here, so the text belongs to the latest attempt that got past the checks above; a call
  // refused earlier leaves the old text.
  s.platform_error.clear();
  if (mode == 1) {
    if (platform::VideoMode() == platform::kGraphicsMode) return kOk;
    if (!platform::SetVideoMode(platform::kGraphicsMode, &s.platform_error)) return kBadMode;
    return kOk;
  }
  if (!platform::SetVideoMode(platform::kTextMode, &s.platform_error)) return kBadMode;
  return kOk;
}

// Refers to the kit's own string, whose text changes with the next SetGraphicsMode or
// InitImagingKit; copy it to keep it.
const std::string& LastPlatformError() {
  return S().platform_error;
}

int16_t CreateVirtualBuffer(int memory_kind, VirtualBuffer* buffer, int display_type, int width,
                            int height) {
  if (display_type < 0 || display_type > 25) return kBadDisplayType;
  // Unusable dimensions are reported as kNoMemory as well. The product is taken in 64 bits so that
  // it cannot overflow an int; 8192 by 8192 is exactly 2^26 and still accepted.
  if (memory_kind != kConventionalMemory || width <= 0 || height <= 0 ||
      int64_t(width) * height > (int64_t(1) << 26))
    return kNoMemory;
  // When the allocation fails the whole buffer is reset, so a picture it held before is gone too.
  try {
    buffer->pixels.assign(size_t(width) * size_t(height), 0);
  } catch (const std::bad_alloc&) {
    *buffer = VirtualBuffer{};
    return kNoMemory;
  }
  buffer->valid = true;
  buffer->display_type = display_type;
  buffer->width = width;
  buffer->height = height;
  return kOk;
}

int16_t FreeVirtualBuffer(VirtualBuffer* buffer) {
  if (!buffer || !buffer->valid) return kNotBuffer;
  *buffer = VirtualBuffer{};
  return kOk;
}

int16_t LoadPictureToBuffer(ImageLibrary* library, const std::string& name, VirtualBuffer* buffer,
                            int x, int y) {
  // The buffer must come from CreateVirtualBuffer first. Here x and y are passed on unrounded,
  // unlike on the screen.
  if (!buffer || !buffer->valid) return kNotBuffer;
  std::FILE* f = nullptr;
  int16_t status = OpenMember(library, name, &f);
  if (status != kOk) return status;
  status = DecodeMember(f, pcx::Target{buffer->pixels.data(), buffer->width, buffer->height,
                                       size_t(buffer->width), x, y, pcx::PlaneFill::kZero});
  // Closed before the status is returned, so a failed decode gives the member back too.
  CloseMember(library, f);
  return status;
}

int16_t CopyBufferToScreen(const VirtualBuffer* buffer, int source_x, int source_y, int left,
                           int top, int right, int bottom, int /*page*/) {
  if (!InGraphics()) return kBadMode;
  if (!buffer || !buffer->valid) return kNotBuffer;
  // Whole bytes of 8 pixels, as planar memory is copied; the source keeps its offset.
  int x0 = left & ~7, x1 = right | 7;
  // Taken from the unrounded left, so widening to whole bytes widens the source alike: left 10,
  // right 20 and source_x 50 give dx 40, and columns 8 to 23 come from source columns 48 to 63.
  int dx = source_x - left;
  // The -dx bound keeps the source column from going below 0: with left 10 and source_x 0, x0 is
  // 10 rather than 8.
  x0 = std::max({x0, 0, -dx});
  x1 = std::min({x1, kScreenW - 1, buffer->width - 1 - dx});
  int dy = source_y - top;
  int y0 = std::max({top, 0, -dy});
  int y1 = std::min({bottom, kScreenH - 1, buffer->height - 1 - dy});
  // Nothing left after clipping is a success, not an error.
  if (x1 < x0 || y1 < y0) return kOk;
  uint8_t* frame = platform::Frame();
  for (int y = y0; y <= y1; ++y)
    std::memcpy(frame + size_t(y) * kScreenW + size_t(x0),
                buffer->pixels.data() + size_t(y + dy) * size_t(buffer->width) + size_t(x0 + dx),
                size_t(x1 - x0 + 1));
  platform::MarkFrameChanged();
  return kOk;
}

int16_t ShowPicture(ImageLibrary* library, const std::string& name, int x, int y, int /*page*/) {
  if (!InGraphics()) return kBadMode;
  std::FILE* f = nullptr;
  int16_t status = OpenMember(library, name, &f);
  if (status != kOk) return status;
  status = DecodeMember(f, ScreenTarget(x, y));
  CloseMember(library, f);
  // Marked whatever the status, as a decode that failed midway may already have drawn lines.
  platform::MarkFrameChanged();
  return status;
}

int16_t ShowPictureFile(const std::string& path, int x, int y, int /*page*/) {
  if (!InGraphics()) return kBadMode;
  // Only a regular file: a FIFO under the name would hold the program in the open.
  int error = 0;
  platform::OwnedStream f = platform::OpenRegularStream(path, &error);
  // Every failure to open gives kNoSuchMember; the error number is not passed on.
  if (!f) return kNoSuchMember;
  int16_t status = DecodeMember(f.get(), ScreenTarget(x, y));
  f.reset();
  platform::MarkFrameChanged();
  return status;
}

int16_t ShowPictureData(const std::vector<uint8_t>& data, int x, int y) {
  if (!InGraphics()) return kBadMode;
  pcx::Header h;
  if (!pcx::ParseHeader(data.data(), data.size(), &h)) return kNotPcx;
  // No refill is given: the whole picture is already in memory, so the end of the vector is the
  // end of the data.
  pcx::ByteSource source{data.data() + pcx::kHeaderSize, data.data() + data.size(), nullptr};
  int16_t status = FromDecode(pcx::DecodeTo(h, source, ScreenTarget(x, y)));
  platform::MarkFrameChanged();
  return status;
}

int16_t SavePictureFile(const std::string& path, int left, int top, int right, int bottom,
                        int /*page*/) {
  std::vector<uint8_t> data;
  // Encoded before the file is created, so a region off the screen leaves no file behind.
  int16_t status = EncodeScreen(left, top, right, bottom, &data);
  if (status != kOk) return status;
  // Never follows or overwrites whatever already lies under the name: a planted link or
  // a stale file makes the save fail rather than write somewhere else.
  int error = 0;
  platform::OwnedFd fd = platform::CreateNewFile(path, 0600, &error);
  if (!fd) return kOpenFailed;
  bool ok = platform::WriteAll(fd.Get(), data.data(), data.size());
  // Close comes first in the expression so that it runs even after a failed write, and its own
  // failure counts as a failed save.
  ok = fd.Close() && ok;
  if (!ok) {
    // A half-written picture would come back as a wrong screen; report the failure.
    platform::RemoveFile(path);
    return kOpenFailed;
  }
  return kOk;
}

int16_t SavePictureToMemory(std::vector<uint8_t>* out, int left, int top, int right, int bottom) {
  return EncodeScreen(left, top, right, bottom, out);
}

int16_t ReadPictureHeader(ImageLibrary* library, const std::string& name, uint8_t header[128]) {
  std::FILE* f = nullptr;
  int16_t status = OpenMember(library, name, &f);
  if (status != kOk) return status;
  uint8_t raw[pcx::kHeaderSize];
  size_t got = std::fread(raw, 1, sizeof raw, f);
  CloseMember(library, f);
  // Only the length and the first byte are tested, and a read error gives kNotPcx as well. The
  // caller's header is written only on success.
  if (got != sizeof raw || raw[0] != 0x0A) return kNotPcx;
  std::memcpy(header, raw, sizeof raw);
  return kOk;
}

int16_t ReadPicturePalette(int display_type, ImageLibrary* library, const std::string& name,
                           KitPalette* palette) {
  if (display_type != kVga640x480x16) return kBadDisplayType;
  uint8_t raw[pcx::kHeaderSize];
  int16_t status = ReadPictureHeader(library, name, raw);
  if (status != kOk) return status;
  pcx::Header header;
  pcx::ParseHeader(raw, sizeof raw, &header);
  // Other versions are refused before anything is written to the palette.
  if (header.version != 5) return kNotVersion5;
  for (size_t i = 0; i < 48; ++i) palette->rgb[i] = platform::PcxToDacLevel(header.palette[i]);
  return kOk;
}

int16_t ApplyPalette(const KitPalette& palette) {
  // Asks only for a display type, not for graphics mode.
  if (S().display_type == kNoDisplayType) return kBadDisplayType;
  // Our attribute registers are the identity: colour c is DAC entry c.
  for (int c = 0; c < 16; ++c)
    platform::SetPaletteEntry(
        c, platform::Rgb6{palette.rgb[size_t(c * 3)], palette.rgb[size_t(c * 3 + 1)],
                          palette.rgb[size_t(c * 3 + 2)]});
  return kOk;
}

}  // namespace bacsim::kit
