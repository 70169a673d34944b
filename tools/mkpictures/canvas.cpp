// Drawing with cairo and pango, anti-aliasing off, and the exact mapping of the drawn
// pixels back to colour indices.
#include "canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

namespace bacsim::pictures {

// Draws pictures in the palette's sixteen colours on a cairo surface and turns the result into
// colour indices. Shapes go through Fill; text is laid out by MakeLayout, shrunk or wrapped by Fit
// where it has a room to keep to, and drawn by Show. Beside the pixels the canvas keeps a record
// of the texts drawn: Show adds to it, and Fill drops those it paints over, so a background has to
// be drawn before its text. Finish hands out pixels and records together and throws if a pixel is
// not exactly a palette colour.
Canvas::Canvas(int width, int height, Colour background) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cr_ = cairo_create(surface_);
  // Covers shapes only; glyphs take their antialiasing from the font options set in MakeLayout. A
  // blended edge pixel would make Finish throw.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  Fill(*this, 0, 0, width, height, background);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Picture Canvas::Finish(const std::string& name) {
  // Cairo may hold back drawing, so it must be flushed before the pixels are read directly.
  cairo_surface_flush(surface_);
  std::map<uint32_t, uint8_t> index;
  for (int i = 0; i < 16; ++i) {
    // The key is laid out as 0xRRGGBB, like the low 24 bits of an RGB24 pixel. If two palette
    // entries had the same colour, the higher index would win.
    index[(uint32_t(kPalette[i].r) << 16) | (uint32_t(kPalette[i].g) << 8) | kPalette[i].b] =
        uint8_t(i);
  }
  Picture p{name,   width_, height_, std::vector<uint8_t>(size_t(width_) * height_), texts_,
            names_, title_};
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  // The stride is in bytes and may include padding, so rows are found through it and not through
  // the width.
  int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    auto row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < width_; ++x) {
      // The top byte of an RGB24 pixel is unused and its value undefined, so it is masked off
      // before the lookup.
      auto it = index.find(row[x] & 0xFFFFFF);
      if (it == index.end()) {
        throw std::runtime_error(name + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                 ") is not a palette colour");
      }
      p.pixels[size_t(y) * width_ + x] = it->second;
    }
  }
  return p;
}

// Copies a finished picture in with its top-left corner at (x, y), replacing what was there and
// clipping at the canvas edges. With x = -2 the picture's first two columns are skipped. Its text
// and name records come along, moved by the same offset.
void Canvas::Place(const Picture& p, int x, int y) {
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  for (int j = 0; j < p.height; ++j) {
    if (y + j < 0 || y + j >= height_) continue;
    auto row = reinterpret_cast<uint32_t*>(data + size_t(y + j) * stride);
    for (int i = 0; i < p.width; ++i) {
      if (x + i < 0 || x + i >= width_) continue;
      const Rgb& v = kPalette[p.pixels[size_t(j) * p.width + i]];
      row[x + i] = (uint32_t(v.r) << 16) | (uint32_t(v.g) << 8) | v.b;
    }
  }
  // Cairo has to be told that the pixels were changed behind its back, or later drawing might work
  // from stale contents.
  cairo_surface_mark_dirty(surface_);
  // Taken by value, so the shift changes a copy and the placed picture keeps its own coordinates.
  for (DrawnText t : p.texts) {
    t.room.x += x;
    t.room.y += y;
    t.ink.x += x;
    t.ink.y += y;
    texts_.push_back(std::move(t));
  }
  for (NamedBox n : p.names) {
    n.box.x += x;
    n.box.y += y;
    names_.push_back(std::move(n));
  }
}

// Forgets texts whose ink lies wholly inside the box; one that is partly covered keeps its record,
// as does one without ink. For a box at 10, 20 wide, ink from 12 with width 18 ends at 30 and is
// dropped, while width 19 would stay.
void Canvas::Cover(const TextBox& b) {
  std::erase_if(texts_, [&](const DrawnText& t) {
    return t.ink.w > 0 && t.ink.x >= b.x && t.ink.y >= b.y && t.ink.x + t.ink.w <= b.x + b.w &&
           t.ink.y + t.ink.h <= b.y + b.h;
  });
}

// Goes through a canvas of the picture's own size to turn indices back into colours. The canvas
// frees its surface on return and also when the write fails and throws.
void WritePng(const Picture& p, const std::string& path) {
  Canvas c(p.width, p.height, kBlack);
  c.Place(p, 0, 0);
  cairo_surface_t* s = cairo_get_target(c.cr());
  if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

// Finish matches exact bytes, so a channel is divided by 255, which makes a full channel exactly
// 1.0.
void SetColour(cairo_t* cr, Colour c) {
  const Rgb& v = kPalette[c];
  cairo_set_source_rgb(cr, v.r / 255.0, v.g / 255.0, v.b / 255.0);
}

void Fill(Canvas& c, int x, int y, int w, int h, Colour colour) {
  // Cairo would draw a rectangle of negative size to the other side of its origin, so such sizes
  // are stopped here.
  if (w <= 0 || h <= 0) return;
  SetColour(c.cr(), colour);
  cairo_rectangle(c.cr(), x, y, w, h);
  cairo_fill(c.cr());
  c.Cover({x, y, w, h});
}

// Both corners are part of the frame, hence the + 1: from x = 10 to x2 = 19 the line is 10 pixels
// long.
void Outline(Canvas& c, int x, int y, int x2, int y2, Colour colour) {
  Fill(c, x, y, x2 - x + 1, 1, colour);
  Fill(c, x, y2, x2 - x + 1, 1, colour);
  Fill(c, x, y, 1, y2 - y + 1, colour);
  Fill(c, x2, y, 1, y2 - y + 1, colour);
}

namespace {

// Builds the layout that both measuring and drawing use, so measured sizes hold for the drawn
// text. The caller owns the result and must release it with g_object_unref; bad markup throws.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& markup, const TextStyle& style) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  // The layout does not notice changes to its context by itself; this makes it drop anything
  // worked out with the old font options.
  pango_layout_context_changed(layout);

  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  // An absolute size is in device units, so px means pixels and does not depend on the font
  // resolution.
  pango_font_description_set_absolute_size(font, style.px * PANGO_SCALE);
  if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  if (style.width > 0) {
    pango_layout_set_width(layout, style.width * PANGO_SCALE);
    // Breaks come only between words, so a word wider than the wrap width sticks out, and Fit sees
    // that as too wide.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  pango_layout_set_spacing(layout, style.line_gap * PANGO_SCALE);
  pango_layout_set_alignment(layout, style.align == Align::kCentre  ? PANGO_ALIGN_CENTER
                                     : style.align == Align::kRight ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
  GError* error = nullptr;
  PangoAttrList* attrs = nullptr;
  char* text = nullptr;
  // On failure the layout and the error are released here, since the caller never receives them;
  // the message is copied before its error is freed.
  if (!pango_parse_markup(markup.c_str(), -1, 0, &attrs, &text, nullptr, &error)) {
    std::string message = error ? error->message : "bad markup";
    if (error) g_error_free(error);
    g_object_unref(layout);
    throw std::runtime_error("text markup \"" + markup + "\": " + message);
  }
  pango_layout_set_text(layout, text, -1);
  pango_layout_set_attributes(layout, attrs);
  // The layout holds its own reference to the attributes and its own copy of the text, so both can
  // be let go.
  pango_attr_list_unref(attrs);
  g_free(text);
  return layout;
}

// This is the logical size, with line height and advance widths; ink that reaches beyond it is
// counted by NeedOf.
TextSize LayoutSize(PangoLayout* layout) {
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  return {w, h};
}

}  // namespace

TextSize MeasureText(const std::string& markup, const TextStyle& style) {
  // Nothing is drawn, so one pixel is enough to get a cairo context for the layout.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = MakeLayout(cr, markup, style);
  TextSize size = LayoutSize(layout);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return size;
}

namespace {

// Draws a layout with its top-left corner at (left, top) and records it, with the pixels
// it changed found by comparing the surface before and after.
TextSize Show(Canvas& c, PangoLayout* layout, int left, int top, const TextStyle& style,
              const TextBox& room, int design_px) {
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  // Everything the glyphs may touch, with a margin for hinting.
  int x0 = std::max(0, left + std::min(ink.x, logical.x) - 4);
  int y0 = std::max(0, top + std::min(ink.y, logical.y) - 4);
  // x1 and y1 lie one past the last pixel. The clamping keeps the reads inside the surface, and a
  // text wholly off the canvas leaves an empty range.
  int x1 = std::min(c.width(), left + std::max(ink.x + ink.width, logical.x + logical.width) + 4);
  int y1 = std::min(c.height(), top + std::max(ink.y + ink.height, logical.y + logical.height) + 4);
  cairo_surface_t* surface = cairo_get_target(c.cr());
  cairo_surface_flush(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  auto pixel = [&](int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    return reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x] & 0xFFFFFF;
  };
  std::vector<uint32_t> before;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) before.push_back(pixel(x, y));
  }
  SetColour(c.cr(), style.colour);
  cairo_move_to(c.cr(), left, top);
  pango_cairo_show_layout(c.cr(), layout);
  cairo_surface_flush(surface);
  // The box starts inside out, so ix1 >= ix0 holds only once a changed pixel is found. With x0 =
  // 10 and x1 = 30 it begins as 30 to 9.
  int ix0 = x1, iy0 = y1, ix1 = x0 - 1, iy1 = y0 - 1;
  size_t i = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x, ++i) {
      // A glyph pixel that lands on its own colour does not count as ink. The index i walks the
      // pixels in the same order as they were saved.
      if (pixel(x, y) == before[i]) continue;
      ix0 = std::min(ix0, x);
      iy0 = std::min(iy0, y);
      ix1 = std::max(ix1, x);
      iy1 = std::max(iy1, y);
    }
  }
  DrawnText record;
  record.text = pango_layout_get_text(layout);
  record.px = style.px;
  record.design_px = design_px;
  record.colour = style.colour;
  record.room = room;
  // The bounds are inclusive: 12 to 19 is 8 wide. With no changed pixel the ink box is not set,
  // and Cover passes over the record.
  if (ix1 >= ix0) record.ink = {ix0, iy0, ix1 - ix0 + 1, iy1 - iy0 + 1};
  c.Record(std::move(record));
  return LayoutSize(layout);
}

}  // namespace

// Draws at the given size without fitting or moving for overhang, and records the whole canvas as
// the room. Without a wrap width, x is the left edge, the centre or the right edge, depending on
// the alignment: centred on 100, a text 41 wide starts at 80.
TextSize Text(Canvas& c, int x, int y, const std::string& markup, const TextStyle& style) {
  PangoLayout* layout = MakeLayout(c.cr(), markup, style);
  TextSize size = LayoutSize(layout);
  int left = x;
  if (style.width <= 0) {
    if (style.align == Align::kCentre) left = x - size.width / 2;
    if (style.align == Align::kRight) left = x - size.width;
  }
  Show(c, layout, left, y, style, {0, 0, c.width(), c.height()}, style.px);
  g_object_unref(layout);
  return size;
}

namespace {

// The room a layout needs with its glyphs' ink counted: a glyph may reach left of or above
// the layout's origin (the tail of a "J", a "V"'s overhang); the text then moves in by as
// much.
struct Need {
  int width = 0, height = 0;
  int shift_x = 0, shift_y = 0;
};

// Measures the union of logical box and ink, counted from the shifted origin. With ink starting at
// -2 and a right edge of 40, shift_x is 2 and the width 42.
Need NeedOf(const std::string& markup, const TextStyle& style) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = MakeLayout(cr, markup, style);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  Need n;
  // A text without ink, such as only spaces, needs no shift and is measured by its logical box
  // alone.
  if (ink.width > 0 && ink.height > 0) {
    n.shift_x = std::max(0, -ink.x);
    n.shift_y = std::max(0, -ink.y);
  }
  int right = std::max(logical.x + logical.width, ink.x + ink.width);
  int bottom = std::max(logical.y + logical.height, ink.y + ink.height);
  n.width = n.shift_x + right;
  n.height = n.shift_y + bottom;
  return n;
}

// The style a text takes to fit max_width × max_height, or nothing.
std::optional<TextStyle> Fit(const std::string& markup, TextStyle style, int max_width,
                             int max_height) {
  auto fits = [&](const TextStyle& s) {
    Need need = NeedOf(markup, s);
    return need.width <= max_width && need.height <= max_height;
  };
  // A wrapped layout is as wide as its wrap width, so a single word longer than it shows
  // as a wider layout.
  const bool one_line = style.width <= 0;
  const int design = style.px;
  // Sizes run downwards, so the largest that fits wins, and at each size one line is tried before
  // wrapping. A design size already below kMinTextPx is tried just once, as it stands.
  for (int px = design; px >= std::min(design, kMinTextPx); --px) {
    style.px = px;
    if (fits(style)) return style;
    if (one_line && style.width <= 0) {
      // Wrapping is set on a copy, so the next smaller size is tried on one line again.
      TextStyle wrapped = style;
      wrapped.width = max_width;
      if (fits(wrapped)) return wrapped;
    }
  }
  return std::nullopt;
}

std::runtime_error Overflow(const std::string& markup, const TextStyle& style, int max_width,
                            int max_height) {
  TextSize s = MeasureText(markup, style);
  return std::runtime_error("text \"" + markup + "\" is " + std::to_string(s.width) + " × " +
                            std::to_string(s.height) + ", room " + std::to_string(max_width) +
                            " × " + std::to_string(max_height) + ", even at " +
                            std::to_string(std::min(style.px, kMinTextPx)) + " px");
}

}  // namespace

// Puts the text at the top of the room, shrinking or wrapping it as needed, and throws before
// anything is drawn if it cannot fit. The record gets both the size used and the size asked for.
TextSize TextIn(Canvas& c, int x, int y, int max_width, int max_height, const std::string& markup,
                TextStyle style) {
  // A centred or right-aligned text is aligned within the room, which starts at x.
  if (style.width <= 0 && style.align != Align::kLeft) style.width = max_width;
  std::optional<TextStyle> fitted = Fit(markup, style, max_width, max_height);
  if (!fitted) throw Overflow(markup, style, max_width, max_height);
  // Measured again with the fitted style, because the overhang changes with size and wrapping.
  Need need = NeedOf(markup, *fitted);
  PangoLayout* layout = MakeLayout(c.cr(), markup, *fitted);
  TextSize size = Show(c, layout, x + need.shift_x, y + need.shift_y, *fitted,
                       {x, y, max_width, max_height}, style.px);
  g_object_unref(layout);
  return size;
}

// Works like TextIn but centres the height, ink included. In a room 40 high, a need of 20 with
// shift_y 1 puts the layout at y + 10 + 1.
TextSize TextMiddle(Canvas& c, int x, int y, int max_width, int max_height,
                    const std::string& markup, TextStyle style) {
  if (style.width <= 0 && style.align != Align::kLeft) style.width = max_width;
  std::optional<TextStyle> fitted = Fit(markup, style, max_width, max_height);
  if (!fitted) throw Overflow(markup, style, max_width, max_height);
  Need need = NeedOf(markup, *fitted);
  PangoLayout* layout = MakeLayout(c.cr(), markup, *fitted);
  TextSize size =
      Show(c, layout, x + need.shift_x, y + (max_height - need.height) / 2 + need.shift_y, *fitted,
           {x, y, max_width, max_height}, style.px);
  g_object_unref(layout);
  return size;
}

// cx and cy are the distance to the far edge, not a count of pixels: with x = 10 and cx = 20 the
// frame runs from 10 to 30 and the face from 11 to 29. The fills drop the record of text they
// cover, so a label must be drawn afterwards.
void Bevel(Canvas& c, const ButtonEntry& e, Colour face) {
  int x = e.x, y = e.y, cx = e.cx, cy = e.cy;
  Outline(c, x, y, x + cx, y + cy, kBlack);
  Fill(c, x + 1, y + 1, cx - 1, cy - 1, face);
  // Shadow first, highlight over it, in the order and on the lines a press uses.
  Fill(c, x + 1, y + cy - 1, cx - 1, 1, kDarkGrey);
  Fill(c, x + 1, y + cy - 2, cx - 1, 1, kDarkGrey);
  Fill(c, x + cx - 1, y + 1, 1, cy - 1, kDarkGrey);
  Fill(c, x + cx - 2, y + 1, 1, cy - 2, kDarkGrey);
  // The highlight comes last and so takes the corners where it meets the shadow, at the bottom
  // left and top right.
  Fill(c, x + 1, y + 1, 1, cy - 1, kWhite);
  Fill(c, x + 2, y + 1, 1, cy - 1, kWhite);
  Fill(c, x + 1, y + 1, cx - 1, 1, kWhite);
  Fill(c, x + 1, y + 2, cx - 1, 1, kWhite);
}

void BevelButton(Canvas& c, const ButtonEntry& e, const std::string& label, int px) {
  Bevel(c, e);
  TextStyle style{px, kBlack, true, Align::kCentre};
  // The frame and two bevel lines on each side leave rows y + 3 to y + cy - 3, which is cy - 5 of
  // them.
  const int inner_h = e.cy - 5;
  // The label keeps 3 pixels of face clear of the bevel's lines on every side.
  const int room_w = e.cx - 11, room_h = e.cy - 11;
  std::optional<TextStyle> fitted = Fit(label, style, room_w, room_h);
  if (!fitted) throw Overflow(label, style, room_w, room_h);
  PangoLayout* layout = MakeLayout(c.cr(), label, *fitted);
  TextSize s = LayoutSize(layout);
  Need need = NeedOf(label, *fitted);
  // A label on one line is centred on the face's middle; a wrapped one in the face.
  int left = fitted->width > 0 ? e.x + 6 : e.x + 3 + (e.cx - 5) / 2 - 1 - s.width / 2;
  // With cy = 45 the face is 40 high, so a label 20 high starts at e.y + 3 + 10 - 1 = e.y + 12.
  Show(c, layout, left + need.shift_x, e.y + 3 + (inner_h - s.height) / 2 - 1, *fitted,
       {e.x + 6, e.y + 6, room_w, room_h}, px);
  g_object_unref(layout);
}

// Uses the same far-edge measure as Bevel: cx = 20 gives a box 21 pixels wide with its edge and 19
// inside.
void Field(Canvas& c, const ButtonEntry& e, Colour inside, Colour edge) {
  Outline(c, e.x, e.y, e.x + e.cx, e.y + e.cy, edge);
  Fill(c, e.x + 1, e.y + 1, e.cx - 1, e.cy - 1, inside);
}

}  // namespace bacsim::pictures
