// The handout's figures in the edition's words: its decimal sign, times of day as "17.45"
// (Finnish, Swedish) or "17:45" (English), durations in hours and minutes, and each figure
// as a label with its value.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "evaluate.h"

namespace bacsim::report {

// value with the given decimals and the edition's decimal sign ("0,56", "0.56").
std::string DecimalText(double value, int decimals);
// The time of day of a step ("17.45"); nextDay is set from midnight on.
std::string StepTime(int step, bool* nextDay = nullptr);
// "klo 17.45", with "seuraavana päivänä" after midnight.
std::string StepTimeText(int step);
// "1 h 39 min", "45 min", "0 min".
std::string DurationText(int steps);
// "1 annos", "4 annosta".
std::string PortionsText(int portions);

std::string SexWord(int16_t sexCode);        // "mies", "nainen"
std::string PersonText(const Input& input);  // "mies, 180 cm, 75 kg"
std::string DayName(int day);                // "maanantai" … "sunnuntai"
std::string DayShortName(int day);           // "ma" … "su", a table's heading
std::string RiskWords(int riskLevel);        // "matala riski" … "erittäin korkea riski"
std::string MealText(const Input& input);    // "klo 18.30" or "ei ateriaa"
std::string MealTime(const Input& input);    // "18.30", for an input with a meal

// Where a week's portions stand against today's Finnish risk levels for healthy
// working-age adults (moderate from 14 a week for men, 7 for women; high from 23–24 and
// 12–16): "29 annosta: yli miesten korkean riskin tason (23–24 annosta viikossa)".
std::string WeekAgainstRiskLevels(int16_t sexCode, int weekTotal);

using Figure = std::pair<std::string, std::string>;  // label, value
// besideScreen: the page shows the result screen too, whose one-decimal peak the figures
// then explain where it differs.
std::vector<Figure> EveningFigureLines(const Input& input, const EveningFigures& f,
                                       bool besideScreen = false);
std::vector<Figure> WeekFigureLines(const Input& input, const WeekFigures& f);

// The paragraph on what the numbers rest on, for the evenings of one page.
std::string EveningAssumptions(const std::vector<const EveningFigures*>& evenings);
std::string WeekAssumptions();
// For whom the model holds, where the danger lies and the driving limits: on every handout.
std::string ForWhomDangerAndDriving();

// The handout's heading: the file's title, else the activity's name.
std::string TitleOf(const Input& input);

}  // namespace bacsim::report
