// The graphics library on the core's frame: lines in two styles and two widths, copy
// or exclusive-or, rectangles, bars, saved images, text in our 8 × 8 font, and the
// driver registration and error texts that start-up reports.
#include "platform/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/font8x8.h"
#include "platform/platform.h"

namespace bacsim::gfx {
namespace {

using platform::kScreenHeight;
using platform::kScreenWidth;

constexpr int kOk = 0;
constexpr int kErrorNotInitialised = -1;
constexpr int kErrorNoVideo = -2;
constexpr int kErrorInvalidDriver = -4;
constexpr int kErrorInvalidMode = -10;

// Four pixels on, four off would look like dashes; two and two reads as dots.
constexpr uint16_t kDottedPattern = 0xCCCC;

struct State {
  int colour = 15;
  int fill_colour = 15;
  LineStyle style = LineStyle::kSolid;
  bool thick = false;
  WriteMode write_mode = WriteMode::kCopy;
  int result = kOk;
  std::string video_error;  // why the video system would not start
};

State& S() {
  static State state;
  return state;
}

bool OnScreen(long long x, long long y) {
  return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight;
}

size_t Offset(int x, int y) {
  return size_t(y) * kScreenWidth + size_t(x);
}

// The pixels one call draws, gathered first so that a pixel two edges share is drawn
// once: in exclusive-or a doubled pixel would cancel itself out.
class Stroke {
 public:
  void Add(long long x, long long y) {
    if (OnScreen(x, y)) offsets_.push_back(Offset(int(x), int(y)));
  }

  void Apply(int colour, WriteMode mode) {
    std::sort(offsets_.begin(), offsets_.end());
    offsets_.erase(std::unique(offsets_.begin(), offsets_.end()), offsets_.end());
    uint8_t* frame = platform::Frame();
    uint8_t c = uint8_t(colour & 15);
    for (size_t o : offsets_) {
      if (mode == WriteMode::kXor)
        frame[o] = uint8_t((frame[o] ^ c) & 15);
      else
        frame[o] = c;
    }
    if (!offsets_.empty()) platform::MarkFrameChanged();
  }

 private:
  std::vector<size_t> offsets_;
};

// A line from (x1, y1) to (x2, y2), both ends included. Where each pixel falls does not
// depend on which end is given first, so a line drawn twice either way round cancels in
// exclusive-or; the dotted pattern runs from the first end. Only the steps whose major
// coordinate lies on the screen are visited, so far-off coordinates cost nothing.
void AddLine(Stroke* stroke, int x1, int y1, int x2, int y2, LineStyle style, bool thick) {
  long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
  bool x_major = std::llabs(dx) >= std::llabs(dy);
  // Work in (major, minor) coordinates from the end with the smaller major coordinate.
  long long a0 = x_major ? x1 : y1, b0 = x_major ? y1 : x1;
  long long a1 = x_major ? x2 : y2, b1 = x_major ? y2 : x2;
  bool reversed = a1 < a0;
  if (reversed) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  long long n = a1 - a0;  // steps along the major axis
  long long db = b1 - b0;
  long long limit = (x_major ? kScreenWidth : kScreenHeight) - 1;
  long long first = std::max(0LL, -a0), last = std::min(n, limit - a0);
  for (long long i = first; i <= last; ++i) {
    long long step_from_start = reversed ? n - i : i;
    if (style == LineStyle::kDotted && !(kDottedPattern & (0x8000u >> (step_from_start & 15))))
      continue;
    long long b = b0;
    if (n > 0) {
      // Round i·db/n to the nearest integer, halves away from b0; 128 bits because
      // both factors may span the whole int range.
      __int128 num = (__int128)2 * i * std::llabs(db) + n;
      long long off = (long long)(num / (2 * (__int128)n));
      b += db < 0 ? -off : off;
    }
    long long a = a0 + i;
    for (int t = thick ? -1 : 0; t <= (thick ? 1 : 0); ++t) {
      if (x_major)
        stroke->Add(a, b + t);
      else
        stroke->Add(b + t, a);
    }
  }
}

void Order(int* lo, int* hi) {
  if (*lo > *hi) std::swap(*lo, *hi);
}

}  // namespace

// ---- Driver and errors ------------------------------------------------------------

int RegisterBuiltinDriver() {
  State& s = S();
  std::string error;
  if (!platform::StartVideo(&error)) {
    s.video_error = error.empty() ? "the video system did not start" : error;
    s.result = kErrorNoVideo;
    return kErrorNoVideo;
  }
  s.video_error.clear();
  return kVgaDriver;
}

void InitGraph(int* driver, int* mode, const char* /*driver_path: the driver is built in*/) {
  State& s = S();
  std::string reason = s.video_error;
  s = State{};
  s.video_error = reason;
  if (driver && *driver != kVgaDriver) {
    s.result = kErrorInvalidDriver;
  } else if (mode && *mode != kVgaHiMode) {
    s.result = kErrorInvalidMode;
  } else if (platform::VideoMode() != platform::kGraphicsMode) {
    s.result = kErrorNotInitialised;
  }
  if (s.result != kOk && driver) *driver = s.result;
}

int GraphResult() {
  // Reading the result clears it, as the library always did.
  int r = S().result;
  S().result = kOk;
  return r;
}

std::string ErrorText(int code) {
  switch (code) {
    case kOk:
      return "No error";
    case kErrorNotInitialised:
      return "Graphics not initialized";
    case kErrorNoVideo:
      return S().video_error.empty() ? "Graphics hardware not detected" : S().video_error;
    case kErrorInvalidDriver:
      return "Invalid graphics driver";
    case kErrorInvalidMode:
      return "Invalid graphics mode for selected driver";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

void CloseGraph() {
  // The display goes back to text mode through the imaging kit; here only the
  // library's own state ends.
  std::string reason = S().video_error;
  S() = State{};
  S().video_error = reason;
}

void SetDefaultTextStyle() {
  // There is one font, one direction and one size: nothing to choose.
}

// ---- Drawing state ----------------------------------------------------------------

void SetColor(int colour) {
  S().colour = colour & 15;
}
int GetColor() {
  return S().colour;
}
void SetLineStyle(LineStyle style, int thickness) {
  S().style = style;
  S().thick = thickness == kThickWidth;
}
void SetWriteMode(WriteMode mode) {
  S().write_mode = mode;
}
void SetFillColor(int colour) {
  S().fill_colour = colour & 15;
}

// ---- Drawing ------------------------------------------------------------------------

void Line(int x1, int y1, int x2, int y2) {
  const State& s = S();
  Stroke stroke;
  AddLine(&stroke, x1, y1, x2, y2, s.style, s.thick);
  stroke.Apply(s.colour, s.write_mode);
}

void Rectangle(int x1, int y1, int x2, int y2) {
  const State& s = S();
  Stroke stroke;
  AddLine(&stroke, x1, y1, x2, y1, s.style, s.thick);
  AddLine(&stroke, x2, y1, x2, y2, s.style, s.thick);
  AddLine(&stroke, x2, y2, x1, y2, s.style, s.thick);
  AddLine(&stroke, x1, y2, x1, y1, s.style, s.thick);
  stroke.Apply(s.colour, s.write_mode);
}

void Bar(int x1, int y1, int x2, int y2) {
  Order(&x1, &x2);
  Order(&y1, &y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  uint8_t* frame = platform::Frame();
  for (int y = y1; y <= y2; ++y)
    std::fill(frame + Offset(x1, y), frame + Offset(x2, y) + 1, uint8_t(S().fill_colour));
  platform::MarkFrameChanged();
}

void PutPixel(int x, int y, int colour) {
  if (!OnScreen(x, y)) return;
  platform::Frame()[Offset(x, y)] = uint8_t(colour & 15);
  platform::MarkFrameChanged();
}

int GetPixel(int x, int y) {
  if (!OnScreen(x, y)) return 0;
  return platform::Frame()[Offset(x, y)];
}

// ---- Saved images -------------------------------------------------------------------

size_t ImageSize(int x1, int y1, int x2, int y2) {
  Order(&x1, &x2);
  Order(&y1, &y2);
  // A header of width and height, then four bit planes of whole bytes per row.
  size_t width = size_t((long long)x2 - x1 + 1), height = size_t((long long)y2 - y1 + 1);
  return 6 + 4 * ((width + 7) / 8) * height;
}

void GetImage(int x1, int y1, int x2, int y2, Image* image) {
  Order(&x1, &x2);
  Order(&y1, &y2);
  // Nothing the program saves is larger than the screen; a larger request keeps the
  // part that can matter rather than taking unbounded memory.
  x1 = std::max(x1, -kScreenWidth);
  y1 = std::max(y1, -kScreenHeight);
  x2 = std::min(x2, 2 * kScreenWidth);
  y2 = std::min(y2, 2 * kScreenHeight);
  image->width = std::max(0, x2 - x1 + 1);
  image->height = std::max(0, y2 - y1 + 1);
  image->pixels.assign(size_t(image->width) * size_t(image->height), 0);
  for (int row = 0; row < image->height; ++row)
    for (int col = 0; col < image->width; ++col)
      image->pixels[size_t(row) * image->width + col] = uint8_t(GetPixel(x1 + col, y1 + row));
}

void PutImage(int x, int y, const Image& image, PutMode mode) {
  if (image.width <= 0 || image.height <= 0) return;
  if (image.pixels.size() < size_t(image.width) * size_t(image.height)) return;
  uint8_t* frame = platform::Frame();
  for (int row = 0; row < image.height; ++row) {
    long long py = (long long)y + row;
    for (int col = 0; col < image.width; ++col) {
      long long px = (long long)x + col;
      if (!OnScreen(px, py)) continue;
      uint8_t c = image.pixels[size_t(row) * image.width + col] & 15;
      frame[Offset(int(px), int(py))] = mode == PutMode::kInvert ? uint8_t(15 - c) : c;
    }
  }
  platform::MarkFrameChanged();
}

// ---- Text ---------------------------------------------------------------------------

void OutTextXY(int x, int y, std::string_view text) {
  uint8_t* frame = platform::Frame();
  uint8_t c = uint8_t(S().colour);
  bool drew = false;
  for (size_t i = 0; i < text.size(); ++i) {
    long long left = (long long)x + (long long)i * font::kGlyphWidth;
    if (left >= kScreenWidth) break;
    if (left + font::kGlyphWidth <= 0) continue;
    for (int row = 0; row < font::kGlyphHeight; ++row) {
      uint8_t bits = font::GlyphRow(static_cast<unsigned char>(text[i]), row);
      for (int col = 0; col < font::kGlyphWidth; ++col) {
        if (!(bits & (0x80 >> col))) continue;
        long long px = left + col, py = (long long)y + row;
        if (!OnScreen(px, py)) continue;
        frame[Offset(int(px), int(py))] = c;
        drew = true;
      }
    }
  }
  if (drew) platform::MarkFrameChanged();
}

int TextWidth(std::string_view text) {
  return int(text.size()) * font::kGlyphWidth;
}

int TextHeight(std::string_view /*text*/) {
  return font::kGlyphHeight;
}

int GetMaxX() {
  return kScreenWidth - 1;
}
int GetMaxY() {
  return kScreenHeight - 1;
}
int GetMaxColor() {
  return 15;
}

}  // namespace bacsim::gfx
