// Drawing with cairo and pango, anti-aliasing off, and the exact mapping of the drawn
// pixels back to colour indices.
#include "canvas.h"

#include <pango/pangocairo.h>

#include <map>
#include <stdexcept>

namespace bacsim::pictures {

Canvas::Canvas(int width, int height, Colour background) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cr_ = cairo_create(surface_);
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  Fill(*this, 0, 0, width, height, background);
}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

Picture Canvas::Finish(const std::string& name) {
  cairo_surface_flush(surface_);
  std::map<uint32_t, uint8_t> index;
  for (int i = 0; i < 16; ++i) {
    index[(uint32_t(kPalette[i].r) << 16) | (uint32_t(kPalette[i].g) << 8) | kPalette[i].b] =
        uint8_t(i);
  }
  Picture p{name, width_, height_, std::vector<uint8_t>(size_t(width_) * height_)};
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    auto row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < width_; ++x) {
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
  cairo_surface_mark_dirty(surface_);
}

void WritePng(const Picture& p, const std::string& path) {
  Canvas c(p.width, p.height, kBlack);
  c.Place(p, 0, 0);
  cairo_surface_t* s = cairo_get_target(c.cr());
  if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + path);
  }
}

void SetColour(cairo_t* cr, Colour c) {
  const Rgb& v = kPalette[c];
  cairo_set_source_rgb(cr, v.r / 255.0, v.g / 255.0, v.b / 255.0);
}

void Fill(Canvas& c, int x, int y, int w, int h, Colour colour) {
  if (w <= 0 || h <= 0) return;
  SetColour(c.cr(), colour);
  cairo_rectangle(c.cr(), x, y, w, h);
  cairo_fill(c.cr());
}

void Outline(Canvas& c, int x, int y, int x2, int y2, Colour colour) {
  Fill(c, x, y, x2 - x + 1, 1, colour);
  Fill(c, x, y2, x2 - x + 1, 1, colour);
  Fill(c, x, y, 1, y2 - y + 1, colour);
  Fill(c, x2, y, 1, y2 - y + 1, colour);
}

namespace {

PangoLayout* MakeLayout(cairo_t* cr, const std::string& markup, const TextStyle& style) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  cairo_font_options_destroy(options);
  pango_layout_context_changed(layout);

  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, style.px * PANGO_SCALE);
  if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);

  if (style.width > 0) {
    pango_layout_set_width(layout, style.width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  pango_layout_set_spacing(layout, style.line_gap * PANGO_SCALE);
  pango_layout_set_alignment(layout, style.align == Align::kCentre  ? PANGO_ALIGN_CENTER
                                     : style.align == Align::kRight ? PANGO_ALIGN_RIGHT
                                                                    : PANGO_ALIGN_LEFT);
  GError* error = nullptr;
  PangoAttrList* attrs = nullptr;
  char* text = nullptr;
  if (!pango_parse_markup(markup.c_str(), -1, 0, &attrs, &text, nullptr, &error)) {
    std::string message = error ? error->message : "bad markup";
    if (error) g_error_free(error);
    g_object_unref(layout);
    throw std::runtime_error("text markup \"" + markup + "\": " + message);
  }
  pango_layout_set_text(layout, text, -1);
  pango_layout_set_attributes(layout, attrs);
  pango_attr_list_unref(attrs);
  g_free(text);
  return layout;
}

TextSize LayoutSize(PangoLayout* layout) {
  int w = 0, h = 0;
  pango_layout_get_pixel_size(layout, &w, &h);
  return {w, h};
}

}  // namespace

TextSize MeasureText(const std::string& markup, const TextStyle& style) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = MakeLayout(cr, markup, style);
  TextSize size = LayoutSize(layout);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return size;
}

TextSize Text(Canvas& c, int x, int y, const std::string& markup, const TextStyle& style) {
  PangoLayout* layout = MakeLayout(c.cr(), markup, style);
  TextSize size = LayoutSize(layout);
  int left = x;
  if (style.width <= 0) {
    if (style.align == Align::kCentre) left = x - size.width / 2;
    if (style.align == Align::kRight) left = x - size.width;
  }
  SetColour(c.cr(), style.colour);
  cairo_move_to(c.cr(), left, y);
  pango_cairo_show_layout(c.cr(), layout);
  g_object_unref(layout);
  return size;
}

TextSize TextIn(Canvas& c, int x, int y, int max_width, int max_height, const std::string& markup,
                TextStyle style) {
  if (style.width <= 0 && style.align == Align::kLeft) {
    TextSize s = MeasureText(markup, style);
    if (s.width > max_width || s.height > max_height) {
      throw std::runtime_error("text \"" + markup + "\" is " + std::to_string(s.width) + " × " +
                               std::to_string(s.height) + ", room " + std::to_string(max_width) +
                               " × " + std::to_string(max_height));
    }
    return Text(c, x, y, markup, style);
  }
  if (style.width <= 0) style.width = max_width;
  TextSize s = MeasureText(markup, style);
  // A wrapped layout is as wide as its wrap width; a single word longer than it shows as
  // a wider layout.
  if (s.width > max_width || s.height > max_height) {
    throw std::runtime_error("text \"" + markup + "\" is " + std::to_string(s.width) + " × " +
                             std::to_string(s.height) + ", room " + std::to_string(max_width) +
                             " × " + std::to_string(max_height));
  }
  return Text(c, x, y, markup, style);
}

void Bevel(Canvas& c, const ButtonEntry& e, Colour face) {
  int x = e.x, y = e.y, cx = e.cx, cy = e.cy;
  Outline(c, x, y, x + cx, y + cy, kBlack);
  Fill(c, x + 1, y + 1, cx - 1, cy - 1, face);
  // Shadow first, highlight over it, in the order and on the lines a press uses.
  Fill(c, x + 1, y + cy - 1, cx - 1, 1, kDarkGrey);
  Fill(c, x + 1, y + cy - 2, cx - 1, 1, kDarkGrey);
  Fill(c, x + cx - 1, y + 1, 1, cy - 1, kDarkGrey);
  Fill(c, x + cx - 2, y + 1, 1, cy - 2, kDarkGrey);
  Fill(c, x + 1, y + 1, 1, cy - 1, kWhite);
  Fill(c, x + 2, y + 1, 1, cy - 1, kWhite);
  Fill(c, x + 1, y + 1, cx - 1, 1, kWhite);
  Fill(c, x + 1, y + 2, cx - 1, 1, kWhite);
}

void BevelButton(Canvas& c, const ButtonEntry& e, const std::string& label, int px) {
  Bevel(c, e);
  TextStyle style{px, kBlack, true, Align::kCentre};
  TextSize s = MeasureText(label, style);
  int inner_w = e.cx - 5, inner_h = e.cy - 5;
  if (s.width > inner_w || s.height > inner_h) {
    throw std::runtime_error("button label \"" + label + "\" does not fit its button");
  }
  Text(c, e.x + 3 + (e.cx - 5) / 2 - 1, e.y + 3 + (inner_h - s.height) / 2 - 1, label, style);
}

void Field(Canvas& c, const ButtonEntry& e, Colour inside, Colour edge) {
  Outline(c, e.x, e.y, e.x + e.cx, e.y + e.cy, edge);
  Fill(c, e.x + 1, e.y + 1, e.cx - 1, e.cy - 1, inside);
}

}  // namespace bacsim::pictures
