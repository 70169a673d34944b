// Fuzzes the report tool's reading of its text form. A refusal must point into the text
// it refuses; an evening or week that is read must hold only values the program's
// dialogs allow, and written out again in the Finnish words it must read as the same.
#include <algorithm>
#include <string>
#include <string_view>

#include "app/report_text.h"
#include "person/person.h"
#include "support.h"
#include "targets.h"

namespace bacsim::fuzz {
namespace {

using report::Activity;
using report::Input;

std::string Number(int v) {
  return std::to_string(v);
}

// The form as the README writes it, in the Finnish words.
std::string Written(const Input& in) {
  // Written must give back every field that Same compares, since FuzzReport reads this text again.
  // An empty title gets no line at all, so a form without that line has to read as an empty title.
  std::string out = in.activity == Activity::kEvening ? "ilta\n" : "viikko\n";
  if (!in.title.empty()) out += "otsikko " + in.title + "\n";
  out += std::string("sukupuoli ") + (in.sexCode == 1 ? "mies" : "nainen") + "\n";
  out += "pituus " + Number(in.height) + "\npaino " + Number(in.weight) + "\n";
  if (in.activity == Activity::kEvening) {
    // Kinds and columns count from 1 in portions but the words count from 0, so kind 1 takes word
    // 0. Row 0 and column 0 are never written.
    for (int kind = 1; kind <= report::kEveningKinds; ++kind) {
      out += std::string(report::kEveningRowWords[size_t(kind - 1)]);
      for (int c = 1; c <= report::kEveningColumns; ++c)
        out += " " + Number(in.portions[size_t(kind)][size_t(c)]);
      out += "\n";
    }
    if (in.mealColumn) {
      // Column 0 means no meal, hence the test above. The hours of an evening may run past
      // midnight: an hour of 25 becomes 1 and is written 01.00, or 01.30 with the half hour.
      int hour = report::ColumnHour(in.mealColumn) % 24;
      out += std::string(report::kEveningRowWords[3]) + " " + (hour < 10 ? "0" : "") +
             Number(hour) + (in.mealHalfHour ? ".30" : ".00") + "\n";
    }
  } else {
    for (int kind = 1; kind <= report::kWeekKindCount; ++kind) {
      out += std::string(report::kWeekKindWords[size_t(kind - 1)]);
      for (int d = 1; d <= report::kDayCount; ++d)
        out += " " + Number(in.drinks[size_t(kind)][size_t(d)]);
      out += "\n";
    }
  }
  return out;
}

// Fields of the other activity are left out of the comparison, because Written does not write
// them: drinks for an evening, portions and the meal for a week.
bool Same(const Input& a, const Input& b) {
  return a.activity == b.activity && a.title == b.title && a.sexCode == b.sexCode &&
         a.height == b.height && a.weight == b.weight &&
         (a.activity == Activity::kWeek ||
          (a.portions == b.portions && a.mealColumn == b.mealColumn &&
           a.mealHalfHour == b.mealHalfHour)) &&
         (a.activity == Activity::kEvening || a.drinks == b.drinks);
}

// The characters of line number (from 1) of text, the way the reader counts them.
size_t CharactersOnLine(std::string_view text, int number) {
  size_t start = 0;
  for (int n = 1; n < number; ++n) {
    size_t end = text.find('\n', start);
    // The text has fewer lines than number.
    if (end == std::string_view::npos) return 0;
    start = end + 1;
  }
  // On a last line without a newline find gives npos, which min turns into the text's end.
  size_t end = std::min(text.find('\n', start), text.size());
  size_t count = 0;
  // UTF-8 continuation bytes (10xxxxxx) are not counted, so ä, stored as C3 A4, is one character.
  for (size_t i = start; i < end; ++i)
    count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
  return count;
}

void CheckRefusal(std::string_view text, const report::ParseError& e) {
  Check(!e.message.empty(), "a refusal says why");
  Check(e.line >= 1 && e.column >= 1, "a refusal's line and column count from 1");
  if (text.size() > report::kMaxInputBytes) return;  // refused whole, at 1:1
  const size_t lines = size_t(std::count(text.begin(), text.end(), '\n')) + 1;
  Check(size_t(e.line) <= lines, "a refusal's line is in the text");
  // In a line of 4 characters column 5 is still accepted, the place where something is missing at
  // the end.
  Check(size_t(e.column) <= CharactersOnLine(text, e.line) + 1,
        "a refusal's column is on its line or just after it");
}

void CheckValues(const Input& in) {
  Check(in.sexCode == 1 || in.sexCode == 2, "the sex is a man or a woman");
  Check(in.height >= int(kHeightMin) && in.height <= int(kHeightMax), "the height is allowed");
  Check(in.weight >= int(kWeightMin) && in.weight <= int(kWeightMax), "the weight is allowed");
  // Both tables are checked whole, whatever the activity, so index 0 and the unused table must be
  // in range too.
  for (const auto& row : in.portions)
    for (int v : row) Check(v >= 0 && v <= report::kMaxPortions, "portions in an hour are 0-5");
  for (const auto& row : in.drinks)
    for (int v : row) Check(v >= 0 && v <= report::kMaxDrinks, "drinks in a day are 0-15");
  Check(in.mealColumn >= 0 && in.mealColumn <= report::kEveningColumns, "the meal is in an hour");
  Check(in.mealColumn != 0 || !in.mealHalfHour, "no half hour without a meal");
  Check(in.activity == Activity::kEvening || in.mealColumn == 0, "a week has no meal");
  // The cast matters where char is signed: bytes of UTF-8 letters would be negative and fail the
  // test.
  for (char c : in.title)
    Check(static_cast<unsigned char>(c) >= 32 || c == '\t', "the title has no control character");
  Check(in.title.find('#') == std::string::npos, "the title ends where a comment begins");
  Check(in.title.empty() || (in.title.front() != ' ' && in.title.front() != '\t' &&
                             in.title.back() != ' ' && in.title.back() != '\t'),
        "the title has no blanks around it");
}

}  // namespace

int FuzzReport(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  report::ParseError error;
  std::optional<Input> in = report::ParseInput(text, &error);
  if (!in) {
    CheckRefusal(text, error);
    // The same text must give the same refusal, so nothing may carry over from one reading to the
    // next.
    report::ParseError again;
    Check(!report::ParseInput(text, &again) && again.line == error.line &&
              again.column == error.column && again.message == error.message,
          "a second reading refuses at the same place");
    return 0;
  }
  // Values come first, so one out of range is reported as such and not as a failed second reading.
  CheckValues(*in);
  report::ParseError back_error;
  std::optional<Input> back = report::ParseInput(Written(*in), &back_error);
  Check(back.has_value(), "what was read, written in the Finnish words, reads again");
  if (back) Check(Same(*back, *in), "what was read, written again, reads as the same");
  return 0;
}

}  // namespace bacsim::fuzz
