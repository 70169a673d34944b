// The F2 box of the evening's result.
#include "sim/key_times.h"

#include <algorithm>
#include <string_view>

#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "screens/graph_geometry.h"
#include "sim/result_screen.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/mouse.h"

namespace bacsim {
namespace {

// The box stays inside the graph's frame lines with a gap.
constexpr int kGap = 4;
constexpr int kMargin = 5;  // from the box's edge to its text
constexpr int kLineHeight = 10;
constexpr int kMaxChars = 34;
constexpr const char* kIndent = "  ";

int Chars(const std::string& s) {
  return int(gfx::font::CharacterCount(s));
}

// Pixels of the rectangle a and b that are the same.
long Overlap(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2, int by2) {
  const long w = std::min(ax2, bx2) - std::max(ax1, bx1) + 1;
  const long h = std::min(ay2, by2) - std::max(ay1, by1) + 1;
  return w > 0 && h > 0 ? w * h : 0;
}

// Waits for a key, or for a click to be pressed and let go, so that neither reaches the
// screen's own wait.
void WaitForKeyOrClick() {
  for (;;) {
    platform::WaitForEvent();
    PollKey();
    ReadMouse();
    if (InputLoop().KeyReady) return;
    if (Mouse().MouseButtons != 0) break;
  }
  while (Mouse().MouseButtons != 0) {
    platform::WaitForEvent();
    PollKey();
    ReadMouse();
  }
}

}  // namespace

namespace {

// text in lines of at most maxChars characters, each beginning with indent, broken at
// spaces (a word longer than a line stands alone). Views and appends only: in the browser
// every string made and dropped here costs code.
void Wrap(std::string_view text, std::string_view indent, int maxChars,
          std::vector<std::string>* lines) {
  const size_t room = size_t(maxChars) - std::min(size_t(maxChars), gfx::font::CharacterCount(indent));
  size_t from = 0, start = 0, used = 0;  // the line's first byte and its characters so far
  while (from < text.size()) {
    size_t space = text.find(' ', from);
    if (space == std::string_view::npos) space = text.size();
    const size_t word = gfx::font::CharacterCount(text.substr(from, space - from));
    if (used > 0 && used + 1 + word > room) {
      lines->emplace_back(indent);
      lines->back().append(text.data() + start, from - 1 - start);
      start = from;
      used = 0;
    }
    used += (used > 0 ? 1 : 0) + word;
    from = space + 1;
  }
  if (used > 0) {
    lines->emplace_back(indent);
    lines->back().append(text.data() + start, text.size() - start);
  }
}

}  // namespace

std::vector<std::string> KeyTimesText(const CurveFigures& f, int maxChars) {
  std::vector<std::string> lines;
  for (const auto& [label, value] : KeyTimeLines(f)) {
    Wrap(label, "", maxChars, &lines);
    Wrap(value, kIndent, maxChars, &lines);
  }
  return lines;
}

ButtonEntry KeyTimesPlace(int width, int height, std::span<const int16_t> curveY, int firstStep,
                          int lastStep, int labelX, int labelY) {
  const int top = graph::kTop + kGap;
  const int bottom = top + height - 1;
  const int lefts[2] = {graph::kRight - kGap - width + 1, graph::kLeft + kGap};
  long best = -1;
  int bestLeft = lefts[0];
  for (int left : lefts) {
    const int right = left + width - 1;
    // The curve is a filled column per step: its pixels from the level down.
    long covered = 0;
    for (int k = std::max(firstStep, 0); k <= lastStep && k < int(curveY.size()); ++k) {
      const int x = StepX(k);
      if (x >= left && x <= right && curveY[size_t(k)] <= bottom)
        covered += bottom - std::max<int>(curveY[size_t(k)], top) + 1;
    }
    covered += Overlap(left, top, right, bottom, labelX, labelY, labelX + 3 * 8 - 1, labelY + 7);
    if (best < 0 || covered < best) {
      best = covered;
      bestLeft = left;
    }
  }
  ButtonEntry e;
  e.x = uint16_t(bestLeft);
  e.y = uint16_t(top);
  e.cx = uint16_t(width - 1);
  e.cy = uint16_t(height - 1);
  return e;
}

void ShowKeyTimes(const CurveFigures& f, std::span<const int16_t> curveY, int firstStep,
                  int lastStep, int labelX, int labelY) {
  const std::vector<std::string> lines = KeyTimesText(f, kMaxChars);
  int chars = 0;
  for (const std::string& l : lines) chars = std::max(chars, Chars(l));
  const int width = chars * gfx::font::kGlyphWidth + 2 * kMargin;
  const int height = int(lines.size()) * kLineHeight - 2 + 2 * kMargin;
  const ButtonEntry box = KeyTimesPlace(width, height, curveY, firstStep, lastStep, labelX, labelY);

  HidePointer();
  SavedImage under;
  SaveRegion(box, &under);
  gfx::SetFillColor(kBlack);
  gfx::Bar(box.x, box.y, box.x + box.cx, box.y + box.cy);
  gfx::SetLineStyle(gfx::LineStyle::kSolid, gfx::kNormalWidth);
  gfx::SetColor(kLightGrey);
  gfx::Rectangle(box.x, box.y, box.x + box.cx, box.y + box.cy);
  int y = box.y + kMargin;
  for (const std::string& l : lines) {
    // Labels in white, their values in the peak label's colour.
    gfx::SetColor(l.rfind(kIndent, 0) == 0 ? kLightCyan : kWhite);
    gfx::OutTextXY(box.x + kMargin, y, l);
    y += kLineHeight;
  }
  ShowPointer();

  WaitForKeyOrClick();

  HidePointer();
  RestoreRegion(box, &under);
  ShowPointer();
}

}  // namespace bacsim
