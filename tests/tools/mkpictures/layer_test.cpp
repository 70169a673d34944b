// The browser page's layer words as the picture tool writes them (--layer): in every
// language every button a user can choose has a name, every screen a title, and the
// names are that language's. A button added to a table without words on its face, or a
// name left out of a catalogue, shows here before a screen reader meets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tables.h"
#include "test_files.h"

namespace bacsim::pictures {
namespace {

using Words = std::map<std::string, std::vector<std::string>>;  // picture: title, labels

// The strings of a JSON array starting at text[*at] == '['; *at ends after its ']'.
std::vector<std::string> StringArray(const std::string& text, size_t* at) {
  std::vector<std::string> out;
  size_t i = *at + 1;
  while (i < text.size() && text[i] != ']') {
    if (text[i] != '"') {
      ++i;
      continue;
    }
    std::string s;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
      if (text[i] == '\\') ++i;
      s += text[i];
    }
    out.push_back(s);
    ++i;
  }
  *at = i + 1;
  return out;
}

// One picture a line: "NAME": [["title", "label 1", ...], {units}]
Words ReadWords(const std::string& script) {
  Words words;
  size_t line = 0;
  while ((line = script.find("\n\"", line)) != std::string::npos) {
    size_t name_end = script.find('"', line + 2);
    std::string name = script.substr(line + 2, name_end - line - 2);
    size_t at = script.find("[[", name_end) + 1;
    words[name] = StringArray(script, &at);
    line = at;
  }
  return words;
}

Words WordsOf(const std::string& lang) {
  auto dir = testing::ScratchFolder("layer-" + lang);
  std::string out = (dir / "layer.js").string();
  std::string command = std::string(BACSIM_MKPICTURES) + " --catalogue " + BACSIM_BUILD_DIR +
                        "/po/" + lang + ".mo --layer " + out;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  Words words = ReadWords(testing::ReadText(out));
  std::filesystem::remove_all(dir);
  return words;
}

TEST(LayerWords, EveryChoosableButtonOfEveryScreenHasANameInEveryLanguage) {
  std::map<std::string, Words> all;
  for (const char* lang : {"fi", "sv", "en"}) all[lang] = WordsOf(lang);
  for (const auto& [lang, words] : all) {
    for (const ScreenTable& t : ScreenTables()) {
      ASSERT_TRUE(words.count(t.picture)) << lang << " " << t.picture;
      const std::vector<std::string>& w = words.at(t.picture);
      ASSERT_EQ(int(w.size()), t.buttons->Count() + 1) << lang << " " << t.picture;
      EXPECT_FALSE(w[0].empty()) << lang << " " << t.picture << " has no title";
      for (int n = 1; n <= t.buttons->Count(); ++n)
        if ((*t.buttons)[n].tyyli != StylePassive)
          EXPECT_FALSE(w[size_t(n)].empty()) << lang << " " << t.picture << " button " << n;
    }
  }
  // The schedule's cells and the keypad's erase key, named by the tool, in each language.
  EXPECT_EQ(all["fi"]["Sim21s.pcx"][6], "Olut klo 18");
  EXPECT_EQ(all["fi"]["sim12.pcx"][11], "Pyyhi");
  EXPECT_EQ(all["fi"]["Speli.pcx"][1], "Aloita");
  for (const char* lang : {"sv", "en"}) {
    EXPECT_NE(all[lang]["Sim21s.pcx"][6], all["fi"]["Sim21s.pcx"][6]) << lang;
    EXPECT_NE(all[lang]["sim12.pcx"][11], "Pyyhi") << lang;
    EXPECT_NE(all[lang]["aik31s.pcx"][0], all["fi"]["aik31s.pcx"][0]) << lang;
  }
  // The risk pictures placed on the week's result are named by their headings.
  EXPECT_EQ(all["fi"]["RISKI31.PCX"][0], "Korkea riski");
}

}  // namespace
}  // namespace bacsim::pictures
