// A kept evening or week, read with the report tool's own reader and put into the data
// the screens share.
#include "app/open_file.h"

#include <cstring>
#include <optional>

#include "person/person.h"
#include "platform/files.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "sim/evening_data.h"
#include "sim/schedule_screen.h"
#include "week/diary_screen.h"
#include "week/week_data.h"

namespace bacsim {

namespace report {

model::Person PersonOf(const Input& in) {
  model::Person person;
  person.SexCode = in.sexCode;
  person.Height = in.height;
  person.Weight = in.weight;
  return person;
}

model::Schedule ScheduleOf(const Input& in) {
  model::Schedule schedule;
  for (int kind = 1; kind <= kEveningKinds; ++kind)
    for (int c = 1; c <= kEveningColumns; ++c) schedule.DrinkGrid[kind][c] = in.portions[kind][c];
  schedule.SlowdownSet = in.mealColumn > 0 ? 1 : 0;
  schedule.SlowdownColumn = int16_t(in.mealColumn);
  schedule.SlowdownHalfHour = in.mealColumn > 0 && in.mealHalfHour;
  if (in.mealColumn > 0) schedule.DrinkGrid[model::kSlowdownRow][in.mealColumn] = 1.0;
  return schedule;
}

model::WeekDiary DiaryOf(const Input& in) {
  model::WeekDiary diary{};
  for (int kind = 1; kind <= kWeekKindCount; ++kind)
    for (int d = 1; d <= kDayCount; ++d) diary[kind][d] = in.drinks[kind][d];
  return diary;
}

void LoadIntoProgram(const Input& in) {
  static_cast<model::Person&>(Person()) = PersonOf(in);
  Person().SexText = SexFieldText(Person().SexCode);
  Person().HeightText = WholeNumberText(Person().Height);
  Person().WeightText = WholeNumberText(Person().Weight);
  if (in.activity == Activity::kEvening) {
    ClearSchedule();
    Schedule() = ScheduleOf(in);
    ComputeScheduleTotals();
  } else {
    ClearWeek();
    Week().WeekDiary = DiaryOf(in);
  }
}

}  // namespace report

bool ReadKeptFile(const std::string& path, report::Input* input, std::string* message) {
  std::string text;
  int error = 0;
  // One byte past the reader's limit, so that it can say the file is too large.
  if (!platform::ReadFileStart(path, report::kMaxInputBytes + 1, &text, &error)) {
    *message = path + ": " + (error ? std::strerror(error) : "not a regular file");
    return false;
  }
  report::ParseError fault;
  auto parsed = report::ParseInput(text, &fault);
  if (!parsed) {
    *message = report::FormatError(path, fault);
    return false;
  }
  *input = *parsed;
  return true;
}

namespace {
// Held until the start-up has given every module its first state, which would wipe it.
std::optional<report::Input> g_pending;
}  // namespace

void OpenOnStart(const report::Input& input) {
  g_pending = input;
}

void LoadPendingFile() {
  if (!g_pending) return;
  report::LoadIntoProgram(*g_pending);
  OpenKeptEvening() = g_pending->activity == report::Activity::kEvening;
  Week().OpenKeptWeek = g_pending->activity == report::Activity::kWeek;
  g_pending.reset();
}

}  // namespace bacsim
