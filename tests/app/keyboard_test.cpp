// The keyboard beyond the arrows: Tab and Shift+Tab put the pointer on each button in
// reading order and round again; in the keypad dialogs the digits, Backspace and Enter
// are the keypad's buttons.
#include <gtest/gtest.h>

#include <set>

#include "app_harness.h"
#include "person/person.h"
#include "screens/layouts.h"
#include "ui/button_table.h"
#include "ui/input_loop.h"
#include "ui/screen_stack.h"

namespace bacsim::testing {
namespace {

constexpr uint8_t kTab = 9, kBackspace = 8, kEnter = 13, kScanShiftTab = 15;

using KeyboardTest = AppRun;

TEST(ReadingOrder, RowsTopToBottomAndLeftToRightLeavingFieldsOut) {
  InitLayouts();
  FillButtonTables();
  // The keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 erase accept; the value field is left out.
  EXPECT_EQ(ReadingOrder(PituusNapit(2)),
            (std::vector<int>{8, 9, 10, 5, 6, 7, 2, 3, 4, 1, 11, 12}));
  // The schedule: each row's selector before its cells; the totals are display fields.
  std::vector<int> schedule = ReadingOrder(Sim2Napit);
  ASSERT_GE(schedule.size(), 11u);
  EXPECT_EQ(std::vector<int>(schedule.begin(), schedule.begin() + 11),
            (std::vector<int>{44, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(std::count(schedule.begin(), schedule.end(), 48), 0);
  EXPECT_EQ(TabTarget(PituusNapit(2), 12, 1), 8) << "round the end";
  EXPECT_EQ(TabTarget(PituusNapit(2), 8, -1), 12);
  EXPECT_EQ(TabTarget(PituusNapit(2), 0, 1), 8);
  EXPECT_EQ(TabTarget(PituusNapit(2), 13, -1), 12) << "from a field: the last";
  FreeButtonTables();
}

// Tab through a whole table: every choosable button once, then the first again; then
// Shift+Tab walks the same way back.
// The tables are made when the run starts: the handle is read when the step runs.
struct Round {
  std::vector<int> order, forward, backward;
};

void ExpectTabRound(platform::HeadlessBackend& user, TableHandle* table, int n, Round* r) {
  user.Then([table, r] { r->order = ReadingOrder(*table); });
  for (int i = 0; i <= n; ++i) {
    user.Key(kTab);
    user.Then(
        [&user, table, r] { r->forward.push_back(HitTest(user.WarpX(), user.WarpY(), **table)); });
  }
  for (int i = 0; i < n; ++i) {
    user.ExtendedKey(kScanShiftTab);
    user.Then(
        [&user, table, r] { r->backward.push_back(HitTest(user.WarpX(), user.WarpY(), **table)); });
  }
}

void CheckRound(const Round& r, const char* screen) {
  const std::vector<int>& order = r.order;
  const std::vector<int>& forward = r.forward;
  const std::vector<int>& backward = r.backward;
  ASSERT_EQ(forward.size(), order.size() + 1) << screen;
  std::set<int> seen(forward.begin(), forward.end() - 1);
  EXPECT_EQ(seen, std::set<int>(order.begin(), order.end())) << screen << ": every button once";
  EXPECT_EQ(forward.back(), forward.front()) << screen << ": and round again";
  std::vector<int> back_again(forward.rbegin() + 1, forward.rend());
  EXPECT_EQ(backward, back_again) << screen << ": Shift+Tab the other way";
}

TEST_F(KeyboardTest, TabVisitsEveryButtonOfAScreenAndComesBack) {
  // The counts of buttons a user can choose: five in the menu; in the schedule 40 cells,
  // four row selectors, six counts and help, leave and the result.
  Round menu, schedule;
  user.Click(600, 20);
  ExpectTabRound(user, &PaaMenuNapit, 5, &menu);
  ClickButton(PaaMenuNapit[3]);
  ClickButton(Sim1Napit[6]);
  ExpectTabRound(user, &Sim2Napit, 53, &schedule);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(menu.order.size(), 5u);
  EXPECT_EQ(schedule.order.size(), 53u);
  CheckRound(menu, "main menu");
  CheckRound(schedule, "schedule");
}

TEST_F(KeyboardTest, TabThenEnterChoosesTheButtonTabWentTo) {
  user.Click(600, 20);
  // From off the buttons Tab goes to the first in reading order: the evening's picture.
  user.Key(kTab);
  user.Key(kEnter);
  bool in_hub = false;
  user.Then(
      [&] { in_hub = TheScreenStack.slots[size_t(TheScreenStack.top)].name == "Sim11s.pcx"; });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(in_hub);
}

struct Typed {
  const char* name;
  std::vector<uint8_t> keys;
  double height;
};

TEST_F(KeyboardTest, DigitsBackspaceAndEnterAreTheKeypadsButtons) {
  const Typed cases[] = {
      {"1 7 5 Enter", {'1', '7', '5', kEnter}, 175},
      {"1 8 7 Backspace 0 Enter", {'1', '8', '7', kBackspace, '0', kEnter}, 180},
      {"2 5 0 0 Enter: the fourth digit ignored", {'2', '5', '0', '0', kEnter}, 250},
      {"Enter alone keeps the height", {kEnter}, 250},
  };
  std::vector<double> got;
  user.Click(600, 20);
  ClickButton(PaaMenuNapit[3]);
  for (const Typed& c : cases) {
    ClickButton(Sim1Napit[8]);  // the height's field: the pointer rests on the dialog's field
    for (uint8_t k : c.keys) user.Key(k);
    user.Then([&] { got.push_back(Height); });
  }
  // Enter over a digit key still chooses that key, as the pointer's Enter always does.
  ClickButton(Sim1Napit[8]);
  user.Key('1');
  user.MoveTo(PituusNapit(2)[7].x + 5, PituusNapit(2)[7].y + 5);  // the key 6
  user.Key(kEnter);
  user.Key(kEnter);  // still on it: another 6
  user.MoveTo(600, 460);
  user.Key(kEnter);
  user.Then([&] { got.push_back(Height); });
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(got.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(got[i], cases[i].height)
        << cases[i].name << " (all: " << ::testing::PrintToString(got) << ")";
  EXPECT_EQ(got.back(), 166);
}

}  // namespace
}  // namespace bacsim::testing
