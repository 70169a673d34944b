// The program's own model, totals, rating and screens, driven from an input.
#include "evaluate.h"

#include "app/open_file.h"
#include "app/startup.h"
#include "person/person.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "screens/layouts.h"
#include "screens/texts.h"
#include "sim/curve_figures.h"
#include "sim/hub.h"
#include "sim/model.h"
#include "ui/mouse.h"
#include "ui/screen_stack.h"
#include "week/risk.h"
#include "week/week_data.h"
#include "week/week_hub.h"

namespace bacsim::report {
namespace {

const Input* g_drawing = nullptr;

// Draws the result screen; the headless script's one step takes the frame.
void ResultFlow() {
  CheckMouseDriver(true);
  FillButtonTables();
  LoadIntoProgram(*g_drawing);
  if (g_drawing->activity == Activity::kEvening) {
    SimulateEvening();
    ResultScreen(true);
  } else {
    ComputeWeekTotals();
    WeekResultScreen(true);
  }
}

}  // namespace

EveningFigures EvaluateEvening(const Input& in) {
  LoadIntoProgram(in);
  SimulateEvening();
  EveningFigures f;
  f.curve.assign(LevelCurve.begin(), LevelCurve.begin() + kLastCurveStep + 1);
  static_cast<CurveFigures&>(f) = FiguresOfCurve(
      std::span<const double, kLastCurveStep + 1>(LevelCurve.data(), kLastCurveStep + 1));
  double portions = 0;
  for (int kind = 1; kind <= kEveningKinds; ++kind) portions += KindTotals[kind];
  f.portions = int(portions);
  f.grams = portions * kGramsPerPortion;
  f.bodyFactor = BodyFactor(double(SexCode), Height, Weight);
  return f;
}

WeekFigures EvaluateWeek(const Input& in) {
  WeekFigures f;
  // Each day's portions as the program counts a heaviest day: the diary with that day only.
  for (int d = 1; d <= kDayCount; ++d) {
    Input one = in;
    for (int kind = 1; kind <= kWeekKindCount; ++kind)
      for (int other = 1; other <= kDayCount; ++other)
        if (other != d) one.drinks[kind][other] = 0;
    LoadIntoProgram(one);
    ComputeWeekTotals();
    f.dayPortions[d] = int(MaxDayTotal);
  }
  LoadIntoProgram(in);
  ComputeWeekTotals();
  f.weekTotal = int(WeekTotal);
  f.heaviestDayPortions = int(MaxDayTotal);
  for (int d = 1; d <= kDayCount; ++d)
    if (f.heaviestDayPortions > 0 && f.dayPortions[d] == f.heaviestDayPortions) {
      f.heaviestDay = d;
      break;
    }
  WeekRisk risk = bacsim::EvaluateWeek(SexCode, Height, Weight, WeekTotal, MaxDayTotal);
  f.limit1 = int(risk.WeekLimit1);
  f.limit2 = int(risk.WeekLimit2);
  f.limit3 = int(risk.WeekLimit3);
  f.dayLimit = int(risk.DayLimit);
  f.riskLevel = risk.RiskLevel;
  f.dayOverLimit = risk.DayLevel == 2;
  f.bodyFactor = BodyFactor(double(SexCode), Height, Weight);
  return f;
}

bool DrawResultScreen(const Input& input, const std::string& programFile, Screen* screen,
                      std::string* error) {
  platform::HeadlessBackend backend;
  platform::Attach(&backend);
  platform::OverrideProgramFilePath(programFile);
  const std::string expected = input.activity == Activity::kEvening ? "Sim3" : "aik31s.pcx";
  bool taken = false;
  backend.Then([&] {
    // The first wait is the result screen's: it is drawn in full by then.
    const ScreenSlot& top = TheScreenStack.slots[size_t(std::max<int16_t>(TheScreenStack.top, 0))];
    if (top.name.rfind(expected, 0) != 0) return;
    const uint8_t* f = platform::Frame();
    screen->indices.assign(f, f + platform::kScreenWidth * platform::kScreenHeight);
    screen->palette = platform::CurrentPalette();
    taken = true;
  });
  g_drawing = &input;
  int code = StartUp(programFile.c_str(), ResultFlow);
  g_drawing = nullptr;
  platform::OverrideProgramFilePath("");
  if (code != 0 || !taken) {
    std::string text = backend.ConsoleText();
    while (!text.empty() && (text.front() == '\n')) text.erase(0, 1);
    while (!text.empty() && (text.back() == '\n')) text.pop_back();
    if (error) *error = text.empty() ? "the result screen could not be drawn" : text;
    return false;
  }
  return true;
}

}  // namespace bacsim::report
