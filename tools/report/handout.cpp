// Drawing the handout with cairo and pango onto an A4 page, in points.
#include "handout.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "imaging/edition.h"
#include "imaging/png.h"
#include "model/evening.h"
#include "model/week.h"
#include "platform/backend.h"
#include "screens/graph_geometry.h"
#include "wording.h"

namespace bacsim::report {
namespace {

using edition::Tr;
using edition::TrCtx;
using edition::TrFormat;

constexpr double kPageW = 595.28, kPageH = 841.89;
constexpr double kMargin = 48;
// 595.28 − 96 = 499.28 points. Nothing here clips or shrinks a block to this width, so tables and
// pictures must be sized to fit it.
constexpr double kWidth = kPageW - 2 * kMargin;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kInk{0.1, 0.1, 0.12};
constexpr Rgb kMuted{0.38, 0.38, 0.42};
constexpr Rgb kRule{0.75, 0.75, 0.78};
constexpr Rgb kShade{0.93, 0.94, 0.96};
// The colours stay apart for the common kinds of colour blindness too.
const CurveStyle kCurveStyles[kMaxCurves] = {
    {0.12, 0.35, 0.75, {}},
    {0.85, 0.42, 0.0, {5, 2.5}},
    {0.0, 0.55, 0.40, {1.2, 2}},
    {0.75, 0.15, 0.35, {7, 2, 1.2, 2}},
    {0.45, 0.30, 0.65, {10, 3}},
    {0.1, 0.1, 0.12, {4, 2, 1.2, 2, 1.2, 2}},
};

void Colour(cairo_t* cr, Rgb c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Callers fill this by position, as in {8, false, kMuted, PANGO_ALIGN_RIGHT}, so the order of the
// fields has to stay and a new one belongs at the end.
struct Style {
  double size = 10.5;
  bool bold = false;
  Rgb colour = kInk;
  PangoAlignment align = PANGO_ALIGN_LEFT;
};

// Text laid out in the handout's font, wrapped to a box of the given width; the caller
// frees it with g_object_unref.
PangoLayout* TextLayout(cairo_t* cr, double width, const std::string& text, const Style& s) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, s.size * PANGO_SCALE);
  if (s.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_width(layout, int(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_alignment(layout, s.align);
  pango_layout_set_text(layout, text.c_str(), -1);
  return layout;
}

// Writes text into a box of the given width from (x, y); returns the height it took.
double Text(cairo_t* cr, double x, double y, double width, const std::string& text,
            const Style& s = {}) {
  PangoLayout* layout = TextLayout(cr, width, text, s);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  Colour(cr, s.colour);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  return double(h) / PANGO_SCALE;
}

void Rule(cairo_t* cr, double x1, double y1, double x2, double y2, Rgb c = kRule,
          double width = 0.6) {
  // Colour and line width are set anew, but the dash is whatever the caller left on the context;
  // CompareGraph relies on this for its dashed level lines.
  Colour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

// The height text takes in a box of the given width, without drawing it.
double TextHeight(cairo_t* cr, double width, const std::string& text, const Style& s) {
  PangoLayout* layout = TextLayout(cr, width, text, s);
  int w = 0, h = 0;
  pango_layout_get_size(layout, &w, &h);
  g_object_unref(layout);
  return double(h) / PANGO_SCALE;
}

// A table of cells: the first column left-aligned, the others centred; the first row is
// the header, shaded. A row is as tall as its tallest cell, so that narrow columns (six
// people side by side) wrap their values instead of running into the next row.
double Table(cairo_t* cr, double x, double y, const std::vector<double>& widths,
             const std::vector<std::vector<std::string>>& rows, double size = 9.5,
             bool headed = true) {
  double total = 0;
  for (double w : widths) total += w;
  const double start = y;
  for (size_t r = 0; r < rows.size(); ++r) {
    auto style = [&](size_t c) {
      return Style{size, (headed && r == 0) || c == 0, kInk,
                   c == 0 ? PANGO_ALIGN_LEFT : PANGO_ALIGN_CENTER};
    };
    double rowH = size + 6;
    for (size_t c = 0; c < rows[r].size() && c < widths.size(); ++c)
      rowH = std::max(rowH, TextHeight(cr, widths[c] - (c == 0 ? 3 : 0), rows[r][c], style(c)) + 4);
    if (headed && r == 0) {
      Colour(cr, kShade);
      cairo_rectangle(cr, x, y, total, rowH);
      cairo_fill(cr);
    }
    double cx = x;
    for (size_t c = 0; c < rows[r].size() && c < widths.size(); ++c) {
      Text(cr, cx + (c == 0 ? 3 : 0), y + 2.5, widths[c] - (c == 0 ? 3 : 0), rows[r][c], style(c));
      cx += widths[c];
    }
    y += rowH;
    Rule(cr, x, y, x + total, y);
  }
  return y - start;
}

// The height a row of Table takes.
double RowHeight(cairo_t* cr, const std::vector<double>& widths, const std::vector<std::string>& row,
                 double size, bool bold) {
  double h = size + 6;
  for (size_t c = 0; c < row.size() && c < widths.size(); ++c)
    h = std::max(h, TextHeight(cr, widths[c] - (c == 0 ? 3 : 0), row[c], {size, bold || c == 0}) + 4);
  return h;
}

constexpr double kBottom = kPageH - kMargin;

// Table, going over to a new page, under the header again, where a row would run past the
// page's foot. Returns where the table ends on its last page.
double TableAcrossPages(cairo_t* cr, double y, const std::vector<double>& widths,
                        const std::vector<std::vector<std::string>>& rows, double size) {
  y += Table(cr, kMargin, y, widths, {rows.front()}, size);
  for (size_t r = 1; r < rows.size(); ++r) {
    if (y + RowHeight(cr, widths, rows[r], size, false) > kBottom) {
      cairo_show_page(cr);
      y = kMargin;
      y += Table(cr, kMargin, y, widths, {rows.front()}, size);
    }
    y += Table(cr, kMargin, y, widths, {rows[r]}, size, false);
  }
  return y;
}

// Returns the y at which the next block starts, not a height as Text, Table and the other blocks
// do. Callers therefore assign this result and add the others to it.
double Heading(cairo_t* cr, double y, const std::string& title, const std::string& subtitle) {
  y += Text(cr, kMargin, y, kWidth, title, {20, true});
  y += 2;
  y += Text(cr, kMargin, y, kWidth, subtitle, {10, false, kMuted});
  Rule(cr, kMargin, y + 6, kMargin + kWidth, y + 6, kInk, 0.8);
  return y + 16;
}

std::vector<std::vector<std::string>> ScheduleRows(const Input& in) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {Tr("Kello")};
  for (int c = 1; c <= kEveningColumns; ++c) {
    char h[8];
    std::snprintf(h, sizeof h, "%02d", ColumnHour(c) % 24);
    head.push_back(h);
  }
  head.push_back(Tr("Yht."));
  rows.push_back(head);
  const std::string names[kEveningKinds] = {Tr("Olut"), Tr("Viini"), Tr("Väkevät")};
  for (int kind = 1; kind <= kEveningKinds; ++kind) {
    std::vector<std::string> row = {names[kind - 1]};
    int sum = 0;
    for (int c = 1; c <= kEveningColumns; ++c) {
      int n = in.portions[kind][c];
      sum += n;
      row.push_back(n ? std::to_string(n) : "");
    }
    row.push_back(std::to_string(sum));
    rows.push_back(row);
  }
  std::vector<std::string> meal = {Tr("Ateria")};
  for (int c = 1; c <= kEveningColumns; ++c) meal.push_back(in.mealColumn == c ? MealTime(in) : "");
  meal.push_back("");
  rows.push_back(meal);
  return rows;
}

double Schedule(cairo_t* cr, double y, const Input& in, double size = 9.5) {
  // 62 + 10 × 30 + 38 = 400 points, within the 499.28 between the margins.
  std::vector<double> widths = {62};
  for (int c = 0; c < kEveningColumns; ++c) widths.push_back(30);
  widths.push_back(38);
  return Table(cr, kMargin, y, widths, ScheduleRows(in), size);
}

// The screen at twice its size, painted without smoothing so the pixels stay sharp.
double ScreenPicture(cairo_t* cr, double y, const Screen& screen, double width) {
  const int scale = 2;
  const int w = platform::kScreenWidth * scale, h = platform::kScreenHeight * scale;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  // Cairo wants a flush before its pixels are written directly and mark_dirty afterwards; without
  // them it may go on using an older copy of the image.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const png::Palette8 colours = png::Widen(screen.palette);
  for (int py = 0; py < h; ++py) {
    // Rows are stepped by the stride, which cairo may make longer than w * 4 bytes.
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(py) * size_t(stride));
    for (int px = 0; px < w; ++px) {
      // Dividing by the scale makes each screen pixel a 2 × 2 block: image rows 6 and 7 both read
      // screen row 3. The mask keeps the palette index within 0–15 whatever the byte holds.
      const png::Rgb8& c =
          colours[screen.indices[size_t(py / scale) * platform::kScreenWidth + size_t(px / scale)] &
                  15];
      // RGB24 is a native 32-bit word with red in bits 16–23 and the top byte unused, so building
      // it with shifts is right in either byte order.
      row[px] = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    }
  }
  cairo_surface_mark_dirty(image);
  const double height = width * h / w;
  const double x = kMargin + (kWidth - width) / 2;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, width / w, height / h);
  cairo_set_source_surface(cr, image, 0, 0);
  // The filter belongs to the source pattern that the call above has just made, so it must be set
  // after that call and before painting.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  // Back to page coordinates, so that the frame below is placed in points and its 0.6 line is not
  // scaled with the picture.
  cairo_restore(cr);
  cairo_surface_destroy(image);
  Colour(cr, kRule);
  cairo_set_line_width(cr, 0.6);
  cairo_rectangle(cr, x, y, width, height);
  cairo_stroke(cr);
  return height;
}

double FigureList(cairo_t* cr, double y, const std::vector<Figure>& lines) {
  double start = y;
  for (const Figure& f : lines) {
    // Wide enough for the longest label of every language on one or two lines.
    const double labels = 175;
    double a = Text(cr, kMargin, y, labels, f.first, {10.5, true});
    double b = Text(cr, kMargin + labels, y, kWidth - labels, f.second, {10.5});
    y += std::max(a, b) + 3;
  }
  return y - start;
}

double Paragraph(cairo_t* cr, double y, const std::string& heading, const std::string& text) {
  double h = Text(cr, kMargin, y, kWidth, heading, {10, true});
  return h + 2 + Text(cr, kMargin, y + h + 2, kWidth, text, {8.5, false, kMuted});
}

// The model's assumptions, then for whom it holds, the danger and the driving limits; on
// a new page when they would run past this one's foot.
void Assumptions(cairo_t* cr, double y, const std::string& text) {
  const double heading = TextHeight(cr, kWidth, "Ag", {10, true}) + 2;
  const double height = 2 * heading + 6 + TextHeight(cr, kWidth, text, {8.5}) +
                        TextHeight(cr, kWidth, ForWhomDangerAndDriving(), {8.5});
  // The single handouts use the foot's margin to the paper's edge, where the last line's
  // box ends a little below its letters; only what would leave the paper goes over.
  if (y + height > kPageH + 2) {
    cairo_show_page(cr);
    y = kMargin;
  }
  y += Paragraph(cr, y, Tr("Laskelman oletukset"), text) + 6;
  Paragraph(cr, y, Tr("Kenelle laskelma sopii, vaara ja ajaminen"), ForWhomDangerAndDriving());
}

// Writing the PDF into memory, so that a failed page never reaches a file.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// Runs draw on a single page and returns the PDF's bytes, or an empty vector on failure, which the
// caller has to test for. The call to draw ends before Page returns, so the callers' lambdas can
// capture by reference.
template <typename Draw>
std::vector<uint8_t> Page(const std::string& title, Draw draw) {
  std::vector<uint8_t> out;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(Append, &out, kPageW, kPageH);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "bacsim-report");
  cairo_t* cr = cairo_create(surface);
  draw(cr);
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing sends the rest of the document through Append. The status is therefore read only
  // after it, and out has to outlive it.
  cairo_surface_finish(surface);
  bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!ok) out.clear();
  return out;
}

// The last computed step of a curve: the deadly stop ends it at the peak.
int LastComputed(const EveningFigures& f) {
  return f.stopped ? f.peakStep : kCurveSteps;
}

void StrokeStyle(cairo_t* cr, int index) {
  const CurveStyle& style = CurveStyleOf(index);
  cairo_set_source_rgb(cr, style.r, style.g, style.b);
  cairo_set_line_width(cr, 1.6);
  if (!style.dash.empty()) cairo_set_dash(cr, style.dash.data(), int(style.dash.size()), 0);
}

// The evenings' curves in one graph, 16.00 to 16.00 the next day, with a legend below.
double CurveGraph(cairo_t* cr, double y, const std::vector<const Evening*>& evenings) {
  const double left = kMargin + 34, right = kMargin + kWidth - 6;
  const double top = y + 8, bottom = y + 210;
  double peak = 0;
  for (const Evening* e : evenings) peak = std::max(peak, e->figures.peak);
  double maxLevel = std::max(1.0, std::ceil(peak * 2.0 + 0.2) / 2.0);
  auto px = [&](int step) { return left + (right - left) * step / double(kCurveSteps); };
  auto py = [&](double level) { return bottom - (bottom - top) * level / maxLevel; };

  // Levels every half per mille, the 0,5 and 1,2 lines marked.
  for (int n = 0; n <= int(maxLevel * 2 + 0.5); ++n) {
    double level = n / 2.0;
    Rule(cr, left, py(level), right, py(level), n == 0 ? kInk : kRule, n == 0 ? 0.8 : 0.4);
    Text(cr, kMargin, py(level) - 6, 28, DecimalText(level, 1),
         {8, false, kMuted, PANGO_ALIGN_RIGHT});
  }
  cairo_save(cr);
  double dash[] = {2, 2};
  cairo_set_dash(cr, dash, 2, 0);
  for (double line : {0.5, 1.2}) {
    if (line > maxLevel) continue;
    Rule(cr, left, py(line), right, py(line), kMuted, 0.6);
    Text(cr, right - 80, py(line) - 11, 80, DecimalText(line, 1) + " ‰",
         {7.5, false, kMuted, PANGO_ALIGN_RIGHT});
  }
  cairo_restore(cr);
  // Hours every three, from 16 to 16 the next day, as the result screen's hour lines.
  for (int h = 0; h <= graph::kLastHour - graph::kFirstHour; h += graph::kHourLineEvery) {
    double x = px(h * model::kStepsPerHour);
    Rule(cr, x, bottom, x, bottom + 3, kInk, 0.6);
    char t[8];
    std::snprintf(t, sizeof t, "%02d", (graph::kFirstHour + h) % 24);
    Text(cr, x - 12, bottom + 4, 24, t, {8, false, kMuted, PANGO_ALIGN_CENTER});
  }
  Rule(cr, left, top, left, bottom, kInk, 0.8);
  Text(cr, kMargin, top - 12, 60, "‰", {8, true, kMuted});
  Text(cr, left, bottom + 15, right - left, Tr("kello"), {8, false, kMuted, PANGO_ALIGN_CENTER});

  for (size_t i = 0; i < evenings.size(); ++i) {
    const EveningFigures& f = evenings[i]->figures;
    cairo_save(cr);
    StrokeStyle(cr, int(i));
    int last = LastComputed(f);
    for (int k = 0; k <= last; ++k) {
      double level = f.curve[size_t(k)];
      if (k == 0)
        cairo_move_to(cr, px(k), py(level));
      else
        cairo_line_to(cr, px(k), py(level));
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }

  // The legend below the graph, under the hours, two to a row: inside it, it would cover a
  // curve or a line's label wherever it stood.
  const double half = (right - left) / 2;
  double ly = bottom + 34;
  for (size_t i = 0; i < evenings.size(); ++i) {
    double lx = left + double(i % 2) * half;
    if (i > 0 && i % 2 == 0) ly += 14;
    cairo_save(cr);
    StrokeStyle(cr, int(i));
    cairo_move_to(cr, lx, ly);
    cairo_line_to(cr, lx + 24, ly);
    cairo_stroke(cr);
    cairo_restore(cr);
    Text(cr, lx + 30, ly - 6, half - 36, evenings[i]->label, {8.5});
  }
  return ly + 12 - y;
}

// The evenings' figures side by side, a column each; a figure only some of them have
// (the danger line) is empty for the others. Returns where the table ends: six evenings
// that all reach the deadly stop take more than the page's rest.
double FiguresSideBySide(cairo_t* cr, double y, const std::vector<const Evening*>& evenings) {
  std::vector<std::string> labels;
  std::vector<std::vector<Figure>> lines;
  for (const Evening* e : evenings) {
    lines.push_back(EveningFigureLines(e->input, e->figures));
    for (const Figure& f : lines.back())
      if (std::find(labels.begin(), labels.end(), f.first) == labels.end())
        labels.push_back(f.first);
  }
  std::vector<std::vector<std::string>> rows = {{""}};
  for (const Evening* e : evenings) rows[0].push_back(e->label);
  for (const std::string& label : labels) {
    std::vector<std::string> row = {label};
    for (const auto& l : lines) {
      std::string value;
      for (const Figure& f : l)
        if (f.first == label) value = f.second;
      row.push_back(value);
    }
    rows.push_back(row);
  }
  const double first = 115;
  std::vector<double> widths = {first};
  for (size_t i = 0; i < evenings.size(); ++i)
    widths.push_back((kWidth - first) / double(evenings.size()));
  return TableAcrossPages(cr, y, widths, rows, evenings.size() > 3 ? 7.5 : 8.5);
}

std::vector<const EveningFigures*> FiguresOf(const std::vector<const Evening*>& evenings) {
  std::vector<const EveningFigures*> all;
  for (const Evening* e : evenings) all.push_back(&e->figures);
  return all;
}

void DrawEvening(cairo_t* cr, const Evening& e, const Screen& screen) {
  const std::string title = TitleOf(e.input);
  double y = Heading(cr, kMargin, title, Tr("Promillelaskuri") + " · " + Tr("illan promillet"));
  y += Text(cr, kMargin, y, kWidth, TrFormat("Henkilö: %s", PersonText(e.input).c_str()),
            {11, true});
  y += 6;
  y += Text(cr, kMargin, y, kWidth,
            Tr("Illan juomat annoksina tunneittain (1 annos = 12 g alkoholia)"), {9, false, kMuted});
  y += 3;
  y += Schedule(cr, y, e.input);
  y += 12;
  y += ScreenPicture(cr, y, screen, 340);
  y += 12;
  y += FigureList(cr, y, EveningFigureLines(e.input, e.figures, true));
  y += 10;
  Assumptions(cr, y, EveningAssumptions({&e.figures}));
}

void DrawWeek(cairo_t* cr, const Input& in, const WeekFigures& f, const Screen& screen) {
  const std::string title = TitleOf(in);
  double y = Heading(cr, kMargin, title, Tr("Promillelaskuri") + " · " + Tr("viikon kulutus"));
  y += Text(cr, kMargin, y, kWidth, TrFormat("Henkilö: %s", PersonText(in).c_str()), {11, true});
  y += 6;
  y += Text(cr, kMargin, y, kWidth, Tr("Viikon juomat kappaleina päivittäin"), {9, false, kMuted});
  y += 3;
  // Each row says what one entry is; a bottle's strength is given where it counts for
  // many portions.
  const std::string names[kWeekKindCount] = {
      Tr("Keskiolut 0,33 l"),           Tr("Keskiolut 0,5 l"),
      Tr("Lonkero tai siideri 0,33 l"), Tr("Viinilasi 12 cl"),
      Tr("Viinipullo 0,75 l"),          Tr("Väkevä viini, pullo 0,75 l (21 %)"),
      Tr("Viinaryyppy 4 cl (40 %)"),    Tr("Viinapullo 0,7 l (30 %)")};
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> head = {Tr("Juoma"), TrCtx("handout column", "annosta/kpl")};
  for (int d = 1; d <= kDayCount; ++d) head.push_back(DayShortName(d));
  rows.push_back(head);
  for (int kind = 1; kind <= kWeekKindCount; ++kind) {
    // Factors are quarters: "1", "1,5", "1,25".
    std::string factor = DecimalText(model::DrinkFactors[kind], 2);
    while (factor.back() == '0') factor.pop_back();
    if (factor.back() == edition::DecimalSign()) factor.pop_back();
    std::vector<std::string> row = {names[kind - 1], factor};
    for (int d = 1; d <= kDayCount; ++d)
      row.push_back(in.drinks[kind][d] ? std::to_string(in.drinks[kind][d]) : "");
    rows.push_back(row);
  }
  std::vector<std::string> sums = {Tr("Annoksia päivässä"), ""};
  for (int d = 1; d <= kDayCount; ++d) sums.push_back(std::to_string(f.dayPortions[d]));
  rows.push_back(sums);
  std::vector<double> widths = {196, 62};
  for (int d = 0; d < kDayCount; ++d) widths.push_back(34);
  y += Table(cr, kMargin, y, widths, rows, 9);
  y += 12;
  y += ScreenPicture(cr, y, screen, 320);
  y += 12;
  y += FigureList(cr, y, WeekFigureLines(in, f));
  y += 10;
  Assumptions(cr, y, WeekAssumptions());
}

// The class's table, continued on further pages when it does not fit on one, and below it
// the files that could not be read, each with its message.
void DrawClassSummary(cairo_t* cr, const ClassTable& table) {
  const double bottom = kBottom;
  double y = Heading(cr, kMargin, Tr("Luokan tulokset"),
                     Tr("Promillelaskuri") + " · " +
                         TrFormat("%d tiedostoa", int(table.rows.size())));
  std::vector<std::vector<std::string>> rows = {table.header};
  rows.insert(rows.end(), table.rows.begin(), table.rows.end());
  y = TableAcrossPages(cr, y, {80, 92, 36, 52, 56, 56, 42, 85}, rows, 7.5);
  std::vector<std::string> failures;
  for (const std::string& m : table.messages)
    if (!m.empty()) failures.push_back(m);
  if (failures.empty()) return;
  y += 14;
  if (y + 40 > bottom) {
    cairo_show_page(cr);
    y = kMargin;
  }
  y += Text(cr, kMargin, y, kWidth, Tr("Tiedostot, joita ei voitu lukea"), {10, true});
  y += 3;
  for (const std::string& failure : failures) {
    double h = TextHeight(cr, kWidth, failure, {8.5});
    if (y + h > bottom) {
      cairo_show_page(cr);
      y = kMargin;
    }
    y += Text(cr, kMargin, y, kWidth, failure, {8.5}) + 3;
  }
}

}  // namespace

const CurveStyle& CurveStyleOf(int index) {
  return kCurveStyles[size_t(index) % size_t(kMaxCurves)];
}

std::vector<uint8_t> EveningHandout(const Evening& e, const Screen& screen) {
  return Page(TitleOf(e.input), [&](cairo_t* cr) { DrawEvening(cr, e, screen); });
}

std::vector<uint8_t> CompareHandout(const Evening& a, const Evening& b) {
  const std::string title = TrFormat("%s – %s", a.label.c_str(), b.label.c_str());
  return Page(title, [&](cairo_t* cr) {
    double y =
        Heading(cr, kMargin, title, Tr("Promillelaskuri") + " · " + Tr("kaksi iltaa rinnakkain"));
    for (const Evening* e : {&a, &b}) {
      y += Text(cr, kMargin, y, kWidth, e->label + " – " + PersonText(e->input), {10.5, true});
      y += 3;
      y += Schedule(cr, y, e->input, 8.5);
      y += 9;
    }
    y += CurveGraph(cr, y, {&a, &b});
    y += 6;
    y = FiguresSideBySide(cr, y, {&a, &b});
    y += 10;
    Assumptions(cr, y, EveningAssumptions({&a.figures, &b.figures}));
  });
}

std::vector<uint8_t> BodiesHandout(const std::vector<Evening>& bodies) {
  std::vector<const Evening*> all;
  for (const Evening& e : bodies) all.push_back(&e);
  const Input& evening = bodies.front().input;
  const std::string title = TitleOf(evening);
  return Page(title, [&](cairo_t* cr) {
    double y = Heading(cr, kMargin, title,
                       Tr("Promillelaskuri") + " · " + Tr("sama ilta eri henkilöille"));
    y += Text(cr, kMargin, y, kWidth,
              Tr("Illan juomat annoksina tunneittain (1 annos = 12 g alkoholia)"),
              {9, false, kMuted});
    y += 3;
    y += Schedule(cr, y, evening, 8.5);
    y += 9;
    y += CurveGraph(cr, y, all);
    y += 6;
    y = FiguresSideBySide(cr, y, all);
    y += 10;
    Assumptions(cr, y, EveningAssumptions(FiguresOf(all)));
  });
}

std::vector<uint8_t> WeekHandout(const Input& in, const WeekFigures& f, const Screen& screen) {
  return Page(TitleOf(in), [&](cairo_t* cr) { DrawWeek(cr, in, f, screen); });
}

std::vector<uint8_t> ClassHandout(const ClassTable& table, const std::vector<ClassPage>& pages) {
  return Page(Tr("Luokan tulokset"), [&](cairo_t* cr) {
    DrawClassSummary(cr, table);
    for (const ClassPage& page : pages) {
      cairo_show_page(cr);
      if (page.week)
        DrawWeek(cr, page.evening.input, *page.week, *page.screen);
      else
        DrawEvening(cr, page.evening, *page.screen);
    }
  });
}

}  // namespace bacsim::report
