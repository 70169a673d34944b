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

// A line from (x1, y1) to (x2, y2), both ends included, as the pixels put(x, y) is
// called with (some may lie off the screen). Where each pixel falls does not depend on
// which end is given first, so a line drawn twice either way round cancels in
// exclusive-or; the dotted pattern runs from the first end. Only the steps whose major
// coordinate lies on the screen are visited, so far-off coordinates cost nothing. No
// pixel is given twice.
template <class Put>
void WalkLine(int x1, int y1, int x2, int y2, LineStyle style, bool thick, Put put) {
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
  if (first > last) return;
  // The minor offset of step i is i·|db|/n rounded to the nearest integer, halves away
  // from b0: (2·i·|db| + n) / 2n. Its first value takes 128 bits, since both factors may
  // span the whole int range; from there each step adds |db|/n and carries the rest.
  const long long adb = std::llabs(db);
  long long off = 0, rest = 0, whole = 0, part = 0;
  const long long den = 2 * n;  // 2n < 2^34: every later sum fits in 64 bits
  if (n > 0) {
    const __int128 num = (__int128)2 * first * adb + n;
    off = (long long)(num / den);
    rest = (long long)(num % den);
    whole = (2 * adb) / den;
    part = (2 * adb) % den;
  }
  const int lo = thick ? -1 : 0, hi = thick ? 1 : 0;
  for (long long i = first; i <= last; ++i) {
    long long step_from_start = reversed ? n - i : i;
    const bool drawn =
        style != LineStyle::kDotted || (kDottedPattern & (0x8000u >> (step_from_start & 15)));
    if (drawn) {
      const long long b = b0 + (db < 0 ? -off : off);
      const long long a = a0 + i;
      for (int t = lo; t <= hi; ++t) {
        if (x_major)
          put(a, b + t);
        else
          put(b + t, a);
      }
    }
    off += whole;
    rest += part;
    if (rest >= den) {
      rest -= den;
      ++off;
    }
  }
}

void AddLine(Stroke* stroke, int x1, int y1, int x2, int y2, LineStyle style, bool thick) {
  WalkLine(x1, y1, x2, y2, style, thick, [stroke](long long x, long long y) { stroke->Add(x, y); });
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
  uint8_t* frame = platform::Frame();
  const uint8_t c = uint8_t(s.colour & 15);
  const bool xor_mode = s.write_mode == WriteMode::kXor;
  // One line never gives a pixel twice, so it is written as it is walked; a solid line
  // along a row or a column, as the result graph draws hundreds of, is written directly.
  if (s.style == LineStyle::kSolid && !s.thick && (y1 == y2 || x1 == x2)) {
    const bool row = y1 == y2;
    int from = row ? x1 : y1, to = row ? x2 : y2;
    const int across = row ? y1 : x1;
    Order(&from, &to);
    const int end = row ? kScreenWidth - 1 : kScreenHeight - 1;
    const int other_end = row ? kScreenHeight - 1 : kScreenWidth - 1;
    from = std::max(from, 0);
    to = std::min(to, end);
    if (across < 0 || across > other_end || from > to) return;
    const size_t step = row ? 1 : size_t(kScreenWidth);
    uint8_t* p = frame + (row ? Offset(from, across) : Offset(across, from));
    const int count = to - from + 1;
    if (row && !xor_mode) {
      std::fill(p, p + count, c);
    } else if (!xor_mode) {
      for (int k = 0; k < count; ++k) p[size_t(k) * step] = c;
    } else {
      for (int k = 0; k < count; ++k) p[size_t(k) * step] = uint8_t((p[size_t(k) * step] ^ c) & 15);
    }
    platform::MarkFrameChanged();
    return;
  }
  bool any = false;
  WalkLine(x1, y1, x2, y2, s.style, s.thick, [&](long long x, long long y) {
    if (!OnScreen(x, y)) return;
    uint8_t& p = frame[Offset(int(x), int(y))];
    p = xor_mode ? uint8_t((p ^ c) & 15) : c;
    any = true;
  });
  if (any) platform::MarkFrameChanged();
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
  long long left = x;
  for (size_t pos = 0; pos < text.size(); left += font::kGlyphWidth) {
    const char32_t ch = font::NextCharacter(text, &pos);
    if (left >= kScreenWidth) break;
    if (left + font::kGlyphWidth <= 0) continue;
    for (int row = 0; row < font::kGlyphHeight; ++row) {
      uint8_t bits = font::CharacterRow(ch, row);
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
  return int(font::CharacterCount(text)) * font::kGlyphWidth;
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
