// Pictograms made of plain filled shapes; with anti-aliasing off they stay crisp at
// every size and use the palette's colours only. The desktop icon reuses the shapes on a
// surface of its own, anti-aliased, in its own colours.
#include "icons.h"

#include <cairo-svg.h>

#include <cmath>
#include <stdexcept>

namespace bacsim::pictures {
namespace {

// Coordinates in a 0..100 square mapped onto the box.
struct Box {
  // Borrowed: a Box adds paths to this context and never destroys it.
  cairo_t* cr;
  double x, y, sx, sy;
  // For a box at x 10 that is 64 wide, X(50) is 10 + 32 = 42. Nothing is clamped, so a coordinate
  // beyond 100 lands outside the box.
  double X(double u) const { return x + u * sx / 100.0; }
  double Y(double v) const { return y + v * sy / 100.0; }
  void Move(double u, double v) const { cairo_move_to(cr, X(u), Y(v)); }
  void Line(double u, double v) const { cairo_line_to(cr, X(u), Y(v)); }
  void Rect(double u, double v, double w, double h) const {
    cairo_rectangle(cr, X(u), Y(v), w * sx / 100.0, h * sy / 100.0);
  }
  // The unit circle is stretched by a temporary scale. The path survives cairo_restore, while the
  // scale does not, so a later Stroke keeps an even line width. Without the new sub-path, cairo
  // would draw a line from the current point to the arc. The box needs a nonzero width and height,
  // since a zero scale puts the context into an error state.
  void Ellipse(double u, double v, double ru, double rv) const {
    cairo_save(cr);
    cairo_translate(cr, X(u), Y(v));
    cairo_scale(cr, ru * sx / 100.0, rv * sy / 100.0);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  }
  // Fills everything added since the last Paint or Stroke as one shape and clears the path, so a
  // shape that is both filled and outlined has to be built twice.
  void Paint(Colour c) const {
    SetColour(cr, c);
    cairo_fill(cr);
  }
  // The width is a percentage of the box's width alone, so lines are equally thick both ways in a
  // box that is not square. Width 3 gives 1.92 in a box 64 wide; in one 20 wide it would be 0.6
  // and is raised to 1.
  void Stroke(Colour c, double width) const {
    SetColour(cr, c);
    cairo_set_line_width(cr, std::max(1.0, width * sx / 100.0));
    cairo_stroke(cr);
  }
};

void SetRgb(cairo_t* cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

Box MakeBox(Canvas& c, int x, int y, int w, int h) {
  return {c.cr(), double(x), double(y), double(w), double(h)};
}

// Vertical positions grow downwards, so a smaller level means a fuller glass. The level belongs
// between top and bottom, and these two must differ because their distance is a divisor.
void Glass(const Box& b, double left, double right, double top, double bottom, double level,
           Colour drink, bool foam) {
  // The glass narrows a little towards the foot.
  double inset = (right - left) * 0.1;
  b.Move(left, top);
  b.Line(right, top);
  b.Line(right - inset, bottom);
  b.Line(left + inset, bottom);
  cairo_close_path(b.cr);
  b.Paint(kWhite);
  // How far down the slanting side the surface lies. For the beer, t = 20 / 90 = 0.22 and the
  // inset is 5.6, so the surface runs from about 23.2 to 76.8.
  double t = (level - top) / (bottom - top);
  b.Move(left + inset * t, level);
  b.Line(right - inset * t, level);
  b.Line(right - inset, bottom - 3);
  b.Line(left + inset, bottom - 3);
  cairo_close_path(b.cr);
  b.Paint(drink);
  if (foam) {
    b.Rect(left + inset * t, level - 8, (right - left) - 2 * inset * t, 8);
    b.Paint(kWhite);
  }
  // The outline comes last, or the fills would cover the inner half of its line.
  b.Move(left, top);
  b.Line(right, top);
  b.Line(right - inset, bottom);
  b.Line(left + inset, bottom);
  cairo_close_path(b.cr);
  b.Stroke(kBlack, 3);
}

// The wine glass's bowl, as a closed path.
void Bowl(const Box& b, double top, double left, double right, double bottom) {
  b.Move(left, top);
  b.Line(right, top);
  // These shoulders stay put whatever the arguments, so top must lie above 40 and bottom below it.
  // The wine's 24 to 76 at height 24 follows the sides of the full bowl, which are at about 24.1
  // there.
  b.Line(74, 40);
  b.Line(50, bottom);
  b.Line(26, 40);
  cairo_close_path(b.cr);
}

}  // namespace

void DrawDrink(Canvas& c, Drink d, int x, int y, int w, int h) {
  Box b = MakeBox(c, x, y, w, h);
  switch (d) {
    case Drink::kBeer:
      Glass(b, 22, 78, 6, 96, 26, kYellow, true);
      b.Rect(78, 30, 12, 6);
      b.Rect(84, 30, 6, 40);
      b.Rect(78, 64, 12, 6);
      b.Paint(kBlack);
      break;
    case Drink::kCider:
      Glass(b, 30, 70, 4, 96, 20, kLightGreen, false);
      // Painted after the glass so that it stays visible in front of the drink, from above the rim
      // at 4 to below the surface at 20.
      b.Rect(55, 0, 4, 40);
      b.Paint(kRed);
      break;
    case Drink::kWine: {
      // Bowl, stem and foot: the bowl filled white, the wine in it, then the bowl's outline.
      Bowl(b, 6, 22, 78, 56);
      b.Paint(kWhite);
      Bowl(b, 24, 24, 76, 54);
      b.Paint(kRed);
      Bowl(b, 6, 22, 78, 56);
      b.Stroke(kBlack, 3);
      b.Rect(46, 56, 8, 32);
      b.Rect(26, 88, 48, 8);
      b.Paint(kBlack);
      break;
    }
    case Drink::kSpirits:
      Glass(b, 26, 74, 30, 96, 50, kLightCyan, false);
      break;
    case Drink::kWineBottle:
      b.Rect(36, 30, 28, 68);
      // The neck reaches 34, four units into the body that starts at 30, so rounding leaves no gap
      // between them.
      b.Rect(44, 4, 12, 30);
      b.Paint(kGreen);
      b.Rect(38, 54, 24, 24);
      b.Paint(kWhite);
      b.Rect(42, 0, 16, 8);
      b.Paint(kRed);
      break;
    case Drink::kSpiritsBottle:
      b.Rect(34, 24, 32, 74);
      b.Rect(44, 4, 12, 24);
      b.Paint(kLightCyan);
      b.Rect(38, 50, 24, 28);
      b.Paint(kBlue);
      b.Rect(42, 0, 16, 8);
      b.Paint(kBlack);
      break;
    case Drink::kMeal:
      // A plate between a fork and a knife.
      b.Ellipse(50, 52, 30, 34);
      b.Paint(kWhite);
      b.Ellipse(50, 52, 18, 21);
      b.Paint(kLightGrey);
      b.Ellipse(50, 52, 30, 34);
      b.Stroke(kBlack, 2);
      // The handle, three prongs and the crossbar overlap and are filled together as one fork.
      b.Rect(6, 40, 6, 56);
      b.Rect(2, 10, 3, 34);
      b.Rect(8, 10, 3, 34);
      b.Rect(14, 10, 3, 34);
      b.Rect(2, 40, 15, 5);
      b.Paint(kBlack);
      b.Rect(88, 44, 6, 52);
      b.Move(88, 10);
      b.Line(97, 10);
      b.Line(97, 48);
      b.Line(88, 48);
      cairo_close_path(b.cr);
      b.Paint(kBlack);
      break;
  }
}

void DrawPerson(Canvas& c, int x, int y, int w, int h) {
  Box b = MakeBox(c, x, y, w, h);
  // Man on the left, woman (with a skirt) on the right.
  b.Ellipse(27, 16, 10, 11);
  b.Rect(16, 30, 22, 38);
  b.Rect(17, 66, 8, 32);
  b.Rect(29, 66, 8, 32);
  b.Paint(kBlue);
  b.Ellipse(73, 16, 10, 11);
  b.Move(66, 30);
  b.Line(80, 30);
  b.Line(92, 72);
  b.Line(54, 72);
  cairo_close_path(b.cr);
  b.Rect(64, 70, 6, 28);
  b.Rect(76, 70, 6, 28);
  b.Paint(kRed);
}

void DrawRuler(Canvas& c, int x, int y, int w, int h) {
  Box b = MakeBox(c, x, y, w, h);
  b.Rect(36, 2, 28, 96);
  b.Paint(kYellow);
  b.Rect(36, 2, 28, 96);
  b.Stroke(kBlack, 2);
  for (int i = 1; i < 10; ++i) {
    // Nine marks split the length of 96 into ten steps of 9.6; the fifth, at 50, is the long one.
    b.Rect(36, 2 + i * 9.6, i % 5 == 0 ? 20 : 11, 2);
  }
  b.Paint(kBlack);
}

void DrawScales(Canvas& c, int x, int y, int w, int h) {
  Box b = MakeBox(c, x, y, w, h);
  b.Rect(8, 40, 84, 56);
  b.Paint(kWhite);
  b.Rect(8, 40, 84, 56);
  b.Stroke(kBlack, 3);
  b.Ellipse(50, 66, 22, 20);
  b.Paint(kLightCyan);
  b.Ellipse(50, 66, 22, 20);
  b.Stroke(kBlack, 2);
  b.Move(50, 66);
  b.Line(62, 52);
  b.Stroke(kRed, 4);
  b.Rect(20, 30, 60, 10);
  b.Paint(kDarkGrey);
}

void DrawCalendar(Canvas& c, int x, int y, int w, int h) {
  Box b = MakeBox(c, x, y, w, h);
  b.Rect(6, 12, 88, 84);
  b.Paint(kWhite);
  b.Rect(6, 12, 88, 20);
  b.Paint(kRed);
  // Framed after the red band, which shares three edges with the sheet and would otherwise cover
  // part of the line.
  b.Rect(6, 12, 88, 84);
  b.Stroke(kBlack, 3);
  for (int r = 0; r < 4; ++r) {
    for (int col = 0; col < 7; ++col) {
      // The last column ends at 12 + 69.6 + 8 = 89.6 and the last row at 38 + 42 + 9 = 89, inside
      // the frame's 94 and 96.
      b.Rect(12 + col * 11.6, 38 + r * 14, 8, 9);
    }
  }
  b.Paint(kDarkGrey);
  b.Rect(22, 4, 6, 16);
  b.Rect(72, 4, 6, 16);
  b.Paint(kBlack);
}

void DrawCurve(Canvas& c, int x, int y, int w, int h) {
  Box b = MakeBox(c, x, y, w, h);
  b.Rect(0, 0, 100, 100);
  b.Paint(kBlack);
  b.Move(4, 92);
  b.Line(16, 30);
  b.Line(28, 24);
  b.Line(60, 60);
  b.Line(90, 92);
  cairo_close_path(b.cr);
  b.Paint(kBlue);
  b.Move(2, 94);
  b.Line(98, 94);
  // Move starts a new sub-path, so one stroke draws both axes with no line between them.
  b.Move(4, 4);
  b.Line(4, 94);
  b.Stroke(kLightGrey, 2);
}

void DrawSkull(Canvas& c, int x, int y, int w, int h) {
  Box b = MakeBox(c, x, y, w, h);
  b.Ellipse(50, 40, 38, 36);
  b.Rect(28, 60, 44, 30);
  b.Paint(kWhite);
  b.Ellipse(34, 42, 11, 12);
  b.Ellipse(66, 42, 11, 12);
  b.Paint(kBlack);
  b.Move(50, 56);
  b.Line(44, 68);
  b.Line(56, 68);
  cairo_close_path(b.cr);
  b.Paint(kBlack);
  for (int i = 0; i < 4; ++i) b.Rect(33 + i * 9.5, 78, 3, 12);
  b.Paint(kBlack);
}

void DrawAppIcon(cairo_t* cr, double size) {
  constexpr uint32_t kTile = 0x2456C8, kHill = 0x5B8DEF, kEdge = 0x0B1A40, kGlass = 0xFFFFFF,
                     kWine = 0xB01030;
  cairo_save(cr);
  Box tile{cr, 0, 0, size, size};
  // A rounded tile, so the icon reads as one object on light and dark panels alike.
  const double r = 18;
  // cairo_save does not cover the path, and the first arc would be joined to any point left over
  // from the caller.
  cairo_new_path(cr);
  // Four quarter turns, clockwise from the left side; cairo_arc itself adds the straight edge from
  // the end of one to the start of the next.
  cairo_arc(cr, tile.X(4 + r), tile.Y(4 + r), r * size / 100, M_PI, 1.5 * M_PI);
  cairo_arc(cr, tile.X(96 - r), tile.Y(4 + r), r * size / 100, 1.5 * M_PI, 2 * M_PI);
  cairo_arc(cr, tile.X(96 - r), tile.Y(96 - r), r * size / 100, 0, 0.5 * M_PI);
  cairo_arc(cr, tile.X(4 + r), tile.Y(96 - r), r * size / 100, 0.5 * M_PI, M_PI);
  cairo_close_path(cr);
  // Kept for the edge line, because clipping uses up the path; this function owns the copy and
  // frees it below.
  cairo_path_t* outline = cairo_copy_path(cr);
  SetRgb(cr, kTile);
  cairo_fill_preserve(cr);
  // The hill is drawn to the full width of the square, and the clip cuts it to the rounded
  // corners.
  cairo_clip(cr);
  // The evening's curve behind the glass: a quick rise and a long fall.
  tile.Move(0, 96);
  tile.Line(0, 78);
  cairo_curve_to(cr, tile.X(14), tile.Y(76), tile.X(20), tile.Y(40), tile.X(32), tile.Y(40));
  cairo_curve_to(cr, tile.X(50), tile.Y(40), tile.X(70), tile.Y(76), tile.X(100), tile.Y(82));
  tile.Line(100, 96);
  cairo_close_path(cr);
  SetRgb(cr, kHill);
  cairo_fill(cr);
  // With the clip still on, the outer half of the edge line would be lost. This drops a caller's
  // clip too, until the final cairo_restore brings it back.
  cairo_reset_clip(cr);
  cairo_new_path(cr);
  cairo_append_path(cr, outline);
  cairo_path_destroy(outline);
  SetRgb(cr, kEdge);
  cairo_set_line_width(cr, std::max(1.0, 3 * size / 100));
  cairo_stroke(cr);

  // The glass, the same shape as the schedule's wine, in the middle of the tile.
  Box g{cr, size * 0.18, size * 0.12, size * 0.64, size * 0.78};
  const double line = std::max(1.0, 4 * g.sx / 100);
  Bowl(g, 6, 22, 78, 56);
  SetRgb(cr, kGlass);
  cairo_fill(cr);
  Bowl(g, 24, 24, 76, 54);
  SetRgb(cr, kWine);
  cairo_fill(cr);
  // Stem and foot as one outline, so no seam shows where they meet.
  g.Move(45, 55);
  g.Line(55, 55);
  g.Line(55, 88);
  g.Line(76, 88);
  g.Line(76, 97);
  g.Line(24, 97);
  g.Line(24, 88);
  g.Line(45, 88);
  cairo_close_path(cr);
  SetRgb(cr, kGlass);
  cairo_fill_preserve(cr);
  SetRgb(cr, kEdge);
  cairo_set_line_width(cr, line);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  // Uses the edge colour, width and round joins still set from the stem, and covers the stem's top
  // edge where it meets the bowl.
  Bowl(g, 6, 22, 78, 56);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The surface starts out transparent, so the corners outside the tile stay so. A failed creation
// or drawing surface carries its error to the PNG call, hence the single check, made after the
// surface is freed.
void WriteAppIconPng(const std::string& path, int size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(s);
  DrawAppIcon(cr, size);
  cairo_destroy(cr);
  cairo_status_t status = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path);
}

void WriteAppIconSvg(const std::string& path) {
  // 128 user units: the size a panel asks for most; the drawing scales from there.
  cairo_surface_t* s = cairo_svg_surface_create(path.c_str(), 128, 128);
  cairo_svg_surface_set_document_unit(s, CAIRO_SVG_UNIT_PX);
  cairo_t* cr = cairo_create(s);
  DrawAppIcon(cr, 128);
  cairo_destroy(cr);
  // Finishing writes out the rest of the file, so the status is read after it and before the
  // surface is destroyed.
  cairo_surface_finish(s);
  cairo_status_t status = cairo_surface_status(s);
  cairo_surface_destroy(s);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cannot write " + path);
}

}  // namespace bacsim::pictures
