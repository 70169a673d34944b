// The person data dialogs as the user meets them from both hubs: the keypad typed on the
// dialog's picture, what its field shows meanwhile, the value kept, and the sex switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app_harness.h"
#include "layout_tables.h"
#include "person/person.h"
#include "screens/layouts.h"
#include "ui/screen_stack.h"

namespace bacsim::testing {
namespace {

constexpr int kDelete = -1;

struct KeypadCase {
  const char* name;
  bool weekly;                     // from the weekly hub, else from the simulation hub
  bool height;                     // else weight
  std::vector<int> keys;           // digits 0..9, kDelete for the delete key
  std::vector<const char*> shown;  // the dialog's field after each key
  double stored;                   // the value once done is pressed
};

void PrintTo(const KeypadCase& c, std::ostream* os) {
  *os << c.name;
}

class KeypadTest : public AppRun, public ::testing::WithParamInterface<KeypadCase> {};

TEST_P(KeypadTest, TypedOnTheDialog) {
  const KeypadCase& c = GetParam();
  ASSERT_EQ(c.keys.size(), c.shown.size());
  const int variant = c.weekly ? 1 : 2;
  const ButtonTable& dialog = c.height ? PituusNapit(variant) : PainoNapit(variant);
  const char* picture =
      c.weekly ? (c.height ? "aik12.pcx" : "aik13.pcx") : (c.height ? "sim12.pcx" : "sim13.pcx");
  const char* hub_picture = c.weekly ? "aik11s.pcx" : "Sim11s.pcx";
  // The hub's open button and its field of the value.
  auto hub_table = [&]() -> ButtonTable& {
    return c.weekly ? *Layouts().Aik1Napit : *Layouts().Sim1Napit;
  };
  int open_button = c.height ? 4 : 5;
  int hub_field = c.weekly ? (c.height ? 9 : 10) : (c.height ? 8 : 9);
  const double stored = c.stored;
  const std::string stored_text = std::to_string(int(stored));

  user.Click(320, 240);
  ClickButton(Layouts().PaaMenuNapit[c.weekly ? 4 : 3]);
  ClickButton(hub_table()[open_button]);
  user.Then([&] {
    EXPECT_EQ(ScreenStackModule().ScreenStack.slots[ScreenStackModule().ScreenStack.top].name,
              picture);
    const ButtonEntry& f = (c.height ? PituusNapit(variant) : PainoNapit(variant))[13];
    EXPECT_TRUE(FieldShows(f, "0"));
    EXPECT_FALSE(FieldShows(f, c.height ? "180" : "75"));
    EXPECT_EQ(c.height ? Person().HeightText : Person().WeightText, "0");
    // Above the field the picture is untouched.
    EXPECT_EQ(DifferingPixels(picture, 0, 0, 639, f.y - 1), 0);
  });
  for (size_t i = 0; i < c.keys.size(); ++i) {
    ClickButton(dialog[c.keys[i] == kDelete ? 11 : c.keys[i] + 1]);
    user.Then([&, i] {
      const ButtonEntry& f = (c.height ? PituusNapit(variant) : PainoNapit(variant))[13];
      EXPECT_TRUE(FieldShows(f, c.shown[i])) << "after key " << i << ", expected " << c.shown[i];
    });
  }
  ClickButton(dialog[12]);
  user.Then([&] {
    EXPECT_EQ(ScreenStackModule().ScreenStack.slots[ScreenStackModule().ScreenStack.top].name, hub_picture);
    EXPECT_EQ(c.height ? Person().Height : Person().Weight, stored);
    EXPECT_EQ(c.height ? Person().HeightText : Person().WeightText, stored_text);
    EXPECT_TRUE(FieldShows(hub_table()[hub_field], stored_text));
    // The other value is as it was.
    EXPECT_EQ(c.height ? Person().Weight : Person().Height, c.height ? 75.0 : 180.0);
    EXPECT_EQ(c.height ? Person().WeightText : Person().HeightText, c.height ? "75" : "180");
  });
  EXPECT_EQ(Run(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeypadTest,
    ::testing::Values(
        KeypadCase{
            "HeightFourthDigitIgnored", false, true, {2, 5, 0, 0}, {"2", "25", "250", "250"}, 250},
        KeypadCase{"WeightFourthDigitIgnoredThenClamped",
                   false,
                   false,
                   {2, 5, 0, 0},
                   {"2", "25", "250", "250"},
                   200},
        KeypadCase{"LeadingZerosDoNotCount",
                   false,
                   true,
                   {0, 0, 1, 7, 5, 3},
                   {"0", "0", "1", "17", "175", "175"},
                   175},
        KeypadCase{"HeightBelowTheLowLimit", false, true, {3, 0}, {"3", "30"}, 50},
        KeypadCase{"HeightAboveTheHighLimit", false, true, {3, 0, 0}, {"3", "30", "300"}, 250},
        KeypadCase{"WeightBelowTheLowLimit", false, false, {9}, {"9"}, 20},
        KeypadCase{"WeightOnlyZerosKeepsTheOld", false, false, {0, 0}, {"0", "0"}, 75},
        KeypadCase{"HeightDoneWithoutDigitsKeepsTheOld", false, true, {}, {}, 180},
        KeypadCase{"WeightDoneWithoutDigitsKeepsTheOld", true, false, {}, {}, 75},
        KeypadCase{"DeleteOnZeroStaysZero", false, true, {kDelete}, {"0"}, 180},
        KeypadCase{"DeleteDropsTheLastDigit",
                   false,
                   true,
                   {1, 8, 7, kDelete, 5},
                   {"1", "18", "187", "18", "185"},
                   185},
        KeypadCase{"DeleteEverythingKeepsTheOld",
                   true,
                   true,
                   {1, 6, kDelete, kDelete, kDelete},
                   {"1", "16", "1", "0", "0"},
                   180},
        KeypadCase{"WeeklyHeight", true, true, {1, 6, 2}, {"1", "16", "162"}, 162},
        KeypadCase{
            "WeeklyWeightAboveTheHighLimit", true, false, {2, 0, 1}, {"2", "20", "201"}, 200}),
    [](const auto& info) { return std::string(info.param.name); });

using PersonTest = AppRun;

// The sex switches in place, by its button or its field, and the person data are shared:
// what one activity changed shows in the other.
TEST_F(PersonTest, ToggleSexTwiceAndTheDataAreShared) {
  user.Click(320, 240);
  ClickButton(Layouts().PaaMenuNapit[3]);
  user.Then([&] { EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[7], "Mies")); });
  ClickButton(Layouts().Sim1Napit[3]);
  user.Then([&] {
    EXPECT_EQ(Person().SexCode, 2);
    EXPECT_EQ(Person().SexText, "Nainen");
    EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[7], "Nainen"));
  });
  ClickButton(Layouts().Sim1Napit[7]);  // the field acts as the button
  user.Then([&] {
    EXPECT_EQ(Person().SexCode, 1);
    EXPECT_EQ(Person().SexText, "Mies");
    EXPECT_TRUE(FieldShows(Layouts().Sim1Napit[7], "Mies"));
  });
  ClickButton(Layouts().Sim1Napit[3]);
  ClickButton(Layouts().Sim1Napit[5]);  // weight dialog
  for (int digit : {6, 2}) ClickButton(PainoNapit(2)[digit + 1]);
  ClickButton(PainoNapit(2)[12]);
  ClickButton(Layouts().Sim1Napit[2]);
  ClickButton(Layouts().PaaMenuNapit[4]);  // the weekly hub
  user.Then([&] {
    EXPECT_TRUE(FieldShows(Layouts().Aik1Napit[8], "Nainen"));
    EXPECT_TRUE(FieldShows(Layouts().Aik1Napit[9], "180"));
    EXPECT_TRUE(FieldShows(Layouts().Aik1Napit[10], "62"));
  });
  ClickButton(Layouts().Aik1Napit[8]);  // the weekly field switches it back
  user.Then([&] {
    EXPECT_EQ(Person().SexCode, 1);
    EXPECT_TRUE(FieldShows(Layouts().Aik1Napit[8], "Mies"));
  });
  EXPECT_EQ(Run(), 0);
}

}  // namespace
}  // namespace bacsim::testing
