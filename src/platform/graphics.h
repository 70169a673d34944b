// The graphics library the program draws its own lines, bars, frames and text with,
// on the core's 16-colour frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bacsim::gfx {

inline constexpr int kVgaDriver = 9;
inline constexpr int kVgaHiMode = 2;  // 640 × 480, 16 colours

enum class LineStyle { kSolid, kDotted };
inline constexpr int kNormalWidth = 1;
inline constexpr int kThickWidth = 3;
enum class WriteMode { kCopy, kXor };
enum class PutMode { kCopy, kInvert };

// Registers the built-in VGA driver (starts the video system): above 0 on success,
// else an error code whose text ErrorText gives.
int RegisterBuiltinDriver();
void InitGraph(int* driver, int* mode, const char* driver_path);
int GraphResult();
std::string ErrorText(int code);
void CloseGraph();
void SetDefaultTextStyle();  // 8 × 8 font, horizontal, size 1

void SetColor(int colour);
int GetColor();
void SetLineStyle(LineStyle style, int thickness);
void SetWriteMode(WriteMode mode);
void SetFillColor(int colour);  // solid fill

void Line(int x1, int y1, int x2, int y2);       // both end points drawn
void Rectangle(int x1, int y1, int x2, int y2);  // four edges, corners included
void Bar(int x1, int y1, int x2, int y2);        // inclusive, fill colour, no outline
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);

// A saved rectangle of the frame.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
};
size_t ImageSize(int x1, int y1, int x2, int y2);  // bytes the saved image takes
void GetImage(int x1, int y1, int x2, int y2, Image* image);
void PutImage(int x, int y, const Image& image, PutMode mode);  // kInvert shows 15 − c

// UTF-8 text with its top-left corner at x, y; one glyph per character.
void OutTextXY(int x, int y, std::string_view text);
int TextWidth(std::string_view text);
int TextHeight(std::string_view text);

int GetMaxX();      // 639
int GetMaxY();      // 479
int GetMaxColor();  // 15

}  // namespace bacsim::gfx
