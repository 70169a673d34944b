// A drawing surface for one picture: cairo and pango with anti-aliasing off, so every
// pixel is one of the palette's colours, and the conversion back to colour indices.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"
#include "ui/button_table.h"

namespace bacsim::pictures {

struct TextBox {
  int x = 0, y = 0, w = 0, h = 0;
};

// One text as it ended up in a picture: what the tool drew, where it had to fit and the
// pixels it changed. The record lets the tests check every language's words without
// reading glyphs back.
struct DrawnText {
  std::string text;   // as drawn, markup removed
  int px = 0;         // font size used, after any shrinking to fit
  int design_px = 0;  // the size it was styled with
  Colour colour = kWhite;
  TextBox room;  // the rectangle it had to stay in
  TextBox ink;   // the pixels it changed; w 0 when it changed none
};

// What a button or field is called where its face shows no words of its own (a drawing,
// a cell of a grid, a field whose label stands beside it), for the browser page's
// accessible layer; unit follows a value written into it ("cm").
struct NamedBox {
  TextBox box;
  std::string name, unit;
};

struct Picture {
  std::string name;  // library member name
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;   // colour indices, row major
  std::vector<DrawnText> texts;  // still visible, in drawing order
  std::vector<NamedBox> names;   // later ones win
  std::string title;             // what the picture is called; empty: its largest text
};

class Canvas {
 public:
  Canvas(int width, int height, Colour background);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* cr() { return cr_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Throws when a pixel is not exactly one of the palette's colours.
  Picture Finish(const std::string& name);
  // Copies a finished picture's pixels in with its top-left corner at (x, y), and its texts.
  void Place(const Picture& p, int x, int y);

  void Record(DrawnText t) { texts_.push_back(std::move(t)); }
  void Name(const ButtonEntry& e, std::string name, std::string unit = {}) {
    names_.push_back({{e.x, e.y, e.cx + 1, e.cy + 1}, std::move(name), std::move(unit)});
  }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // Forgets the texts a fill hid wholly.
  void Cover(const TextBox& b);

 private:
  int width_, height_;
  std::vector<DrawnText> texts_;
  std::vector<NamedBox> names_;
  std::string title_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

void SetColour(cairo_t* cr, Colour c);
// Pixels x..x+w-1, y..y+h-1.
void Fill(Canvas& c, int x, int y, int w, int h, Colour colour);
// One-pixel outline on the inclusive edges x..x2, y..y2.
void Outline(Canvas& c, int x, int y, int x2, int y2, Colour colour);

enum class Align { kLeft, kCentre, kRight };

struct TextStyle {
  int px = 16;  // font size in pixels
  Colour colour = kWhite;
  bool bold = false;
  Align align = Align::kLeft;
  int width = -1;    // wrap width in pixels; -1 does not wrap
  int line_gap = 0;  // extra pixels between wrapped lines
};

struct TextSize {
  int width = 0, height = 0;
};

// Writes a picture as PNG (for review and for the icon); throws on failure.
void WritePng(const Picture& p, const std::string& path);

// Pango markup at (x, y), top-left of the layout box (or its centre / right end for a
// non-wrapping centred / right-aligned text). Returns the ink-independent layout size.
TextSize Text(Canvas& c, int x, int y, const std::string& markup, const TextStyle& style);
TextSize MeasureText(const std::string& markup, const TextStyle& style);
// The smallest size a text may shrink to when its words are too long for its place.
constexpr int kMinTextPx = 12;

// A text in the room max_width × max_height at (x, y). It is drawn as styled when it fits;
// a longer one (a translation, usually) first wraps within the room's width, if the room
// has height for more lines, then shrinks a pixel at a time down to kMinTextPx. A text
// that fits no way throws: a text that overflows its place is a design fault and must
// stop the build.
TextSize TextIn(Canvas& c, int x, int y, int max_width, int max_height, const std::string& markup,
                TextStyle style);

// Like TextIn, with the text's block centred vertically in the room (a label beside a
// field or a button, whose lines a translation may double).
TextSize TextMiddle(Canvas& c, int x, int y, int max_width, int max_height,
                    const std::string& markup, TextStyle style);

// A raised bevel exactly on the inclusive rectangle of e: black outline, two light lines
// top and left, two dark lines bottom and right, a light grey face. The dark and light
// lines lie exactly where a press draws the opposite shades, so a press reads as the
// same button pushed in.
void Bevel(Canvas& c, const ButtonEntry& e, Colour face = kLightGrey);
// A bevelled button with a centred label.
void BevelButton(Canvas& c, const ButtonEntry& e, const std::string& label, int px = 16);
// A value field: a one-pixel edge and the fill colour the program paints inside it.
void Field(Canvas& c, const ButtonEntry& e, Colour inside, Colour edge = kBlack);

}  // namespace bacsim::pictures
