// What the evening's screens tell the backend of themselves as a user walks them: the
// table and picture of each waiting screen, the values its fields show, the schedule's
// cells as copies of the count faces, the result's figures, and a screen brought back
// from its saved copy with what it showed. The browser's accessible layer is built from
// exactly this.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "layout_tables.h"
#include "platform/screen_description.h"
#include "screens/layouts.h"
#include "screens/texts.h"
#include "sim/evening_data.h"
#include "sim_walk.h"
#include "ui/buttons.h"

namespace bacsim::testing {
namespace {

using platform::ScreenDescription;
using DescriptionTest = SimWalk;

// The value a description gives a rectangle; "" when it gives none.
const platform::DescribedValue* ValueOf(const ScreenDescription& d, const ButtonEntry& e) {
  for (const auto& v : d.values)
    if (v.box == BoxOf(e)) return &v;
  return nullptr;
}

std::string TextOf(const ScreenDescription& d, const ButtonEntry& e) {
  const platform::DescribedValue* v = ValueOf(d, e);
  return v ? v->text : "";
}

std::string Figure(const ScreenDescription& d, const std::string& key) {
  for (const auto& [k, v] : d.figures)
    if (k == key) return v;
  return "<none>";
}

const ScreenDescription& Last(const platform::HeadlessBackend& user) {
  return user.LastDescription();
}

TEST_F(DescriptionTest, TheHubItsDialogAndTheirValuesAsTheUserChangesThem) {
  WalkToHub();
  user.Then([&] {
    const ScreenDescription& d = Last(user);
    EXPECT_EQ(d.table, "Sim1Napit^");
    EXPECT_EQ(d.picture, "Sim11s.pcx");
    // Every entry once, the display fields among them marked.
    std::vector<int> numbers;
    for (const auto& e : d.entries) numbers.push_back(e.number);
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(TextOf(d, Layouts().Sim1Napit[7]), "Mies");
  });
  ClickButton(Layouts().Sim1Napit[3]);  // the sex
  user.Then([&] { EXPECT_EQ(TextOf(Last(user), Layouts().Sim1Napit[7]), "Nainen"); });
  ClickButton(Layouts().Sim1Napit[4]);  // the height dialog
  const ButtonTable& keys = *Layouts().DialogNapit[3];
  user.Then([&] {
    EXPECT_EQ(Last(user).table, "PituusNapit^");
    EXPECT_EQ(Last(user).picture, "sim12.pcx");
  });
  for (int key : {2, 7, 6}) ClickButton(keys[key]);  // 1, 6, 5
  // Read from the table the run has made, not the one the script's clicks were placed by.
  user.Then([&] { EXPECT_EQ(TextOf(Last(user), (*Layouts().DialogNapit[3])[13]), "165"); });
  ClickButton(keys[12]);  // OK
  user.Then([&] {
    const ScreenDescription& d = Last(user);
    EXPECT_EQ(d.picture, "Sim11s.pcx");
    EXPECT_EQ(TextOf(d, Layouts().Sim1Napit[8]), "165");
    EXPECT_EQ(TextOf(d, Layouts().Sim1Napit[7]), "Nainen") << "the hub keeps what it showed";
  });
  ClickButton(Layouts().Sim1Napit[2]);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

// An evening drunk in two rounds: the times below the limits are those from which the
// level stays below for the rest of the day, as the handout gives them, not the first
// dip between the rounds; the time at or above 0.5 per mille is all of it.
TEST_F(DescriptionTest, TheLimitsAreFallenBelowForGoodAfterTheLastRound) {
  WalkToSchedule();
  Put(1, 1, 5);  // five beers at 16: the peak
  Put(1, 10, 4);  // four more at 01
  ClickButton(Layouts().Sim2Napit[3]);
  user.Then([&] {
    const ScreenDescription result = Last(user);
    auto step = [](const std::string& t) {
      int m = std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3));
      if (m < 16 * 60) m += 24 * 60;
      return (m - 16 * 60) / 3;
    };
    int over05 = 0, first_dip05 = -1;
    bool risen = false;
    for (int s = 0; s <= model::kLastCurveStep; ++s) {
      over05 += Evening().LevelCurve[s] >= 0.5;
      risen |= Evening().LevelCurve[s] >= 0.5;
      if (risen && first_dip05 < 0 && Evening().LevelCurve[s] < 0.5) first_dip05 = s;
    }
    for (double line : {1.2, 0.5}) {
      SCOPED_TRACE(line);
      const std::string key = line > 1 ? "below12Time" : "below05Time";
      const std::string time = Figure(result, key);
      bool reached = false;
      for (int s = 0; s <= model::kLastCurveStep; ++s) reached |= Evening().LevelCurve[s] >= line;
      if (!reached) {
        EXPECT_EQ(time, "") << key;
        continue;
      }
      ASSERT_FALSE(time.empty()) << key;
      const int from = step(time);
      ASSERT_GT(from, 0);
      EXPECT_GE(Evening().LevelCurve[from - 1], line);
      for (int s = from; s <= model::kLastCurveStep; ++s)
        ASSERT_LT(Evening().LevelCurve[s], line) << s;
    }
    // The fixture does dip between the rounds, so the rule above is the one that decides.
    ASSERT_GE(first_dip05, 0);
    EXPECT_LT(first_dip05, step(Figure(result, "below05Time")));
    EXPECT_EQ(Figure(result, "above05Minutes"), std::to_string(3 * over05));
  });
  EXPECT_EQ(Run(), 0);
}

TEST_F(DescriptionTest, CellsCopyTheCountFacesAndTheResultComesBackFromHelpWithItsFigures) {
  WalkToSchedule();
  Put(1, 3, 2);  // beer at 18: two portions
  user.Then([&] {
    const platform::DescribedValue* cell = ValueOf(Last(user), Layouts().Sim2Napit[6]);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->copied);
    EXPECT_EQ(cell->from, BoxOf(Layouts().Sim2Napit[54])) << "the face of count 2";
  });
  Put(1, 3, 0);  // emptied again
  user.Then([&] {
    const platform::DescribedValue* cell = ValueOf(Last(user), Layouts().Sim2Napit[6]);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->copied);
    EXPECT_EQ(cell->text, "");
  });
  Put(1, 1, 5);
  Put(1, 2, 5);
  ClickButton(Layouts().Sim2Napit[3]);  // the result
  ScreenDescription result;
  user.Then([&] {
    result = Last(user);
    EXPECT_EQ(result.table, "Sim3Napit^");
    const std::regex clock("[0-2][0-9]\\.[0-5][0-9]");
    EXPECT_TRUE(std::regex_match(Figure(result, "peakTime"), clock)) << Figure(result, "peakTime");
    EXPECT_TRUE(std::regex_match(Figure(result, "below05Time"), clock));
    EXPECT_TRUE(std::regex_match(Figure(result, "zeroTime"), clock));
    // Ten portions in two hours: the level falls below 0.5 after its peak and is gone
    // later still, the same evening or the next morning.
    auto minutes = [](const std::string& t) {
      int m = std::stoi(t.substr(0, 2)) * 60 + std::stoi(t.substr(3));
      return m < 16 * 60 ? m + 24 * 60 : m;
    };
    EXPECT_LT(minutes(Figure(result, "peakTime")), minutes(Figure(result, "below05Time")));
    EXPECT_LT(minutes(Figure(result, "below05Time")), minutes(Figure(result, "zeroTime")));
    // As the graph writes it above the peak.
    EXPECT_EQ(Figure(result, "peak"), FixedOneDecimal(Evening().PeakLevel));
    EXPECT_EQ(TextOf(result, Layouts().Sim3Napit[3]), "5");
  });
  ClickButton(Layouts().Sim3Napit[1]);  // help over the result
  user.Then([&] {
    EXPECT_EQ(Last(user).picture, "ohjes.pcx");
    EXPECT_TRUE(Last(user).figures.empty());
  });
  ClickButton(Layouts().OhjeNapit[1]);  // back: the result from its saved copy, not redrawn
  user.Then([&] {
    const ScreenDescription& again = Last(user);
    EXPECT_EQ(again.picture, result.picture);
    EXPECT_EQ(again.figures, result.figures);
    EXPECT_EQ(TextOf(again, Layouts().Sim3Napit[3]), "5");
  });
  ClickButton(Layouts().Sim3Napit[2]);
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[2]);
  ClickButton(Layouts().PaaMenuNapit[2]);
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

// The backend hears of a screen when something changed, not at every wait: a click
// beside every button of the menu waits again on the same screen.
TEST_F(DescriptionTest, AWaitOnAnUnchangedScreenIsNotToldAgain) {
  int before = 0;
  user.Click(600, 20);  // the start picture
  user.Then([&] {
    before = user.DescribedCount();
    EXPECT_EQ(Last(user).picture, "pms.pcx");
  });
  user.Click(630, 5);  // on no button
  user.Click(630, 5);
  user.Then([&] { EXPECT_EQ(user.DescribedCount(), before); });
  ClickButton(Layouts().PaaMenuNapit[2]);
  user.Then([&] {
    // The start slot comes back redrawn as the quit picture.
    EXPECT_EQ(Last(user).picture, "Lopetus.pcx");
    EXPECT_EQ(Last(user).table, "LopetusNapit^");
  });
  ClickButton(Layouts().LopetusNapit[2]);
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace bacsim::testing
