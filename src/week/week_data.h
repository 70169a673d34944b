// The weekly diary and its totals. Counts are drinks of a kind on a day; a factor per
// kind turns them into portions. Arrays keep the diary's numbering: "[1..n]" is sized
// n + 1 with element 0 unused, so WeekDiary[kind][day] reads as the screen says it.
#pragma once

#include <array>
#include <string>

namespace bacsim {

inline constexpr int kDrinkKinds = 8;
inline constexpr int kWeekDays = 7;
inline constexpr double kTotalCap = 999.0;

// The module's state; its initial values are the start values.
struct WeekData {
  std::array<std::array<double, kWeekDays + 1>, kDrinkKinds + 1> diary{};  // [1..8][1..7]
  // Portions per drink of kinds 1..8; set by InitWeekData and never changed.
  std::array<double, kDrinkKinds + 1> drinkFactors{0, 1, 1.5, 1.25, 1, 6.5, 10.5, 1, 14};
  double total = 0.0;        // portions of the week, whole number 0..999
  double maxDayTotal = 0.0;  // portions of the heaviest day, whole number 0..999
  std::string totalText = "0";
};
extern WeekData Week;

// The names the screens use.
inline auto& WeekDiary = Week.diary;
inline auto& DrinkFactors = Week.drinkFactors;
inline double& WeekTotal = Week.total;
inline double& MaxDayTotal = Week.maxDayTotal;
inline std::string& WeekTotalText = Week.totalText;

// The start values of the drink factors.
void SetDrinkFactors();
// Module start: the drink factors and zero totals; the diary is left as it is.
void InitWeekData();

// Zeroes the diary and the totals.
void ClearWeek();
// The week's and the heaviest day's portions from the diary, capped at 999 and cut to
// whole numbers, and the week's text.
void ComputeWeekTotals();

}  // namespace bacsim
