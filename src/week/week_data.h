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

extern std::array<std::array<double, kWeekDays + 1>, kDrinkKinds + 1> WeekDiary;  // [1..8][1..7]
// Portions per drink of kinds 1..8; set by InitWeekData and never changed.
extern std::array<double, kDrinkKinds + 1> DrinkFactors;  // [1..8]
extern double WeekTotal;    // portions of the week, whole number 0..999
extern double MaxDayTotal;  // portions of the heaviest day, whole number 0..999
extern std::string WeekTotalText;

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
