// The one-page PDF handout: the person, the schedule or diary as a table, the result
// screen, the figures in the edition's words and the model's assumptions; for two
// evenings, or one evening for several people, the curves in one graph with a legend and
// the figures side by side; for a class, a summary table and a page per file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "evaluate.h"

namespace bacsim::report {

struct Evening {
  Input input;
  EveningFigures figures;
  std::string label;  // the legend's name for it
};

// As many curves as one graph tells apart, by colour and by dash.
inline constexpr int kMaxCurves = 6;

// Each curve of a graph has its own colour and, for a black-and-white print, its own
// dash: no two of the kMaxCurves share either.
struct CurveStyle {
  double r, g, b;
  std::vector<double> dash;  // on, off, …; empty: a solid line
};
const CurveStyle& CurveStyleOf(int index);

// The class's summary: a header and a row per file, in the files' order; beside each row
// the message of a file that could not be read ("name:line:column: …"), else nothing.
struct ClassTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> messages;
};

// One file's page of a class: an evening's (week empty) or a week's.
struct ClassPage {
  Evening evening;  // for a week only its input counts
  std::optional<WeekFigures> week;
  const Screen* screen = nullptr;
};

std::vector<uint8_t> EveningHandout(const Evening& evening, const Screen& screen);
std::vector<uint8_t> CompareHandout(const Evening& first, const Evening& second);
// One evening for each of bodies (at most kMaxCurves), the first the file's own person.
std::vector<uint8_t> BodiesHandout(const std::vector<Evening>& bodies);
std::vector<uint8_t> WeekHandout(const Input& input, const WeekFigures& figures,
                                 const Screen& screen);
// The summary page (or pages, for a long class) and then each file's handout.
std::vector<uint8_t> ClassHandout(const ClassTable& table, const std::vector<ClassPage>& pages);

}  // namespace bacsim::report
