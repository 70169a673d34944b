// bacsim-report: the text form and its faults, the figures read off the model's curve,
// the PNG writer, and the tool itself, whose result screen must be the very screen the
// program shows after the same evening or week is entered by clicks; one evening for
// several people and a whole class, each agreeing with the single reports.
#include <cairo.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "app/run_state.h"
#include "app/report_text.h"
#include "app_harness.h"
#include "class.h"
#include "evaluate.h"
#include "handout.h"
#include "imaging/png.h"
#include "layout_tables.h"
#include "output.h"
#include "person/person.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "sim/evening_data.h"
#include "test_files.h"
#include "week/risk.h"
#include "week/week_data.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;
using report::Activity;
using report::Input;

// Reads an example file through the real parser. A parse failure is recorded but does not stop the
// test: the caller goes on with a default Input, so later expectations in the same test may fail
// as a consequence, and the first message is the one to look at.
Input Example(const std::string& name) {
  report::ParseError error;
  auto in = report::ParseInput(ReadText(fs::path(BACSIM_EXAMPLES) / name), &error);
  EXPECT_TRUE(in.has_value()) << name << ": " << error.message;
  return in.value_or(Input{});
}

// Makes one shell word of any text, since the tests build command lines as strings. Inside single
// quotes only the quote itself is special, so it closes the quoting, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The outcome of one shell run. The code stays -1 unless the shell ended normally, so it can't be
// mistaken for one of the exit codes the tests expect (0, 1, 2 or 128 plus a signal).
struct ToolRun {
  int code = -1;
  std::string err;
};

// A shell script in dir, with the tool as "$T": for pipes, limits and jobs around it; its
// standard error kept.
ToolRun RunShell(const fs::path& dir, const std::string& script) {
  fs::path err = dir / "stderr.txt";
  // The line break before the closing brace ends the script's last command, so a script needs no
  // semicolon of its own. The braces put the standard error of the whole script into one file,
  // background jobs included, and T is a shell variable set before the script starts.
  std::string cmd = "cd " + Quote(dir.string()) + " && T=" + Quote(BACSIM_REPORT_TOOL) + " && { " +
                    script + "\n} 2>" + Quote(err.string());
  int status = std::system(cmd.c_str());
  ToolRun r;
  // The status describes the shell, not the tool. A tool ended by a signal is reported by the
  // shell as 128 plus the signal's number, and AFileSizeLimitLeavesNoTemporaryFile relies on that.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = ReadText(err);
  // Removed once it is read, because many tests list the folder afterwards and expect to find only
  // what they and the tool put there.
  fs::remove(err);
  return r;
}

// The built tool in dir with these arguments.
ToolRun RunTool(const fs::path& dir, const std::string& args) {
  // The arguments are shell text, not a list: the caller quotes paths with Quote, and bare words
  // such as in.txt resolve against dir, where the shell has changed to.
  return RunShell(dir, "\"$T\" " + args);
}

std::vector<std::string> FilesIn(const fs::path& dir) {
  // Names alone, of folders, links and hidden files too. They are sorted because a directory is
  // walked in no set order, and callers compare the result with a list written in order.
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A PNG decoded by cairo, an decoder that is not ours: 0xRRGGBB per pixel.
std::vector<uint32_t> DecodePng(const fs::path& p, int* w, int* h) {
  // Cairo returns a surface object even when the file can't be read and tells the failure by its
  // status. That is why the surface is destroyed below in either case, and why a failed read
  // leaves the width and height at 0, which the callers' size assertions then catch.
  cairo_surface_t* s = cairo_image_surface_create_from_png(p.string().c_str());
  std::vector<uint32_t> out;
  *w = *h = 0;
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
    *w = cairo_image_surface_get_width(s);
    *h = cairo_image_surface_get_height(s);
    // A row may take more bytes than its pixels need, so rows are found by the stride and not by
    // the width. A pixel is a 32-bit word whose top byte is alpha or unused; the mask drops it so
    // that the value compares with Colour.
    int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < *h; ++y)
      for (int x = 0; x < *w; ++x)
        out.push_back(reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(s);
  return out;
}

// Packs a colour in the layout DecodePng returns: {255, 0, 130} becomes 0xFF0082.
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
  // Both indexes of portions count from 1: the kind of drink, then the hour's column. Column 1 is
  // 16.00, so column 3 is 18.00 and column 4 is 19.00.
  EXPECT_EQ(beer.portions[1][3], 2);  // 18.00
  EXPECT_EQ(beer.portions[1][4], 2);  // 19.00
  // Column 0 stands for no meal, which is why the hours' columns begin at 1.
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
  // The first index is the drink's kind and the second the day, both from 1 with Monday as day 1,
  // so [2][5] is the second kind on Friday.
  EXPECT_EQ(binge.drinks[2][5], 6);  // tuoppi on Friday
  EXPECT_EQ(binge.drinks[7][6], 4);  // viinaryyppy on Saturday
}

TEST(ReportInputTest, MealTimesAndWordsAroundTheNumbers) {
  struct Case {
    const char* meal;
    int column;
    bool half;
  };
  // The column is the hour less 15 up to 23, which is column 8, and goes on past midnight: 00 is 9
  // and 01 is 10. A point and a colon are both taken between hour and minutes, and the half hour
  // is kept apart from the column.
  for (const Case& c : {Case{"16", 1, false}, Case{"16.30", 1, true}, Case{"18:30", 3, true},
                        Case{"23.00", 8, false}, Case{"00", 9, false}, Case{"01.30", 10, true}}) {
    // One text carries several things the reader has to tolerate: a carriage return before the
    // line end, a comment after a value and a tab before a word. The height 50 and the weight 200
    // are the outermost values allowed, the counterparts of the refused 49 and 201 in kBadInputs.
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

// A faulty text and where its fault must be told. Line and column count from 1, and the column
// counts characters rather than bytes: in "väkevä 0 x" the x is at 10, though two letters of the
// word take two bytes each.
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
    // Made anew for each case, so that a position or message left from the case before can't
    // satisfy the checks.
    report::ParseError e;
    EXPECT_FALSE(report::ParseInput(c.text, &e)) << c.name;
    EXPECT_EQ(e.line, c.line) << c.name << ": " << e.message;
    EXPECT_EQ(e.column, c.column) << c.name << ": " << e.message;
    // Only a part of the message is compared, so the wording around it can change without touching
    // the table.
    EXPECT_NE(e.message.find(c.words), std::string::npos) << c.name << ": " << e.message;
  }
}

// The same evening and week in each language's words: every keyword of the form once.
struct Spelling {
  const char* language;
  const char* evening;
  const char* week;
};

// The titles are the same words in all three languages on purpose: ExpectSameInput compares titles
// as well, and the tool's test compares whole output files byte for byte, where a translated title
// would show as a difference.
const Spelling kSpellings[] = {
    {"fi",
     "ilta\notsikko Kolme juomaa\nsukupuoli nainen\npituus 165\npaino 60\n"
     "olut 0 0 2 2 0 0 0 0 0 0\nviini 0 0 0 1 1 0 0 0 0 0\nväkevä 0 0 0 0 0 1 0 0 0 0\n"
     "ateria 18.30\n",
     "viikko\notsikko Viikko\nsukupuoli mies\npituus 180\npaino 75\n"
     "olut 1 0 0 0 0 0 0\ntuoppi 0 2 0 0 0 0 0\nlonkero 0 0 3 0 0 0 0\n"
     "viinilasi 0 0 0 4 0 0 0\nviinipullo 0 0 0 0 1 0 0\nväkeväviini 0 0 0 0 0 1 0\n"
     "viinaryyppy 0 0 0 0 0 0 5\nviinapullo 1 0 0 0 0 0 0\n"},
    {"sv",
     "kväll\ntitel Kolme juomaa\nkön kvinna\nlängd 165\nvikt 60\n"
     "öl 0 0 2 2 0 0 0 0 0 0\nvin 0 0 0 1 1 0 0 0 0 0\nstarkt 0 0 0 0 0 1 0 0 0 0\n"
     "måltid 18.30\n",
     "vecka\ntitel Viikko\nkön man\nlängd 180\nvikt 75\n"
     "öl 1 0 0 0 0 0 0\nsejdel 0 2 0 0 0 0 0\nlongdrink 0 0 3 0 0 0 0\n"
     "vinglas 0 0 0 4 0 0 0\nvinflaska 0 0 0 0 1 0 0\nstarkvin 0 0 0 0 0 1 0\n"
     "snaps 0 0 0 0 0 0 5\nspritflaska 1 0 0 0 0 0 0\n"},
    {"en",
     "evening\ntitle Kolme juomaa\nsex woman\nheight 165\nweight 60\n"
     "beer 0 0 2 2 0 0 0 0 0 0\nwine 0 0 0 1 1 0 0 0 0 0\nspirits 0 0 0 0 0 1 0 0 0 0\n"
     "meal 18.30\n",
     "week\ntitle Viikko\nsex man\nheight 180\nweight 75\n"
     "beer 1 0 0 0 0 0 0\npint 0 2 0 0 0 0 0\nlong-drink 0 0 3 0 0 0 0\n"
     "wine-glass 0 0 0 4 0 0 0\nwine-bottle 0 0 0 0 1 0 0\nfortified-wine 0 0 0 0 0 1 0\n"
     "shot 0 0 0 0 0 0 5\nspirits-bottle 1 0 0 0 0 0 0\n"},
};

// Compares the fields of both activities whatever the input is, so a week's word that wrote into
// the evening's table, or the other way round, is noticed too.
void ExpectSameInput(const Input& a, const Input& b, const std::string& what) {
  EXPECT_EQ(a.activity, b.activity) << what;
  EXPECT_EQ(a.title, b.title) << what;
  EXPECT_EQ(a.sexCode, b.sexCode) << what;
  EXPECT_EQ(a.height, b.height) << what;
  EXPECT_EQ(a.weight, b.weight) << what;
  EXPECT_EQ(a.portions, b.portions) << what;
  EXPECT_EQ(a.mealColumn, b.mealColumn) << what;
  EXPECT_EQ(a.mealHalfHour, b.mealHalfHour) << what;
  EXPECT_EQ(a.drinks, b.drinks) << what;
}

TEST(ReportInputTest, SwedishAndEnglishWordsReadAsTheFinnish) {
  report::ParseError e;
  auto fiEvening = report::ParseInput(kSpellings[0].evening, &e);
  ASSERT_TRUE(fiEvening) << e.message;
  auto fiWeek = report::ParseInput(kSpellings[0].week, &e);
  ASSERT_TRUE(fiWeek) << e.message;
  // The Finnish files hold what they say, so that the others are held against something.
  EXPECT_EQ(fiEvening->sexCode, 2);
  // The kinds of an evening are numbered in the order beer, wine, spirits: row 2 holds the wine of
  // 20.00 to 21.00 and row 3 the single spirit at 21.00.
  EXPECT_EQ(fiEvening->portions[2][5], 1);
  EXPECT_EQ(fiEvening->portions[3][6], 1);
  EXPECT_EQ(fiEvening->mealColumn, 3);
  // A kind that the parser dropped in all three languages would compare as equal zeros below.
  // Requiring a drink of each of the 8 kinds in the Finnish week rules that out.
  for (int kind = 1; kind <= 8; ++kind) {
    int sum = 0;
    for (int d = 1; d <= 7; ++d) sum += fiWeek->drinks[kind][d];
    EXPECT_GT(sum, 0) << "kind " << kind;
  }
  // The Finnish entry passes through the loop as well and is held against an earlier reading of
  // the same text, which also shows that reading twice gives the same input.
  for (const Spelling& s : kSpellings) {
    auto evening = report::ParseInput(s.evening, &e);
    ASSERT_TRUE(evening) << s.language << ": " << e.line << ":" << e.column << ": " << e.message;
    ExpectSameInput(*evening, *fiEvening, std::string(s.language) + " evening");
    auto week = report::ParseInput(s.week, &e);
    ASSERT_TRUE(week) << s.language << ": " << e.line << ":" << e.column << ": " << e.message;
    ExpectSameInput(*week, *fiWeek, std::string(s.language) + " week");
  }
}

TEST(ReportInputTest, AWordGivenTwiceInTwoLanguagesIsStillTwice) {
  struct Case {
    const char* text;
    int line, column;
    const char* words;
  };
  // A repetition is found by what a word sets and not by its spelling: after "kväll" the word beer
  // is accepted, and olut on the next line clashes with it. The messages follow the word used, so
  // kön asks for man or kvinna while sex asks for man or woman. A word of the other activity is
  // unknown in any language.
  for (const Case& c :
       {Case{"ilta\npaino 70\nvikt 71\n", 3, 1, "given twice (first on line 2)"},
        Case{"kväll\nbeer 0 0 0 0 0 0 0 0 0 0\nolut 1 0 0 0 0 0 0 0 0 0\n", 3, 1, "given twice"},
        Case{"week\nsex man\nkön kvinna\n", 3, 1, "given twice"},
        Case{"evening\npint 1 1 1 1 1 1 1\n", 2, 1, "unknown word \"pint\""},
        Case{"vecka\nstarkt 1 1 1 1 1 1 1\n", 2, 1, "unknown word \"starkt\""},
        Case{"kväll\nkön muu\n", 2, 5, "\"man\" or \"kvinna\""},
        Case{"evening\nsex other\n", 2, 5, "\"man\" or \"woman\""},
        Case{"evening\nheight 180\nweight 75\n", 1, 1, "\"sex man\" or \"sex woman\""}}) {
    report::ParseError e;
    EXPECT_FALSE(report::ParseInput(c.text, &e)) << c.text;
    EXPECT_EQ(e.line, c.line) << c.text << ": " << e.message;
    EXPECT_EQ(e.column, c.column) << c.text << ": " << e.message;
    EXPECT_NE(e.message.find(c.words), std::string::npos) << c.text << ": " << e.message;
  }
}

// Shapes that made the reading slow: many words on one line, many lines, long words,
// long titles, many-byte characters, long comments; each 1 MiB.
TEST(ReportInputTest, AMebibyteOfAnyShapeIsReadAtOnce) {
  const size_t size = size_t(1) << 20;
  // Adds whole units only, so no many-byte character is cut and the text stays within the limit.
  // For " 0" after the 9 bytes "ilta\nolut" that gives 9 + 2 × 524283 = 1048575 bytes, one short
  // of the mebibyte, as another unit would not fit.
  auto fill = [&](std::string head, const std::string& unit) {
    while (head.size() + unit.size() <= size) head += unit;
    return head;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"one line of words", fill("ilta\n", "a ")},
      {"one line of blanks", fill("ilta\notsikko x", " \t")},
      {"a long title", fill("ilta\notsikko ", "ä ö ")},
      {"one long word", fill("ilta\n", "x")},
      {"many lines", fill("ilta\n", "\n")},
      {"many comments", fill("ilta\n", "# olut 1 2 3\n")},
      {"too many values", fill("ilta\nolut", " 0")},
      {"a long number", fill("ilta\npaino ", "7")},
      {"many-byte text", fill("ilta\notsikko ", "€")},
      {"carriage returns", fill("ilta\n", "\r\n")},
  };
  for (const Case& c : cases) {
    ASSERT_LE(c.text.size(), size) << c.name;
    // The fastest of three runs is judged, so that one run held up by other work on the machine
    // does not fail the test. The start value is larger than any real time.
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
      auto start = std::chrono::steady_clock::now();
      report::ParseError e;
      // The result is left unused: several of these texts are faulty and are refused, and only the
      // time taken matters here.
      report::ParseInput(c.text, &e);
      best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      if (best > 2) break;  // far too slow: no need to wait for the rest
    }
    EXPECT_LT(best, 0.2) << c.name;
  }
}

// ---- Figures against the curve ---------------------------------------------------

struct CurveCase {
  // An evening and what must come of it. "Reaches" says that the curve gets to the line at all,
  // "falls" that a step exists from which it stays below, and the two differ when the curve is
  // still up at the end of the 24 hours or when the calculation stopped at the deadly level.
  const char* name;
  const char* text;
  bool reaches05, falls05, reachesZero, fallsToZero, stopped;
};

// TheDeadlyStopIsNeverReadAsAFall takes its text from index 3, so new cases belong at the end, or
// that index has to move with the deadly one.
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
  // A limit such as 0.5 counts as reached when the level equals it, but zero is reached only by a
  // level above 0. With the strict comparison a step at exactly 0 is therefore already down.
  auto over = [&](int k) { return strict ? curve[size_t(k)] > line : curve[size_t(k)] >= line; };
  // Also guards the next line, which looks one step back. A fall at step 0 would make no sense,
  // since something has to be over the line before it.
  ASSERT_GT(from, 0) << what;
  EXPECT_TRUE(over(from - 1)) << what << ": the step before " << from << " is not over the line";
  // A fatal assertion, so a curve that rises again is told once and not for each of its hundreds
  // of steps.
  for (int k = from; k < report::kCurveSteps; ++k)
    ASSERT_FALSE(over(k)) << what << ": step " << k << " is over the line again";
}

TEST(ReportFiguresTest, TimesBelowTheLinesFollowTheCurve) {
  // Tests that load an input into the program's own state bind a RunState first; those that only
  // call EvaluateEvening do without. The state is declared before the binding and so outlives it.
  RunState run;
  RunBinding bound(run);
  for (const CurveCase& c : kCurves) {
    report::ParseError e;
    auto in = report::ParseInput(c.text, &e);
    ASSERT_TRUE(in) << c.name << ": " << e.message;
    report::EveningFigures f = report::EvaluateEvening(*in);
    // Fatal, because the loops below index the curve up to its last step.
    ASSERT_EQ(f.curve.size(), size_t(model::kLastCurveStep + 1));
    // The figures are the model's: a second run, on the input as the screens take it,
    // gives the same curve.
    report::LoadIntoProgram(*in);
    // Reads the person and the schedule that LoadIntoProgram has just filled, so the load has to
    // come first. Both curves come from the same model and the same input, so they are compared
    // for exact equality, without a tolerance.
    const model::Evening again = model::SimulateEvening(Person(), Schedule());
    EXPECT_EQ(f.peak, again.PeakLevel) << c.name;
    EXPECT_EQ(f.peakStep, again.PeakStep) << c.name;
    for (int k = 0; k <= model::kLastCurveStep; ++k)
      ASSERT_EQ(f.curve[size_t(k)], again.LevelCurve[k]) << k;

    EXPECT_EQ(f.stopped, c.stopped) << c.name;
    // Two separate answers are checked for each line: whether the curve ever got there, and the
    // optional step from which it is below. An absent step alone would not tell an evening that
    // stayed low from one that stayed high.
    EXPECT_EQ(f.below05.reached, c.reaches05) << c.name;
    EXPECT_EQ(f.below05.below.has_value(), c.falls05) << c.name;
    EXPECT_EQ(f.zero.reached, c.reachesZero) << c.name;
    EXPECT_EQ(f.zero.below.has_value(), c.fallsToZero) << c.name;
    // For 0.5 and 1.2 the level must be under the line, so equality still counts as over it; for
    // zero the last argument but one makes equality count as down.
    if (f.below05.below) ExpectStaysBelowFrom(f.curve, *f.below05.below, 0.5, false, c.name);
    if (f.below12.below) ExpectStaysBelowFrom(f.curve, *f.below12.below, 1.2, false, c.name);
    if (f.zero.below) ExpectStaysBelowFrom(f.curve, *f.zero.below, 0.0, true, c.name);
    // Not within the 24 hours: the last computed step is still over the line.
    if (c.reaches05 && !c.falls05 && !c.stopped) {
      // Step 479 is the last of the 480 three-minute steps: 16.00 plus 1437 minutes is 15.57 the
      // next day.
      EXPECT_GE(f.curve[479], 0.5) << c.name;
    }
    if (c.stopped) {
      // The calculation ends when the level gets to 4, so a stopped evening can't report a lower
      // peak.
      EXPECT_GE(f.peak, 4.0) << c.name;
    }

    // Counted again by a plain scan over the same steps. The comparison adds 1 for a step at or
    // above the line and 0 for the others.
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
  // A fixed start value makes the noise the same on each run, so a failure can be repeated.
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245 + 12345;
      // Rows 0 to 2 are runs of nine pixels with the values 0 to 4, rows 3 to 5 copy row 2, and
      // the rest is noise. The noise takes the top 4 bits of the 32-bit number, which gives 0 to
      // 15, the indexes the palette below fills.
      uint8_t v = y < 3 ? uint8_t(x / 9) : y < 6 ? indices[size_t(2) * w + x] : uint8_t(seed >> 28);
      indices[size_t(y) * w + x] = v;
    }
  png::Palette8 palette;
  // The 16 colours differ from one another, so a pixel written with the wrong index is read back
  // as a wrong colour.
  for (int i = 0; i < 16; ++i)
    palette[i] = {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5)};
  const fs::path dir = ScratchFolder("png");
  for (int scale : {1, 2, 3}) {
    std::vector<uint8_t> data = png::EncodeIndexed(indices.data(), w, h, palette, scale);
    fs::path p = dir / ("s" + std::to_string(scale) + ".png");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the decoder opens it.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), data.size());
    int dw = 0, dh = 0;
    std::vector<uint32_t> px = DecodePng(p, &dw, &dh);
    // Both sizes are fatal checks: the loops below use the decoded size to index the source
    // picture, and a picture too large would run past its end.
    ASSERT_EQ(dw, w * scale);
    ASSERT_EQ(dh, h * scale);
    // Wrong pixels are counted rather than reported one by one. A source pixel has to fill a
    // square of scale by scale: at scale 3 the output pixel (110, 32) must show the source pixel
    // (36, 10).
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
  // The display's components have 6 bits. 63 has to become the full 255, and 32 becomes 130, where
  // a plain shift by two bits would give 252 and 128.
  p[1] = {63, 0, 32};
  png::Palette8 w = png::Widen(p);
  EXPECT_EQ(w[1], (png::Rgb8{255, 0, 130}));
  EXPECT_EQ(w[0], (png::Rgb8{0, 0, 0}));
}

// ---- The tool --------------------------------------------------------------------

class ReportToolTest : public ::testing::Test {
 protected:
  // Each test gets its own scratch folder, which is also the tool's working directory, and it is
  // removed afterwards whether the test passed or not.
  void SetUp() override { dir = ScratchFolder("report"); }
  void TearDown() override { fs::remove_all(dir); }
  void Write(const std::string& name, const std::string& text) {
    // Binary, so that the carriage returns, control characters and broken bytes of the test texts
    // reach the tool unchanged.
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  std::string PdfText(const std::string& pdf) {
    // Without the converter there is no text to search. The tests that need it skip themselves, so
    // this return only keeps an empty command from being run.
    if (std::string(BACSIM_PDFTOTEXT).empty()) return {};
    // The layout option keeps a table's label and value on one line, so a test can search for both
    // as one phrase. Line ends are kept in the result: a sentence that may wrap has to be joined
    // by the caller.
    std::string cmd = Quote(BACSIM_PDFTOTEXT) + " -layout " + Quote((dir / pdf).string()) + " " +
                      Quote((dir / "text.txt").string());
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::string text = ReadText(dir / "text.txt");
    // Removed so that a listing of the folder holds only the tool's own files.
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
    // All three outputs are asked for at once, so the listing below shows that none of them, nor a
    // temporary file, is left when the input is refused.
    ToolRun r = RunTool(dir, "--png out.png --pdf out.pdf --csv out.csv in.txt");
    EXPECT_EQ(r.code, 2) << c.name;
    // The position is printed as name:line:column, with the same numbers the parser gave in the
    // table.
    std::string where = "in.txt:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ";
    EXPECT_NE(r.err.find(where), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": one line";
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"in.txt"}) << c.name;
  }
  // An unwritable place fails without leaving the temporary file either.
  fs::copy_file(fs::path(BACSIM_EXAMPLES) / "nelja-olutta.txt", dir / "good.txt");
  ToolRun r = RunTool(dir, "--png missing/out.png good.txt");
  // Exit code 1 marks an output that could not be written, while bad input and bad options give 2.
  // A script around the tool can tell the two apart.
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
  // The two inputs written by this test are all that remains, so none of the refused runs above
  // created a file.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"good.txt", "in.txt"}));
}

TEST_F(ReportToolTest, ACsvRowForEveryStepFromTheModel) {
  ToolRun r = RunTool(
      dir, "--csv out.csv " + Quote(std::string(BACSIM_EXAMPLES) + "/nelja-olutta-nainen.txt"));
  ASSERT_EQ(r.code, 0) << r.err;
  Input in = Example("nelja-olutta-nainen.txt");
  // The same input is evaluated inside the test, so the file's rows are held against the model's
  // curve and not against figures copied from an earlier run.
  report::EveningFigures f = report::EvaluateEvening(in);
  std::istringstream csv(ReadText(dir / "out.csv"));
  std::string line;
  std::getline(csv, line);
  EXPECT_EQ(line, "kello;Neljä olutta, nainen");
  int k = 0;
  while (std::getline(csv, line)) {
    // Three minutes a step from 16:00. The hour is taken modulo 24 for the clock: step 160 is
    // minute 1440 and is written 00:00.
    int minutes = 16 * 60 + 3 * k;
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
    ASSERT_EQ(line.substr(0, 6), std::string(time) + ";") << k;
    std::string value = line.substr(6);
    // The Finnish file has a decimal comma, which std::stod would stop at, reading only the whole
    // part.
    std::replace(value.begin(), value.end(), ',', '.');
    // The file gives four decimals, so a value may differ from the model's by half of the last
    // one.
    EXPECT_NEAR(std::stod(value), f.curve[size_t(k)], 0.00005) << k;
    ++k;
  }
  // Guards against a file that ends early: the loop above checks only the rows it finds.
  EXPECT_EQ(k, report::kCurveSteps);
}

// A time as the handout writes it, worked out here from a step.
std::string TimeText(int step) {
  // Step 40 is 18.00, written "klo 18.00" because 960 + 120 = 1080 minutes. From step 160 on the
  // clock has passed midnight, so the hour starts again from 0 without a leading zero and the
  // words for the next day are added: "klo 0.00 seuraavana päivänä".
  int minutes = 16 * 60 + 3 * step;
  char t[48];
  std::snprintf(t, sizeof t, "klo %d.%02d%s", (minutes / 60) % 24, minutes % 60,
                minutes >= 24 * 60 ? " seuraavana päivänä" : "");
  return t;
}

// A number in the Finnish manner, rounded to the given decimals: 1.236 with two decimals gives
// "1,24".
std::string Comma(double v, int decimals) {
  char t[32];
  std::snprintf(t, sizeof t, "%.*f", decimals, v);
  std::string s = t;
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

TEST_F(ReportToolTest, EveningHandoutsStateTheModelsFigures) {
  RunState run;
  RunBinding bound(run);
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  for (const char* name :
       {"nelja-olutta.txt", "nelja-olutta-ateria.txt", "nelja-olutta-nainen.txt"}) {
    ToolRun r = RunTool(dir, "--pdf out.pdf " + Quote(std::string(BACSIM_EXAMPLES) + "/" + name));
    ASSERT_EQ(r.code, 0) << name << ": " << r.err;
    std::string text = PdfText("out.pdf");
    Input in = Example(name);
    // The oracle: the program's model run here, the crossings found by a plain scan.
    report::LoadIntoProgram(in);
    const model::Evening Evening = model::SimulateEvening(Person(), Schedule());
    // Reports the missing phrase together with the whole page and goes on, so one run shows all
    // the figures that are off.
    auto has = [&](const std::string& s) {
      EXPECT_NE(text.find(s), std::string::npos) << name << ": no \"" << s << "\" in\n" << text;
    };
    has(in.title);
    has("Henkilö: " + std::string(in.sexCode == 1 ? "mies" : "nainen") + ", " +
        std::to_string(in.height) + " cm, " + std::to_string(in.weight) + " kg");
    has("Korkein pitoisuus " + Comma(Evening.PeakLevel, 2) + " ‰ " + TimeText(Evening.PeakStep));
    // The last step at or above 0.5 and the last above 0 are remembered, and the step after is the
    // time the handout must state. If step 120 is the last at 0.5 or more, the handout says the
    // level falls below at step 121, 22.03. A value of -1 means that the line was not reached.
    int last05 = -1, lastNonZero = -1;
    for (int k = 0; k < 480; ++k) {
      if (Evening.LevelCurve[k] >= 0.5) last05 = k;
      if (Evening.LevelCurve[k] > 0) lastNonZero = k;
    }
    has(last05 < 0 ? "Laskee alle 0,5 ‰ ei nouse 0,5 promilleen"
                   : "Laskee alle 0,5 ‰ " + TimeText(last05 + 1));
    // The examples of this loop all have drinks, so a step above zero exists. An evening without
    // any would leave -1 here and read as 16.00.
    has("Nolla promillea " + TimeText(lastNonZero + 1));
    double portions =
        ScheduleTotals().KindTotals[1] + ScheduleTotals().KindTotals[2] + ScheduleTotals().KindTotals[3];
    // A portion is 12 g of alcohol, so four beers must be stated as 4 portions and 48 g.
    has("Juomat " + std::to_string(int(portions)) + " annosta, " + Comma(portions * 12, 0) +
        " g alkoholia");
    // The meal's column is turned back to its hour. The remainder by 24 writes the columns after
    // midnight as 0 and 1.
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
  // An evening cut off by the deadly stop has no known time of falling, so the handout must say
  // that it was not calculated. The steps after the stop hold no level, and reading them as zeros
  // would promise a recovery.
  EXPECT_NE(text.find("Laskee alle 0,5 ‰ ei laskettu"), std::string::npos) << text;
  EXPECT_NE(text.find("Hengenvaara"), std::string::npos) << text;
  EXPECT_EQ(text.find("Nolla promillea klo"), std::string::npos) << text;
  // Where the model stopped is a lower bound, not the peak: the figure and the time stand
  // as the stop, and never as a peak reached at that time.
  report::ParseError e;
  auto in = report::ParseInput(kCurves[3].text, &e);
  ASSERT_TRUE(in) << e.message;
  report::EveningFigures f = report::EvaluateEvening(*in);
  // Without a stop the wording checked below would not apply, so the test ends here if the model
  // no longer stops on this evening.
  ASSERT_TRUE(f.stopped);
  const std::string figure = Comma(f.peak, 2) + " ‰";
  EXPECT_NE(text.find("Korkein pitoisuus vähintään " + figure + " (laskenta pysähtyi " +
                      TimeText(f.peakStep) + ")"),
            std::string::npos)
      << text;
  // The longer wording has "vähintään" between the label and the figure, so this search finds only
  // a figure stated as a plain peak.
  EXPECT_EQ(text.find("Korkein pitoisuus " + figure), std::string::npos) << text;
  EXPECT_EQ(text.find("tulosnäytössä pyöristettynä"), std::string::npos) << text;
  // The curve's file leaves the steps after the stop empty rather than 0.
  std::string csv = ReadText(dir / "out.csv");
  // 21:00 is step 100, which lies after the stop. The line ends on both sides of the text make
  // sure that the cell is empty and not merely beginning with something else.
  EXPECT_NE(csv.find("\n21:00;\n"), std::string::npos);
}

TEST_F(ReportToolTest, WeekHandoutsStateTheTotalsLimitsAndLevel) {
  RunState run;
  RunBinding bound(run);
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  // Indexed by the risk level less one: the program's levels count from 1 to 4.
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
    // Fills the totals in Week() from the loaded drinks, and EvaluateWeek below takes them from
    // there. Loading, adding up and evaluating therefore have to stay in this order.
    ComputeWeekTotals();
    const model::WeekRisk risk =
        model::EvaluateWeek(Person(), model::WeekTotals{Week().WeekTotal, Week().MaxDayTotal});
    // The heaviest day by its drinks and factors, summed here.
    int heaviest = 0;
    double most = 0;
    for (int d = 1; d <= 7; ++d) {
      double s = 0;
      for (int k = 1; k <= 8; ++k) s += in.drinks[k][d] * model::DrinkFactors[k];
      // Only a larger sum replaces the day, so the first of two equally heavy days is kept. Both
      // examples have drinks; in a week without any, heaviest would stay 0 and the day's name
      // could not be looked up.
      if (s > most) most = s, heaviest = d;
    }
    auto has = [&](const std::string& s) {
      EXPECT_NE(text.find(s), std::string::npos) << name << ": no \"" << s << "\" in\n" << text;
    };
    // The cast cuts off a fraction of a portion, so the handout is expected to state whole
    // portions without rounding up.
    has("Viikon annokset " + std::to_string(int(Week().WeekTotal)) + " annosta");
    has("Raskain päivä " + std::string(kDays[heaviest - 1]) + ", " + std::to_string(int(most)) +
        " annosta");
    has("Ohjelman viikkorajat " + std::to_string(int(risk.WeekLimit1)) + ", " +
        std::to_string(int(risk.WeekLimit2)) + " ja " + std::to_string(int(risk.WeekLimit3)) +
        " annosta");
    has("Ohjelman päiväraja " + std::to_string(int(risk.DayLimit)) + " annosta");
    has(std::string("Ohjelman riskiluokka ") + kLevels[risk.RiskLevel - 1]);
  }
}

TEST_F(ReportToolTest, SwedishAndEnglishFilesGiveTheFinnishResult) {
  for (const Spelling& s : kSpellings) {
    Write(std::string(s.language) + "-evening.txt", s.evening);
    Write(std::string(s.language) + "-week.txt", s.week);
    for (const char* what : {"evening", "week"}) {
      std::string in = std::string(s.language) + "-" + what + ".txt";
      std::string out = std::string(s.language) + "-" + what;
      std::string args = "--png " + out + ".png " + in;
      // The curve's file is asked for an evening only; the week is compared by its picture alone.
      if (std::string(what) == "evening") args = "--csv " + out + ".csv " + args;
      ToolRun r = RunTool(dir, args);
      ASSERT_EQ(r.code, 0) << in << ": " << r.err;
    }
  }
  for (const char* language : {"sv", "en"})
    for (const char* file : {"-evening.csv", "-evening.png", "-week.png"}) {
      std::string ours = ReadText(dir / (language + std::string(file)));
      // Two empty texts would be equal as well, so the file must hold something before it is
      // compared with the Finnish one. The comparison is byte for byte.
      EXPECT_FALSE(ours.empty()) << language << file;
      EXPECT_EQ(ours, ReadText(dir / ("fi" + std::string(file)))) << language << file;
    }
}

TEST_F(ReportToolTest, ComparedEveningsShareOneGraphWithALegend) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  std::string ex = std::string(BACSIM_EXAMPLES) + "/";
  // The file right after --compare is the added one, and the last argument is the input itself.
  // The input's person therefore comes first in the text, although it stands second on the command
  // line.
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
    // The dash belongs to the search: "Neljä olutta" alone would be found inside the longer title
    // and would not show that the shorter one is in the legend.
    EXPECT_NE(text.find(title), std::string::npos) << title;
  }
  Write("week.txt", ReadText(ex + "viikonloppu.txt"));
  // An evening and a week have no common graph, so comparing them is refused as bad input.
  EXPECT_EQ(RunTool(dir, "--pdf w.pdf --compare week.txt " + Quote(ex + "nelja-olutta.txt")).code,
            2);
}

// ---- One evening for several people, a whole class ----------------------------------

// The text of an example with another person in it, as a teacher would write it by hand.
std::string WithPerson(const std::string& text, const std::string& sex, int cm, int kg) {
  // Works line by line on the Finnish form: a line that begins with one of the three words is
  // replaced whole, and the others are copied. Drinks, meal and title stay as they are, so only
  // the person differs between the two files.
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    if (line.rfind("sukupuoli", 0) == 0) line = "sukupuoli " + sex;
    if (line.rfind("pituus", 0) == 0) line = "pituus " + std::to_string(cm);
    if (line.rfind("paino", 0) == 0) line = "paino " + std::to_string(kg);
    out += line + "\n";
  }
  return out;
}

// A small reader for the tool's tables. A quote switches quoting on or off and is dropped, so
// "a;b";c gives the cells a;b and c. A doubled quote inside a cell disappears as well, and a line
// break inside a cell would split the row, so it suits only tables without those.
std::vector<std::vector<std::string>> CsvRows(const std::string& text, char separator = ';') {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == separator && !quoted) cells.emplace_back();
      else cells.back() += c;
    }
    rows.push_back(cells);
  }
  return rows;
}

// The text of pages first … last of a PDF, as pdftotext lays it out.
std::string PdfPages(const fs::path& pdf, int first, int last) {
  // Written beside the PDF and removed again, so that the folder's listing stays as the tool left
  // it.
  fs::path out = pdf.parent_path() / "pages.txt";
  std::string cmd = Quote(BACSIM_PDFTOTEXT) + " -layout -f " + std::to_string(first) + " -l " +
                    std::to_string(last) + " " + Quote(pdf.string()) + " " + Quote(out.string());
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string text = ReadText(out);
  fs::remove(out);
  return text;
}

int PdfPageCount(const fs::path& pdf) {
  // The converter ends a page with a form feed, so counting those counts the pages. The upper
  // bound only has to be larger than any document made here.
  std::string text = PdfPages(pdf, 1, 1000);
  return int(std::count(text.begin(), text.end(), '\f'));
}

TEST_F(ReportToolTest, EachBodysCurveIsTheSingleReportOfThatPerson) {
  const std::string ex = std::string(BACSIM_EXAMPLES) + "/nelja-olutta.txt";
  // The file's own person (mies 180 75) given again is drawn once; the sex words of every
  // edition are taken.
  ToolRun r = RunTool(dir, "--csv as.csv --as mies 180 75 --as nainen 165 60 --as woman 150 45 "
                           "--as man 200 120 --as kvinna 175 90 " + Quote(ex));
  ASSERT_EQ(r.code, 0) << r.err;
  auto table = CsvRows(ReadText(dir / "as.csv"));
  // The heading and one row for each of the 480 steps. It is fatal because the loops below index
  // both tables by row.
  ASSERT_EQ(table.size(), size_t(report::kCurveSteps + 1));
  const std::vector<std::string> head = {"kello",
                                         "mies, 180 cm, 75 kg",
                                         "nainen, 165 cm, 60 kg",
                                         "nainen, 150 cm, 45 kg",
                                         "mies, 200 cm, 120 kg",
                                         "nainen, 175 cm, 90 kg"};
  EXPECT_EQ(table[0], head);
  struct Body {
    const char* sex;
    int cm, kg;
  };
  const Body bodies[] = {{"mies", 180, 75}, {"nainen", 165, 60}, {"nainen", 150, 45},
                         {"mies", 200, 120}, {"nainen", 175, 90}};
  std::set<std::string> peaks;
  // Column 0 is the time, so body b stands in column b + 1. The cells are compared as text: the
  // table for several people must show exactly the digits that a file written for that one person
  // gives.
  for (size_t b = 0; b < std::size(bodies); ++b) {
    Write("one.txt", WithPerson(ReadText(ex), bodies[b].sex, bodies[b].cm, bodies[b].kg));
    ASSERT_EQ(RunTool(dir, "--csv one.csv one.txt").code, 0);
    auto single = CsvRows(ReadText(dir / "one.csv"));
    ASSERT_EQ(single.size(), table.size());
    for (size_t k = 1; k < table.size(); ++k)
      ASSERT_EQ(table[k][b + 1], single[k][1]) << head[b + 1] << " at " << table[k][0];
    std::string peak;
    // The cells are compared as text, not as numbers. That works because the levels have one digit
    // before the comma and the same number of decimals, so their alphabetical order is their
    // numerical order.
    for (size_t k = 1; k < table.size(); ++k) peak = std::max(peak, table[k][b + 1]);
    peaks.insert(peak);
  }
  // Five different people, five different evenings: a column copied would show here.
  EXPECT_EQ(peaks.size(), std::size(bodies));
}

TEST_F(ReportToolTest, TheBodiesHandoutStatesEachPersonsFiguresAsTheirOwnHandout) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  const std::string ex = std::string(BACSIM_EXAMPLES) + "/nelja-olutta.txt";
  ToolRun r = RunTool(dir, "--pdf as.pdf --as nainen 165 60 --as nainen 150 45 " + Quote(ex));
  ASSERT_EQ(r.code, 0) << r.err;
  std::string text = PdfText("as.pdf");
  EXPECT_EQ(PdfPageCount(dir / "as.pdf"), 1);
  std::vector<std::string> shares;
  for (auto [sex, cm, kg] : {std::tuple{"mies", 180, 75}, {"nainen", 165, 60}, {"nainen", 150, 45}}) {
    Input in = Example("nelja-olutta.txt");
    // The person is put in by two ways: here into the parsed input, for the model's figures, and
    // below into the file's text, for the tool. The two have to agree for the peak to be found.
    in.sexCode = std::string(sex) == "mies" ? 1 : 2;
    in.height = cm;
    in.weight = kg;
    report::EveningFigures f = report::EvaluateEvening(in);
    // The peak as the single handout of that person states it.
    Write("one.txt", WithPerson(ReadText(ex), sex, cm, kg));
    ASSERT_EQ(RunTool(dir, "--pdf one.pdf one.txt").code, 0);
    std::string peak = Comma(f.peak, 2) + " ‰ " + TimeText(f.peakStep);
    EXPECT_NE(PdfText("one.pdf").find(peak), std::string::npos) << peak;
    // In the shared table only the figure and the start of the time are searched for; the person's
    // own handout above is searched for the full time.
    EXPECT_NE(text.find(Comma(f.peak, 2) + " ‰ klo"), std::string::npos) << peak << "\n" << text;
    EXPECT_NE(text.find(std::string(sex) + ", " + std::to_string(cm) + " cm, " +
                        std::to_string(kg) + " kg"),
              std::string::npos)
        << sex << cm;
    shares.push_back(Comma(f.bodyFactor * 100, 0) + " %");
  }
  std::string flowing;
  for (char c : text)
    if (!((c == ' ' || c == '\n') && !flowing.empty() && flowing.back() == ' '))
      flowing += c == '\n' ? ' ' : c;
  EXPECT_NE(flowing.find("(tässä " + shares[0] + ", " + shares[1] + " ja " + shares[2] + ")"),
            std::string::npos)
      << flowing;
}

TEST_F(ReportToolTest, BodiesThatCannotBeDrawnAreRefusedBeforeAnythingIsWritten) {
  const std::string ex = Quote(std::string(BACSIM_EXAMPLES) + "/nelja-olutta.txt");
  const std::string week = Quote(std::string(BACSIM_EXAMPLES) + "/viikonloppu.txt");
  std::string seven;  // six others beside the file's own person
  // Weights 60 to 65 make six extra people, seven with the file's own person, one over the limit
  // of 6. The same loop to 64 further down gives six in all, which is allowed.
  for (int kg = 60; kg < 66; ++kg) seven += " --as nainen 165 " + std::to_string(kg);
  struct Case {
    std::string args, words;
  };
  // The message must name the reason or quote the faulty word. The ranges are those of the input
  // file: 49 cm and 201 kg are each one outside them, and "75kg" is not taken as the number 75.
  const Case cases[] = {
      {"--pdf a.pdf" + seven + " " + ex, "at most 6"},
      {"--pdf a.pdf --as mies 180 75 " + week, "a week"},
      {"--pdf a.pdf --as male 180 75 " + ex, "\"male\""},
      {"--pdf a.pdf --as mies 49 75 " + ex, "\"49\""},
      {"--pdf a.pdf --as mies 180 201 " + ex, "\"201\""},
      {"--pdf a.pdf --as mies 180 75kg " + ex, "\"75kg\""},
      {"--pdf a.pdf --as mies 180 " + ex, "the weight"},
      {"--png a.png --as mies 180 75 " + ex, "--pdf and --csv only"},
      {"--pdf a.pdf --compare " + ex + " --as mies 180 75 " + ex, "--pdf and --csv only"},
  };
  for (const Case& c : cases) {
    ToolRun r = RunTool(dir, c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.args << ": " << r.err;
    // The inputs lie outside this folder, so it has to stay entirely empty.
    EXPECT_TRUE(FilesIn(dir).empty()) << c.args;
  }
  // Six in all is still one graph.
  std::string five;
  for (int kg = 60; kg < 65; ++kg) five += " --as nainen 165 " + std::to_string(kg);
  EXPECT_EQ(RunTool(dir, "--csv a.csv" + five + " " + ex).code, 0);
  // Seven cells in the heading: the time and six people.
  EXPECT_EQ(CsvRows(ReadText(dir / "a.csv"))[0].size(), 7u);
}

// Printed grey, two curves are told apart by their dashes alone, and on a screen by
// their colours: every pair differs in both, clearly.
TEST(ReportCurveStyleTest, SixCurvesDifferInColourAndInDash) {
  for (int i = 0; i < report::kMaxCurves; ++i)
    for (int j = i + 1; j < report::kMaxCurves; ++j) {
      const report::CurveStyle &a = report::CurveStyleOf(i), &b = report::CurveStyleOf(j);
      // The differences of the three colour components are added up, so curves may be close in one
      // component as long as the others set them apart. The dash is compared separately, since it
      // must do the work alone on a grey print.
      double distance = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      EXPECT_GT(distance, 0.3) << i << " and " << j << " look alike in colour";
      EXPECT_NE(a.dash, b.dash) << i << " and " << j << " have one dash";
    }
}

TEST(ReportClassTest, NamesSortAsAPersonWould) {
  // Digits are compared as numbers, so 2 and 02 both come before 10. Capitals come before small
  // letters, which puts "Oppilas3.txt" ahead of "a.txt".
  std::vector<std::string> names = {"oppilas10.txt", "Oppilas3.txt", "oppilas2.bacsim",
                                    "oppilas02.txt", "oppilas1.txt",  "a.txt"};
  std::sort(names.begin(), names.end(), report::NameBefore);
  EXPECT_EQ(names, (std::vector<std::string>{"Oppilas3.txt", "a.txt", "oppilas1.txt",
                                             "oppilas2.bacsim", "oppilas02.txt",
                                             "oppilas10.txt"}));
  // std::sort requires that no element comes before itself; a comparison that broke this could
  // make the sort run out of its range.
  for (const auto& n : names) EXPECT_FALSE(report::NameBefore(n, n)) << n;
}

// A name in another system's encoding is still named, not dropped by the page's text.
TEST(ReportClassTest, ANameThatIsNoUtf8IsShownWithReplacementCharacters) {
  // U+FFFD in UTF-8. Each byte that can't be decoded is replaced by one of them, so the overlong
  // pair gives two and the four bytes past the last code point give four, while the valid
  // characters around them stay.
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string name, shown;
  } cases[] = {
      {"oppilas.txt", "oppilas.txt"},
      {"Mäkinen €𝄞.txt", "Mäkinen €𝄞.txt"},
      {"M\xE4kinen.txt", "M" + r + "kinen.txt"},         // Latin-1
      {"a\xC3", "a" + r},                                 // cut short
      {"\xC0\xAF", r + r},                               // overlong "/"
      {"\xED\xA0\x80", r + r + r},                       // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},               // past U+10FFFF
      {std::string("a\0b", 3), "a" + r + "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(report::ShownName(c.name), c.shown) << c.name;
}

// A class folder as a teacher gathers it: the examples under pupils' names, a file that
// fails, and what a folder also holds and is not to be read.
class ReportClassToolTest : public ReportToolTest {
 protected:
  void SetUp() override {
    // Comes first, because it makes the folder in which everything below is created.
    ReportToolTest::SetUp();
    fs::create_directory(dir / "luokka");
    const fs::path ex = BACSIM_EXAMPLES;
    // The numbers are chosen so that plain alphabetical order would put oppilas10 before oppilas2,
    // and the order of copying is not the order expected in the table.
    fs::copy_file(ex / "nelja-olutta-nainen.txt", dir / "luokka" / "oppilas10.bacsim");
    fs::copy_file(ex / "nelja-olutta.txt", dir / "luokka" / "oppilas2.bacsim");
    fs::copy_file(ex / "viikonloppu.txt", dir / "luokka" / "oppilas3.txt");
    fs::copy_file(ex / "nelja-olutta-ateria.txt", dir / "luokka" / "oppilas1.txt");
    WriteText(dir / "luokka" / "oppilas4.bacsim", "ilta\nsukupuoli mies\npituus 300\n");
    WriteText(dir / "luokka" / ".piilossa.txt", "not a pupil's\n");
    WriteText(dir / "luokka" / "muistiinpanot.md", "not a pupil's\n");
    fs::create_directory(dir / "luokka" / "vanhat");
    fs::copy_file(ex / "nelja-olutta.txt", dir / "luokka" / "vanhat" / "oppilas9.txt");
  }
};

TEST_F(ReportClassToolTest, TheSummaryHasEveryFileInNameOrderAndTheBadOneWithItsMessage) {
  ToolRun r = RunTool(dir, "--class luokka --csv luokka.csv");
  // A failed file makes the exit code 2 but does not keep the others from being reported: the
  // table is still written and is read below.
  EXPECT_EQ(r.code, 2) << "one file failed";
  EXPECT_NE(r.err.find("luokka/oppilas4.bacsim:3:8: "), std::string::npos) << r.err;
  auto rows = CsvRows(ReadText(dir / "luokka.csv"));
  // The heading and five files. The hidden file, the .md file and the subfolder of the fixture
  // have no row.
  ASSERT_EQ(rows.size(), 6u) << ReadText(dir / "luokka.csv");
  EXPECT_EQ(rows[0][0], "Tiedosto");
  const std::vector<std::string> order = {"oppilas1.txt", "oppilas2.bacsim", "oppilas3.txt",
                                          "oppilas4.bacsim", "oppilas10.bacsim"};
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_EQ(rows[i + 1].size(), rows[0].size()) << order[i];
    EXPECT_EQ(rows[i + 1][0], order[i]);
  }
  // The evenings' figures are the model's, written as the table writes them.
  for (auto [row, example] : {std::pair{1, "nelja-olutta-ateria.txt"},
                              {2, "nelja-olutta.txt"},
                              {5, "nelja-olutta-nainen.txt"}}) {
    Input in = Example(example);
    report::EveningFigures f = report::EvaluateEvening(in);
    EXPECT_EQ(rows[size_t(row)][2], Comma(f.peak, 2)) << example;
    // The table leaves out the four characters "klo " that TimeText begins with.
    EXPECT_EQ(rows[size_t(row)][3], TimeText(f.peakStep).substr(4)) << example;
    // A level that did not get to the line, or did not fall again, has no time, and the cell holds
    // a dash instead of staying empty.
    std::string below05 = f.below05.below ? TimeText(*f.below05.below).substr(4) : "–";
    EXPECT_EQ(rows[size_t(row)][4], below05) << example;
    ASSERT_TRUE(f.zero.below.has_value());
    std::string zero = TimeText(*f.zero.below).substr(4);
    const std::string next = " seuraavana päivänä";
    // The table has a short form for the next day: a time of "2.15 seuraavana päivänä" is written
    // "2.15 seur. pv".
    if (zero.size() > next.size() && zero.substr(zero.size() - next.size()) == next)
      zero = zero.substr(0, zero.size() - next.size()) + " seur. pv";
    EXPECT_EQ(rows[size_t(row)][5], zero) << example;
    // Column 6 holds a week's portions and so is empty for an evening, just as column 2, the peak,
    // is empty for the week below.
    EXPECT_EQ(rows[size_t(row)][6], "") << example;
  }
  // The week's portions and level, as its own handout states them.
  report::WeekFigures w = report::EvaluateWeek(Example("viikonloppu.txt"));
  EXPECT_EQ(rows[3][6], std::to_string(w.weekTotal));
  EXPECT_FALSE(rows[3][7].empty());
  EXPECT_EQ(rows[3][2], "");
  // The bad file: its message in the last column, nothing else.
  EXPECT_NE(rows[4].back().find("oppilas4.bacsim:3:8: "), std::string::npos) << rows[4].back();
  // From the first cell after the name up to the one before the message, so that no half-read
  // figure of the bad file gets into the table.
  for (size_t c = 1; c + 1 < rows[4].size(); ++c) EXPECT_EQ(rows[4][c], "") << c;
}

TEST_F(ReportClassToolTest, EachPageIsTheSingleHandoutOfItsFile) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  ToolRun r = RunTool(dir, "--class luokka --pdf luokka.pdf");
  ASSERT_EQ(r.code, 2) << r.err;
  ASSERT_EQ(PdfPageCount(dir / "luokka.pdf"), 5) << "the summary and the four good files";
  std::string summary = PdfPages(dir / "luokka.pdf", 1, 1);
  EXPECT_NE(summary.find("oppilas4.bacsim:3:8: "), std::string::npos) << summary;
  EXPECT_NE(summary.find("5 tiedostoa"), std::string::npos) << summary;
  // Page 1 is the summary, so the first pupil's handout is page 2. The file that failed has no
  // page, and the good ones follow in the table's order.
  int page = 2;
  for (const char* name : {"oppilas1.txt", "oppilas2.bacsim", "oppilas3.txt", "oppilas10.bacsim"}) {
    ASSERT_EQ(RunTool(dir, "--pdf one.pdf " + Quote("luokka/" + std::string(name))).code, 0);
    // The whole text of the page is compared, layout included, so a class page can't drift from
    // the handout the same file gives alone.
    EXPECT_EQ(PdfPages(dir / "luokka.pdf", page, page), PdfPages(dir / "one.pdf", 1, 1)) << name;
    ++page;
  }
}

TEST_F(ReportClassToolTest, FilesAndFoldersMixAndTheOutputsAreNeverReadBack) {
  // The table written into the class's folder is no pupil's on the next run.
  fs::remove(dir / "luokka" / "oppilas4.bacsim");
  // The first run creates the table inside the folder it reads, with an ending that would make it
  // an input. The second run finds it there and must still give the heading and four pupils.
  for (int run = 0; run < 2; ++run) {
    ToolRun r = RunTool(dir, "--class luokka --csv luokka/taulukko.txt");
    EXPECT_EQ(r.code, 0) << run << ": " << r.err;
    EXPECT_EQ(CsvRows(ReadText(dir / "luokka" / "taulukko.txt")).size(), 5u) << run;
  }
  // A folder and single files together, sorted as one class; a FIFO among them is named as
  // not a regular file and never waited for.
  ASSERT_EQ(::mknod((dir / "putki.txt").c_str(), S_IFIFO | 0600, 0), 0);
  // No file comes twice: naming luokka does not bring in its subfolder vanhat, which is given on
  // its own. The rows are the heading, one file of vanhat, the FIFO, and five of luokka, four
  // pupils and the old table, which makes 8.
  ToolRun r = RunTool(dir, "--csv all.csv --class luokka/vanhat putki.txt luokka");
  EXPECT_EQ(r.code, 2) << r.err;
  auto rows = CsvRows(ReadText(dir / "all.csv"));
  ASSERT_EQ(rows.size(), 8u) << ReadText(dir / "all.csv");
  EXPECT_EQ(rows[4][0], "oppilas9.txt") << "the subfolder named on its own";
  EXPECT_EQ(rows[6][0], "putki.txt");
  // A FIFO has no end until a writer has come and gone, so opening it like a file could wait for
  // ever. It gets a row with its message instead.
  EXPECT_NE(rows[6].back().find("not a regular file"), std::string::npos) << rows[6].back();
  EXPECT_EQ(rows[7][0], "taulukko.txt") << "not its output now, so read as any file";
  // What cannot make a class is refused before anything is written: an empty folder, a
  // folder of more files than a class has (a home folder named by mistake), …
  fs::create_directory(dir / "tyhja");
  fs::create_directory(dir / "koti");
  // Runs to kMaxClassFiles inclusive and so makes one file more than a class may hold. The files
  // are empty, but the message must be about their number.
  for (size_t i = 0; i <= report::kMaxClassFiles; ++i)
    WriteText(dir / "koti" / (std::to_string(i) + ".txt"), "");
  ToolRun many = RunTool(dir, "--class koti --csv t.csv");
  EXPECT_EQ(many.code, 2);
  EXPECT_NE(many.err.find("more than"), std::string::npos) << many.err;
  for (const char* args : {"--class tyhja --csv t.csv", "--class luokka --png t.png",
                           "--class - --csv t.csv", "--class luokka --csv t.csv --pdf t.csv",
                           "--class --as mies 180 75 luokka --csv t.csv", "luokka/oppilas1.txt luokka/oppilas2.bacsim --csv t.csv"}) {
    ToolRun u = RunTool(dir, args);
    EXPECT_EQ(u.code, 2) << args;
    EXPECT_FALSE(fs::exists(dir / "t.csv")) << args;
    EXPECT_FALSE(fs::exists(dir / "t.png")) << args;
  }
}

TEST_F(ReportClassToolTest, AClassOfThirtyTakesUnderThreeSeconds) {
  fs::create_directory(dir / "kolmekymmenta");
  const fs::path ex = BACSIM_EXAMPLES;
  const char* examples[] = {"nelja-olutta.txt", "nelja-olutta-nainen.txt",
                            "nelja-olutta-ateria.txt", "viikonloppu.txt",
                            "kohtuullinen-viikko.txt"};
  // The five examples are taken in turn, so evenings and weeks are both among the thirty, six
  // copies of each file.
  for (int i = 0; i < 30; ++i)
    fs::copy_file(ex / examples[i % 5],
                  dir / "kolmekymmenta" / ("oppilas" + std::to_string(i + 1) + ".bacsim"));
  auto start = std::chrono::steady_clock::now();
  ToolRun r = RunTool(dir, "--class kolmekymmenta --pdf luokka.pdf --csv luokka.csv");
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_LT(seconds, 3.0);
  // The heading and 30 pupils; the PDF below has as many pages, its summary taking the place of
  // the heading.
  EXPECT_EQ(CsvRows(ReadText(dir / "luokka.csv")).size(), 31u);
  if (!std::string(BACSIM_PDFTOTEXT).empty()) {
    EXPECT_EQ(PdfPageCount(dir / "luokka.pdf"), 31);
  }
}

// ---- What the tool writes into and reads from -------------------------------------

// The file kinds a name can stand for, each made inside the test's own folder.
std::string KindOf(const fs::path& p) {
  struct stat st;
  // lstat does not follow a link, so a link is reported as one whatever it points to. With stat
  // the tests could not see that a link had been replaced by a plain file.
  if (::lstat(p.c_str(), &st) != 0) return "missing";
  if (S_ISLNK(st.st_mode)) return "link";
  if (S_ISCHR(st.st_mode)) return "char";
  if (S_ISFIFO(st.st_mode)) return "fifo";
  if (S_ISREG(st.st_mode)) return "file";
  return "other";
}

std::vector<std::string> TemporaryFilesIn(const fs::path& dir) {
  std::vector<std::string> left;
  for (auto& e : fs::recursive_directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // Recognises a temporary file by its shape: a dot in front and another before the last six
    // characters, as in ".out.csv.a1B2c3". If the tool changed that pattern, this would find
    // nothing and the tests for leftovers would pass without checking. Subfolders are searched
    // too, since a link's target may lie in one.
    if (name.size() > 8 && name[0] == '.' && name[name.size() - 7] == '.') left.push_back(name);
  }
  return left;
}

class ReportFilesTest : public ReportToolTest {
 protected:
  void SetUp() override {
    ReportToolTest::SetUp();
    fs::copy_file(fs::path(BACSIM_EXAMPLES) / "nelja-olutta.txt", dir / "in.txt");
  }
  // The text the tool gives for a plain new file, as the measure for the other ways of writing. It
  // is removed so that the following run does not meet it.
  std::string Csv() {
    ToolRun r = RunTool(dir, "--csv expected.csv in.txt");
    EXPECT_EQ(r.code, 0) << r.err;
    std::string text = ReadText(dir / "expected.csv");
    fs::remove(dir / "expected.csv");
    return text;
  }
};

TEST_F(ReportFilesTest, ANodeAFifoOrALinkIsWrittenThroughNeverReplaced) {
  const std::string csv = Csv();
  ASSERT_FALSE(csv.empty());
  // A character device: the kernel's discard device, made here, not the system's.
  ASSERT_EQ(::mknod((dir / "discard").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0)
      << std::strerror(errno);
  ToolRun r = RunTool(dir, "--csv discard in.txt");
  EXPECT_EQ(r.code, 0) << r.err;
  // A tool that wrote a temporary file and renamed it over the name would turn the device into an
  // ordinary file, so the kind is checked and not only the exit code.
  EXPECT_EQ(KindOf(dir / "discard"), "char");
  // A FIFO with a reader: the reader gets the text, the FIFO stays.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // A FIFO opens for writing only when a reader is there, so the tool goes into the background and
  // cat reads in front. The timeout bounds the reader if the tool fails before opening the pipe,
  // and waiting for the job makes the tool's exit code the script's.
  r = RunShell(dir, "\"$T\" --csv pipe in.txt & timeout 20 cat pipe > piped.csv; wait $!");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(KindOf(dir / "pipe"), "fifo");
  EXPECT_EQ(ReadText(dir / "piped.csv"), csv);
  // Links: to a file in another folder, to a name not there yet, to a link, to the FIFO.
  fs::create_directory(dir / "real");
  WriteText(dir / "real/old.csv", "old\n");
  fs::create_symlink("real/old.csv", dir / "to-old.csv");
  fs::create_symlink("real/new.csv", dir / "to-new.csv");
  fs::create_symlink("to-old.csv", dir / "to-link.csv");
  fs::create_symlink("pipe", dir / "to-pipe");
  for (const char* link : {"to-old.csv", "to-new.csv", "to-link.csv"}) {
    // Reset before each link, so the text found in old.csv after the loop was written through
    // to-link.csv, the last one, which passes through two links.
    WriteText(dir / "real/old.csv", "old\n");
    r = RunTool(dir, std::string("--csv ") + link + " in.txt");
    EXPECT_EQ(r.code, 0) << link << ": " << r.err;
    // The link itself must remain. Its target is checked after the loop, including new.csv, which
    // did not exist before and has to appear in the folder the link points into.
    EXPECT_EQ(KindOf(dir / link), "link") << link;
  }
  EXPECT_EQ(ReadText(dir / "real/old.csv"), csv);
  EXPECT_EQ(ReadText(dir / "real/new.csv"), csv);
  r = RunShell(dir, "\"$T\" --csv to-pipe in.txt & timeout 20 cat pipe > piped.csv; wait $!");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(KindOf(dir / "pipe"), "fifo");
  EXPECT_EQ(ReadText(dir / "piped.csv"), csv);
  EXPECT_EQ(TemporaryFilesIn(dir), std::vector<std::string>{});
}

TEST_F(ReportFilesTest, AReplacedFileKeepsItsModeAndOwner) {
  const std::string csv = Csv();
  struct Case {
    const char* name;
    mode_t mode;
  };
  // The modes differ from one another, so they can't all agree with what the process would give a
  // new file by default.
  for (const Case& c : {Case{"private.csv", 0600}, Case{"shared.csv", 0664},
                        Case{"group.csv", 0640}, Case{"odd.csv", 0604}}) {
    WriteText(dir / c.name, "old\n");
    ASSERT_EQ(::chmod((dir / c.name).c_str(), c.mode), 0);
    // Only root may give a file to another owner. Otherwise the flag stays false, and the test
    // checks the mode and the contents alone.
    bool chowned = ::geteuid() == 0 && ::chown((dir / c.name).c_str(), 4321, 4322) == 0;
    ToolRun r = RunTool(dir, std::string("--csv ") + c.name + " in.txt");
    EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    struct stat st;
    ASSERT_EQ(::stat((dir / c.name).c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file's type, which stat returns in the same
    // number.
    EXPECT_EQ(st.st_mode & 07777, c.mode) << c.name;
    if (chowned) {
      EXPECT_EQ(st.st_uid, 4321u) << c.name;
      EXPECT_EQ(st.st_gid, 4322u) << c.name;
    }
    EXPECT_EQ(ReadText(dir / c.name), csv) << c.name;
  }
}

TEST_F(ReportFilesTest, OneFileNamedByTwoOutputsIsRefusedBeforeAnyIsWritten) {
  WriteText(dir / "taken.pdf", "old\n");
  fs::create_symlink("taken.pdf", dir / "link.pdf");
  // The link and the hard link are two more names of taken.pdf. A hard link has no path that leads
  // back to the original, so comparing resolved names alone would not find it. new.pdf in the list
  // below does not exist yet, so there the folders must be compared.
  fs::create_hard_link(dir / "taken.pdf", dir / "hard.pdf");
  fs::create_directory(dir / "sub");
  for (const char* args :
       {"--csv same.csv --pdf same.csv", "--csv taken.pdf --pdf link.pdf",
        "--png hard.pdf --pdf taken.pdf", "--csv taken.pdf --png ./sub/../taken.pdf",
        "--csv new.pdf --png ./sub/../new.pdf", "--pdf link.pdf --png hard.pdf"}) {
    ToolRun r = RunTool(dir, std::string(args) + " in.txt");
    EXPECT_EQ(r.code, 2) << args;
    EXPECT_NE(r.err.find("the same file"), std::string::npos) << args << ": " << r.err;
    EXPECT_EQ(ReadText(dir / "taken.pdf"), "old\n") << args;
    // The listing is the same after each refused run: the names from the start are still there and
    // new.pdf and same.csv were not created.
    EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"hard.pdf", "in.txt", "link.pdf", "sub",
                                                      "taken.pdf"}))
        << args;
  }
}

TEST_F(ReportFilesTest, AFileSizeLimitLeavesNoTemporaryFile) {
  // A PDF is far over one block of 1 KiB: the write stops with SIGXFSZ.
  ToolRun r = RunShell(dir, "ulimit -c 0; ulimit -f 1; \"$T\" --pdf out.pdf in.txt");
  EXPECT_EQ(r.code, 128 + SIGXFSZ) << "ended by the signal, as the shell tells it";
  EXPECT_EQ(TemporaryFilesIn(dir), std::vector<std::string>{});
  EXPECT_EQ(KindOf(dir / "out.pdf"), "missing");
}

TEST_F(ReportFilesTest, AnInputThatIsNoRegularFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  // A device that gives bytes without end. Read like a file, it would run up to the size limit
  // instead of being refused for what it is.
  ASSERT_EQ(::mknod((dir / "zeros").c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
  fs::create_directory(dir / "folder");
  fs::create_symlink("pipe", dir / "to-pipe");
  struct Case {
    const char* input;
    const char* message;
  };
  for (auto [input, message] : {Case{"pipe", "pipe: not a regular file"},
                                Case{"zeros", "zeros: not a regular file"},
                                Case{"to-pipe", "to-pipe: not a regular file"},
                                Case{"folder", "folder: Is a directory"}}) {
    // The same input is tried alone and as the second file of a comparison, where the first one is
    // good.
    for (const char* where : {"", "--compare in.txt "}) {
      auto start = std::chrono::steady_clock::now();
      // The timeout ends a tool that waits for a writer that never comes.
      ToolRun r =
          RunShell(dir, std::string("timeout 10 \"$T\" --csv out.csv ") + where + input);
      double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      // timeout ends a waiting tool with the code 124, so a tool that hung fails here and not only
      // at the time limit below.
      EXPECT_EQ(r.code, 2) << input;
      EXPECT_NE(r.err.find(message), std::string::npos) << input << ": " << r.err;
      EXPECT_LT(seconds, 5) << input;
    }
  }
  EXPECT_EQ(KindOf(dir / "out.csv"), "missing");
}

TEST_F(ReportFilesTest, InputsAreTakenUpToOneMebibyteFromAFileOrStandardInput) {
  std::string head = ReadText(dir / "in.txt");
  const size_t limit = size_t(1) << 20;
  // A comment line fills the text up to the limit. The 2 taken off are the "#" and the final line
  // end, so the total is exactly 1048576 bytes, and one more line end makes the file that is
  // refused.
  std::string exact = head + "#" + std::string(limit - head.size() - 2, 'x') + "\n";
  ASSERT_EQ(exact.size(), limit);
  WriteText(dir / "exact.txt", exact);
  WriteText(dir / "over.txt", exact + "\n");
  struct Case {
    const char* args;
    int code;
  };
  // The cases are whole scripts, since they need redirections. In the last one the writer would go
  // on for ever: the tool has to stop at the limit by itself and close the pipe, which ends the
  // writer, and then the script waits for the tool's code.
  for (const Case& c :
       {Case{"\"$T\" --csv out.csv exact.txt", 0}, Case{"\"$T\" --csv out.csv - < exact.txt", 0},
        Case{"\"$T\" --csv out.csv over.txt", 2}, Case{"\"$T\" --csv out.csv - < over.txt", 2},
        // An endless pipe is cut at the limit, not read to its end.
        Case{"\"$T\" --csv out.csv - < fifo & (echo ilta; yes '# x') > fifo; wait $!", 2}}) {
    // Made anew before each case so that nothing from the case before is left in it.
    fs::remove(dir / "fifo");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ToolRun r = RunShell(dir, c.args);
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.err;
    if (c.code == 2) {
      EXPECT_NE(r.err.find("larger than 1 MiB"), std::string::npos) << c.args << ": " << r.err;
      EXPECT_EQ(KindOf(dir / "out.csv"), "missing") << c.args;
    }
    fs::remove(dir / "out.csv");
  }
}

TEST_F(ReportFilesTest, ACellASpreadsheetWouldRunIsWrittenAsText) {
  struct Case {
    const char* title;
    const char* heading;  // the cell after "kello;"
  };
  for (const Case& c : {Case{"=1+2", "'=1+2"}, Case{"+358 40", "'+358 40"},
                        Case{"-2 olutta", "'-2 olutta"}, Case{"@SUM(A1)", "'@SUM(A1)"},
                        Case{"=HYPERLINK(\"x\";\"y\")", "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\""},
                        Case{"Ilta; kaksi", "\"Ilta; kaksi\""}, Case{"Ilta 1", "Ilta 1"}}) {
    // No drinks are needed, since only the heading is looked at. The title is written as it
    // stands, without quoting, because the form takes the rest of the line.
    Write("t.txt", std::string("ilta\notsikko ") + c.title + "\nsukupuoli mies\npituus 180\npaino 75\n");
    ToolRun r = RunTool(dir, "--csv out.csv t.txt");
    ASSERT_EQ(r.code, 0) << c.title << ": " << r.err;
    std::string csv = ReadText(dir / "out.csv");
    EXPECT_EQ(csv.substr(0, csv.find('\n')), std::string("kello;") + c.heading) << c.title;
  }
  // A file's name stands in for a missing title: the same holds for it.
  Write("=cmd.txt", "ilta\nsukupuoli mies\npituus 180\npaino 75\n");
  // The folder is left off the name and so is the ending: "./=cmd.txt" gives "=cmd", which then
  // gets its apostrophe like a title.
  ToolRun r = RunTool(dir, "--csv out.csv ./=cmd.txt");
  ASSERT_EQ(r.code, 0) << r.err;
  std::string csv = ReadText(dir / "out.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')), "kello;'=cmd");
}

TEST(ReportCsvTest, FormulaStartsAreTextAndSpecialCellsQuoted) {
  // The apostrophe is put in first and the quoting is decided afterwards, so the apostrophe stands
  // inside the quotes and a quote in the text is doubled. Quoting depends on the separator: a;b is
  // quoted only between semicolons and a,b only between commas, while quotes and line breaks need
  // it with both.
  struct Case {
    const char* cell;
    const char* semicolon;  // with ';' between cells
    const char* comma;      // with ','
  };
  for (const Case& c : {
           Case{"Ilta", "Ilta", "Ilta"},
           Case{"", "", ""},
           Case{"=1+2", "'=1+2", "'=1+2"},
           Case{"+1", "'+1", "'+1"},
           Case{"-1", "'-1", "'-1"},
           Case{"@A1", "'@A1", "'@A1"},
           Case{"\tx", "'\tx", "'\tx"},
           Case{"\rx", "\"'\rx\"", "\"'\rx\""},
           Case{"a=b-c", "a=b-c", "a=b-c"},  // only the first character counts
           Case{"a;b", "\"a;b\"", "a;b"},
           Case{"a,b", "a,b", "\"a,b\""},
           Case{"say \"hi\"", "\"say \"\"hi\"\"\"", "\"say \"\"hi\"\"\""},
           Case{"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
           Case{"=SUM(A1;B1)", "\"'=SUM(A1;B1)\"", "'=SUM(A1;B1)"},
           Case{"-\"x\",y", "\"'-\"\"x\"\",y\"", "\"'-\"\"x\"\",y\""},
       }) {
    EXPECT_EQ(report::CsvField(c.cell, ';'), c.semicolon) << c.cell;
    EXPECT_EQ(report::CsvField(c.cell, ','), c.comma) << c.cell;
  }
}

// A temporary file half written when one of the ending signals comes: the process must
// end by that signal and leave nothing beside the target.
TEST(ReportTemporaryTest, EndingSignalsRemoveTheFileBeingWritten) {
  const fs::path dir = ScratchFolder("signals");
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
    const fs::path target = dir / ("out" + std::to_string(sig) + ".pdf");
    // Tells the parent when the file is there. A fixed pause instead would be either too short on
    // a busy machine or needlessly long.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      // Set up before the file is opened, so that no moment exists in which a signal would leave
      // the file behind.
      report::RemoveTemporaryOnSignals();
      report::TemporaryFile file;
      std::string error;
      // The child leaves with _exit, so it does not run the exit handlers or flush the buffers it
      // inherited from the test program. Code 3 says that the file could not be made.
      if (!file.Open(target.string(), &error) || ::write(file.fd(), "%PDF", 4) != 4) _exit(3);
      ::write(ready[1], "r", 1);
      ::pause();
      // Reached only if a signal handler returned instead of ending the process, and the check for
      // an end by signal then fails.
      _exit(4);
    }
    ::close(ready[1]);
    char c = 0;
    // Blocks until the child has written its part. The parent has closed its own writing end, so a
    // child that ends early gives an end of file here, a read of 0, and not an endless wait.
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "signal " << sig;
    ::close(ready[0]);
    // Shows that there was something to remove; without it the empty listing after the signal
    // would prove nothing.
    EXPECT_EQ(TemporaryFilesIn(dir).size(), 1u) << "signal " << sig << ": the file is there";
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "signal " << sig << ": status " << status;
    // The signal's number can be taken from the status only when the process was ended by one.
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_EQ(TemporaryFilesIn(dir), std::vector<std::string>{}) << "signal " << sig;
    EXPECT_FALSE(fs::exists(target)) << "signal " << sig;
  }
  fs::remove_all(dir);
}

TEST(ReportTemporaryTest, ACommittedFileReplacesItsTargetAndADroppedOneGoes) {
  const fs::path dir = ScratchFolder("commit");
  const fs::path target = dir / "out.csv";
  WriteText(target, "old\n");
  {
    // Lives only to the end of this block and is not committed, so its destructor has to remove
    // the file and leave the target with its old text.
    report::TemporaryFile dropped;
    std::string error;
    ASSERT_TRUE(dropped.Open(target.string(), &error)) << error;
    EXPECT_EQ(TemporaryFilesIn(dir).size(), 1u);
  }
  EXPECT_EQ(TemporaryFilesIn(dir), std::vector<std::string>{});
  EXPECT_EQ(ReadText(target), "old\n");
  report::TemporaryFile kept;
  std::string error;
  ASSERT_TRUE(kept.Open(target.string(), &error)) << error;
  // Written straight to the descriptor, without a buffer that would still have to be flushed
  // before the commit.
  ASSERT_EQ(::write(kept.fd(), "new\n", 4), 4);
  ASSERT_TRUE(kept.Commit(&error)) << error;
  EXPECT_EQ(ReadText(target), "new\n");
  // After the commit the target is the only name in the folder, so the temporary file became the
  // target and is not a second copy.
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"out.csv"});
  fs::remove_all(dir);
}

// ---- The picture is the program's own ----------------------------------------------

class ReportScreenTest : public AppRun, public ::testing::WithParamInterface<const char*> {
 protected:
  // Types a number on a keypad whose table counts from 1, with 0 as the first key. For 165 the
  // keys are 2, 7 and 6, and key 12 then closes the entry.
  void Digits(ButtonTable& keypad, int value) {
    for (char c : std::to_string(value)) ClickButton(keypad[c - '0' + 1]);
    ClickButton(keypad[12]);
  }
  // Enters the input as a user would and keeps the result screen as it was shown.
  void WalkTo(const Input& in) {
    user.Click(600, 20);
    const bool evening = in.activity == Activity::kEvening;
    TableHandle& hub = evening ? Layouts().Sim1Napit : Layouts().Aik1Napit;
    // The height and weight keypads exist in two variants, one for the week and one for the
    // evening, and the buttons differ accordingly.
    int variant = evening ? 2 : 1;
    ClickButton(Layouts().PaaMenuNapit[evening ? 3 : 4]);
    // Only a woman needs a click, because the program begins with a man chosen.
    if (in.sexCode == 2) ClickButton(hub[3]);
    ClickButton(hub[4]);
    Digits(PituusNapit(variant), in.height);
    ClickButton(hub[5]);
    Digits(PainoNapit(variant), in.weight);
    if (evening) {
      ClickButton(Layouts().Sim1Napit[6]);
      for (int kind = 1; kind <= 3; ++kind)
        for (int c = 1; c <= 10; ++c)
          if (in.portions[kind][c]) {
            // The evening's cells lie row after row from button 4, ten to a kind: kind 1 in column
            // 3 is button 6, and kind 3 ends at 33. The meal's row follows from 34. A cell is
            // chosen first and its value after it, and the value n is button 52 + n. Cells that
            // hold 0 are left alone.
            ClickButton(Layouts().Sim2Napit[4 + 10 * (kind - 1) + (c - 1)]);
            ClickButton(Layouts().Sim2Napit[52 + in.portions[kind][c]]);
          }
      if (in.mealColumn) {
        ClickButton(Layouts().Sim2Napit[4 + 30 + (in.mealColumn - 1)]);
        // In the meal's row the first value means the whole hour and the second the half hour.
        ClickButton(Layouts().Sim2Napit[52 + (in.mealHalfHour ? 2 : 1)]);
      }
      ClickButton(Layouts().Sim2Napit[3]);
    } else {
      ClickButton(Layouts().Aik1Napit[6]);
      for (int kind = 1; kind <= 8; ++kind)
        for (int d = 1; d <= 7; ++d)
          if (in.drinks[kind][d]) {
            // Seven days to a kind, after button 33: kind 2 on Friday is 33 + 7 + 5 = 45. The
            // value comes second here as well, and n drinks is button n + 1, so 6 drinks is button
            // 7.
            ClickButton(Layouts().Aik2Napit[33 + (kind - 1) * 7 + d]);
            ClickButton(Layouts().Aik2Napit[in.drinks[kind][d] + 1]);
          }
      // Goes back from the drinks to the week's first screen, where button 7 then asks for the
      // result. The evening gets to its result directly from the schedule.
      ClickButton(Layouts().Aik2Napit[18]);
      ClickButton(Layouts().Aik1Napit[7]);
    }
    // Runs once the clicks before it have been carried out, while the result is still on the
    // screen. The palette is taken at the same moment, because the pixels are only indexes into
    // it.
    user.Then([this] {
      shown = Screen();
      palette = platform::CurrentPalette();
    });
  }
  // One palette index for each pixel, 640 to a row, filled in while the program runs and empty
  // until then.
  std::vector<uint8_t> shown;
  platform::Palette palette{};
};

TEST_P(ReportScreenTest, ThePngIsTheProgramsResultScreen) {
  const std::string name = GetParam();
  Input in = Example(name);
  WalkTo(in);
  // WalkTo only sets down the clicks; the program carries them out here. The screen is therefore
  // there to compare only after this call.
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(shown.size(), size_t(640 * 480));
  // Widened by the same function the PNG test checks against the display, so the comparison is
  // between colours and does not depend on how the file numbers them.
  const png::Palette8 colours = png::Widen(palette);
  for (int scale : {1, 2}) {
    ToolRun r = RunTool(scratch, "--scale " + std::to_string(scale) + " --png out.png " +
                                     Quote(std::string(BACSIM_EXAMPLES) + "/" + name));
    ASSERT_EQ(r.code, 0) << r.err;
    int w = 0, h = 0;
    std::vector<uint32_t> px = DecodePng(scratch / "out.png", &w, &h);
    ASSERT_EQ(w, 640 * scale);
    ASSERT_EQ(h, 480 * scale);
    // Counted over the whole picture, so the failure tells how far the two differ. At scale 2 the
    // four output pixels of a square are all held against the same screen pixel.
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
                           // The test framework takes only letters, digits and underscores in a
                           // parameter's name, so "nelja-olutta.txt" becomes nelja_olutta_txt. The
                           // cast below keeps isalnum within its defined range for bytes above
                           // 127.
                           std::string n = info.param;
                           for (char& c : n)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

}  // namespace
}  // namespace bacsim::testing
