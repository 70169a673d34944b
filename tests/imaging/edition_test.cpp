// The edition a library tells: its messages member read and used, the Finnish of the
// sources without one, the number format of each language, and a catalogue's bytes taken
// apart safely in either byte order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "imaging/edition.h"
#include "imaging/library.h"
#include "test_files.h"

namespace bacsim::edition {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> MessagesOf(const std::string& lang) {
  kit::ImageLibrary lib;
  const std::string path = std::string(BACSIM_BUILD_DIR) + "/" + lang + "/S0001.LIB";
  EXPECT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, path, &lib, nullptr, 0), 0) << path;
  std::vector<uint8_t> data;
  EXPECT_EQ(kit::ReadMember(&lib, kMessagesMember, &data), 0) << path;
  kit::CloseLibrary(&lib);
  return data;
}

// Opens a library made of these members in a scratch folder and uses it.
bool UseBuilt(const std::vector<kit::LibraryMember>& members, const fs::path& dir,
              std::string* error) {
  const std::vector<uint8_t> bytes = kit::BuildLibrary(members);
  std::ofstream(dir / "S0001.LIB", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  kit::ImageLibrary lib;
  EXPECT_EQ(kit::OpenLibrary(kit::kLibraryFileMode, (dir / "S0001.LIB").string(), &lib, nullptr, 0),
            0);
  bool used = UseLibrary(&lib, error);
  kit::CloseLibrary(&lib);
  return used;
}

class EditionTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = testing::ScratchFolder("edition"); }
  void TearDown() override {
    fs::remove_all(dir);
    UseFinnish();
  }
  fs::path dir;
};

TEST_F(EditionTest, TheMessagesMemberTellsTheEditionAndItsWords) {
  const struct {
    const char* lang;
    const char* name;
    const char* woman;
    const char* peak;  // 0.456 with two decimals
  } cases[] = {{"fi", "Promillelaskuri", "Nainen", "0,46"},
               {"sv", "Promilleräknaren", "Kvinna", "0,46"},
               {"en", "Blood Alcohol Calculator", "Woman", "0.46"}};
  const std::vector<uint8_t> picture = {0x0A, 5, 1, 1};  // any member stands before it
  for (const auto& c : cases) {
    std::string error;
    ASSERT_TRUE(
        UseBuilt({{"Speli.pcx", picture}, {kMessagesMember, MessagesOf(c.lang)}}, dir, &error))
        << c.lang << ": " << error;
    EXPECT_EQ(Language(), c.lang);
    EXPECT_EQ(Tr("Promillelaskuri"), c.name);
    EXPECT_EQ(TrCtx("sex field", "Nainen"), c.woman);
    EXPECT_EQ(Decimal(0.456, 2), c.peak);
    EXPECT_EQ(Tr("a text no catalogue has"), "a text no catalogue has");
  }
}

TEST_F(EditionTest, ALibraryWithoutTheMemberOrWithABrokenOneIsFinnish) {
  const std::vector<uint8_t> picture = {0x0A, 5, 1, 1};
  std::vector<uint8_t> broken = MessagesOf("sv");
  broken.resize(broken.size() / 2);  // its strings lie past the end now
  for (const auto& members : {std::vector<kit::LibraryMember>{{"Speli.pcx", picture}},
                              std::vector<kit::LibraryMember>{{kMessagesMember, picture}},
                              std::vector<kit::LibraryMember>{{kMessagesMember, broken}}}) {
    std::string error;
    // From another edition first, so a stale one would show.
    ASSERT_TRUE(UseBuilt({{kMessagesMember, MessagesOf("en")}}, dir, &error)) << error;
    EXPECT_FALSE(UseBuilt(members, dir, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Language(), "fi");
    EXPECT_EQ(Tr("Promillelaskuri"), "Promillelaskuri");
    EXPECT_EQ(DecimalSign(), ',');
  }
}

TEST_F(EditionTest, DecimalsCarryTheSignAndNoMinusForZero) {
  const struct {
    double value;
    int decimals;
    const char* fi;
    const char* en;
  } cases[] = {{0.5617, 2, "0,56", "0.56"}, {-0.001, 2, "0,00", "0.00"}, {-0.4, 0, "0", "0"},
               {48, 0, "48", "48"},         {1.25, 2, "1,25", "1.25"},   {-1.5, 1, "-1,5", "-1.5"}};
  for (const char* lang : {"fi", "en"}) {
    Catalogue c;
    c.language = lang;
    Use(c);
    for (const auto& t : cases)
      EXPECT_EQ(Decimal(t.value, t.decimals), std::string(lang) == "en" ? t.en : t.fi)
          << lang << " " << t.value;
  }
}

// The decimals are written by hand (no printf in the browser edition) yet round as
// printf's "%.*f" does: to the nearest of the exact binary value, an exact tie to even.
// Ties and near-ties, where rounding the product first would go wrong, and a broad sweep.
TEST_F(EditionTest, DecimalsRoundAsPrintfDoes) {
  UseFinnish();
  Catalogue en;
  en.language = "en";
  Use(en);
  auto printf_text = [](double v, int d) {
    char b[512];
    std::snprintf(b, sizeof b, "%.*f", d, v);
    std::string s = b;
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
  };
  const struct {
    double value;
    int decimals;
  } edges[] = {
      {0.125, 2},  {0.375, 2},  {2.5, 0},   {3.5, 0},     {0.5, 0},    {1.5, 0},
      {2.675, 2},  {1.005, 2},  {0.045, 2}, {1.0e-300, 2}, {0.0, 3},   {-0.0, 1},
      {-0.125, 2}, {-2.5, 0},   {0.95, 1},  {0.05, 1},    {9.995, 2},  {99.5, 0},
      {4503599627370495.5, 0},  {4503599627370497.0, 0},  {1e17, 2},   {123456.789, 3},
  };
  for (const auto& e : edges)
    EXPECT_EQ(Decimal(e.value, e.decimals), printf_text(e.value, e.decimals))
        << e.value << " with " << e.decimals;
  // Levels, grams and shares as the figures have them, and the doubles next to each tie.
  uint64_t seed = 12345;
  auto next = [&] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(seed >> 11) / 9007199254740992.0;
  };
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    const int d = i % 4;
    const double scale = d == 0 ? 1 : d == 1 ? 10 : d == 2 ? 100 : 1000;
    double v = next() * (i % 3 == 0 ? 5 : i % 3 == 1 ? 2000 : 100);
    if (i % 2) v = (std::floor(v * scale) + 0.5) / scale;  // at or beside a tie
    for (double w : {v, std::nextafter(v, 0.0), std::nextafter(v, 1e9), -v}) {
      ASSERT_EQ(Decimal(w, d), printf_text(w, d)) << w << " with " << d;
      ++checked;
    }
  }
  EXPECT_EQ(checked, 80000);
  UseFinnish();
}

// Every cut of a real catalogue is refused or read within its bytes (the sanitizer run
// sees any read past them), and the same catalogue written big-endian reads the same,
// parsed or searched in place in its library.
TEST_F(EditionTest, CutsAreRefusedAndEitherByteOrderReads) {
  const std::vector<uint8_t> mo = MessagesOf("sv");
  Catalogue whole;
  std::string error;
  ASSERT_TRUE(ParseCatalogue(mo, &whole, &error)) << error;
  EXPECT_EQ(whole.language, "sv");
  EXPECT_GT(whole.messages.size(), 10u);
  for (size_t n = 0; n < mo.size(); n += (n < 200 ? 1 : 97)) {
    Catalogue cut;
    std::vector<uint8_t> part(mo.begin(), mo.begin() + long(n));
    if (ParseCatalogue(part, &cut, &error)) {
      EXPECT_LE(cut.messages.size(), whole.messages.size());
    }
  }
  // Big-endian: the seven header words and both tables' words swapped, the strings as they
  // are.
  auto word = [&](size_t at) {
    return uint32_t(mo[at]) | uint32_t(mo[at + 1]) << 8 | uint32_t(mo[at + 2]) << 16 |
           uint32_t(mo[at + 3]) << 24;
  };
  std::vector<uint8_t> big = mo;
  auto swap_at = [&](size_t at) {
    std::reverse(big.begin() + long(at), big.begin() + long(at) + 4);
  };
  const uint32_t count = word(8), originals = word(12), translations = word(16);
  for (size_t at = 0; at < 28; at += 4) swap_at(at);
  for (uint32_t table : {originals, translations})
    for (size_t at = table; at < table + size_t(count) * 8; at += 4) swap_at(at);
  Catalogue swapped;
  ASSERT_TRUE(ParseCatalogue(big, &swapped, &error)) << error;
  EXPECT_EQ(swapped.messages, whole.messages);
  EXPECT_EQ(swapped.language, "sv");
  for (const auto& bytes : {mo, big}) {
    ASSERT_TRUE(UseBuilt({{kMessagesMember, bytes}}, dir, &error)) << error;
    EXPECT_EQ(Language(), "sv");
    for (const auto& [key, translation] : whole.messages) {
      const size_t context = key.find('\x04');
      EXPECT_EQ(context == std::string::npos
                    ? Tr(key.c_str())
                    : TrCtx(key.substr(0, context).c_str(), key.substr(context + 1).c_str()),
                translation)
          << key;
    }
  }
  // Originals out of order cannot be searched: such a member is refused.
  std::vector<uint8_t> unordered = mo;
  const size_t first = originals + 8, second = originals + 16;  // past the header's entry
  std::swap_ranges(unordered.begin() + long(first), unordered.begin() + long(first + 8),
                   unordered.begin() + long(second));
  std::swap_ranges(unordered.begin() + long(translations + 8),
                   unordered.begin() + long(translations + 16),
                   unordered.begin() + long(translations + 16));
  EXPECT_FALSE(UseBuilt({{kMessagesMember, unordered}}, dir, &error));
  EXPECT_EQ(Language(), "fi");
  // The picture tool's check refuses what the program would, though a parse still takes it.
  Catalogue parsed;
  EXPECT_TRUE(ParseCatalogue(unordered, &parsed, &error)) << error;
  EXPECT_FALSE(CheckSearchable(unordered, &error));
  EXPECT_NE(error.find("order"), std::string::npos) << error;
  for (const auto& bytes : {mo, big}) EXPECT_TRUE(CheckSearchable(bytes, &error)) << error;
  for (size_t n : {size_t(0), size_t(27), size_t(40), mo.size() / 2}) {
    std::vector<uint8_t> part(mo.begin(), mo.begin() + long(n));
    EXPECT_FALSE(CheckSearchable(part, &error)) << n;
  }
}

}  // namespace
}  // namespace bacsim::edition
