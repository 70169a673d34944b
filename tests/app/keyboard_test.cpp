// The keyboard beyond the arrows: Tab and Shift+Tab put the pointer on each button in
// reading order and round again, the Ctrl+arrows on the neighbouring button; in the keypad
// dialogs the digits, Backspace and Enter are the keypad's buttons, on a schedule or
// diary cell the digits its counts; and a whole evening by keys alone.
#include <gtest/gtest.h>

#include <set>

#include "app/startup.h"
#include "app_harness.h"
#include "layout_tables.h"
#include "person/person.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "sim/evening_data.h"
#include "ui/button_table.h"
#include "ui/input_loop.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"

namespace bacsim::testing {
namespace {

constexpr uint8_t kTab = 9, kBackspace = 8, kEnter = 13, kScanShiftTab = 15;
constexpr uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlUp = 141, kCtrlDown = 145;

using KeyboardTest = AppRun;

TEST(ReadingOrder, RowsTopToBottomAndLeftToRightLeavingFieldsOut) {
  RunState tables;
  RunBinding bound(tables);
  FillButtonTables();
  // The keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 erase accept; the value field is left out.
  EXPECT_EQ(ReadingOrder(PituusNapit(2)),
            (std::vector<int>{8, 9, 10, 5, 6, 7, 2, 3, 4, 1, 11, 12}));
  // The schedule: each row's selector before its cells; the totals are display fields.
  std::vector<int> schedule = ReadingOrder(Layouts().Sim2Napit);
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
  ExpectTabRound(user, &Layouts().PaaMenuNapit, 5, &menu);
  ClickButton(Layouts().PaaMenuNapit[3]);
  ClickButton(Layouts().Sim1Napit[6]);
  ExpectTabRound(user, &Layouts().Sim2Napit, 53, &schedule);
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
  user.Then([&] {
    in_hub =
        ScreenStackModule().ScreenStack.slots[size_t(ScreenStackModule().ScreenStack.top)].name ==
        "Sim11s.pcx";
  });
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
  ClickButton(Layouts().PaaMenuNapit[3]);
  for (const Typed& c : cases) {
    ClickButton(
        Layouts().Sim1Napit[8]);  // the height's field: the pointer rests on the dialog's field
    for (uint8_t k : c.keys) user.Key(k);
    user.Then([&] { got.push_back(Person().Height); });
  }
  // Enter over a digit key still chooses that key, as the pointer's Enter always does.
  ClickButton(Layouts().Sim1Napit[8]);
  user.Key('1');
  user.MoveTo(PituusNapit(2)[7].x + 5, PituusNapit(2)[7].y + 5);  // the key 6
  user.Key(kEnter);
  user.Key(kEnter);  // still on it: another 6
  user.MoveTo(600, 460);
  user.Key(kEnter);
  user.Then([&] { got.push_back(Person().Height); });
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(got.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(got[i], cases[i].height)
        << cases[i].name << " (all: " << ::testing::PrintToString(got) << ")";
  EXPECT_EQ(got.back(), 166);
}

TEST(NeighbourTarget, TheNextButtonThatWayOnTheSameRowOrColumnFirst) {
  RunState tables;
  RunBinding bound(tables);
  FillButtonTables();
  const std::vector<int16_t> none, person_fields = {7, 8, 9};
  struct Case {
    const char* name;
    const ButtonTable* table;
    const std::vector<int16_t>* skips;
    int x, y, from, dx, dy, expected;
  };
  const ButtonTable& schedule = Layouts().Sim2Napit;
  const ButtonTable& hub = Layouts().Sim1Napit;
  const ButtonTable& menu = Layouts().PaaMenuNapit;
  const Case cases[] = {
      {"schedule: right along a row", &schedule, &none, 0, 0, 6, 1, 0, 7},
      {"schedule: down a column", &schedule, &none, 0, 0, 6, 0, 1, 16},
      {"schedule: left of the first cell, its row's selector", &schedule, &none, 0, 0, 4, -1, 0,
       44},
      {"schedule: nothing left of a selector", &schedule, &none, 0, 0, 44, -1, 0, 0},
      {"schedule: past the totals field, nothing right of a row's end", &schedule, &none, 0, 0, 13,
       1, 0, 0},
      {"schedule: below the last row, the count under the column", &schedule, &none, 0, 0, 39, 0, 1,
       57},
      {"schedule: right of the last count, the result", &schedule, &none, 0, 0, 57, 1, 0, 3},
      {"schedule: from off every button, the cell above in that column", &schedule, &none, 440, 324,
       0, 0, -1, 40},
      {"schedule: down from the result, leave right under it before help", &schedule, &none, 0, 0,
       3, 0, 1, 2},
      {"schedule: up from help, the count right above it", &schedule, &none, 0, 0, 1, 0, -1, 57},
      {"schedule: up from count 0, across the row of the slowdown", &schedule, &none, 0, 0, 52, 0,
       -1, 34},
      {"hub: right of the sex picture, its field", &hub, &none, 0, 0, 3, 1, 0, 7},
      {"hub: with the field passed over, leave, the only button that way", &hub, &person_fields, 0,
       0, 3, 1, 0, 2},
      {"hub: down the person column", &hub, &person_fields, 0, 0, 3, 0, 1, 4},
      {"hub: up from the weight's field, the height's picture, not the sex's farther up", &hub,
       &person_fields, 0, 0, 9, 0, -1, 4},
      {"menu: up from help, the week's picture, aside but nearest", &menu, &none, 0, 0, 1, 0, -1,
       4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NeighbourTarget(*c.table, c.x, c.y, c.from, c.dx, c.dy, *c.skips), c.expected)
        << c.name;
  // Tab with the person fields passed over: sex, height, weight, the schedule, help, leave.
  std::vector<int> round;
  for (int b = TabTarget(hub, 0, 1, person_fields); round.size() < 7;
       b = TabTarget(hub, b, 1, person_fields))
    round.push_back(b);
  EXPECT_EQ(round, (std::vector<int>{3, 4, 5, 6, 1, 2, 3}));
  EXPECT_EQ(TabTarget(hub, 8, 1, person_fields), 5) << "from a field passed over: on from it";
  EXPECT_EQ(TabTarget(hub, 3, -1, person_fields), 2);
  FreeButtonTables();
}

// The hubs' Tab round, as the screens give it: once on each person row.
TEST_F(KeyboardTest, TabStopsOnceOnEachPersonRow) {
  std::vector<int> sim, week;
  user.Click(600, 20);
  ClickButton(Layouts().PaaMenuNapit[main_menu::kSimulation]);
  for (int i = 0; i < 7; ++i) {
    user.Key(kTab);
    user.Then([&] { sim.push_back(HitTest(user.WarpX(), user.WarpY(), Layouts().Sim1Napit)); });
  }
  ClickButton(Layouts().Sim1Napit[sim_hub::kLeave]);
  ClickButton(Layouts().PaaMenuNapit[main_menu::kWeek]);
  for (int i = 0; i < 8; ++i) {
    user.Key(kTab);
    user.Then([&] { week.push_back(HitTest(user.WarpX(), user.WarpY(), Layouts().Aik1Napit)); });
  }
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(sim, (std::vector<int>{3, 4, 5, 6, 1, 2, 3}));
  // The week's diary row too: its total's field opens the diary as its picture does.
  EXPECT_EQ(week, (std::vector<int>{3, 4, 5, 6, 7, 1, 2, 3}));
}

// A digit on a cell is the cell and then that count, clicked; elsewhere, or beyond the
// counts, it is any other key and changes nothing.
TEST_F(KeyboardTest, DigitsOnACellChooseItsCount) {
  auto on = [&](const ButtonEntry& e) { user.MoveTo(e.x + e.cx / 2, e.y + e.cy / 2); };
  struct Seen {
    double beer3 = -1, beer4 = -1, slowdown6 = -1, diary = -1, diary2 = -1;
    bool half_hour = false;
  } seen;
  user.Click(600, 20);
  ClickButton(Layouts().PaaMenuNapit[main_menu::kSimulation]);
  ClickButton(Layouts().Sim1Napit[sim_hub::kSchedule]);
  on(Layouts().Sim2Napit[schedule::kFirstCell + 2]);  // beer at the third hour
  user.Key('4');
  on(Layouts().Sim2Napit[schedule::kFirstCell + 3]);
  user.Key('3');
  user.Key('7');  // beyond the counts: the cell keeps its 3
  on(Layouts().Sim2Napit[schedule::kFirstCount + 1]);
  user.Key('5');  // not on a cell: nothing
  // In the slowdown row count 3 is passive, yet its digit acts as its click: the half hour.
  on(Layouts().Sim2Napit[schedule::kFirstCell + 35]);
  user.Key('3');
  user.Then([&] {
    seen.beer3 = Schedule().DrinkGrid[1][3];
    seen.beer4 = Schedule().DrinkGrid[1][4];
    seen.slowdown6 = Schedule().DrinkGrid[4][6];
    seen.half_hour = Schedule().SlowdownHalfHour;
  });
  ClickButton(Layouts().Sim2Napit[schedule::kLeave]);
  ClickButton(Layouts().Sim1Napit[sim_hub::kLeave]);
  ClickButton(Layouts().PaaMenuNapit[main_menu::kWeek]);
  ClickButton(Layouts().Aik1Napit[week_hub::kDiary]);
  on(Layouts().Aik2Napit[diary::kFirstCell + 7 + 2]);  // the second kind, the third day
  user.Key('9');
  user.Then([&] { seen.diary = Week().WeekDiary[2][3]; });
  user.Key('0');
  user.Then([&] { seen.diary2 = Week().WeekDiary[2][3]; });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(seen.beer3, 4);
  EXPECT_EQ(seen.beer4, 3);
  EXPECT_EQ(seen.slowdown6, 1.0);
  EXPECT_TRUE(seen.half_hour);
  EXPECT_EQ(seen.diary, 9);
  EXPECT_EQ(seen.diary2, 0);
}

// The six-drink evening of a lesson: a woman of 165 cm and 60 kg, two beers at 18, a wine
// at 19, two beers at 20 and a strong drink at 21, entered from the start picture to the
// result by keys alone. Every press must show: the frame the user sees (pointer included)
// differs after it. The result must be the very screen the same evening gives by mouse.
struct Walk {
  int presses = 0;
  std::vector<std::string> unseen;  // presses that changed nothing on the screen
  std::vector<uint8_t> result;
  std::string top;
  double grid[4][11] = {};
  int sex = 0;
  double height = 0, weight = 0;
};

TEST_F(KeyboardTest, SixDrinksByKeysAloneInAtMostFortyPresses) {
  Walk keys, mouse;
  auto capture = [&](Walk* walk) {
    user.Then([this, walk] {
      walk->result = Screen();
      walk->top =
          ScreenStackModule().ScreenStack.slots[size_t(ScreenStackModule().ScreenStack.top)].name;
      for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 10; ++c) walk->grid[r][c] = Schedule().DrinkGrid[r][c];
      walk->sex = Person().SexCode;
      walk->height = Person().Height;
      walk->weight = Person().Weight;
    });
  };
  std::vector<uint8_t> before;
  auto press = [&](const char* name, auto deliver) {
    user.Then([&] { before = user.PresentedFrame(); });
    deliver();
    ++keys.presses;
    user.Then([&, name] {
      if (user.PresentedFrame() == before) keys.unseen.push_back(name);
    });
  };
  auto key = [&](const char* name, uint8_t ch) { press(name, [&, ch] { user.Key(ch); }); };
  auto ext = [&](const char* name, uint8_t scan) {
    press(name, [&, scan] { user.ExtendedKey(scan); });
  };
  key("Enter on the start picture", kEnter);
  key("Tab to the evening", kTab);
  key("Enter: the hub", kEnter);
  key("Tab to the sex", kTab);
  key("Enter: Nainen", kEnter);
  key("Tab to the height", kTab);
  key("Enter: its dialog", kEnter);
  key("1", '1');
  key("6", '6');
  key("5", '5');
  key("Enter: 165", kEnter);
  key("Tab to the weight", kTab);
  key("Enter: its dialog", kEnter);
  key("6", '6');
  key("0", '0');
  key("Enter: 60", kEnter);
  key("Tab to the schedule", kTab);
  key("Enter: the schedule", kEnter);
  // The first row's selector, then its cells for 16, 17 and 18.
  for (const char* name : {"Tab to row 1", "Tab to 16", "Tab to 17", "Tab to 18"}) key(name, kTab);
  key("2 beers at 18", '2');
  ext("Ctrl+Down to wine", kCtrlDown);
  ext("Ctrl+Right to 19", kCtrlRight);
  key("1 wine at 19", '1');
  ext("Ctrl+Up to beer", kCtrlUp);
  ext("Ctrl+Right to 20", kCtrlRight);
  key("2 beers at 20", '2');
  ext("Ctrl+Down to wine", kCtrlDown);
  ext("Ctrl+Down to strong", kCtrlDown);
  ext("Ctrl+Right to 21", kCtrlRight);
  key("1 strong at 21", '1');
  ext("Ctrl+Down to the slowdown row", kCtrlDown);
  ext("Ctrl+Down to the counts", kCtrlDown);
  ext("Ctrl+Right to the result", kCtrlRight);
  key("Enter: the result", kEnter);
  capture(&keys);
  EXPECT_EQ(Run(), 0);

  // The same evening by mouse, in a run of its own: the program starts afresh.
  Afresh();
  user.Click(600, 20);
  ClickButton(Layouts().PaaMenuNapit[main_menu::kSimulation]);
  ClickButton(Layouts().Sim1Napit[sim_hub::kSex]);
  ClickButton(Layouts().Sim1Napit[sim_hub::kHeight]);
  for (int digit : {1, 6, 5}) ClickButton(PituusNapit(2)[dialog::kFirstDigit + digit]);
  ClickButton(PituusNapit(2)[dialog::kDone]);
  ClickButton(Layouts().Sim1Napit[sim_hub::kWeight]);
  for (int digit : {6, 0}) ClickButton(PainoNapit(2)[dialog::kFirstDigit + digit]);
  ClickButton(PainoNapit(2)[dialog::kDone]);
  ClickButton(Layouts().Sim1Napit[sim_hub::kSchedule]);
  struct Drink {
    int row, column, count;
  };
  for (Drink d : {Drink{1, 3, 2}, Drink{2, 4, 1}, Drink{1, 5, 2}, Drink{3, 6, 1}}) {
    ClickButton(Layouts().Sim2Napit[schedule::kFirstCell + (d.row - 1) * schedule::kColumns +
                                    d.column - 1]);
    ClickButton(Layouts().Sim2Napit[schedule::kFirstCount + d.count]);
  }
  ClickButton(Layouts().Sim2Napit[schedule::kResult]);
  capture(&mouse);
  EXPECT_EQ(Run(), 0);

  EXPECT_LE(keys.presses, 40);
  RecordProperty("presses", keys.presses);
  EXPECT_EQ(keys.unseen, std::vector<std::string>{}) << "presses with no visible effect";
  EXPECT_EQ(keys.sex, 2);
  EXPECT_EQ(keys.height, 165);
  EXPECT_EQ(keys.weight, 60);
  const double expected[4][11] = {{},
                                  {0, 0, 0, 2, 0, 2, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
                                  {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 10; ++c) EXPECT_EQ(keys.grid[r][c], expected[r][c]) << r << ", " << c;
  EXPECT_TRUE(keys.top == "Sim31s.pcx" || keys.top == "Sim32s.pcx") << keys.top;
  EXPECT_EQ(mouse.top, keys.top);
  ASSERT_FALSE(mouse.result.empty());
  EXPECT_TRUE(keys.result == mouse.result) << "the result screen by keys differs from the mouse's";
}

}  // namespace
}  // namespace bacsim::testing
