// Each language's copy of the program, beside its own library and report tool, as a user
// of that edition meets it: the window's name, the sex field, the messages of F12 and
// Ctrl+P and the handout they save are all in the library's language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app_harness.h"
#include "imaging/edition.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/scan_codes.h"
#include "screens/layouts.h"
#include "sim/evening_data.h"
#include "test_files.h"
#include "ui/looks.h"

namespace bacsim::testing {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kEnterKey = platform::kCharEnter;

struct Edition {
  const char* language;
  const char* name;  // the window's title
  const char* man;
  const char* woman;
  const char* womanInText;   // as the handout's person line writes her
  const char* pictureSaved;  // the title's word after F12, before the path
  const char* handoutSaved;
  const char* notOnAResult;  // Ctrl+P elsewhere than on a result
  const char* eveningKept;   // the title after Ctrl+S on the evening, before the path
  const char* peakLabel;     // the handout's word for the peak
  const char* timeWord;      // before a time of day ("klo 17.45")
  char decimal;
  char timeSeparator;
};

const Edition kEditions[] = {
    {"fi", "Promillelaskuri", "Mies", "Nainen", "nainen",
     "kuva tallennettu: ", "moniste tallennettu: ", "Ctrl+P toimii vain tulosnäytössä",
     "ilta tallennettu: ",
     "Korkein pitoisuus", "klo ", ',', '.'},
    {"sv", "Promilleräknaren", "Man", "Kvinna", "kvinna", "bilden sparad: ",
     "utdelningsbladet sparat: ", "Ctrl+P fungerar bara på en resultatskärm",
     "kvällen sparad: ",
     "Högsta halt", "kl. ", ',', '.'},
    {"en", "Blood Alcohol Calculator", "Man", "Woman", "woman",
     "picture saved: ", "handout saved: ", "Ctrl+P works only on a result screen",
     "evening saved: ",
     "Peak level", "at ", '.', ':'},
};

void PrintTo(const Edition& e, std::ostream* os) {
  *os << e.language;
}

class EditionTest : public AppRun, public ::testing::WithParamInterface<Edition> {
 protected:
  void SetUp() override {
    AppRun::SetUp();
    // The copy of the program that lies beside this language's library and report tool.
    platform::OverrideProgramFilePath(std::string(BACSIM_BUILD_DIR) + "/" + GetParam().language +
                                      "/bacsim");
    pictures = scratch / "pictures";
    fs::create_directories(pictures);
    const char* was = std::getenv("XDG_PICTURES_DIR");
    if (was) kept = was;
    ::setenv("XDG_PICTURES_DIR", pictures.string().c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", pictures.string().c_str(), 1);
  }
  void TearDown() override {
    if (kept)
      ::setenv("XDG_PICTURES_DIR", kept->c_str(), 1);
    else
      ::unsetenv("XDG_PICTURES_DIR");
    ::unsetenv("XDG_DOCUMENTS_DIR");
    AppRun::TearDown();
    edition::UseFinnish();
  }
  std::vector<fs::path> Saved(const std::string& ext) const {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(pictures))
      if (e.path().extension() == ext) out.push_back(e.path());
    return out;
  }
  fs::path pictures;
  std::optional<std::string> kept;
};

TEST_P(EditionTest, NameSexFieldAndTheMessagesOfF12CtrlPAndCtrlS) {
  const Edition& e = GetParam();
  std::string name, menu_status, picture_status, handout_status, kept_status;
  double peak = 0;
  int peak_step = 0;
  user.Click(600, 20);
  user.Then([&] { name = platform::ProgramName(); });
  user.Do(platform::Command::kPrintResult);  // not on a result
  user.Then([&] { menu_status = platform::CurrentStatus(); });
  ClickButton(Layouts().PaaMenuNapit[3]);
  user.Then([&] { EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[7], e.man)) << e.man; });
  ClickButton(Layouts().Sim1Napit[3]);
  user.Then([&] { EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[7], e.woman)) << e.woman; });
  ClickButton(Layouts().Sim1Napit[6]);
  for (int column : {3, 4}) {
    ClickButton(Layouts().Sim2Napit[4 + column - 1]);
    ClickButton(Layouts().Sim2Napit[52 + 2]);
  }
  ClickButton(Layouts().Sim2Napit[3]);
  user.Do(platform::Command::kSaveScreen);
  user.Then([&] { picture_status = platform::CurrentStatus(); });
  user.Do(platform::Command::kPrintResult);
  user.Then([&] {
    handout_status = platform::CurrentStatus();
    peak = Evening().PeakLevel;
    peak_step = Evening().PeakStep;
  });
  user.Do(platform::Command::kKeepEvening);
  user.Then([&] { kept_status = platform::CurrentStatus(); });
  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(name, e.name);
  EXPECT_EQ(menu_status, e.notOnAResult);
  ASSERT_EQ(Saved(".png").size(), 1u) << picture_status;
  EXPECT_EQ(picture_status, e.pictureSaved + Saved(".png")[0].string());
  ASSERT_EQ(Saved(".pdf").size(), 1u) << handout_status;
  EXPECT_EQ(handout_status, e.handoutSaved + Saved(".pdf")[0].string());
  ASSERT_EQ(Saved(".bacsim").size(), 1u) << kept_status;
  EXPECT_EQ(kept_status, e.eveningKept + Saved(".bacsim")[0].string());

  if (std::string(BACSIM_PDFTOTEXT).empty()) GTEST_SKIP() << "no pdftotext";
  const fs::path text_file = scratch / "text.txt";
  std::string cmd = std::string(BACSIM_PDFTOTEXT) + " '" + Saved(".pdf")[0].string() + "' '" +
                    text_file.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string text = ReadText(text_file);
  // The woman's peak with the edition's decimal sign, at its time in the edition's form.
  char want[96];
  const int minutes = 16 * 60 + 3 * peak_step;
  std::snprintf(want, sizeof want, "%.2f ‰ %s%02d%c%02d", peak, e.timeWord, minutes / 60 % 24,
                e.timeSeparator, minutes % 60);
  std::string peak_text = want;
  peak_text[1] = e.decimal;
  if (e.timeSeparator == '.' && peak_text[peak_text.find(e.timeWord) + strlen(e.timeWord)] == '0')
    peak_text.erase(peak_text.find(e.timeWord) + strlen(e.timeWord), 1);  // "klo 9.45"
  EXPECT_NE(text.find(e.peakLabel), std::string::npos) << text;
  EXPECT_NE(text.find(peak_text), std::string::npos) << peak_text << "\n" << text;
  EXPECT_NE(text.find(std::string(e.womanInText) + ", 180 cm, 75 kg"), std::string::npos) << text;
}

// F2 on the result: the box's words are the edition's, the same as its handout's, from the
// messages its library carries.
TEST_P(EditionTest, F2sBoxSpeaksTheEditionsLanguage) {
  const Edition& e = GetParam();
  std::vector<uint8_t> before;
  user.Click(600, 20);
  ClickButton(Layouts().PaaMenuNapit[3]);
  ClickButton(Layouts().Sim1Napit[6]);
  ClickButton(Layouts().Sim2Napit[4 + 2]);
  ClickButton(Layouts().Sim2Napit[52 + 2]);
  ClickButton(Layouts().Sim2Napit[3]);
  user.Then([&] { before = Screen(); });
  user.ExtendedKey(platform::kScanF2);
  user.Then([&] {
    // The box's top left corner: the first changed pixel.
    const std::vector<uint8_t> now = Screen();
    size_t first = 0;
    while (first < now.size() && now[first] == before[first]) ++first;
    ASSERT_LT(first, now.size());
    const int x = int(first % 640) + 5, y = int(first / 640) + 5;
    uint8_t* frame = platform::Frame();
    gfx::SetColor(kWhite);
    gfx::OutTextXY(x, y, e.peakLabel);
    EXPECT_TRUE(std::equal(now.begin(), now.end(), frame)) << e.peakLabel;
    std::copy(now.begin(), now.end(), frame);
  });
  user.Key(kEnterKey);
  user.Then([&] { EXPECT_EQ(Screen(), before); });
  ClickButton(Layouts().Sim3Napit[2]);
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[2]);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionTest, ::testing::ValuesIn(kEditions),
                         [](const auto& info) { return std::string(info.param.language); });

}  // namespace
}  // namespace bacsim::testing
