// The handout's figures in plain Finnish: decimal commas, times of day as "17.45",
// durations in hours and minutes, and each figure as a label with its value.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "evaluate.h"

namespace bacsim::report {

// value with the given decimals and a decimal comma ("0,56").
std::string DecimalComma(double value, int decimals);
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
std::string RiskWords(int riskLevel);        // "matala riski" … "erittäin korkea riski"
std::string MealText(const Input& input);    // "klo 18.30" or "ei ateriaa"

using Figure = std::pair<std::string, std::string>;  // label, value
std::vector<Figure> EveningFigureLines(const Input& input, const EveningFigures& f);
std::vector<Figure> WeekFigureLines(const WeekFigures& f);

// The paragraph on what the numbers rest on; with other, for two evenings compared.
std::string EveningAssumptions(const EveningFigures& f, const EveningFigures* other = nullptr);
std::string WeekAssumptions();

// The handout's heading: the file's title, else the activity's name.
std::string TitleOf(const Input& input);

}  // namespace bacsim::report
