// bacsim-report: the text form and its faults, the figures read off the model's curve,
// the PNG writer, and the tool itself, whose result screen must be the very screen the
// program shows after the same evening or week is entered by clicks.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_harness.h"
#include "evaluate.h"
#include "imaging/png.h"
#include "input.h"
#include "person/person.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "sim/model.h"
#include "test_files.h"
#include "week/risk.h"
#include "week/week_data.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;
using report::Activity;
using report::Input;

Input Example(const std::string& name) {
  report::ParseError error;
  auto in = report::ParseInput(ReadText(fs::path(BACSIM_EXAMPLES) / name), &error);
  EXPECT_TRUE(in.has_value()) << name << ": " << error.message;
  return in.value_or(Input{});
}

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct ToolRun {
  int code = -1;
  std::string err;
};

// The built tool in dir, with its standard error kept.
ToolRun RunTool(const fs::path& dir, const std::string& args) {
  fs::path err = dir / "stderr.txt";
  std::string cmd = "cd " + Quote(dir.string()) + " && " + Quote(BACSIM_REPORT_TOOL) + " " + args +
                    " 2>" + Quote(err.string());
  int status = std::system(cmd.c_str());
  ToolRun r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadText(err);
  fs::remove(err);
  return r;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A PNG decoded by cairo, an decoder that is not ours: 0xRRGGBB per pixel.
std::vector<uint32_t> DecodePng(const fs::path& p, int* w, int* h) {
  cairo_surface_t* s = cairo_image_surface_create_from_png(p.string().c_str());
  std::vector<uint32_t> out;
  *w = *h = 0;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    *w = cairo_image_surface_get_width(s);
    *h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < *h; ++y)
      for (int x = 0; x < *w; ++x)
        out.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return out;
}

uint32_t Colour(const png::Rgb8& c) {
  return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// ---- The text form ---------------------------------------------------------------

TEST(ReportInputTest, ExamplesReadAsTheirCommentsSay) {
  Input beer = Example("nelja-olutta.txt");
  EXPECT_EQ(beer.activity, Activity::kEvening);
  EXPECT_EQ(beer.title, "Neljä olutta");
  EXPECT_EQ(beer.sexCode, 1);
  EXPECT_EQ(beer.height, 180);
  EXPECT_EQ(beer.weight, 75);
  EXPECT_EQ(beer.portions[1][3], 2);  // 18.00
  EXPECT_EQ(beer.portions[1][4], 2);  // 19.00
  EXPECT_EQ(beer.mealColumn, 0);
  Input meal = Example("nelja-olutta-ateria.txt");
  EXPECT_EQ(meal.mealColumn, 3);
  EXPECT_TRUE(meal.mealHalfHour);
  Input woman = Example("nelja-olutta-nainen.txt");
  EXPECT_EQ(woman.sexCode, 2);
  EXPECT_EQ(woman.height, 165);
  EXPECT_EQ(woman.weight, 60);
  Input binge = Example("viikonloppu.txt");
  EXPECT_EQ(binge.activity, Activity::kWeek);
  EXPECT_EQ(binge.drinks[2][5], 6);  // tuoppi on Friday
  EXPECT_EQ(binge.drinks[7][6], 4);  // viinaryyppy on Saturday
}

TEST(ReportInputTest, MealTimesAndWordsAroundTheNumbers) {
  struct Case {
    const char* meal;
    int column;
    bool half;
  };
  for (const Case& c : {Case{"16", 1, false}, Case{"16.30", 1, true}, Case{"18:30", 3, true},
                        Case{"23.00", 8, false}, Case{"00", 9, false}, Case{"01.30", 10, true}}) {
    std::string text = "ilta\r\nsukupuoli nainen  # comment\n\tpituus 50\npaino 200\nateria " +
                       std::string(c.meal) + "\n";
    report::ParseError e;
    auto in = report::ParseInput(text, &e);
    ASSERT_TRUE(in) << c.meal << ": " << e.message;
    EXPECT_EQ(in->mealColumn, c.column) << c.meal;
    EXPECT_EQ(in->mealHalfHour, c.half) << c.meal;
    EXPECT_EQ(in->height, 50);
    EXPECT_EQ(in->weight, 200);
  }
}

struct BadCase {
  const char* name;
  const char* text;
  int line, column;
  const char* words;  // part of the message
};

const BadCase kBadInputs[] = {
    {"empty", "", 1, 1, "the file is empty"},
    {"no header", "sukupuoli mies\n", 1, 1, "must begin with \"ilta\" or \"viikko\""},
    {"header with more", "ilta 2\n", 1, 6, "stands alone"},
    {"second header", "ilta\nviikko\n", 2, 1, "one file holds one evening or one week"},
    {"unknown word", "ilta\nolutta 1\n", 2, 1, "unknown word \"olutta\""},
    {"week word in an evening", "ilta\n  tuoppi 1 1 1 1 1 1 1\n", 2, 3, "unknown word \"tuoppi\""},
    {"sex", "ilta\nsukupuoli muu\n", 2, 11, "\"mies\" or \"nainen\""},
    {"height too low", "ilta\npituus 49\n", 2, 8, "the height must be a whole number 50–250"},
    {"height decimal", "ilta\npituus 180,5\n", 2, 8, "not \"180,5\""},
    {"weight too high", "ilta\npaino 201\n", 2, 7, "20–200"},
    {"weight negative", "ilta\npaino -5\n", 2, 7, "whole number"},
    {"twice", "ilta\npaino 70\npaino 71\n", 3, 1, "given twice (first on line 2)"},
    {"too few hours", "ilta\nolut 1 2 3\n", 2, 11, "too few values"},
    {"too many hours", "ilta\nolut 0 0 0 0 0 0 0 0 0 0 1\n", 2, 26, "too many values"},
    {"six portions", "ilta\nviini 0 0 6 0 0 0 0 0 0 0\n", 2, 11, "0–5"},
    {"column after ä", "ilta\nväkevä 0 x 0 0 0 0 0 0 0 0\n", 2, 10, "not \"x\""},
    {"meal at 15", "ilta\nateria 15\n", 2, 8, "the meal's time"},
    {"meal at 18.15", "ilta\nateria 18.15\n", 2, 8, "the meal's time"},
    {"meal at 02", "ilta\nateria 02\n", 2, 8, "the meal's time"},
    {"sixteen drinks", "viikko\nolut 0 0 16 0 0 0 0\n", 2, 10, "0–15"},
    {"evening word in a week", "viikko\nväkevä 0 0 0 0 0 0 0\n", 2, 1, "unknown word \"väkevä\""},
    {"not UTF-8", "ilta\notsikko caf\xe9\n", 2, 12, "not UTF-8"},
    {"control character", "ilta\npaino 7\x01\n", 2, 8, "control character"},
    {"no sex", "ilta\npituus 180\npaino 75\n", 1, 1, "does not give the sex"},
    {"no height", "\n# c\nviikko\nsukupuoli mies\npaino 75\n", 3, 1, "does not give the height"},
    {"no weight", "ilta\nsukupuoli mies\npituus 180\n", 1, 1, "does not give the weight"},
};

TEST(ReportInputTest, EachFaultIsToldAtItsLineAndColumn) {
  for (const BadCase& c : kBadInputs) {
    report::ParseError e;
    EXPECT_FALSE(report::ParseInput(c.text, &e)) << c.name;
    EXPECT_EQ(e.line, c.line) << c.name << ": " << e.message;
    EXPECT_EQ(e.column, c.column) << c.name << ": " << e.message;
    EXPECT_NE(e.message.find(c.words), std::string::npos) << c.name << ": " << e.message;
  }
}

// ---- Figures against the curve ---------------------------------------------------

struct CurveCase {
  const char* name;
  const char* text;
  bool reaches05, falls05, reachesZero, fallsToZero, stopped;
};

const CurveCase kCurves[] = {
    {"empty evening", "ilta\nsukupuoli mies\npituus 180\npaino 75\n", false, false, false, false,
     false},
    {"peak below 0.5", "ilta\nsukupuoli mies\npituus 180\npaino 75\nolut 2 0 0 0 0 0 0 0 0 0\n",
     false, false, true, true, false},
    {"four beers", "ilta\nsukupuoli nainen\npituus 165\npaino 60\nolut 0 0 2 2 0 0 0 0 0 0\n", true,
     true, true, true, false},
    {"deadly stop", "ilta\nsukupuoli mies\npituus 180\npaino 75\nväkevä 5 5 5 5 5 5 5 5 5 5\n",
     true, false, true, false, true},
    {"never back within 24 hours",
     "ilta\nsukupuoli nainen\npituus 150\npaino 140\nviini 3 4 4 4 4 4 4 4 4 4\n", true, false,
     true, false, false},
};

// The first step from which the curve stays below the line: checked step by step.
void ExpectStaysBelowFrom(const std::vector<double>& curve, int from, double line, bool strict,
                          const std::string& what) {
  auto over = [&](int k) { return strict ? curve[size_t(k)] > line : curve[size_t(k)] >= line; };
  ASSERT_GT(from, 0) << what;
  EXPECT_TRUE(over(from - 1)) << what << ": the step before " << from << " is not over the line";
  for (int k = from; k < report::kCurveSteps; ++k)
    ASSERT_FALSE(over(k)) << what << ": step " << k << " is over the line again";
}

TEST(ReportFiguresTest, TimesBelowTheLinesFollowTheCurve) {
  for (const CurveCase& c : kCurves) {
    report::ParseError e;
    auto in = report::ParseInput(c.text, &e);
    ASSERT_TRUE(in) << c.name << ": " << e.message;
    report::EveningFigures f = report::EvaluateEvening(*in);
    ASSERT_EQ(f.curve.size(), size_t(kLastCurveStep + 1));
    // The figures are the model's: a second run gives the same curve.
    SimulateEvening();
    EXPECT_EQ(f.peak, PeakLevel) << c.name;
    EXPECT_EQ(f.peakStep, PeakStep) << c.name;
    for (int k = 0; k <= kLastCurveStep; ++k) ASSERT_EQ(f.curve[size_t(k)], LevelCurve[k]) << k;

    EXPECT_EQ(f.stopped, c.stopped) << c.name;
    EXPECT_EQ(f.below05.reached, c.reaches05) << c.name;
    EXPECT_EQ(f.below05.below.has_value(), c.falls05) << c.name;
    EXPECT_EQ(f.zero.reached, c.reachesZero) << c.name;
    EXPECT_EQ(f.zero.below.has_value(), c.fallsToZero) << c.name;
    if (f.below05.below) ExpectStaysBelowFrom(f.curve, *f.below05.below, 0.5, false, c.name);
    if (f.below12.below) ExpectStaysBelowFrom(f.curve, *f.below12.below, 1.2, false, c.name);
    if (f.zero.below) ExpectStaysBelowFrom(f.curve, *f.zero.below, 0.0, true, c.name);
    // Not within the 24 hours: the last computed step is still over the line.
    if (c.reaches05 && !c.falls05 && !c.stopped) {
      EXPECT_GE(f.curve[479], 0.5) << c.name;
    }
    if (c.stopped) {
      EXPECT_GE(f.peak, 4.0) << c.name;
    }

    int over05 = 0;
    for (int k = 0; k < report::kCurveSteps; ++k) over05 += f.curve[size_t(k)] >= 0.5;
    EXPECT_EQ(f.stepsAtOrAbove05, over05) << c.name;
  }
}

// ---- The PNG writer --------------------------------------------------------------

TEST(ReportPngTest, CairoReadsBackEveryPixelAtEachScale) {
  // Runs, repeated rows and noise, on an odd width so the last byte holds one pixel.
  const int w = 37, h = 11;
  std::vector<uint8_t> indices(size_t(w) * h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      uint8_t v = y < 3 ? uint8_t(x / 9) : y < 6 ? indices[size_t(2) * w + x] : uint8_t(seed >> 28);
      indices[size_t(y) * w + x] = v;
    }
  png::Palette8 palette;
  for (int i = 0; i < 16; ++i)
    palette[i] = {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5)};
  const fs::path dir = ScratchFolder("png");
  for (int scale : {1, 2, 3}) {
    std::vector<uint8_t> data = png::EncodeIndexed(indices.data(), w, h, palette, scale);
    fs::path p = dir / ("s" + std::to_string(scale) + ".png");
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), data.size());
    int dw = 0, dh = 0;
    std::vector<uint32_t> px = DecodePng(p, &dw, &dh);
    ASSERT_EQ(dw, w * scale);
    ASSERT_EQ(dh, h * scale);
    int wrong = 0;
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x)
        wrong +=
            px[size_t(y) * dw + x] != Colour(palette[indices[size_t(y / scale) * w + x / scale]]);
    EXPECT_EQ(wrong, 0) << "scale " << scale;
  }
  fs::remove_all(dir);
}

TEST(ReportPngTest, WideningMatchesTheDac) {
  platform::Palette p{};
  p[1] = {63, 0, 32};
  png::Palette8 w = png::Widen(p);
  EXPECT_EQ(w[1], (png::Rgb8{255, 0, 130}));
  EXPECT_EQ(w[0], (png::Rgb8{0, 0, 0}));
}

// ---- The tool --------------------------------------------------------------------

class ReportToolTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = ScratchFolder("report"); }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string PdfText(const std::string& pdf) {
    if (std::string(BACSIM_PDFTOTEXT).empty()) return {};
    std::string cmd = Quote(BACSIM_PDFTOTEXT) + " -layout " + Quote((dir / pdf).string()) + " " +
                      Quote((dir / "text.txt").string());
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string text = ReadText(dir / "text.txt");
    fs::remove(dir / "text.txt");
    // Columns of the layout are runs of blanks; one blank is enough to search in.
    std::string squeezed;
    for (char c : text)
      if (!(c == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += c;
    return squeezed;
  }
  fs::path dir;
};

TEST_F(ReportToolTest, BadInputGivesItsMessageExitTwoAndNoFile) {
  for (const BadCase& c : kBadInputs) {
    Write("in.txt", c.text);
    ToolRun r = RunTool(dir, "--png out.png --pdf out.pdf --csv out.csv in.txt");
    EXPECT_EQ(r.code, 2) << c.name;
    std::string where = "in.txt:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
    EXPECT_NE(r.err.find(where), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": one line";
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"in.txt"}) << c.name;
  }
  // An endless input is refused at the limit, not read to its end.
  ToolRun endless = RunTool(dir, "--csv out.csv /dev/zero");
  EXPECT_EQ(endless.code, 2);
  EXPECT_NE(endless.err.find("/dev/zero:1:1: the file is larger than 1 MiB"), std::string::npos)
      << endless.err;
  // An unwritable place fails without leaving the temporary file either.
  fs::copy_file(fs::path(BACSIM_EXAMPLES) / "nelja-olutta.txt", dir / "good.txt");
  ToolRun r = RunTool(dir, "--png missing/out.png good.txt");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("missing/out.png"), std::string::npos) << r.err;
  // Options that make no sense are refused before anything is read.
  for (const char* args :
       {"", "good.txt", "--scale 4 --png a.png good.txt", "--csv a.csv examples-missing.txt",
        "--csv a.csv --png - --pdf - good.txt"}) {
    ToolRun u = RunTool(dir, args);
    EXPECT_EQ(u.code, 2) << args;
    EXPECT_FALSE(u.err.empty()) << args;
  }
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"good.txt", "in.txt"}));
}

TEST_F(ReportToolTest, ACsvRowForEveryStepFromTheModel) {
  ToolRun r = RunTool(
      dir, "--csv out.csv " + Quote(std::string(BACSIM_EXAMPLES) + "/nelja-olutta-nainen.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  Input in = Example("nelja-olutta-nainen.txt");
  report::EveningFigures f = report::EvaluateEvening(in);
  std::istringstream csv(ReadText(dir / "out.csv"));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "kello;Neljä olutta, nainen");
  int k = 0;
  while (std::getline(csv, line)) {
    int minutes = 16 * 60 + 3 * k;
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    ASSERT_EQ(line.substr(0, 6), std::string(time) + ";") << k;
    std::string value = line.substr(6);
    std::replace(value.begin(), value.end(), ',', '.');
    EXPECT_NEAR(std::stod(value), f.curve[size_t(k)], 0.00005) << k;
    ++k;
  }
  EXPECT_EQ(k, report::kCurveSteps);
}

// A time as the handout writes it, worked out here from a step.
std::string TimeText(int step) {
  int minutes = 16 * 60 + 3 * step;
  char t[48];
  std::snprintf(t, sizeof t, "klo %d.%02d%s", (minutes / 60) % 24, minutes % 60,
                minutes >= 24 * 60 ? " seuraavana päivänä" : "");
  return t;
}

std::string Comma(double v, int decimals) {
  char t[32];
  std::snprintf(t, sizeof t, "%.*f", decimals, v);
  std::string s = t;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

TEST_F(ReportToolTest, EveningHandoutsStateTheModelsFigures) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  for (const char* name :
       {"nelja-olutta.txt", "nelja-olutta-ateria.txt", "nelja-olutta-nainen.txt"}) {
    ToolRun r = RunTool(dir, "--pdf out.pdf " + Quote(std::string(BACSIM_EXAMPLES) + "/" + name));
    ASSERT_EQ(r.code, 0) << name << ": " << r.err;
    std::string text = PdfText("out.pdf");
    Input in = Example(name);
    // The oracle: the program's model run here, the crossings found by a plain scan.
    report::LoadIntoProgram(in);
    SimulateEvening();
    auto has = [&](const std::string& s) {
      EXPECT_NE(text.find(s), std::string::npos) << name << ": no \"" << s << "\" in\n" << text;
    };
    has(in.title);
    has("Henkilö: " + std::string(in.sexCode == 1 ? "mies" : "nainen") + ", " +
        std::to_string(in.height) + " cm, " + std::to_string(in.weight) + " kg");
    has("Korkein pitoisuus " + Comma(PeakLevel, 2) + " ‰ " + TimeText(PeakStep));
    int last05 = -1, lastNonZero = -1;
    for (int k = 0; k < 480; ++k) {
      if (LevelCurve[k] >= 0.5) last05 = k;
      if (LevelCurve[k] > 0) lastNonZero = k;
    }
    has(last05 < 0 ? "Laskee alle 0,5 ‰ ei nouse 0,5 promilleen"
                   : "Laskee alle 0,5 ‰ " + TimeText(last05 + 1));
    has("Nolla promillea " + TimeText(lastNonZero + 1));
    double portions = KindTotals[1] + KindTotals[2] + KindTotals[3];
    has("Juomat " + std::to_string(int(portions)) + " annosta, " + Comma(portions * 12, 0) +
        " g alkoholia");
    has(in.mealColumn ? "Ateria klo " + std::to_string(report::ColumnHour(in.mealColumn) % 24) +
                            (in.mealHalfHour ? ".30" : ".00")
                      : "Ateria ei ateriaa");
    has("Laskelman oletukset");
  }
}

TEST_F(ReportToolTest, TheDeadlyStopIsNeverReadAsAFall) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  Write("stop.txt", kCurves[3].text);
  ToolRun r = RunTool(dir, "--pdf out.pdf --csv out.csv stop.txt");
  ASSERT_EQ(r.code, 0) << r.err;
  std::string text = PdfText("out.pdf");
  EXPECT_NE(text.find("Laskee alle 0,5 ‰ ei laskettu"), std::string::npos) << text;
  EXPECT_NE(text.find("Hengenvaara"), std::string::npos) << text;
  EXPECT_EQ(text.find("Nolla promillea klo"), std::string::npos) << text;
  // The curve's file leaves the steps after the stop empty rather than 0.
  std::string csv = ReadText(dir / "out.csv");
  EXPECT_NE(csv.find("\n21:00;\n"), std::string::npos);
}

TEST_F(ReportToolTest, WeekHandoutsStateTheTotalsLimitsAndLevel) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  const char* const kLevels[4] = {"matala riski", "kohonnut riski", "korkea riski",
                                  "erittäin korkea riski"};
  const char* const kDays[7] = {"maanantai", "tiistai",  "keskiviikko", "torstai",
                                "perjantai", "lauantai", "sunnuntai"};
  for (const char* name : {"viikonloppu.txt", "kohtuullinen-viikko.txt"}) {
    ToolRun r = RunTool(dir, "--pdf out.pdf " + Quote(std::string(BACSIM_EXAMPLES) + "/" + name));
    ASSERT_EQ(r.code, 0) << name << ": " << r.err;
    std::string text = PdfText("out.pdf");
    Input in = Example(name);
    report::LoadIntoProgram(in);
    ComputeWeekTotals();
    WeekRisk risk = bacsim::EvaluateWeek(SexCode, Height, Weight, WeekTotal, MaxDayTotal);
    // The heaviest day by its drinks and factors, summed here.
    int heaviest = 0;
    double most = 0;
    for (int d = 1; d <= 7; ++d) {
      double s = 0;
      for (int k = 1; k <= 8; ++k) s += in.drinks[k][d] * DrinkFactors[k];
      if (s > most) most = s, heaviest = d;
    }
    auto has = [&](const std::string& s) {
      EXPECT_NE(text.find(s), std::string::npos) << name << ": no \"" << s << "\" in\n" << text;
    };
    has("Viikon annokset " + std::to_string(int(WeekTotal)) + " annosta");
    has("Raskain päivä " + std::string(kDays[heaviest - 1]) + ", " + std::to_string(int(most)) +
        " annosta");
    has("Ohjelman viikkorajat " + std::to_string(int(risk.WeekLimit1)) + ", " +
        std::to_string(int(risk.WeekLimit2)) + " ja " + std::to_string(int(risk.WeekLimit3)) +
        " annosta");
    has("Ohjelman päiväraja " + std::to_string(int(risk.DayLimit)) + " annosta");
    has(std::string("Riskin taso ") + kLevels[risk.RiskLevel - 1]);
  }
}

TEST_F(ReportToolTest, ComparedEveningsShareOneGraphWithALegend) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  std::string ex = std::string(BACSIM_EXAMPLES) + "/";
  ToolRun r = RunTool(dir, "--pdf out.pdf --compare " + Quote(ex + "nelja-olutta-nainen.txt") +
                               " " + Quote(ex + "nelja-olutta.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  std::string text = PdfText("out.pdf");
  std::vector<std::string> shares;
  for (const char* name : {"nelja-olutta.txt", "nelja-olutta-nainen.txt"}) {
    report::EveningFigures f = report::EvaluateEvening(Example(name));
    EXPECT_NE(text.find(Comma(f.peak, 2) + " ‰ " + TimeText(f.peakStep)), std::string::npos)
        << name << "\n"
        << text;
    shares.push_back(Comma(f.bodyFactor * 100, 0) + " %");
  }
  // The assumptions name each person's share of body water, the input's first.
  ASSERT_NE(shares[0], shares[1]);
  std::string flowing;  // the paragraph may wrap anywhere
  for (char c : text)
    if (!((c == ' ' || c == '\n') && !flowing.empty() && flowing.back() == ' '))
      flowing += c == '\n' ? ' ' : c;
  EXPECT_NE(flowing.find("(tässä " + shares[0] + " ja " + shares[1] + ")"), std::string::npos)
      << text;
  // The legend names both; each title stands on the page more than once.
  for (const char* title : {"Neljä olutta, nainen", "Neljä olutta –"}) {
    EXPECT_NE(text.find(title), std::string::npos) << title;
  }
  Write("week.txt", ReadText(ex + "viikonloppu.txt"));
  EXPECT_EQ(RunTool(dir, "--pdf w.pdf --compare week.txt " + Quote(ex + "nelja-olutta.txt")).code,
            2);
}

// ---- The picture is the program's own ----------------------------------------------

class ReportScreenTest : public AppRun, public ::testing::WithParamInterface<const char*> {
 protected:
  void Digits(ButtonTable& keypad, int value) {
    for (char c : std::to_string(value)) ClickButton(keypad[c - '0' + 1]);
    ClickButton(keypad[12]);
  }
  // Enters the input as a user would and keeps the result screen as it was shown.
  void WalkTo(const Input& in) {
    user.Click(600, 20);
    const bool evening = in.activity == Activity::kEvening;
    TableHandle& hub = evening ? Sim1Napit : Aik1Napit;
    int variant = evening ? 2 : 1;
    ClickButton(PaaMenuNapit[evening ? 3 : 4]);
    if (in.sexCode == 2) ClickButton(hub[3]);
    ClickButton(hub[4]);
    Digits(PituusNapit(variant), in.height);
    ClickButton(hub[5]);
    Digits(PainoNapit(variant), in.weight);
    if (evening) {
      ClickButton(Sim1Napit[6]);
      for (int kind = 1; kind <= 3; ++kind)
        for (int c = 1; c <= 10; ++c)
          if (in.portions[kind][c]) {
            ClickButton(Sim2Napit[4 + 10 * (kind - 1) + (c - 1)]);
            ClickButton(Sim2Napit[52 + in.portions[kind][c]]);
          }
      if (in.mealColumn) {
        ClickButton(Sim2Napit[4 + 30 + (in.mealColumn - 1)]);
        ClickButton(Sim2Napit[52 + (in.mealHalfHour ? 2 : 1)]);
      }
      ClickButton(Sim2Napit[3]);
    } else {
      ClickButton(Aik1Napit[6]);
      for (int kind = 1; kind <= 8; ++kind)
        for (int d = 1; d <= 7; ++d)
          if (in.drinks[kind][d]) {
            ClickButton(Aik2Napit[33 + (kind - 1) * 7 + d]);
            ClickButton(Aik2Napit[in.drinks[kind][d] + 1]);
          }
      ClickButton(Aik2Napit[18]);
      ClickButton(Aik1Napit[7]);
    }
    user.Then([this] {
      shown = Screen();
      palette = platform::CurrentPalette();
    });
  }
  std::vector<uint8_t> shown;
  platform::Palette palette{};
};

TEST_P(ReportScreenTest, ThePngIsTheProgramsResultScreen) {
  const std::string name = GetParam();
  Input in = Example(name);
  WalkTo(in);
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(shown.size(), size_t(640 * 480));
  const png::Palette8 colours = png::Widen(palette);
  for (int scale : {1, 2}) {
    ToolRun r = RunTool(scratch, "--scale " + std::to_string(scale) + " --png out.png " +
                                     Quote(std::string(BACSIM_EXAMPLES) + "/" + name));
    ASSERT_EQ(r.code, 0) << r.err;
    int w = 0, h = 0;
    std::vector<uint32_t> px = DecodePng(scratch / "out.png", &w, &h);
    ASSERT_EQ(w, 640 * scale);
    ASSERT_EQ(h, 480 * scale);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        differing +=
            px[size_t(y) * w + x] != Colour(colours[shown[size_t(y / scale) * 640 + x / scale]]);
    EXPECT_EQ(differing, 0) << name << " at scale " << scale;
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, ReportScreenTest,
                         ::testing::Values("nelja-olutta.txt", "nelja-olutta-ateria.txt",
                                           "nelja-olutta-nainen.txt", "viikonloppu.txt",
                                           "kohtuullinen-viikko.txt"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace bacsim::testing
