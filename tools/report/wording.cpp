// The handout's Finnish. Everything numeric comes from the figures; nothing here computes
// a level or a limit.
#include "wording.h"

#include <cmath>
#include <cstdio>

#include "week/week_data.h"

namespace bacsim::report {

// snprintf does the rounding, then the point becomes a comma. A tiny negative value would print as
// a negative zero: -0.001 with two decimals gives "-0,00", which is cut to "0,00".
std::string DecimalComma(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string s = buffer;
  for (char& c : s)
    if (c == '.') c = ',';
  if (s == "-0" || s.rfind("-0,", 0) == 0) {
    // Only a text made up of nothing but minus, zeros and comma loses its sign; "-0,50" also
    // starts with "-0," but keeps it.
    bool zero = s.find_first_not_of("-0,") == std::string::npos;
    if (zero) s.erase(0, 1);
  }
  return s;
}

// Steps count from 16.00, so step 35 is 960 + 105 = 1065 minutes, "17.45". Step 160 is 1440
// minutes, which wraps to "0.00" and sets nextDay. The hour has no leading zero, unlike in the
// CSV. nextDay may be null.
std::string StepTime(int step, bool* nextDay) {
  int minutes = 16 * 60 + step * kStepMinutes;
  if (nextDay) *nextDay = minutes >= 24 * 60;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d.%02d", (minutes / 60) % 24, minutes % 60);
  return buffer;
}

std::string StepTimeText(int step) {
  bool next = false;
  std::string t = "klo " + StepTime(step, &next);
  if (next) t += " seuraavana päivänä";
  return t;
}

// 33 steps are 99 minutes, "1 h 39 min"; 20 steps give "1 h 0 min", as the minutes are kept even
// when zero.
std::string DurationText(int steps) {
  int minutes = steps * kStepMinutes;
  if (minutes < 60) return std::to_string(minutes) + " min";
  return std::to_string(minutes / 60) + " h " + std::to_string(minutes % 60) + " min";
}

// Only exactly one takes the singular; zero gives "0 annosta".
std::string PortionsText(int portions) {
  return std::to_string(portions) + (portions == 1 ? " annos" : " annosta");
}

// Every code other than 1 yields "nainen", so the code has to be checked before it gets here.
std::string SexWord(int16_t sexCode) {
  return sexCode == 1 ? "mies" : "nainen";
}

std::string PersonText(const Input& input) {
  return SexWord(input.sexCode) + ", " + std::to_string(input.height) + " cm, " +
         std::to_string(input.weight) + " kg";
}

// Days run from 1 to kDayCount; anything else, including the 0 that stands for no drinking day in
// the week's figures, gives an empty text.
std::string DayName(int day) {
  static const char* const kNames[kDayCount] = {"maanantai", "tiistai",  "keskiviikko", "torstai",
                                                "perjantai", "lauantai", "sunnuntai"};
  return day >= 1 && day <= kDayCount ? kNames[day - 1] : "";
}

// Levels run from 1 to 4, one above the array index; a value outside gives an empty text instead
// of reading past the table.
std::string RiskWords(int riskLevel) {
  static const char* const kWords[4] = {"matala riski", "kohonnut riski", "korkea riski",
                                        "erittäin korkea riski"};
  return riskLevel >= 1 && riskLevel <= 4 ? kWords[riskLevel - 1] : "";
}

std::string MealText(const Input& input) {
  // Column 0 means no meal, so it must be handled before the column is turned into an hour.
  if (input.mealColumn == 0) return "ei ateriaa";
  // The remainder brings hours from 24 up back to clock time: 25 becomes 1.
  int hour = ColumnHour(input.mealColumn) % 24;
  return "klo " + std::to_string(hour) + (input.mealHalfHour ? ".30" : ".00");
}

namespace {

// The order of the tests matters. A line never reached is reported as such even in a stopped run;
// a stopped run is named before a missing crossing, since the fall was then not computed; and
// below is read only once it is known to hold a step.
std::string LineText(const Crossing& c, bool stopped, const std::string& line) {
  if (!c.reached) return "ei nouse " + line + " promilleen";
  if (stopped) return "ei laskettu (laskenta pysähtyi 4 promillessa)";
  if (!c.below) return "ei vuorokauden aikana";
  return StepTimeText(*c.below);
}

}  // namespace

std::vector<Figure> EveningFigureLines(const Input& input, const EveningFigures& f) {
  std::vector<Figure> lines;
  // A zero peak has no meaningful time, so that case gets its own text without one.
  if (f.peak > 0)
    lines.push_back(
        {"Korkein pitoisuus", DecimalComma(f.peak, 2) + " ‰ " + StepTimeText(f.peakStep)});
  else
    lines.push_back({"Korkein pitoisuus", "0 ‰ (alkoholia ei kerry vereen)"});
  lines.push_back({"Laskee alle 1,2 ‰", LineText(f.below12, f.stopped, "1,2")});
  lines.push_back({"Laskee alle 0,5 ‰", LineText(f.below05, f.stopped, "0,5")});
  std::string zero;
  // Same order of cases as LineText, but a level that never left zero needs its own wording.
  if (!f.zero.reached)
    zero = "pitoisuus pysyy nollassa";
  else if (f.stopped)
    zero = "ei laskettu (laskenta pysähtyi 4 promillessa)";
  else if (!f.zero.below)
    zero = "ei vuorokauden aikana";
  else
    zero = StepTimeText(*f.zero.below);
  lines.push_back({"Nolla promillea", zero});
  // After a stop the count covers only the computed steps, so it is worded as a lower bound
  // ("ainakin"). That test comes first, so a stopped run never reads "ei lainkaan".
  lines.push_back(
      {"Vähintään 0,5 ‰",
       f.stopped ? "ainakin " + DurationText(f.stepsAtOrAbove05) + " ennen laskennan pysähtymistä"
       : f.stepsAtOrAbove05 == 0 ? "ei lainkaan"
                                 : DurationText(f.stepsAtOrAbove05)});
  lines.push_back(
      {"Juomat", PortionsText(f.portions) + ", " + DecimalComma(f.grams, 0) + " g alkoholia"});
  lines.push_back({"Ateria", MealText(input)});
  // This line appears only for a stopped run, and takes the peak's step as the moment 4 per mille
  // was reached.
  if (f.stopped)
    lines.push_back({"Hengenvaara", "pitoisuus nousee 4 promilleen " + StepTimeText(f.peakStep)});
  return lines;
}

std::vector<Figure> WeekFigureLines(const WeekFigures& f) {
  std::vector<Figure> lines;
  lines.push_back({"Viikon annokset", PortionsText(f.weekTotal)});
  // heaviestDay 0 means that no day had drinks; testing it here keeps DayName from returning an
  // empty name.
  lines.push_back({"Raskain päivä", f.heaviestDay == 0 ? "ei yhtään juomapäivää"
                                                       : DayName(f.heaviestDay) + ", " +
                                                             PortionsText(f.heaviestDayPortions)});
  lines.push_back({"Viikkorajat", std::to_string(f.limit1) + ", " + std::to_string(f.limit2) +
                                      " ja " + std::to_string(f.limit3) + " annosta"});
  lines.push_back({"Päiväraja",
                   PortionsText(f.dayLimit) +
                       (f.dayOverLimit ? " (ylittyi ainakin yhtenä päivänä)" : " (ei ylittynyt)")});
  lines.push_back({"Riskin taso", RiskWords(f.riskLevel)});
  return lines;
}

std::string EveningAssumptions(const EveningFigures& f, const EveningFigures* other) {
  // Two people of different build have different shares: a compared page states both.
  std::string share = DecimalComma(f.bodyFactor * 100, 0) + " %";
  // The shares are compared as rounded text, not as numbers: 0.684 and 0.676 both read "68 %" and
  // are stated once, while 68 and 55 give "68 % ja 55 %".
  if (other) {
    std::string second = DecimalComma(other->bodyFactor * 100, 0) + " %";
    if (second != share) share += " ja " + second;
  }
  // Only the share is filled in. The 12 g portion, the absorption and removal rates, the start
  // time and the 4 per mille stop are written into the text, so a change to the model must be
  // repeated here by hand.
  return "Laskelma on malli eikä mittaus. Annos on 12 g alkoholia. Tunnin juomat juodaan "
         "tasaisesti tunnin aikana ja mahasta imeytyy kolmen minuutin välein kymmenesosa "
         "jäljellä olevasta alkoholista; ateria hidastaa imeytymistä noin puolentoista tunnin "
         "ajan. Alkoholi jakautuu kehon nesteisiin, joiden osuus painosta arvioidaan "
         "sukupuolen, pituuden ja painon mukaan (tässä " +
         share +
         "). Elimistö poistaa alkoholia 0,1 g painokiloa kohti tunnissa. Laskelma kattaa "
         "vuorokauden kello 16:sta alkaen ja pysähtyy, jos pitoisuus nousee 4 promilleen. "
         "Todellinen pitoisuus vaihtelee ihmisestä ja tilanteesta toiseen: tuloksen "
         "perusteella ei saa koskaan päättää, voiko ajaa autoa.";
}

// Fixed text with no figures passed in: the portion size, the rounding down and the rule that a
// limit itself belongs to the lower class must be kept in step with the week's calculation.
std::string WeekAssumptions() {
  return "Juomat muutetaan annoksiksi (1 annos = 12 g alkoholia) taulukon kertoimilla ja "
         "viikon sekä raskaimman päivän annokset pyöristetään alaspäin kokonaisiksi. "
         "Henkilökohtaiset rajat saadaan samaa sukupuolta olevan vertailuhenkilön rajoista "
         "painon ja kehon nesteosuuden suhteessa. Viikon annosmäärä sijoittuu kolmen rajan "
         "väliin: raja itse kuuluu alempaan luokkaan. Rajat ovat terveysriskin arvioita, eivät "
         "turvallisen juomisen määriä: täysin riskitöntä juomista ei ole.";
}

// A title from the input wins; without one, every activity other than kEvening gets the week's
// heading.
std::string TitleOf(const Input& input) {
  if (!input.title.empty()) return input.title;
  return input.activity == Activity::kEvening ? "Illan promillet" : "Viikon kulutus";
}

}  // namespace bacsim::report
