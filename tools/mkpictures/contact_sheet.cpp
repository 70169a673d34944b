// The contact sheet: pictures in library order, left to right in rows four screens
// wide, each at full size (so that every word can be read) with its member name and size
// under it. The labels are the sheet's own and need not keep to the palette.
#include "contact_sheet.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <stdexcept>

namespace bacsim::pictures {
namespace {

constexpr int kGap = 16, kLabel = 22, kRowWidth = 4 * 640 + 3 * kGap;

struct Placed {
  const Picture* picture;
  int x, y;
};

void Label(cairo_t* cr, int x, int y, const std::string& text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, 14 * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text.c_str(), -1);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace

void WriteContactSheet(const std::vector<Picture>& pictures, const std::string& path) {
  // Lay the pictures out in rows first, so the sheet's height is known.
  std::vector<Placed> placed;
  int x = kGap, y = kGap, row_height = 0;
  for (const Picture& p : pictures) {
    if (x > kGap && x + p.width > kGap + kRowWidth) {
      x = kGap;
      y += row_height + kLabel + kGap;
      row_height = 0;
    }
    placed.push_back({&p, x, y});
    x += std::max(p.width, 160) + kGap;
    row_height = std::max(row_height, p.height);
  }
  const int width = kRowWidth + 2 * kGap, height = y + row_height + kLabel + kGap;

  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.82, 0.82, 0.82);
  cairo_paint(cr);
  for (const Placed& pl : placed) {
    const Picture& p = *pl.picture;
    Canvas one(p.width, p.height, kBlack);
    one.Place(p, 0, 0);
    cairo_surface_t* s = cairo_get_target(one.cr());
    cairo_surface_flush(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, pl.x - 1, pl.y - 1, p.width + 2, p.height + 2);
    cairo_fill(cr);
    cairo_set_source_surface(cr, s, pl.x, pl.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    Label(cr, pl.x, pl.y + p.height + 3,
          p.name + "  " + std::to_string(p.width) + " × " + std::to_string(p.height));
  }
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(sheet, path.c_str());
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path);
}

}  // namespace bacsim::pictures
