// bacsim-report in every edition, run as its users run it beside each language's library:
// a handout holds no message of another language, writes every figure in its edition's
// number format and carries the sentences on the danger, for whom the model holds and
// driving; the week stands against today's risk levels; --lang picks another edition.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "app/report_text.h"
#include "imaging/edition.h"
#include "imaging/library.h"
#include "sim/evening_data.h"
#include "test_files.h"
#include "wording.h"
#include "words.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

const char* const kLanguages[] = {"fi", "sv", "en"};

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Every word of a language the report and the program write: the program's from the
// library, the report's as the tool carries them.
edition::Catalogue WordsOf(const std::string& lang) {
  kit::ImageLibrary lib;
  edition::Catalogue words;
  const std::string path = std::string(BACSIM_BUILD_DIR) + "/" + lang + "/S0001.LIB";
  if (kit::OpenLibrary(kit::kLibraryFileMode, path, &lib, nullptr, 0) != 0) {
    ADD_FAILURE() << "cannot open " << path;
    return words;
  }
  std::vector<uint8_t> data;
  EXPECT_EQ(kit::ReadMember(&lib, edition::kMessagesMember, &data), 0) << path;
  kit::CloseLibrary(&lib);
  std::string error;
  EXPECT_TRUE(edition::ParseCatalogue(data, &words, &error)) << path << ": " << error;
  bool found = false;
  for (const report::EmbeddedWords& w : report::AllEmbeddedWords()) {
    if (w.language != lang) continue;
    found = true;
    edition::Catalogue own;
    EXPECT_TRUE(edition::ParseCatalogue(w.catalogue, &own, &error)) << lang << ": " << error;
    EXPECT_EQ(own.language, lang);
    words.messages.insert(own.messages.begin(), own.messages.end());
  }
  EXPECT_TRUE(found) << "the report has no words of " << lang;
  return words;
}

// Runs of blanks and line ends as one blank, so that a sentence wrapped anywhere is found.
std::string Flowing(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\f' || c == '\t') c = ' ';
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  }
  return out;
}

// The literal stretches of a message: a format's directives split it.
std::vector<std::string> Pieces(const std::string& message) {
  std::vector<std::string> out;
  std::string piece;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '%' && i + 1 < message.size() && message[i + 1] != ' ' &&
        message[i + 1] != '%') {
      size_t end = message.find_first_of("sdf", i + 1);
      if (end != std::string::npos && end - i <= 4) {
        out.push_back(piece);
        piece.clear();
        i = end;
        continue;
      }
    }
    piece += message[i];
  }
  out.push_back(piece);
  return out;
}

// A text matched as it stands inside a regular expression.
std::string Literal(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
    out += c;
  }
  return out;
}

class ReportEditionTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    for (const char* lang : kLanguages) words_[lang] = WordsOf(lang);
  }
  void SetUp() override { dir = ScratchFolder("editions"); }
  void TearDown() override { fs::remove_all(dir); }

  // The tool beside this edition's program, in the scratch folder; its exit code.
  int Run(const std::string& args, const std::string& tool_lang = "") {
    const std::string tool = std::string(BACSIM_BUILD_DIR) + "/" +
                             (tool_lang.empty() ? std::string(GetParam()) : tool_lang) +
                             "/bacsim-report";
    std::string cmd = "cd " + Quote(dir.string()) + " && " + Quote(tool) + " " + args + " 2>" +
                      Quote((dir / "stderr.txt").string());
    int status = std::system(cmd.c_str());
    err = ReadText(dir / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string PdfText(const std::string& pdf) {
    std::string cmd = Quote(BACSIM_PDFTOTEXT) + " " + Quote((dir / pdf).string()) + " " +
                      Quote((dir / "text.txt").string());
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return Flowing(ReadText(dir / "text.txt"));
  }
  static std::string Example(const std::string& name) {
    return Quote(std::string(BACSIM_EXAMPLES) + "/" + name);
  }
  // The edition's own text of a message, as its library carries it.
  std::string Own(const std::string& key) const {
    const auto& m = words_.at(GetParam()).messages;
    auto it = m.find(key);
    return it == m.end() ? key : it->second;
  }

  // No stretch of another language's message that this edition says otherwise is in text.
  // Short stretches ("Man", "kl. ") are left out: they are words, not messages.
  void ExpectNoOtherLanguage(const std::string& text, const std::string& what) {
    const std::string own = GetParam();
    std::string own_all;  // every text of this edition, to tell a shared stretch
    for (const auto& [key, value] : words_.at(own).messages) own_all += value + "\n";
    int checked = 0;
    for (const char* other : kLanguages) {
      if (own == other) continue;
      for (const auto& [key, value] : words_.at(other).messages) {
        if (Own(key) == value) continue;
        for (const std::string& piece : Pieces(value)) {
          std::string p = Flowing(piece);
          while (!p.empty() && (p.back() == ' ' || p.back() == ':' || p.back() == '('))
            p.pop_back();
          while (!p.empty() && (p.front() == ' ' || p.front() == ')' || p.front() == ','))
            p.erase(0, 1);
          if (p.size() < 8 || own_all.find(p) != std::string::npos) continue;
          ++checked;
          EXPECT_EQ(text.find(p), std::string::npos)
              << own << " " << what << " holds the " << other << " \"" << p << "\"";
        }
      }
    }
    EXPECT_GT(checked, 50) << "too few messages to compare";
  }

  // Every number with a fraction is written as the edition writes it: in Finnish and
  // Swedish with a decimal comma, the only point being a time of day's ("17.45"); in
  // English with a decimal point and times as "17:45". (The regular expressions see bytes:
  // "‰" is an alternative, not a class, which would take the first byte of "–" too.)
  void ExpectNumberFormat(const std::string& text, const std::string& what) {
    const bool english = std::string(GetParam()) == "en";
    std::smatch m;
    const std::regex with_comma(R"(\d,\d)"), with_point(R"((\d+)\.(\d+)( ?(‰|%))?)");
    if (english) {
      EXPECT_FALSE(std::regex_search(text, m, with_comma)) << what << ": \"" << m.str() << "\"";
      EXPECT_FALSE(std::regex_search(text, m, std::regex(R"(at \d{1,2}\.\d\d)")))
          << what << ": a time with a point \"" << m.str() << "\"";
      return;
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), with_point);
         it != std::sregex_iterator(); ++it) {
      const std::smatch& n = *it;
      const bool time = n[1].length() <= 2 && std::stoi(n[1]) < 24 && n[2].length() == 2 &&
                        std::stoi(n[2]) < 60 && !n[3].matched;
      EXPECT_TRUE(time) << what << ": \"" << n.str() << "\" has a decimal point";
    }
    EXPECT_FALSE(std::regex_search(text, m, std::regex(R"(\d:\d\d)")))
        << what << ": an English time \"" << m.str() << "\"";
  }

  fs::path dir;
  std::string err;
  static std::map<std::string, edition::Catalogue> words_;
};

std::map<std::string, edition::Catalogue> ReportEditionTest::words_;

const char* const kForWhomDangerAndDriving =
    "Malli ja rajat koskevat terveitä aikuisia: ne eivät sovi nuorille eivätkä raskauden, "
    "sairauden tai lääkityksen aikana. Jo noin 3 promillen pitoisuudesta alkaen "
    "alkoholimyrkytys voi olla hengenvaarallinen; laskenta pysähtyy 4 promillessa, mutta "
    "vaara alkaa paljon aiemmin. Suomessa rattijuopumuksen raja on 0,5 promillea ja "
    "törkeän rattijuopumuksen 1,2 promillea. Todellinen pitoisuus vaihtelee ihmisestä ja "
    "tilanteesta toiseen: tuloksen perusteella ei saa koskaan päättää, voiko ajaa autoa.";

TEST_P(ReportEditionTest, EveryHandoutIsWholeInItsLanguageAndNumberFormat) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  const struct {
    const char* what;
    std::string args;
  } handouts[] = {
      {"evening", "--pdf out.pdf " + Example("nelja-olutta-ateria.txt")},
      {"deadly evening", "--pdf out.pdf deadly.txt"},
      {"week", "--pdf out.pdf " + Example("viikonloppu.txt")},
      {"compare", "--pdf out.pdf --compare " + Example("nelja-olutta-nainen.txt") + " " +
                      Example("nelja-olutta.txt")},
      // Six people make the narrowest columns; the deadly evening the longest figures.
      {"six people", "--pdf out.pdf --as nainen 165 60 --as mies 190 95 --as woman 150 45 "
                     "--as man 200 120 --as kvinna 175 90 deadly.txt"},
      {"class", "--pdf out.pdf --class " + Quote(BACSIM_EXAMPLES)},
  };
  std::ofstream(dir / "deadly.txt") << "ilta\nsukupuoli mies\npituus 180\npaino 75\n"
                                       "olut 5 5 5 5 5 5 5 5 5 5\n";
  for (const auto& h : handouts) {
    ASSERT_EQ(Run(h.args), 0) << h.what << ": " << err;
    const std::string text = PdfText("out.pdf");
    SCOPED_TRACE(std::string(GetParam()) + " " + h.what);
    ExpectNoOtherLanguage(text, h.what);
    ExpectNumberFormat(text, h.what);
    // The page holds its last paragraph whole: nothing ran off its foot.
    EXPECT_NE(text.find(Flowing(Own(kForWhomDangerAndDriving))), std::string::npos) << text;
    EXPECT_NE(text.find(Own("Laskelman oletukset")), std::string::npos) << text;
  }
  // The deadly evening names the level from which poisoning can be fatal, 3 ‰, not the
  // calculation's stop.
  ASSERT_EQ(Run("--pdf out.pdf deadly.txt"), 0) << err;
  const std::string deadly = PdfText("out.pdf");
  const std::string danger = Own(
      "pitoisuus nousee 3 promilleen %s; jo siitä alkaen alkoholimyrkytys voi olla "
      "hengenvaarallinen");
  EXPECT_NE(deadly.find(Own("Hengenvaara")), std::string::npos) << deadly;
  EXPECT_NE(deadly.find(danger.substr(0, danger.find("%s"))), std::string::npos) << deadly;
  EXPECT_NE(deadly.find(danger.substr(danger.find("%s") + 2)), std::string::npos) << deadly;
  // Its highest figure is where the calculation stopped: the edition says "at least" and
  // that it stopped, and writes no figure with the time as a peak, nor the screen's
  // rounding beside it. An evening that did not stop keeps the plain peak.
  const std::vector<std::string> stop = Pieces(Own("vähintään %s ‰ (laskenta pysähtyi %s)"));
  const std::string at = Literal(Pieces(Own("klo %s"))[0]);
  ASSERT_EQ(stop.size(), 3u);
  const std::regex stopped(Literal(stop[0]) + R"(\d[.,]\d\d)" + Literal(stop[1]) + at + R"(\d)");
  const std::regex plain(R"(\d[.,]\d\d ‰ )" + at + R"(\d)");
  EXPECT_TRUE(std::regex_search(deadly, stopped)) << deadly;
  EXPECT_FALSE(std::regex_search(deadly, plain)) << deadly;
  const std::string rounded = Own("(tulosnäytössä pyöristettynä %s)");
  EXPECT_EQ(deadly.find(rounded.substr(0, rounded.find("%s"))), std::string::npos) << deadly;
  ASSERT_EQ(Run("--pdf out.pdf " + Example("nelja-olutta-ateria.txt")), 0) << err;
  const std::string evening = PdfText("out.pdf");
  EXPECT_TRUE(std::regex_search(evening, plain)) << evening;
  EXPECT_FALSE(std::regex_search(evening, stopped)) << evening;
}

TEST_P(ReportEditionTest, TheCurvesFileHasTheEditionsHeadingSeparatorAndDecimals) {
  ASSERT_EQ(Run("--csv out.csv --compare " + Example("nelja-olutta-nainen.txt") + " " +
                Example("nelja-olutta.txt")),
            0)
      << err;
  const bool english = std::string(GetParam()) == "en";
  const char sep = english ? ',' : ';', decimal = english ? '.' : ',';
  std::istringstream csv(ReadText(dir / "out.csv"));
  std::string line;
  std::getline(csv, line);
  // A name holding the separator is quoted; a comma between semicolons is not.
  const std::string woman = english ? "\"Neljä olutta, nainen\"" : "Neljä olutta, nainen";
  EXPECT_EQ(line, Own("kello") + sep + "Neljä olutta" + sep + woman);
  int rows = 0;
  const std::regex row(std::string("\\d\\d:\\d\\d\\") + sep + "\\d+\\" + decimal + "\\d{4}\\" +
                       sep + "\\d+\\" + decimal + "\\d{4}");
  while (std::getline(csv, line)) {
    EXPECT_TRUE(std::regex_match(line, row)) << rows << ": " << line;
    ++rows;
  }
  EXPECT_EQ(rows, 480);
}

// Today's risk levels for healthy working-age adults, and where the week stands: a woman's
// 8 portions are at her moderate level, a man's 29 above his high one.
TEST_P(ReportEditionTest, TheWeekStandsAgainstTodaysRiskLevels) {
  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  const std::map<std::string, std::pair<std::string, std::string>> kStanding = {
      {"fi",
       {"8 annosta: naisten kohtalaisen riskin tasolla (7 annosta viikossa), alle korkean "
        "riskin tason (12–16)",
        "29 annosta: yli miesten korkean riskin tason (23–24 annosta viikossa)"}},
      {"sv",
       {"8 portioner: på nivån för måttlig risk för kvinnor (från 7 portioner i veckan), under "
        "nivån för hög risk (12–16)",
        "29 portioner: över nivån för hög risk för män (23–24 portioner i veckan)"}},
      {"en",
       {"8 standard drinks: at the moderate-risk level for women (from 7 a week), below the "
        "high-risk level (12–16)",
        "29 standard drinks: above the high-risk level for men (23–24 a week)"}},
  };
  const std::map<std::string, std::string> kLevels = {
      {"fi",
       "kohtalainen riski alkaa miehillä 14 ja naisilla 7 annoksesta viikossa, korkea "
       "riski miehillä 23–24 ja naisilla 12–16 annoksesta viikossa"},
      {"sv",
       "måttlig risk börjar vid 14 portioner i veckan för män och 7 för kvinnor, hög risk "
       "vid 23–24 för män och 12–16 för kvinnor"},
      {"en",
       "moderate risk begins at 14 standard drinks a week for men and 7 for women, high "
       "risk at 23–24 for men and 12–16 for women"},
  };
  std::ofstream(dir / "woman.txt") << "viikko\nsukupuoli nainen\npituus 165\npaino 60\n"
                                      "olut 0 0 0 0 4 4 0\n";
  ASSERT_EQ(Run("--pdf woman.pdf woman.txt"), 0) << err;
  ASSERT_EQ(Run("--pdf man.pdf " + Example("viikonloppu.txt")), 0) << err;
  const std::string woman = PdfText("woman.pdf"), man = PdfText("man.pdf");
  const auto& [woman_stands, man_stands] = kStanding.at(GetParam());
  EXPECT_NE(woman.find(woman_stands), std::string::npos) << woman;
  EXPECT_NE(man.find(man_stands), std::string::npos) << man;
  for (const std::string* text : {&woman, &man})
    EXPECT_NE(text->find(kLevels.at(GetParam())), std::string::npos) << *text;
}

INSTANTIATE_TEST_SUITE_P(Editions, ReportEditionTest, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param); });

// The bands' edges: a level is reached at its first portion; 23–24 and 12–16 are one level.
TEST(RiskLevelsTest, EachEdgeFallsOnItsSide) {
  edition::UseFinnish();
  const struct {
    int16_t sex;
    int total;
    const char* starts;
  } cases[] = {
      {1, 0, "0 annosta: alle miesten kohtalaisen"},
      {1, 13, "13 annosta: alle miesten"},
      {1, 14, "14 annosta: miesten kohtalaisen"},
      {1, 22, "22 annosta: miesten kohtalaisen"},
      {1, 23, "23 annosta: miesten korkean riskin tasolla"},
      {1, 24, "24 annosta: miesten korkean riskin tasolla"},
      {1, 25, "25 annosta: yli miesten korkean"},
      {2, 6, "6 annosta: alle naisten kohtalaisen"},
      {2, 7, "7 annosta: naisten kohtalaisen"},
      {2, 11, "11 annosta: naisten kohtalaisen"},
      {2, 12, "12 annosta: naisten korkean riskin tasolla"},
      {2, 16, "16 annosta: naisten korkean riskin tasolla"},
      {2, 17, "17 annosta: yli naisten korkean"},
      {1, 1, "1 annos: alle miesten"},
  };
  for (const auto& c : cases) {
    const std::string said = report::WeekAgainstRiskLevels(c.sex, c.total);
    EXPECT_EQ(said.rfind(c.starts, 0), 0u) << c.sex << " " << c.total << ": " << said;
  }
}

// --lang takes the words and the pictures of another language's library, found beside the
// tool or in the language's folder beside the tool's own; a language without one is refused.
TEST_P(ReportEditionTest, LangChoosesTheEditionWhateverLibraryIsBeside) {
  const std::string lang = GetParam();
  const std::string other = lang == "en" ? "fi" : "en";
  ASSERT_EQ(Run("--csv out.csv --lang " + lang + " " + Example("nelja-olutta.txt"), other), 0)
      << err;
  std::string csv = ReadText(dir / "out.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            Own("kello") + (lang == "en" ? "," : ";") + "Neljä olutta");
  // The result screen too comes from that language's library: the same PNG as its own tool's.
  ASSERT_EQ(Run("--png chosen.png --lang " + lang + " " + Example("nelja-olutta.txt"), other), 0)
      << err;
  ASSERT_EQ(Run("--png own.png " + Example("nelja-olutta.txt")), 0) << err;
  EXPECT_EQ(ReadText(dir / "chosen.png"), ReadText(dir / "own.png"));
  EXPECT_EQ(Run("--csv out.csv --lang de " + Example("nelja-olutta.txt")), 2);
  EXPECT_NE(err.find("--lang is fi, sv or en"), std::string::npos) << err;
}

TEST(ReportLangTest, ALanguageWithNoLibraryIsRefusedAndNothingIsWritten) {
  // The tool alone in a folder: no library beside it, none in sv/ or ../sv/.
  const fs::path dir = ScratchFolder("lonely");
  fs::create_directories(dir / "alone");
  fs::copy_file(BACSIM_REPORT_TOOL, dir / "alone" / "bacsim-report");
  const std::string cmd = "cd " + Quote(dir.string()) +
                          " && alone/bacsim-report --csv out.csv "
                          "--lang sv " +
                          Quote(std::string(BACSIM_EXAMPLES) + "/nelja-olutta.txt") + " 2>err.txt";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_NE(ReadText(dir / "err.txt").find("no picture library of language sv"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "out.csv"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace bacsim::testing
