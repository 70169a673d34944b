// The handout's words, in the edition's language: every text comes from the catalogue the
// library carries, every number with the edition's decimal sign. Everything numeric comes
// from the figures; nothing here computes a level or a limit.
#include "wording.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "imaging/edition.h"
#include "screens/texts.h"
#include "week/week_data.h"

namespace bacsim::report {

using edition::Tr;
using edition::TrCtx;
using edition::TrFormat;

// Both the handout's figures and the cells of CurveCsv are formatted here, so the decimal sign in
// a cell goes with the column separator chosen there from the edition.
std::string DecimalText(double value, int decimals) {
  return edition::Decimal(value, decimals);
}

// The bacsim:: qualifier is needed here and in the next two functions: without it the name would
// resolve to this function itself and recurse without end.
std::string StepTime(int step, bool* nextDay) {
  return bacsim::StepTime(step, nextDay);
}

std::string StepTimeText(int step) {
  return bacsim::StepTimeText(step);
}

std::string DurationText(int steps) {
  return bacsim::DurationText(steps);
}

// Only exactly 1 takes the singular; 0 goes through the counted form, "0 annosta" in Finnish.
std::string PortionsText(int portions) {
  return portions == 1 ? Tr("1 annos") : TrFormat("%d annosta", portions);
}

// Code 1 is the man's and every other value falls to the woman's word, the same split that
// WeekAgainstRiskLevels makes, so the word and the risk limits agree.
std::string SexWord(int16_t sexCode) {
  return sexCode == 1 ? TrCtx("person", "mies") : TrCtx("person", "nainen");
}

std::string PersonText(const Input& input) {
  return SexWord(input.sexCode) + ", " + std::to_string(input.height) + " cm, " +
         std::to_string(input.weight) + " kg";
}

// Days run from 1 for Monday to 7 for Sunday. Any other number gives an empty string, so a caller
// that uses 0 for "no day" has to test for it first, as WeekFigureLines does.
std::string DayName(int day) {
  switch (day) {
    case 1:
      return Tr("maanantai");
    case 2:
      return Tr("tiistai");
    case 3:
      return Tr("keskiviikko");
    case 4:
      return Tr("torstai");
    case 5:
      return Tr("perjantai");
    case 6:
      return Tr("lauantai");
    case 7:
      return Tr("sunnuntai");
    default:
      return "";
  }
}

// Same numbering as DayName. The "day" context keeps such short strings apart from equal ones with
// another meaning in the catalogue.
std::string DayShortName(int day) {
  switch (day) {
    case 1:
      return TrCtx("day", "ma");
    case 2:
      return TrCtx("day", "ti");
    case 3:
      return TrCtx("day", "ke");
    case 4:
      return TrCtx("day", "to");
    case 5:
      return TrCtx("day", "pe");
    case 6:
      return TrCtx("day", "la");
    case 7:
      return TrCtx("day", "su");
    default:
      return "";
  }
}

// Levels 1 to 4 are the four classes that the program's three weekly limits divide the week into;
// a level outside them gives an empty string.
std::string RiskWords(int riskLevel) {
  switch (riskLevel) {
    case 1:
      return Tr("matala riski");
    case 2:
      return Tr("kohonnut riski");
    case 3:
      return Tr("korkea riski");
    case 4:
      return Tr("erittäin korkea riski");
    default:
      return "";
  }
}

// Column 0 means no meal and must be caught before MealTime, which would turn it into a clock time
// like any other column.
std::string MealText(const Input& input) {
  if (input.mealColumn == 0) return Tr("ei ateriaa");
  return TrFormat("klo %s", MealTime(input).c_str());
}

// The remainder brings hours past midnight back to the clock: an hour of 25 with the half hour set
// reads "1.30".
std::string MealTime(const Input& input) {
  return TrFormat("%d.%02d", ColumnHour(input.mealColumn) % 24, input.mealHalfHour ? 30 : 0);
}

// Compares the week with fixed guideline levels, not with the limits in WeekFigures, which depend
// on the person. The tests run upwards and each relies on the ones before it: for a man 13 is
// below the moderate level, 14 to 22 are on it, 23 and 24 are on the high level and 25 is over it.
std::string WeekAgainstRiskLevels(int16_t sexCode, int weekTotal) {
  const std::string n = PortionsText(weekTotal);
  if (sexCode == 1) {
    if (weekTotal < 14)
      return TrFormat("%s: alle miesten kohtalaisen riskin tason (14 annosta viikossa)", n.c_str());
    if (weekTotal < 23)
      return TrFormat(
          "%s: miesten kohtalaisen riskin tasolla (14 annosta viikossa), alle korkean riskin "
          "tason (23–24)",
          n.c_str());
    if (weekTotal <= 24)
      return TrFormat("%s: miesten korkean riskin tasolla (23–24 annosta viikossa)", n.c_str());
    return TrFormat("%s: yli miesten korkean riskin tason (23–24 annosta viikossa)", n.c_str());
  }
  // The same ladder for every other sex code: 6 is below, 7 to 11 moderate, 12 to 16 high, 17
  // over. The numbers stand both in the tests and in the sentences, so they must change together.
  if (weekTotal < 7)
    return TrFormat("%s: alle naisten kohtalaisen riskin tason (7 annosta viikossa)", n.c_str());
  if (weekTotal < 12)
    return TrFormat(
        "%s: naisten kohtalaisen riskin tasolla (7 annosta viikossa), alle korkean riskin tason "
        "(12–16)",
        n.c_str());
  if (weekTotal <= 16)
    return TrFormat("%s: naisten korkean riskin tasolla (12–16 annosta viikossa)", n.c_str());
  return TrFormat("%s: yli naisten korkean riskin tason (12–16 annosta viikossa)", n.c_str());
}

namespace {

// The peak as the result screen writes it, without the padding.
std::string ScreenPeak(double peak) {
  // The cut needs at least one character that is not a space: on an all-blank string the search
  // gives npos and substr throws.
  std::string shown = FixedOneDecimal(peak);
  return shown.substr(shown.find_first_not_of(' '));
}

}  // namespace

// Builds the evening's lines in page order: key times, drinks, meal, then the danger line if the
// curve gets that far. The rounding note is added to the first key-time line, so KeyTimeLines must
// keep the peak at the front.
std::vector<Figure> EveningFigureLines(const Input& input, const EveningFigures& f,
                                       bool besideScreen) {
  // The key times as the result screen's F2 box words them; the page adds what it alone
  // shows.
  const auto keys = KeyTimeLines(f);
  std::vector<Figure> lines(keys.begin(), keys.end());
  if (!f.stopped && f.peak > 0) {
    // The screen's label has one decimal: a reader comparing the two must see why they
    // differ.
    const std::string shown = ScreenPeak(f.peak);
    // The added "0" brings the screen's text to two decimals for comparison: 0.80 gives "0,80" on
    // both sides and no note, while 0.84 gives "0,80" against "0,84" and gets one. This works only
    // while both formatters use the same decimal sign.
    if (besideScreen && shown + "0" != DecimalText(f.peak, 2))
      lines.front().second += " " + TrFormat("(tulosnäytössä pyöristettynä %s)", shown.c_str());
  }
  lines.push_back({Tr("Juomat"), TrFormat("%s, %s g alkoholia", PortionsText(f.portions).c_str(),
                                          DecimalText(f.grams, 0).c_str())});
  lines.push_back({Tr("Ateria"), MealText(input)});
  // The danger begins well below the calculation's stop: the line says where.
  if (f.reachesPoisoning) {
    // The test above asks whether a step is present, not whether it is nonzero, so step 0 would
    // count too.
    std::string danger =
        TrFormat("pitoisuus nousee 3 promilleen %s; jo siitä alkaen alkoholimyrkytys voi olla "
                 "hengenvaarallinen",
                 StepTimeText(*f.reachesPoisoning).c_str());
    // For a stopped evening the peak's step serves as the time of the stop.
    if (f.stopped)
      danger += "; " + TrFormat("laskenta pysähtyy 4 promillessa %s",
                                StepTimeText(f.peakStep).c_str());
    lines.push_back({Tr("Hengenvaara"), danger});
  }
  return lines;
}

std::vector<Figure> WeekFigureLines(const Input& input, const WeekFigures& f) {
  std::vector<Figure> lines;
  lines.push_back({Tr("Viikon annokset"), PortionsText(f.weekTotal)});
  // Day 0 stands for a week without drinking and is handled here because DayName would return an
  // empty name for it.
  lines.push_back({Tr("Raskain päivä"),
                   f.heaviestDay == 0
                       ? Tr("ei yhtään juomapäivää")
                       : DayName(f.heaviestDay) + ", " + PortionsText(f.heaviestDayPortions)});
  lines.push_back(
      {Tr("Ohjelman viikkorajat"), TrFormat("%d, %d ja %d annosta", f.limit1, f.limit2, f.limit3)});
  const std::string day = PortionsText(f.dayLimit);
  // Whether the limit was exceeded is read from the figures; comparing again here could disagree
  // with them.
  lines.push_back({Tr("Ohjelman päiväraja"),
                   f.dayOverLimit ? TrFormat("%s (ylittyi ainakin yhtenä päivänä)", day.c_str())
                                  : TrFormat("%s (ei ylittynyt)", day.c_str())});
  lines.push_back({Tr("Ohjelman riskiluokka"), RiskWords(f.riskLevel)});
  lines.push_back(
      {Tr("Käypä hoito -riskitasot"), WeekAgainstRiskLevels(input.sexCode, f.weekTotal)});
  return lines;
}

// Collects the distinct body shares, joins them into one phrase and puts it into the model's
// description. The pointers are followed unchecked, so none may be null.
std::string EveningAssumptions(const std::vector<const EveningFigures*>& evenings) {
  // People of different build have different shares: a page of several states each.
  std::vector<std::string> shares;
  for (const EveningFigures* f : evenings) {
    // TRANSLATORS: a percentage, "74 %" in Finnish and Swedish.
    std::string one = TrFormat("%s %%", DecimalText(f->bodyFactor * 100, 0).c_str());
    // Duplicates are judged on the rounded text: 0.684 and 0.676 both read "68 %" and are listed
    // once, in order of first appearance.
    if (std::find(shares.begin(), shares.end(), one) == shares.end()) shares.push_back(one);
  }
  std::string share = shares.empty() ? "" : shares.back();
  if (shares.size() > 1) {
    std::string before = shares.front();
    // Stops before the last share, which is joined with "ja": 68, 55 and 71 become "68 %, 55 % ja
    // 71 %". With two shares the loop does not run.
    for (size_t i = 1; i + 1 < shares.size(); ++i) before += ", " + shares[i];
    share = TrFormat("%s ja %s", before.c_str(), share.c_str());
  }
  // Apart from the share, the numbers are fixed words, so a change to the model does not reach
  // them. The share carries its own percent sign, which is harmless because it is passed as an
  // argument and not as part of the format.
  return TrFormat(
      "Laskelma on malli eikä mittaus. Annos on 12 g alkoholia. Tunnin juomat juodaan "
      "tasaisesti tunnin aikana ja mahasta imeytyy kolmen minuutin välein kymmenesosa "
      "jäljellä olevasta alkoholista; ateria hidastaa imeytymistä noin puolentoista tunnin "
      "ajan. Alkoholi jakautuu vain osaan kehon painosta: tämän osuuden eli "
      "jakautumiskertoimen malli arvioi sukupuolen, pituuden ja painon mukaan (tässä %s). "
      "Elimistö poistaa alkoholia 0,1 g painokiloa kohti tunnissa. Laskelma kattaa "
      "vuorokauden kello 16:sta alkaen ja pysähtyy, jos pitoisuus nousee 4 promilleen. "
      "Tulosnäytössä korkein pitoisuus näkyy yhden desimaalin tarkkuudella.",
      share.c_str());
}

// The guideline numbers here repeat those in WeekAgainstRiskLevels and have to be kept in step
// with them.
std::string WeekAssumptions() {
  return Tr(
      "Juomat muutetaan annoksiksi (1 annos = 12 g alkoholia) taulukon kertoimilla ja "
      "viikon sekä raskaimman päivän annokset pyöristetään alaspäin kokonaisiksi. Ohjelman "
      "rajat ovat sen oma skaalaus kehon koon mukaan: samaa sukupuolta olevan "
      "vertailuhenkilön rajat kerrotaan luvulla, joka saadaan jakamalla henkilön paino "
      "kertaa jakautumiskerroin (painon osuus, johon alkoholi jakautuu) vertailuhenkilön "
      "vastaavalla, joten suuremmalla keholla rajat ovat suuremmat. "
      "Ne eroavat Käypä hoito -suosituksen riskitasoista terveille työikäisille aikuisille: "
      "kohtalainen riski alkaa miehillä 14 ja naisilla 7 annoksesta viikossa, korkea riski "
      "miehillä 23–24 ja naisilla 12–16 annoksesta viikossa. Ohjelman kolme rajaa jakavat "
      "viikon annosmäärän neljään luokkaan; rajan kohdalle osuva määrä kuuluu alempaan. "
      "Rajat ovat "
      "terveysriskin arvioita, eivät turvallisen juomisen määriä: täysin riskitöntä juomista "
      "ei ole.");
}

// The 3 and 4 per mille named here also appear in the danger line of EveningFigureLines; the two
// texts must tell the reader the same.
std::string ForWhomDangerAndDriving() {
  return Tr(
      "Malli ja rajat koskevat terveitä aikuisia: ne eivät sovi nuorille eivätkä raskauden, "
      "sairauden tai lääkityksen aikana. Jo noin 3 promillen pitoisuudesta alkaen "
      "alkoholimyrkytys voi olla hengenvaarallinen; laskenta pysähtyy 4 promillessa, mutta "
      "vaara alkaa paljon aiemmin. Suomessa rattijuopumuksen raja on 0,5 promillea ja "
      "törkeän rattijuopumuksen 1,2 promillea. Todellinen pitoisuus vaihtelee ihmisestä ja "
      "tilanteesta toiseen: tuloksen perusteella ei saa koskaan päättää, voiko ajaa autoa.");
}

// A title from the input is used as written, without translation; otherwise every activity but the
// evening gets the weekly title.
std::string TitleOf(const Input& input) {
  if (!input.title.empty()) return input.title;
  return input.activity == Activity::kEvening ? Tr("Illan promillet") : Tr("Viikon kulutus");
}

}  // namespace bacsim::report
