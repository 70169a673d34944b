// The text form of an evening or a week that bacsim-report and `bacsim FILE` read and
// Ctrl+S writes: the person, then the portions of each drink kind by hour and the meal, or
// the drinks of each kind by day.
// The words are the screens' own, in Finnish, Swedish or English; the README shows the
// form with examples.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bacsim::report {

inline constexpr int kEveningColumns = 10;  // hours 16 … 01
inline constexpr int kEveningKinds = 3;     // beer, wine, spirits
inline constexpr int kMaxPortions = 5;
inline constexpr int kWeekKindCount = 8;
inline constexpr int kDayCount = 7;
inline constexpr int kMaxDrinks = 15;
inline constexpr size_t kMaxInputBytes = 1 << 20;

enum class Activity { kEvening, kWeek };

struct Input {
  Activity activity = Activity::kEvening;
  std::string title;  // empty when the file gives none
  int16_t sexCode = 1;
  int height = 0, weight = 0;
  // Evening: portions[kind 1..3][column 1..10]; the meal's hour column (0: none) and
  // whether it lies at the half hour.
  std::array<std::array<int, kEveningColumns + 1>, kEveningKinds + 1> portions{};
  int mealColumn = 0;
  bool mealHalfHour = false;
  // Week: drinks[kind 1..8][day 1..7].
  std::array<std::array<int, kDayCount + 1>, kWeekKindCount + 1> drinks{};
};

struct ParseError {
  int line = 0, column = 0;  // from 1; the column counts characters, not bytes
  std::string message;
};

// The input, or nothing with the first fault found.
std::optional<Input> ParseInput(std::string_view text, ParseError* error);

// The sex code (1 man, 2 woman) of a sex word of any of the three languages, as the text
// form takes it: "mies", "nainen", "man", "kvinna", "woman".
std::optional<int16_t> SexCodeOfWord(std::string_view word);

// "name:line:column: message", as compilers write it.
std::string FormatError(const std::string& sourceName, const ParseError& error);

// The Finnish names the text uses, in the screens' order: the evening's drink rows, the
// meal row, the week's drink rows, the days.
extern const std::array<std::string_view, kEveningKinds + 1> kEveningRowWords;
extern const std::array<std::string_view, kWeekKindCount> kWeekKindWords;
extern const std::array<std::string_view, kDayCount> kDayWords;

// The hour an evening column starts at, 16 … 25 (25 is one o'clock at night).
inline int ColumnHour(int column) {
  return 15 + column;
}

}  // namespace bacsim::report
