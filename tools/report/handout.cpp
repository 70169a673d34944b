// Drawing the handout with cairo and pango onto an A4 page, in points.
#include "handout.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "imaging/edition.h"
#include "imaging/png.h"
#include "platform/backend.h"
#include "week/week_data.h"
#include "wording.h"

namespace bacsim::report {
namespace {

using edition::Tr;
using edition::TrCtx;
using edition::TrFormat;

constexpr double kPageW = 595.28, kPageH = 841.89;
constexpr double kMargin = 48;
constexpr double kWidth = kPageW - 2 * kMargin;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kInk{0.1, 0.1, 0.12};
constexpr Rgb kMuted{0.38, 0.38, 0.42};
constexpr Rgb kRule{0.75, 0.75, 0.78};
constexpr Rgb kShade{0.93, 0.94, 0.96};
// Told apart in colour and, printed grey, by the dash of the second.
constexpr Rgb kFirstCurve{0.12, 0.35, 0.75};
constexpr Rgb kSecondCurve{0.85, 0.42, 0.0};

void Colour(cairo_t* cr, Rgb c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

struct Style {
  double size = 10.5;
  bool bold = false;
  Rgb colour = kInk;
  PangoAlignment align = PANGO_ALIGN_LEFT;
};

// Writes text into a box of the given width from (x, y); returns the height it took.
double Text(cairo_t* cr, double x, double y, double width, const std::string& text,
            const Style& s = {}) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
  pango_font_description_set_absolute_size(font, s.size * PANGO_SCALE);
  if (s.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_width(layout, int(width * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  pango_layout_set_alignment(layout, s.align);
  pango_layout_set_text(layout, text.c_str(), -1);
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
  Colour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
}

// A table of cells: the first column left-aligned, the others centred; the first row is
// the header, shaded.
double Table(cairo_t* cr, double x, double y, const std::vector<double>& widths,
             const std::vector<std::vector<std::string>>& rows, double size = 9.5) {
  const double rowH = size + 6;
  double total = 0;
  for (double w : widths) total += w;
  Colour(cr, kShade);
  cairo_rectangle(cr, x, y, total, rowH);
  cairo_fill(cr);
  for (size_t r = 0; r < rows.size(); ++r) {
    double cx = x;
    for (size_t c = 0; c < rows[r].size() && c < widths.size(); ++c) {
      Style s{size, r == 0 || c == 0, kInk, c == 0 ? PANGO_ALIGN_LEFT : PANGO_ALIGN_CENTER};
      Text(cr, cx + (c == 0 ? 3 : 0), y + r * rowH + 2.5, widths[c] - (c == 0 ? 3 : 0), rows[r][c],
           s);
      cx += widths[c];
    }
    Rule(cr, x, y + (r + 1) * rowH, x + total, y + (r + 1) * rowH);
  }
  return rows.size() * rowH;
}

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
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  const png::Palette8 colours = png::Widen(screen.palette);
  for (int py = 0; py < h; ++py) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(py) * size_t(stride));
    for (int px = 0; px < w; ++px) {
      const png::Rgb8& c =
          colours[screen.indices[size_t(py / scale) * platform::kScreenWidth + size_t(px / scale)] &
                  15];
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
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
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

// The model's assumptions, then for whom it holds, the danger and the driving limits.
void Assumptions(cairo_t* cr, double y, const std::string& text) {
  y += Paragraph(cr, y, Tr("Laskelman oletukset"), text) + 6;
  Paragraph(cr, y, Tr("Kenelle laskelma sopii, vaara ja ajaminen"), ForWhomDangerAndDriving());
}

// Writing the PDF into memory, so that a failed page never reaches a file.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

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

double CompareGraph(cairo_t* cr, double y, const Evening& a, const Evening& b) {
  const double left = kMargin + 34, right = kMargin + kWidth - 6;
  const double top = y + 8, bottom = y + 210;
  double peak = std::max(a.figures.peak, b.figures.peak);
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
  // Hours every three, from 16 to 16 the next day.
  for (int h = 0; h <= 24; h += 3) {
    double x = px(h * 20);
    Rule(cr, x, bottom, x, bottom + 3, kInk, 0.6);
    char t[8];
    std::snprintf(t, sizeof t, "%02d", (16 + h) % 24);
    Text(cr, x - 12, bottom + 4, 24, t, {8, false, kMuted, PANGO_ALIGN_CENTER});
  }
  Rule(cr, left, top, left, bottom, kInk, 0.8);
  Text(cr, kMargin, top - 12, 60, "‰", {8, true, kMuted});
  Text(cr, left, bottom + 15, right - left, Tr("kello"), {8, false, kMuted, PANGO_ALIGN_CENTER});

  auto curve = [&](const Evening& e, Rgb colour, bool dashed) {
    cairo_save(cr);
    Colour(cr, colour);
    cairo_set_line_width(cr, 1.6);
    if (dashed) {
      double d[] = {5, 2.5};
      cairo_set_dash(cr, d, 2, 0);
    }
    int last = LastComputed(e.figures);
    for (int k = 0; k <= last; ++k) {
      double level = e.figures.curve[size_t(k)];
      if (k == 0)
        cairo_move_to(cr, px(k), py(level));
      else
        cairo_line_to(cr, px(k), py(level));
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  };
  curve(a, kFirstCurve, false);
  curve(b, kSecondCurve, true);

  // The legend below the graph, under the hours: inside it, it would cover a curve or a
  // line's label wherever it stood.
  const double ly = bottom + 34;
  const double half = (right - left) / 2;
  const Evening* both[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    double lx = left + i * half;
    cairo_save(cr);
    Colour(cr, i == 0 ? kFirstCurve : kSecondCurve);
    cairo_set_line_width(cr, 1.6);
    if (i == 1) {
      double d[] = {5, 2.5};
      cairo_set_dash(cr, d, 2, 0);
    }
    cairo_move_to(cr, lx, ly);
    cairo_line_to(cr, lx + 24, ly);
    cairo_stroke(cr);
    cairo_restore(cr);
    Text(cr, lx + 30, ly - 6, half - 36, both[i]->label, {8.5});
  }
  return bottom + 46 - y;
}

}  // namespace

std::vector<uint8_t> EveningHandout(const Evening& e, const Screen& screen) {
  const std::string title = TitleOf(e.input);
  return Page(title, [&](cairo_t* cr) {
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
    Assumptions(cr, y, EveningAssumptions(e.figures));
  });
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
    y += CompareGraph(cr, y, a, b);
    y += 6;
    auto la = EveningFigureLines(a.input, a.figures), lb = EveningFigureLines(b.input, b.figures);
    std::vector<std::vector<std::string>> rows = {{"", a.label, b.label}};
    for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
      const std::string& label = i < la.size() ? la[i].first : lb[i].first;
      std::string va = i < la.size() && la[i].first == label ? la[i].second : "";
      std::string vb;
      for (const Figure& f : lb)
        if (f.first == label) vb = f.second;
      rows.push_back({label, va, vb});
    }
    for (const Figure& f : lb) {
      bool present = false;
      for (const auto& r : rows)
        if (r[0] == f.first) present = true;
      if (!present) rows.push_back({f.first, "", f.second});
    }
    y += Table(cr, kMargin, y, {115, (kWidth - 115) / 2, (kWidth - 115) / 2}, rows, 8.5);
    y += 10;
    Assumptions(cr, y, EveningAssumptions(a.figures, &b.figures));
  });
}

std::vector<uint8_t> WeekHandout(const Input& in, const WeekFigures& f, const Screen& screen) {
  const std::string title = TitleOf(in);
  return Page(title, [&](cairo_t* cr) {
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
      std::string factor = DecimalText(DrinkFactors[kind], 2);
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
  });
}

}  // namespace bacsim::report
