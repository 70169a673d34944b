// The picture libraries of every language, side by side: the program must not be able to
// tell them apart but by their words. Each has the same members in the same order, of the
// same sizes, with every button on the same rectangle; every text a member shows comes
// from its own language's catalogue and fits its place. The texts are known from the
// record the picture tool writes of what it drew; the pixels around them are read from
// the libraries themselves.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "canvas.h"
#include "catalogue.h"
#include "imaging/edition.h"
#include "imaging/library.h"
#include "imaging/pcx.h"
#include "tables.h"

namespace bacsim::pictures {
namespace {

const std::vector<std::string> kLanguages = {"fi", "sv", "en"};
const std::vector<std::string> kTranslated = {"sv", "en"};

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::array<uint8_t, 48> palette{};
  int At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

struct Library {
  std::vector<std::string> order;  // member names as stored
  std::map<std::string, Image> members;
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every member in directory order, decoded; a member that does not decode is left out
// of `members` and so fails the tests that look for it.
Library ReadLibrary(const std::string& path) {
  Library out;
  kit::ImageLibrary lib;
  if (kit::OpenLibrary(kit::kLibraryFileMode, path, &lib, nullptr, 0) != 0) {
    ADD_FAILURE() << "cannot open " << path;
    return out;
  }
  for (uint32_t i = 0; i < lib.count; ++i) {
    if (int(i) < lib.windowFirst || int(i) >= lib.windowFirst + int(lib.window.size())) {
      if (kit::LoadDirectoryWindow(&lib, int(i)) != kit::kOk) break;
    }
    const kit::LibraryEntry& e = lib.window[i - uint32_t(lib.windowFirst)];
    std::string name(e.name.data());
    // Stored as "NAME    .EXT": the program asks by the short name.
    std::string stem = name.substr(0, 8), ext = name.substr(8);
    stem.erase(stem.find_last_not_of(' ') + 1);
    out.order.push_back(stem + ext);
  }
  for (const std::string& name : out.order) {
    std::vector<uint8_t> data;
    if (kit::ReadMember(&lib, name, &data) != 0) continue;
    Image im;
    pcx::Header header;
    if (!pcx::ParseHeader(data.data(), data.size(), &header)) continue;
    im.palette = header.palette;
    if (pcx::Decode(data.data(), data.size(), &im.pixels, &im.width, &im.height) !=
        pcx::DecodeStatus::kOk) {
      continue;
    }
    out.members[name] = std::move(im);
  }
  kit::CloseLibrary(&lib);
  return out;
}

// The library stores names upper case; the tables name their pictures in any case.
std::string Upper(std::string s) {
  for (char& ch : s) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

struct Record {
  std::string member;
  int px = 0, design_px = 0, colour = 0;
  TextBox room, ink;
  std::string text;
};

std::string Unescaped(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == 'n' ? '\n' : n == 't' ? '\t' : n;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::vector<Record> ReadRecord(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << "no text record " << path;
  std::vector<Record> out;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    std::string field;
    while (std::getline(ss, field, '\t')) f.push_back(field);
    if (f.size() == 12) f.push_back("");  // an empty text
    if (f.size() != 13) {
      ADD_FAILURE() << path << ": bad line: " << line;
      continue;
    }
    Record r;
    r.member = Upper(f[0]);
    r.px = std::stoi(f[1]);
    r.design_px = std::stoi(f[2]);
    r.colour = std::stoi(f[3]);
    r.room = {std::stoi(f[4]), std::stoi(f[5]), std::stoi(f[6]), std::stoi(f[7])};
    r.ink = {std::stoi(f[8]), std::stoi(f[9]), std::stoi(f[10]), std::stoi(f[11])};
    r.text = Unescaped(f[12]);
    out.push_back(r);
  }
  return out;
}

// A catalogue string as it shows: without its markup, entities resolved.
std::string Shown(const std::string& markup) {
  std::string s = std::regex_replace(markup, std::regex("<[^>]*>"), "");
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (auto [from, to] : entities) {
    for (size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, strlen(from), to);
  }
  return s;
}

bool IsFormat(const std::string& s) {
  return std::regex_search(s, std::regex("%[-0-9]*[dsu]"));
}

// What a filled-in format may look like.
std::regex FormatPattern(const std::string& format) {
  std::string pattern;
  for (size_t i = 0; i < format.size(); ++i) {
    char ch = format[i];
    if (ch == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      pattern += '%';
      ++i;
    } else if (ch == '%') {
      while (i + 1 < format.size() &&
             std::string("-0123456789").find(format[i + 1]) != std::string::npos) {
        ++i;
      }
      ++i;
      pattern += ".+?";
    } else if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) {
      pattern += '\\';
      pattern += ch;
    } else {
      pattern += ch;
    }
  }
  return std::regex(pattern);
}

// What a language draws: a text of its catalogue, a format of it filled in, or nothing
// but figures and signs, which read the same in every language.
class Language {
 public:
  explicit Language(const Catalogue& c) {
    for (const auto& [key, value] : c.Messages()) {
      std::string shown = Shown(value);
      if (IsFormat(shown)) {
        formats_.push_back(FormatPattern(shown));
      } else {
        texts_.insert(shown);
      }
    }
  }
  bool Draws(const std::string& s) const {
    if (texts_.count(s)) return true;
    for (const std::regex& f : formats_) {
      if (std::regex_match(s, f)) return true;
    }
    return false;
  }

 private:
  std::set<std::string> texts_;
  std::vector<std::regex> formats_;
};

bool Neutral(const std::string& s) {
  // Digits, spaces and signs only ("0,5", "16", "←", "‰", "–").
  static const std::regex neutral("^([0-9 .,:;+\\-=()/%]|–|←|‰|×)*$");
  return std::regex_match(s, neutral);
}

class LanguagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = new Data;
    for (const std::string& lang : kLanguages) {
      data_->libraries[lang] =
          ReadLibrary(std::string(BACSIM_BUILD_DIR) + "/" + lang + "/S0001.LIB");
      data_->records[lang] = ReadRecord(std::string(BACSIM_TEXT_RECORDS) + "/" + lang + ".tsv");
      data_->catalogues.emplace(
          lang, Catalogue::Read(std::string(BACSIM_BUILD_DIR) + "/po/" + lang + ".mo"));
    }
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  struct Data {
    std::map<std::string, Library> libraries;
    std::map<std::string, std::vector<Record>> records;
    std::map<std::string, Catalogue> catalogues;
  };
  static const Library& Lib(const std::string& lang) { return data_->libraries.at(lang); }
  static const Catalogue& Cat(const std::string& lang) { return data_->catalogues.at(lang); }
  static const std::vector<Record>& Texts(const std::string& lang) {
    return data_->records.at(lang);
  }
  static Data* data_;
};

LanguagesTest::Data* LanguagesTest::data_ = nullptr;

TEST_F(LanguagesTest, EveryLibraryHasTheSameMembersInTheSameOrderAndSizes) {
  const Library& fi = Lib("fi");
  // 46 pictures, then the program's own words.
  ASSERT_EQ(fi.order.size(), 47u);
  EXPECT_EQ(kit::NormaliseName(fi.order.back()), kit::NormaliseName(edition::kMessagesMember));
  EXPECT_EQ(fi.members.size(), fi.order.size() - 1) << "a Finnish picture does not decode";
  for (const std::string& lang : kTranslated) {
    const Library& other = Lib(lang);
    EXPECT_EQ(other.order, fi.order) << lang;
    for (const auto& [name, im] : fi.members) {
      auto it = other.members.find(name);
      if (it == other.members.end()) {
        ADD_FAILURE() << lang << ": " << name << " is missing or does not decode";
        continue;
      }
      EXPECT_EQ(it->second.width, im.width) << lang << " " << name;
      EXPECT_EQ(it->second.height, im.height) << lang << " " << name;
      EXPECT_EQ(it->second.palette, im.palette) << lang << " " << name;
    }
  }
}

// The words the program writes itself travel in each library, in that library's language
// and whole: every message the Finnish one carries, translated.
TEST_F(LanguagesTest, EachLibraryCarriesTheProgramsWordsInItsLanguage) {
  std::map<std::string, edition::Catalogue> words;
  for (const std::string& lang : kLanguages) {
    kit::ImageLibrary lib;
    const std::string path = std::string(BACSIM_BUILD_DIR) + "/" + lang + "/S0001.LIB";
    ASSERT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, path, &lib, nullptr, 0), 0) << path;
    std::vector<uint8_t> data;
    ASSERT_EQ(kit::ReadMember(&lib, edition::kMessagesMember, &data), 0) << lang;
    kit::CloseLibrary(&lib);
    std::string error;
    ASSERT_TRUE(edition::ParseCatalogue(data, &words[lang], &error)) << lang << ": " << error;
    EXPECT_EQ(words[lang].language, lang);
  }
  const auto& fi = words["fi"].messages;
  // The window's title, the sex field and the title's messages among them.
  for (const char* key : {"Promillelaskuri", "sex field\x04Mies", "kuva tallennettu: %s"})
    EXPECT_TRUE(fi.count(key)) << key;
  for (const std::string& lang : kTranslated) {
    for (const auto& [key, finnish] : fi) {
      auto it = words[lang].messages.find(key);
      EXPECT_TRUE(it != words[lang].messages.end() && !it->second.empty())
          << lang << " lacks \"" << key << "\"";
    }
  }
  EXPECT_EQ(words["sv"].messages.at("Promillelaskuri"), "Promilleräknaren");
  EXPECT_EQ(words["sv"].messages.at(std::string("sex field\x04Nainen")), "Kvinna");
  EXPECT_EQ(words["en"].messages.at(std::string("sex field\x04Nainen")), "Woman");
}

TEST_F(LanguagesTest, TheLibraryBesideTheProgramIsTheFinnishOne) {
  std::vector<uint8_t> beside = ReadBytes(std::string(BACSIM_BUILD_DIR) + "/S0001.LIB");
  EXPECT_FALSE(beside.empty());
  EXPECT_TRUE(beside == ReadBytes(std::string(BACSIM_BUILD_DIR) + "/fi/S0001.LIB"));
  EXPECT_FALSE(beside == ReadBytes(std::string(BACSIM_BUILD_DIR) + "/sv/S0001.LIB"));
}

// The program draws its presses, frames and values on the rectangles of its tables, so
// every rectangle's edge and the line just outside it must be the same pixels in every
// language; what lies within a button face may differ (its label).
TEST_F(LanguagesTest, EveryButtonLiesOnTheSameRectangleInEveryLanguage) {
  int compared = 0;
  for (const ScreenTable& st : ScreenTables()) {
    const std::string name = Upper(st.picture);
    const Image& fi = Lib("fi").members.at(name);
    for (const std::string& lang : kTranslated) {
      auto it = Lib(lang).members.find(name);
      if (it == Lib(lang).members.end() || it->second.width != fi.width ||
          it->second.height != fi.height) {
        ADD_FAILURE() << lang << " " << name << " is missing or of another size";
        continue;
      }
      const Image& im = it->second;
      const ButtonTable& t = *st.buttons;
      for (int n = 1; n <= t.Count(); ++n) {
        const ButtonEntry& e = t[n];
        int x2 = std::min(e.x + e.cx, fi.width - 1), y2 = std::min(e.y + e.cy, fi.height - 1);
        int differ = 0;
        for (int y = e.y; y <= y2; ++y) {
          for (int x = e.x; x <= x2; ++x) {
            bool edge = x == e.x || x == x2 || y == e.y || y == y2;
            if (edge && im.At(x, y) != fi.At(x, y)) ++differ;
          }
        }
        EXPECT_EQ(differ, 0) << lang << " " << st.picture << " " << st.table << " button " << n;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

// Every catalogue translates every message of the Finnish one (msgfmt leaves an
// untranslated or fuzzy message out of the compiled file).
TEST_F(LanguagesTest, EveryCatalogueTranslatesEveryMessage) {
  EXPECT_GT(Cat("fi").Messages().size(), 20u);
  for (const std::string& lang : kTranslated) {
    for (const auto& [key, value] : Cat("fi").Messages()) {
      const std::string* t = Cat(lang).Find(key);
      EXPECT_TRUE(t && !t->empty()) << lang << " lacks \"" << key << "\"";
    }
  }
}

// A Finnish-only text is one whose translations differ from it; none of them may remain
// in a Swedish or English member, unless it is also a text of that language (a word that
// happens to be spelled alike).
TEST_F(LanguagesTest, NoTranslatedMemberShowsAFinnishOnlyText) {
  std::set<std::string> finnish_only;
  std::vector<std::regex> finnish_formats;
  for (const auto& [key, fi] : Cat("fi").Messages()) {
    bool neutral = true;
    for (const std::string& lang : kTranslated) {
      const std::string* t = Cat(lang).Find(key);
      if (!t || *t != fi) neutral = false;
    }
    if (neutral) continue;
    const std::string source = key.substr(key.find('\x04') + 1);
    for (const std::string& s : {Shown(fi), Shown(source)}) {
      if (IsFormat(s)) {
        finnish_formats.push_back(FormatPattern(s));
      } else {
        finnish_only.insert(s);
      }
    }
  }
  ASSERT_FALSE(finnish_only.empty());
  for (const std::string& lang : kTranslated) {
    Language own(Cat(lang));
    for (const Record& r : Texts(lang)) {
      if (own.Draws(r.text)) continue;
      bool finnish = finnish_only.count(r.text) > 0;
      for (const std::regex& f : finnish_formats) finnish = finnish || std::regex_match(r.text, f);
      EXPECT_FALSE(finnish) << lang << " " << r.member << " still shows \"" << r.text << "\"";
    }
  }
}

// Every text a member shows comes from the catalogue, so a text drawn without going
// through it (which would stay Finnish in every library) is found.
TEST_F(LanguagesTest, EveryDrawnTextComesFromItsCatalogue) {
  for (const std::string& lang : kLanguages) {
    Language own(Cat(lang));
    for (const Record& r : Texts(lang)) {
      if (r.text.empty() || Neutral(r.text)) continue;
      EXPECT_TRUE(own.Draws(r.text))
          << lang << " " << r.member << ": \"" << r.text << "\" is not from the catalogue";
    }
  }
}

// The record speaks of the pictures in the libraries: every member it names is there,
// the text's colour shows on each side of its recorded pixels, and the pixels it marks are
// inside the picture.
TEST_F(LanguagesTest, TheTextRecordDescribesTheLibrary) {
  for (const std::string& lang : kLanguages) {
    EXPECT_GT(Texts(lang).size(), 100u) << lang;
    for (const Record& r : Texts(lang)) {
      auto it = Lib(lang).members.find(r.member);
      if (it == Lib(lang).members.end()) {
        ADD_FAILURE() << lang << ": the record names " << r.member;
        continue;
      }
      if (r.ink.w == 0) continue;
      const Image& im = it->second;
      const std::string where = lang + " " + r.member + " \"" + r.text + "\"";
      ASSERT_TRUE(r.ink.x >= 0 && r.ink.y >= 0 && r.ink.x + r.ink.w <= im.width &&
                  r.ink.y + r.ink.h <= im.height)
          << where;
      auto colour_on = [&](int x0, int y0, int dx, int dy, int n) {
        for (int i = 0; i < n; ++i) {
          if (im.At(x0 + i * dx, y0 + i * dy) == r.colour) return true;
        }
        return false;
      };
      const TextBox& b = r.ink;
      EXPECT_TRUE(colour_on(b.x, b.y, 1, 0, b.w)) << where << ": top";
      EXPECT_TRUE(colour_on(b.x, b.y + b.h - 1, 1, 0, b.w)) << where << ": bottom";
      EXPECT_TRUE(colour_on(b.x, b.y, 0, 1, b.h)) << where << ": left";
      EXPECT_TRUE(colour_on(b.x + b.w - 1, b.y, 0, 1, b.h)) << where << ": right";
    }
  }
}

// The fit rule, for every language: a text stays within its room, is no smaller than the
// smallest legible size (or its own design size, where that is smaller), and keeps 3 px
// of plain background around its pixels: nothing else, no edge, no other text, comes
// nearer. Where a picture ends the check ends too; the screen places it on its own plain
// background.
TEST_F(LanguagesTest, EveryTextFitsItsRoomAndKeepsClearOfEverythingElse) {
  constexpr int kClear = 3;
  for (const std::string& lang : kLanguages) {
    for (const Record& r : Texts(lang)) {
      if (r.ink.w == 0) continue;
      auto it = Lib(lang).members.find(r.member);
      if (it == Lib(lang).members.end()) continue;  // named by the record test
      const Image& im = it->second;
      const std::string where = lang + " " + r.member + " \"" + r.text + "\"";
      EXPECT_GE(r.px, std::min(r.design_px, kMinTextPx)) << where;
      EXPECT_TRUE(r.ink.x >= r.room.x && r.ink.y >= r.room.y &&
                  r.ink.x + r.ink.w <= r.room.x + r.room.w &&
                  r.ink.y + r.ink.h <= r.room.y + r.room.h)
          << where << " leaves its room";
      // The ring's colours, each with the first pixel found in it.
      std::map<int, std::pair<int, int>> ring;
      for (int y = r.ink.y - kClear; y < r.ink.y + r.ink.h + kClear; ++y) {
        for (int x = r.ink.x - kClear; x < r.ink.x + r.ink.w + kClear; ++x) {
          if (x < 0 || y < 0 || x >= im.width || y >= im.height) continue;
          bool inside =
              x >= r.ink.x && x < r.ink.x + r.ink.w && y >= r.ink.y && y < r.ink.y + r.ink.h;
          if (!inside) ring.try_emplace(im.At(x, y), x, y);
        }
      }
      if (ring.empty()) continue;  // the text fills its whole picture
      std::string seen;
      for (auto [colour, at] : ring) {
        seen += " colour " + std::to_string(colour) + " at " + std::to_string(at.first) + "," +
                std::to_string(at.second);
      }
      EXPECT_EQ(ring.size(), 1u) << where << ": something within " << kClear << " px:" << seen;
      EXPECT_EQ(ring.count(r.colour), 0u) << where << ": its colour within " << kClear << " px";
    }
  }
}

}  // namespace
}  // namespace bacsim::pictures
