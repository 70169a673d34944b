// Number texts and the keypad arithmetic of the person data dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/edition.h"
#include "person/person.h"
#include "screens/texts.h"

namespace bacsim {
namespace {

// Checks the number texts and the keypad arithmetic as plain functions, with tables of inputs and
// expected results and no dialog open. Whole numbers round to the nearest with halves going away
// from zero, so 2.5 gives 3 and -2.5 gives -3, and -0.4 must give 0 without a minus sign. The
// keypad cases carry one number from key to key and then turn it into the value to store.
TEST(TextsTest, WholeNumberText) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{0, "0"},   {12, "12"},  {180, "180"}, {2.5, "3"},  {3.49, "3"},
               {0.4, "0"}, {-0.4, "0"}, {-2.5, "-3"}, {999, "999"}};
  for (auto c : cases) EXPECT_EQ(WholeNumberText(c.value), c.text) << c.value;
}

// Written with the edition's decimal sign: a comma in the Finnish and Swedish editions, a
// point in the English one.
TEST(TextsTest, FixedOneDecimalInEveryEdition) {
  const struct {
    double value;
    const char* text;  // with "." standing for the edition's sign
  } cases[] = {{0.5617, "0.6"}, {4.0379, "4.0"}, {0.0, "0.0"},  {0.25, "0.3"},
               {1.1642, "1.2"}, {12.34, "12.3"}, {0.04, "0.0"}, {9.96, "10.0"}};
  for (const char* language : {"fi", "sv", "en"}) {
    edition::Catalogue catalogue;
    catalogue.language = language;
    edition::Use(catalogue);
    const char sign = std::string(language) == "en" ? '.' : ',';
    for (auto c : cases) {
      std::string expected = c.text;
      expected[expected.find('.')] = sign;
      EXPECT_EQ(FixedOneDecimal(c.value), expected) << language << " " << c.value;
    }
  }
  edition::UseFinnish();
  EXPECT_EQ(FixedOneDecimal(0.46), "0,5");
}

TEST(TextsTest, SexFieldTextComesFromTheEditionsCatalogue) {
  edition::Catalogue sv;
  sv.language = "sv";
  sv.messages[std::string("sex field") + '\x04' + "Mies"] = "Man";
  sv.messages[std::string("sex field") + '\x04' + "Nainen"] = "Kvinna";
  edition::Use(sv);
  EXPECT_EQ(SexFieldText(1), "Man");
  EXPECT_EQ(SexFieldText(2), "Kvinna");
  EXPECT_EQ(SexFieldText(0), "Kvinna");  // anything but a man is a woman, as the model has it
  edition::UseFinnish();
  EXPECT_EQ(SexFieldText(1), "Mies");
  EXPECT_EQ(SexFieldText(2), "Nainen");
}

struct KeypadCase {
  const char* name;
  bool height;  // else weight
  // Kept as the result when the entered number is still 0 at done.
  double old_value;
  std::vector<int> keys;  // 0..9 digits, -1 delete
  double shown;           // the number in the field before done
  double stored;          // the value after done
};

TEST(KeypadTest, DialogCases) {
  const KeypadCase cases[] = {
      {"done without digits keeps the height", true, 172, {}, 0, 172},
      {"2 5 0 0: the fourth digit is ignored", true, 180, {2, 5, 0, 0}, 250, 250},
      {"weight 250 is clamped to 200", false, 75, {2, 5, 0, 0}, 250, 200},
      {"height 30 becomes 50", true, 180, {3, 0}, 30, 50},
      {"height 300 is taken and becomes 250", true, 180, {3, 0, 0}, 300, 250},
      {"weight 9 becomes 20", false, 75, {9}, 9, 20},
      {"only zeros keep the weight", false, 75, {0, 0, 0, 0}, 0, 75},
      {"leading zeros do not count as digits", true, 180, {0, 0, 1, 6, 5}, 165, 165},
      {"delete on 0 stays 0", true, 180, {-1}, 0, 180},
      {"delete on 187 gives 18", true, 180, {1, 8, 7, -1}, 18, 50},
      {"a digit after delete counts again", false, 75, {9, 9, 9, -1, 1}, 991, 200},
      {"999 is the most", true, 180, {9, 9, 9, 9}, 999, 250},
  };
  // Each case starts from 0, as a newly opened dialog does. For 9 9 9 delete 1 the number goes 9,
  // 99, 999, 99, 991, and done clamps it to the weight limit of 200.
  for (const KeypadCase& c : cases) {
    SCOPED_TRACE(c.name);
    double entered = 0.0;
    for (int key : c.keys)
      entered = key < 0 ? KeypadAfterDelete(entered) : KeypadAfterDigit(entered, key);
    // Checked before the limits are applied: 30 stays 30 while typing and becomes 50 only in the
    // final value.
    EXPECT_EQ(entered, c.shown);
    double low = c.height ? kHeightMin : kWeightMin;
    double high = c.height ? kHeightMax : kWeightMax;
    EXPECT_EQ(KeypadFinalValue(c.old_value, entered, low, high), c.stored);
  }
}

}  // namespace
}  // namespace bacsim
