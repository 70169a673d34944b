// The program's own model, totals, rating and screens, driven from an input.
#include "evaluate.h"

#include "app/open_file.h"
#include "app/startup.h"
#include "model/evening.h"
#include "model/week.h"
#include "person/person.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "screens/texts.h"
#include "sim/curve_figures.h"
#include "sim/evening_data.h"
#include "sim/result_screen.h"
#include "ui/mouse.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"
#include "week/week_result.h"

namespace bacsim::report {
namespace {

using model::kGramsPerPortion;
using model::kLastCurveStep;

// The input for ResultFlow, whose signature has no place for it. Set only around the StartUp call
// in DrawResultScreen.
const Input* g_drawing = nullptr;

// Draws the result screen; the headless script's one step takes the frame.
void ResultFlow(RunState&) {
  CheckMouseDriver(true);
  FillButtonTables();
  LoadIntoProgram(*g_drawing);
  if (g_drawing->activity == Activity::kEvening) {
    // Person() and Schedule() take no argument, so LoadIntoProgram must have run before this. The
    // result goes into the program's own Evening() before the screen is drawn.
    Evening() = model::SimulateEvening(Person(), Schedule());
    ResultScreen(true);
  } else {
    ComputeWeekTotals();
    WeekResultScreen(true);
  }
}

}  // namespace

// Works on values converted from the input, without the start-up that DrawResultScreen needs.
EveningFigures EvaluateEvening(const Input& in) {
  const model::Person person = PersonOf(in);
  const model::Schedule schedule = ScheduleOf(in);
  const model::Evening evening = model::SimulateEvening(person, schedule);
  EveningFigures f;
  // The last step is included, hence the + 1.
  f.curve.assign(evening.LevelCurve.begin(), evening.LevelCurve.begin() + kLastCurveStep + 1);
  // Assigns the CurveFigures base alone; the evening's other figures are filled in separately.
  static_cast<CurveFigures&>(f) = FiguresOfCurve(
      std::span<const double, kLastCurveStep + 1>(evening.LevelCurve.data(), kLastCurveStep + 1));
  const model::ScheduleTotals totals = model::ScheduleTotalsOf(schedule);
  double portions = 0;
  for (int kind = 1; kind <= kEveningKinds; ++kind) portions += totals.KindTotals[kind];
  // The fraction is cut off here but kept for the grams: a sum of 2.5 gives 2 portions, and grams
  // for 2.5.
  f.portions = int(portions);
  f.grams = portions * kGramsPerPortion;
  f.bodyFactor = model::BodyFactor(person);
  return f;
}

WeekFigures EvaluateWeek(const Input& in) {
  WeekFigures f;
  const model::WeekDiary diary = DiaryOf(in);
  // Each day's portions as the program counts a heaviest day: the diary with that day only.
  for (int d = 1; d <= kDayCount; ++d) {
    // All other days are zero, so the heaviest day's total is this day's own.
    model::WeekDiary one{};
    for (int kind = 1; kind <= kWeekKindCount; ++kind) one[kind][d] = diary[kind][d];
    f.dayPortions[d] = int(model::WeekTotalsOf(one).MaxDayTotal);
  }
  const model::WeekTotals totals = model::WeekTotalsOf(diary);
  f.weekTotal = int(totals.WeekTotal);
  f.heaviestDayPortions = int(totals.MaxDayTotal);
  // The first of equal days wins: with 3, 7, 7 it is day 2. A week without portions keeps the
  // field's initial value.
  for (int d = 1; d <= kDayCount; ++d)
    if (f.heaviestDayPortions > 0 && f.dayPortions[d] == f.heaviestDayPortions) {
      f.heaviestDay = d;
      break;
    }
  const model::Person person = PersonOf(in);
  const model::WeekRisk risk = model::EvaluateWeek(person, totals);
  f.limit1 = int(risk.WeekLimit1);
  f.limit2 = int(risk.WeekLimit2);
  f.limit3 = int(risk.WeekLimit3);
  f.dayLimit = int(risk.DayLimit);
  f.riskLevel = risk.RiskLevel;
  f.dayOverLimit = risk.DayLevel == 2;
  f.bodyFactor = model::BodyFactor(person);
  return f;
}

// Runs the program's start-up on a headless backend and copies the frame at its first wait. Both
// the exit code and the copy must succeed.
bool DrawResultScreen(const Input& input, const std::string& programFile, Screen* screen,
                      std::string* error) {
  platform::HeadlessBackend backend;
  platform::Attach(&backend);
  platform::OverrideProgramFilePath(programFile);
  // Compared as a prefix, so Sim31s.pcx and Sim32s.pcx both count as the evening's result.
  const std::string expected = input.activity == Activity::kEvening ? "Sim3" : "aik31s.pcx";
  bool taken = false;
  backend.Then([&] {
    // The first wait is the result screen's: it is drawn in full by then.
    const ScreenSlot& top =
        ScreenStackModule()
            .ScreenStack.slots[size_t(std::max<int16_t>(ScreenStackModule().ScreenStack.top, 0))];
    // With another screen on top nothing is copied, and taken stays false, which is reported as a
    // failure below.
    if (top.name.rfind(expected, 0) != 0) return;
    const uint8_t* f = platform::Frame();
    // One byte per pixel, copied because the caller's screen outlives the backend.
    screen->indices.assign(f, f + platform::kScreenWidth * platform::kScreenHeight);
    screen->palette = platform::CurrentPalette();
    taken = true;
  });
  g_drawing = &input;
  int code = StartUp(programFile.c_str(), ResultFlow);
  // The input belongs to the caller, so the pointer is not kept past the run.
  g_drawing = nullptr;
  platform::OverrideProgramFilePath("");
  if (code != 0 || !taken) {
    // What the program printed serves as the reason, trimmed of outer newlines, with a general
    // sentence if it printed nothing.
    std::string text = backend.ConsoleText();
    while (!text.empty() && (text.front() == '\n')) text.erase(0, 1);
    while (!text.empty() && (text.back() == '\n')) text.pop_back();
    if (error) *error = text.empty() ? "the result screen could not be drawn" : text;
    return false;
  }
  return true;
}

}  // namespace bacsim::report
