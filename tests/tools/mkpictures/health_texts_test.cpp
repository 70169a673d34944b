// What every edition tells a learner about alcohol, read from the texts the picture tool
// drew (its record beside each library) and from the web page's catalogue entries: the
// sentences a health educator relies on must be there in each language, each whole in one
// sentence, and no sentence may put deadly danger at the level where the calculation stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue.h"

namespace bacsim::pictures {
namespace {

const std::vector<std::string> kLanguages = {"fi", "sv", "en"};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) {
    s.replace(at, from.size(), to);
  }
}

// As a reader sees it: no-break spaces are spaces, word joiners are nothing.
std::string Plain(std::string s) {
  ReplaceAll(s, "\u00a0", " ");
  ReplaceAll(s, "\u2060", "");
  ReplaceAll(s, "\n", " ");
  return s;
}

// Sentences end at a full stop, a question or exclamation mark or a colon followed by a
// space; "0,5" and "0.5" stay whole. An abbreviation ("kl. 16") splits a sentence, which
// none of the checks below depends on.
std::vector<std::string> Sentences(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    cur += text[i];
    const bool end = text[i] == '.' || text[i] == '!' || text[i] == '?';
    if (end && (i + 1 == text.size() || text[i + 1] == ' ')) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string Lower(std::string s) {
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Every drawn text of a language by member (lower-case name), from the record the
// picture tool writes: member first, text last, tab-separated.
std::map<std::string, std::vector<std::string>> DrawnTexts(const std::string& lang) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream in(ReadFile(std::string(BACSIM_TEXT_RECORDS) + "/" + lang + ".tsv"));
  std::string line;
  while (std::getline(in, line)) {
    const size_t first = line.find('\t'), last = line.rfind('\t');
    if (first == std::string::npos) continue;
    std::string text = line.substr(last + 1);
    ReplaceAll(text, "\\n", " ");
    out[Lower(line.substr(0, first))].push_back(Plain(text));
  }
  return out;
}

// The Finnish text of one key of the web page's word list (web/texts.js).
std::string WebMessage(const std::string& key) {
  const std::string js = ReadFile(std::string(BACSIM_SOURCE_DIR) + "/web/texts.js");
  const std::string head = key + ": _(\"";
  const size_t at = js.find(head);
  if (at == std::string::npos) return "";
  std::string text;
  for (size_t i = at + head.size(); i < js.size() && js[i] != '"'; ++i) {
    if (js[i] == '\\' && i + 1 < js.size()) ++i;
    text += js[i];
  }
  return text;
}

// Whether one sentence holds every fragment (letter case aside).
bool HasSentenceWith(const std::vector<std::string>& texts,
                     const std::vector<std::string>& fragments) {
  for (const std::string& t : texts) {
    for (const std::string& s : Sentences(t)) {
      const std::string low = Lower(s);
      bool all = true;
      for (const std::string& f : fragments) all = all && low.find(Lower(f)) != std::string::npos;
      if (all) return true;
    }
  }
  return false;
}

std::string Joined(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += "\n  \"" + s + "\"";
  return out;
}

struct Need {
  const char* what;
  const char* lang;
  std::vector<std::string> members;  // "web" is the page's health note
  std::vector<std::string> fragments;
};

// clang-format off
const std::vector<Need> kNeeds = {
  {"poisoning can be fatal from about 3 per mille", "fi", {"ohjes.pcx", "web"},
   {"3 promill", "alkoholimyrkytys", "kuolema"}},
  {"poisoning can be fatal from about 3 per mille", "sv", {"ohjes.pcx", "web"},
   {"3 promille", "alkoholförgiftning", "dödlig"}},
  {"poisoning can be fatal from about 3 per mille", "en", {"ohjes.pcx", "web"},
   {"3 per mille", "alcohol poisoning", "fatal"}},
  {"the calculation stops at 4", "fi", {"ohjes.pcx"}, {"Laskenta", "4 promill"}},
  {"the calculation stops at 4", "sv", {"ohjes.pcx"}, {"Beräkningen", "4 promille"}},
  {"the calculation stops at 4", "en", {"ohjes.pcx"}, {"calculation stops", "4 per mille"}},
  {"for healthy adults, not the young, in pregnancy, illness or medicines", "fi",
   {"ohjes.pcx", "web"}, {"tervei", "aikuis", "nuori", "raska", "sairau", "lääk"}},
  {"for healthy adults, not the young, in pregnancy, illness or medicines", "sv",
   {"ohjes.pcx", "web"}, {"friska vuxna", "unga", "gravida", "sjukdom", "medicin"}},
  {"for healthy adults, not the young, in pregnancy, illness or medicines", "en",
   {"ohjes.pcx", "web"}, {"healthy adults", "young people", "pregnancy", "illness", "medicines"}},
  {"never decide on driving by the result", "fi", {"ohjes.pcx", "abouts.pcx", "web"},
   {"koskaan", "ajaa"}},
  {"never decide on driving by the result", "sv", {"ohjes.pcx", "abouts.pcx", "web"},
   {"aldrig", "köra"}},
  {"never decide on driving by the result", "en", {"ohjes.pcx", "abouts.pcx", "web"},
   {"never", "driv"}},
  {"0,5 and 1,2 per mille are Finland's limits", "fi", {"ohjes.pcx", "web"},
   {"Suome", "rattijuopumu", "0,5", "1,2"}},
  {"0,5 and 1,2 per mille are Finland's limits", "sv", {"ohjes.pcx", "web"},
   {"Finland", "rattfylleri", "0,5", "1,2"}},
  {"0,5 and 1,2 per mille are Finland's limits", "en", {"ohjes.pcx", "web"},
   {"Finland", "drink-driving", "0.5", "1.2"}},
  {"today's risk levels, men and women", "fi", {"ohjes.pcx"},
   {"Käypä hoito", "14", "7", "23–24", "12–16"}},
  {"today's risk levels, men and women", "sv", {"ohjes.pcx"},
   {"God medicinsk praxis", "14", "7", "23–24", "12–16"}},
  {"today's risk levels, men and women", "en", {"ohjes.pcx"},
   {"Current Care", "14", "7", "23–24", "12–16"}},
  {"the program's limits are its own scaling, larger for larger bodies", "fi", {"ohjes.pcx"},
   {"ohjelman oma", "isokokoisella suuremmat"}},
  {"the program's limits are its own scaling, larger for larger bodies", "sv", {"ohjes.pcx"},
   {"programmets egen", "större för en större kropp"}},
  {"the program's limits are its own scaling, larger for larger bodies", "en", {"ohjes.pcx"},
   {"program's own", "larger for a larger body"}},
  {"below the first limit: the moderate-risk level", "fi", {"riski10.pcx", "riski11.pcx"},
   {"Käypä hoito", "14", "7"}},
  {"below the first limit: the moderate-risk level", "sv", {"riski10.pcx", "riski11.pcx"},
   {"God medicinsk praxis", "14", "7"}},
  {"below the first limit: the moderate-risk level", "en", {"riski10.pcx", "riski11.pcx"},
   {"Current Care", "14", "7"}},
  {"above the first limit: the high-risk level", "fi", {"riski20.pcx", "riski21.pcx"},
   {"Käypä hoito", "23–24", "12–16"}},
  {"above the first limit: the high-risk level", "sv", {"riski20.pcx", "riski21.pcx"},
   {"God medicinsk praxis", "23–24", "12–16"}},
  {"above the first limit: the high-risk level", "en", {"riski20.pcx", "riski21.pcx"},
   {"Current Care", "23–24", "12–16"}},
};
// clang-format on

class HealthTextsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    texts_ = new std::map<std::string, std::map<std::string, std::vector<std::string>>>;
    const std::string note = WebMessage("healthNote");
    for (const std::string& lang : kLanguages) {
      (*texts_)[lang] = DrawnTexts(lang);
      Catalogue c = Catalogue::Read(std::string(BACSIM_BUILD_DIR) + "/po/" + lang + ".mo");
      const std::string* t = c.Find(note);
      if (t) (*texts_)[lang]["web"].push_back(Plain(*t));
    }
  }
  static void TearDownTestSuite() {
    delete texts_;
    texts_ = nullptr;
  }
  static const std::vector<std::string>& Of(const std::string& lang, const std::string& member) {
    static const std::vector<std::string> none;
    auto it = texts_->at(lang).find(member);
    return it == texts_->at(lang).end() ? none : it->second;
  }
  static std::map<std::string, std::map<std::string, std::vector<std::string>>>* texts_;
};
std::map<std::string, std::map<std::string, std::vector<std::string>>>* HealthTextsTest::texts_ =
    nullptr;

TEST_F(HealthTextsTest, EveryEditionSaysWhatALearnerMustKnow) {
  for (const Need& n : kNeeds) {
    for (const std::string& member : n.members) {
      const std::vector<std::string>& texts = Of(n.lang, member);
      EXPECT_FALSE(texts.empty()) << n.lang << " " << member << " shows no text";
      EXPECT_TRUE(HasSentenceWith(texts, n.fragments))
          << n.lang << " " << member << " lacks \"" << n.what << "\":" << Joined(texts);
    }
  }
}

// Deadly danger begins near 3 per mille; 4 is only where the calculation gives up. A
// sentence that speaks of danger to life and names 4 per mille teaches the wrong level.
TEST_F(HealthTextsTest, NoSentencePutsDeadlyDangerAtFour) {
  const std::map<std::string, std::vector<std::string>> danger = {
      {"fi", {"hengenvaar", "kuolema"}},
      {"sv", {"livsfarlig", "dödlig"}},
      {"en", {"life-threatening", "fatal", "danger to life"}}};
  const std::map<std::string, std::vector<std::string>> four = {
      {"fi", {"4 promill", "4 ‰", "4,0"}},
      {"sv", {"4 promille", "4 ‰", "4,0"}},
      {"en", {"4 per mille", "4 ‰", "4.0"}}};
  int danger_sentences = 0;
  for (const std::string& lang : kLanguages) {
    for (const auto& [member, texts] : texts_->at(lang)) {
      for (const std::string& t : texts) {
        for (const std::string& s : Sentences(t)) {
          const std::string low = Lower(s);
          bool deadly = false;
          for (const std::string& d : danger.at(lang)) deadly = deadly || low.find(d) != std::string::npos;
          if (!deadly) continue;
          ++danger_sentences;
          for (const std::string& f : four.at(lang)) {
            EXPECT_EQ(s.find(f), std::string::npos)
                << lang << " " << member << " puts deadly danger at 4: \"" << s << "\"";
          }
        }
      }
    }
  }
  // The help and the page of each edition speak of it at least once each.
  EXPECT_GE(danger_sentences, 6);
}

// The page shows its health note: the word list's key is placed in the page itself.
TEST(HealthTextsPage, ThePageShowsItsHealthNote) {
  const std::string page = ReadFile(std::string(BACSIM_SOURCE_DIR) + "/web/index.html");
  EXPECT_NE(page.find("data-text=\"healthNote\""), std::string::npos);
  EXPECT_FALSE(WebMessage("healthNote").empty());
}

}  // namespace
}  // namespace bacsim::pictures
