// The drink schedule as a user fills it in by clicks: what the cells, the selection
// frame, the totals and the picture pair show, the slowdown row's rules, and that the
// schedule survives the result and help screens drawn over it.
#include <gtest/gtest.h>

#include "sim/evening_data.h"
#include "sim/schedule_screen.h"
#include "sim_walk.h"
#include "ui/button_table.h"

namespace bacsim::testing {
namespace {
// How many times the program has run the model: the link wraps every call the program
// makes to SimulateEvening (see CMakeLists.txt), so the program keeps no counter of its own.
int SimulationRuns = 0;
}  // namespace
}  // namespace bacsim::testing

// bacsim::model::SimulateEvening(const Person&, const Schedule&).
extern "C" bacsim::model::Evening
__real__ZN6bacsim5model15SimulateEveningERKNS0_6PersonERKNS0_8ScheduleE(
    const bacsim::model::Person& person, const bacsim::model::Schedule& schedule);
extern "C" bacsim::model::Evening
__wrap__ZN6bacsim5model15SimulateEveningERKNS0_6PersonERKNS0_8ScheduleE(
    const bacsim::model::Person& person, const bacsim::model::Schedule& schedule) {
  ++bacsim::testing::SimulationRuns;
  return __real__ZN6bacsim5model15SimulateEveningERKNS0_6PersonERKNS0_8ScheduleE(person, schedule);
}

namespace bacsim::testing {
namespace {

using ScheduleTest = SimWalk;

std::vector<Rect> TotalsFields() {
  std::vector<Rect> r;
  for (int b = 48; b <= 51; ++b) r.push_back(Inside(Layouts().Sim2Napit[b]));
  return r;
}

// Pixels inside the cell that differ from the face of count n as the picture shows it
// (the count button copied over), or from colour 4 for 0.
int CountFaceDiffers(const std::vector<uint8_t>& schedulePicture,
                     const std::vector<uint8_t>& screen, const ButtonEntry& cell, int n) {
  const ButtonEntry count = Layouts().Sim2Napit[52 + n];
  int diffs = 0;
  for (int dy = 1; dy < cell.cy; ++dy)
    for (int dx = 1; dx < cell.cx; ++dx) {
      int want = n == 0 ? 4 : schedulePicture[size_t(count.y + dy) * 640 + count.x + dx];
      if (screen[size_t(cell.y + dy) * 640 + cell.x + dx] != want) ++diffs;
    }
  return diffs;
}

TEST_F(ScheduleTest, CountsFillCellsFrameFollowsSelectionTotalsFollowCounts) {
  WalkToSchedule();
  user.Then([&] {
    // A fresh schedule: the bare picture but for the "0" totals and the frame on cell 1.
    std::vector<Rect> drawn = TotalsFields();
    drawn.push_back(Whole(Layouts().Sim2Napit[4]));
    EXPECT_EQ(DiffersOutside("Sim21s.pcx", drawn), 0);
    EXPECT_EQ(EdgeDiffers(Layouts().Sim2Napit[4], 1), 0);
    for (int b = 48; b <= 51; ++b)
      EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[b], "0", 15, 4, 2), 0) << b;
  });
  Put(1, 1, 3);
  user.Then([&] {
    auto pic = Picture("Sim21s.pcx");
    EXPECT_EQ(CountFaceDiffers(pic, Screen(), Cell(1, 1), 3), 0);
    EXPECT_EQ(EdgeDiffers(Cell(1, 1), 1), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[48], "3", 15, 4, 2), 0);
    EXPECT_EQ(Schedule().DrinkGrid[1][1], 3.0);
  });
  Put(1, 2, 5);
  user.Then([&] {
    auto pic = Picture("Sim21s.pcx");
    auto scr = Screen();
    EXPECT_EQ(CountFaceDiffers(pic, scr, Cell(1, 1), 3), 0);
    EXPECT_EQ(CountFaceDiffers(pic, scr, Cell(1, 2), 5), 0);
    EXPECT_EQ(EdgeDiffers(Cell(1, 2), 1), 0);
    // The old frame is drawn over in colour 7, but for the edge the new one shares.
    EXPECT_EQ(EdgeDiffers(Cell(1, 1), 7, /*skipRight=*/true), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[48], "8", 15, 4, 2), 0);
  });
  // Back to 0: the cell is painted over in colour 4, the total drops.
  Put(1, 2, 0);
  user.Then([&] {
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), Cell(1, 2), 0), 0);
    EXPECT_EQ(EdgeDiffers(Cell(1, 2), 1), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[48], "3", 15, 4, 2), 0);
  });
  // Five of each drink kind in column 4: every row's total and the hour's portions.
  Put(1, 4, 5);
  Put(2, 4, 5);
  Put(3, 4, 5);
  user.Then([&] {
    auto pic = Picture("Sim21s.pcx");
    auto scr = Screen();
    for (int row = 1; row <= 3; ++row)
      EXPECT_EQ(CountFaceDiffers(pic, scr, Cell(row, 4), 5), 0) << row;
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[48], "8", 15, 4, 2), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[49], "5", 15, 4, 2), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[50], "5", 15, 4, 2), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[51], "0", 15, 4, 2), 0);
    EXPECT_EQ(ScheduleTotals().HourlyPortions[4], 15.0);
    EXPECT_EQ(ScheduleTotals().HourlyPortions[1], 3.0);
  });
  // A count chosen from the keyboard: the pointer over count 2, then Enter.
  ClickButton(Cell(2, 9));
  user.MoveTo(CountButton(2).x + 20, CountButton(2).y + 20);
  user.Key(13);
  user.Then([&] {
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), Cell(2, 9), 2), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[49], "7", 15, 4, 2), 0);
  });
  // A row selector keeps the column: row 4 with column 7 selected frames cell 37.
  ClickButton(Cell(1, 7));
  ClickButton(Layouts().Sim2Napit[47]);
  user.Then([&] {
    EXPECT_EQ(EdgeDiffers(Layouts().Sim2Napit[40], 1), 0);
    EXPECT_EQ(EdgeDiffers(Cell(1, 7), 7), 0);
  });
  ClickButton(CountButton(1));
  user.Then([&] {
    EXPECT_EQ(Schedule().DrinkGrid[4][7], 1.0);
    EXPECT_EQ(Schedule().SlowdownColumn, 7);
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), Layouts().Sim2Napit[40], 1), 0);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
}

TEST_F(ScheduleTest, SlowdownRowHoldsOneMarkAtTheHourOrTheHalfHour) {
  WalkToSchedule();
  Put(4, 3, 1);
  user.Then([&] {
    EXPECT_EQ(Schedule().SlowdownSet, 1);
    EXPECT_EQ(Schedule().SlowdownColumn, 3);
    EXPECT_FALSE(Schedule().SlowdownHalfHour);
    EXPECT_EQ(Schedule().DrinkGrid[4][3], 1.0);
    EXPECT_EQ(ScheduleTotals().KindTotals[4], 1.0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[51], "1", 15, 4, 2), 0);
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), Cell(4, 3), 1), 0);
    for (int b = 55; b <= 57; ++b) EXPECT_EQ(Layouts().Sim2Napit[b].tyyli, StylePassive) << b;
  });
  // A second mark moves the first: the old cell is cleared to colour 4 edge and all.
  Put(4, 5, 2);
  user.Then([&] {
    EXPECT_EQ(Schedule().SlowdownColumn, 5);
    EXPECT_TRUE(Schedule().SlowdownHalfHour);
    EXPECT_EQ(Schedule().DrinkGrid[4][3], 0.0);
    EXPECT_EQ(Schedule().DrinkGrid[4][5], 1.0);
    ButtonEntry old = Cell(4, 3);
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), old, 0), 0);
    EXPECT_EQ(EdgeDiffers(old, 4), 0);
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), Cell(4, 5), 2), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[51], "1", 15, 4, 2), 0);
  });
  // Counts 3 to 5 are passive in this row: Enter over count 4 changes nothing...
  user.MoveTo(CountButton(4).x + 20, CountButton(4).y + 20);
  user.Key(13);
  user.Then([&] {
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), Cell(4, 5), 2), 0);
    EXPECT_EQ(EdgeDiffers(Cell(4, 5), 1), 0);
  });
  // ...but a click on it acts as 2, and the cell shows the face of the count clicked.
  Put(4, 8, 4);
  user.Then([&] {
    EXPECT_EQ(Schedule().SlowdownColumn, 8);
    EXPECT_TRUE(Schedule().SlowdownHalfHour);
    EXPECT_EQ(Schedule().DrinkGrid[4][8], 1.0);
    auto pic = Picture("Sim21s.pcx");
    auto scr = Screen();
    EXPECT_EQ(CountFaceDiffers(pic, scr, Cell(4, 8), 4), 0);
    EXPECT_EQ(CountFaceDiffers(pic, scr, Cell(4, 5), 0), 0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[51], "1", 15, 4, 2), 0);
    // The mark is no alcohol.
    for (int j = 1; j <= 10; ++j) EXPECT_EQ(ScheduleTotals().HourlyPortions[j], 0.0) << j;
  });
  // 0 in the marked cell removes the mark.
  ClickButton(CountButton(0));
  user.Then([&] {
    EXPECT_EQ(Schedule().SlowdownSet, 0);
    EXPECT_EQ(Schedule().SlowdownColumn, 0);
    EXPECT_EQ(Schedule().DrinkGrid[4][8], 0.0);
    EXPECT_EQ(ScheduleTotals().KindTotals[4], 0.0);
    EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[51], "0", 15, 4, 2), 0);
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), Cell(4, 8), 0), 0);
  });
  // Leaving with row 4 selected keeps 3 to 5 passive into the next entry, until a cell
  // of another row is selected.
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[6]);
  user.Then([&] {
    for (int b = 55; b <= 57; ++b) EXPECT_EQ(Layouts().Sim2Napit[b].tyyli, StylePassive) << b;
  });
  ClickButton(Cell(2, 2));
  user.Then([&] {
    for (int b = 55; b <= 57; ++b) EXPECT_EQ(Layouts().Sim2Napit[b].tyyli, StyleInvert) << b;
  });
  // Now Enter over count 4 is a count.
  user.MoveTo(CountButton(4).x + 20, CountButton(4).y + 20);
  user.Key(13);
  user.Then([&] {
    EXPECT_EQ(Schedule().DrinkGrid[2][2], 4.0);
    EXPECT_EQ(CountFaceDiffers(Picture("Sim21s.pcx"), Screen(), Cell(2, 2), 4), 0);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
}

TEST_F(ScheduleTest, RowChangesShowTheRowsPicturePair) {
  const Rect drink{16, 354, 16 + 95, 354 + 48};
  const Rect text{16, 336, 16 + 447, 336 + 17};
  WalkToSchedule();
  // Row 1 is taken as shown on entry: nothing is drawn for it.
  ClickButton(Cell(1, 5));
  user.Then([&] {
    EXPECT_EQ(DifferingPixels("Sim21s.pcx", drink.x1, drink.y1, drink.x2, drink.y2), 0);
    EXPECT_EQ(DifferingPixels("Sim21s.pcx", text.x1, text.y1, text.x2, text.y2), 0);
  });
  struct Change {
    ButtonEntry by;
    const char* drink;
    const char* text;
  };
  const Change changes[] = {
      {Cell(2, 5), "JUOMA2.PCX", "Teksti1.pcx"},
      {Cell(3, 1), "JUOMA3.PCX", "Teksti1.pcx"},
      {Layouts().Sim2Napit[47], "JUOMA4.PCX", "Teksti2.pcx"},
      {Layouts().Sim2Napit[44], "JUOMA1.PCX", "Teksti1.pcx"},
      {Cell(4, 10), "JUOMA4.PCX", "Teksti2.pcx"},
  };
  for (const Change& c : changes) {
    ClickButton(c.by);
    user.Then([&, c] {
      SCOPED_TRACE(c.drink);
      EXPECT_EQ(DiffersFromMember(Member(c.drink), drink.x1, drink.y1), 0);
      EXPECT_EQ(DiffersFromMember(Member(c.text), text.x1, text.y1), 0);
    });
  }
  // Left with row 4's pair shown: the next entry shows the bare picture and takes row 1
  // as shown, so row 4 draws its pair again.
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[6]);
  user.Then([&] {
    EXPECT_EQ(DifferingPixels("Sim21s.pcx", drink.x1, drink.y1, drink.x2, drink.y2), 0);
    EXPECT_EQ(DifferingPixels("Sim21s.pcx", text.x1, text.y1, text.x2, text.y2), 0);
  });
  ClickButton(Cell(4, 4));
  user.Then([&] {
    EXPECT_EQ(DiffersFromMember(Member("JUOMA4.PCX"), drink.x1, drink.y1), 0);
    EXPECT_EQ(DiffersFromMember(Member("Teksti2.pcx"), text.x1, text.y1), 0);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
}

TEST_F(ScheduleTest, EachEntryStartsEmptyAndTheModelRunsOnlyAfterAChange) {
  int runs_before = 0;
  WalkToSchedule();
  Put(1, 1, 4);
  Put(4, 2, 2);
  user.Then([&] { runs_before = SimulationRuns; });
  ClickButton(Layouts().Sim2Napit[3]);
  ClickButton(Layouts().Sim3Napit[2]);
  ClickButton(Layouts().Sim2Napit[3]);
  user.Then([&] {
    EXPECT_EQ(SimulationRuns, runs_before + 1);
    EXPECT_EQ(Evening().FirstStep, 0);  // the curve of the four portions, not an empty one
  });
  ClickButton(Layouts().Sim3Napit[2]);
  // The same count again is a change.
  ClickButton(CountButton(2));
  ClickButton(Layouts().Sim2Napit[3]);
  user.Then([&] { EXPECT_EQ(SimulationRuns, runs_before + 2); });
  ClickButton(Layouts().Sim3Napit[2]);
  // Leave and come back: an empty schedule, and the result is computed afresh.
  ClickButton(Layouts().Sim2Napit[2]);
  ClickButton(Layouts().Sim1Napit[6]);
  user.Then([&] {
    std::vector<Rect> drawn = TotalsFields();
    drawn.push_back(Whole(Layouts().Sim2Napit[4]));
    EXPECT_EQ(DiffersOutside("Sim21s.pcx", drawn), 0);
    EXPECT_EQ(EdgeDiffers(Layouts().Sim2Napit[4], 1), 0);
    for (int b = 48; b <= 51; ++b)
      EXPECT_EQ(FieldDiffers(Layouts().Sim2Napit[b], "0", 15, 4, 2), 0) << b;
    for (int i = 1; i <= 4; ++i)
      for (int j = 1; j <= 24; ++j) EXPECT_EQ(Schedule().DrinkGrid[i][j], 0.0);
    EXPECT_EQ(Schedule().SlowdownSet, 0);
  });
  ClickButton(Layouts().Sim2Napit[3]);
  user.Then([&] {
    EXPECT_EQ(SimulationRuns, runs_before + 3);
    EXPECT_EQ(Evening().PeakLevel, 0.0);
    EXPECT_EQ(Evening().FirstStep, 478);
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
}

TEST_F(ScheduleTest, ScreensComeBackIntactAfterTheScreensOverThem) {
  std::vector<uint8_t> schedule, hub, result;
  WalkToHub();
  user.Then([&] { hub = Screen(); });
  ClickButton(Layouts().Sim1Napit[1]);
  ClickButton(Layouts().OhjeNapit[2]);
  user.Then([&] { EXPECT_TRUE(Screen() == hub); });
  ClickButton(Layouts().Sim1Napit[6]);
  Put(1, 2, 5);
  Put(2, 3, 1);
  Put(3, 10, 2);
  Put(4, 6, 2);
  ClickButton(Cell(2, 7));  // row 2's pictures, the frame away from the last count
  user.Then([&] { schedule = Screen(); });
  ClickButton(Layouts().Sim2Napit[3]);
  user.Then([&] {
    result = Screen();
    EXPECT_FALSE(result == schedule);
  });
  ClickButton(Layouts().Sim3Napit[1]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("ohjes.pcx")); });
  ClickButton(Layouts().OhjeNapit[2]);
  user.Then([&] { EXPECT_TRUE(Screen() == result); });
  ClickButton(Layouts().Sim3Napit[2]);
  user.Then([&] {
    EXPECT_TRUE(Screen() == schedule);
    EXPECT_EQ(TemporaryFiles().size(), 1u);  // the hub's, below the schedule
  });
  ClickButton(Layouts().Sim2Napit[1]);
  user.Then([&] { EXPECT_TRUE(ScreenShows("ohjes.pcx")); });
  ClickButton(Layouts().OhjeNapit[1]);
  user.Then([&] { EXPECT_TRUE(Screen() == schedule); });
  // And the hub, fields included, after the schedule.
  ClickButton(Layouts().Sim2Napit[2]);
  user.Then([&] {
    EXPECT_TRUE(Screen() == hub);
    EXPECT_TRUE(TemporaryFiles().empty());
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
}

// A count clicked while the cell's 100 ms pause still runs, with the pauses taking input
// as the SDL backend's do: the press and the release keep the place they happened at, so
// the count lands in the cell however soon after it comes. The cell is chosen by a click
// or by Enter (whose press feedback pauses too); 110 ms falls after the pause.
TEST_F(ScheduleTest, ACountClickedDuringTheCellsPauseIsTaken) {
  using Event = platform::InputEvent;
  auto move = [](const ButtonEntry& e) {
    Event m;
    m.kind = Event::Kind::kMouseMove;
    m.x = e.x + e.cx / 2;
    m.y = e.y + e.cy / 2;
    return m;
  };
  auto buttons = [](const ButtonEntry& e, int state) {
    Event b;
    b.kind = Event::Kind::kMouseButton;
    b.x = e.x + e.cx / 2;
    b.y = e.y + e.cy / 2;
    b.buttons = state;
    return b;
  };
  const uint32_t kDelays[] = {0, 30, 60, 90, 110};
  WalkToSchedule();
  user.Then([&] { user.TakeInputInPauses(true); });
  for (int row : {1, 2}) {
    const bool by_enter = row == 2;
    for (int column = 1; column <= 5; ++column) {
      const uint32_t delay = kDelays[column - 1];
      const int n = column;  // a different count in every cell
      const ButtonEntry cell = Cell(row, column), count = CountButton(n);
      if (by_enter) {
        user.Push({{move(cell)}, nullptr, 200});
        user.Push({{Event::Key(13, 0)}, nullptr, 0});
        user.Push({{move(count), buttons(count, platform::kLeftButton)}, nullptr, delay});
      } else {
        user.Push({{move(cell), buttons(cell, platform::kLeftButton)}, nullptr, 200});
        user.Push({{buttons(cell, 0)}, nullptr, delay / 2});
        user.Push(
            {{move(count), buttons(count, platform::kLeftButton)}, nullptr, delay - delay / 2});
      }
      user.Push({{buttons(count, 0)}, nullptr, 0});
      // Well after the pause, when the screen has taken whatever it was going to take.
      user.Push({{},
                 [=] {
                   EXPECT_EQ(Schedule().DrinkGrid[row][column], n)
                       << (by_enter ? "Enter" : "click") << " on the cell, the count " << delay
                       << " ms later";
                 },
                 150});
    }
  }
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(user.ScriptDone());
}

// A cell and then a count clicked so fast that both clicks, press and release each at its
// own place, arrive in one batch (as xdotool's back-to-back clicks do): the count still
// fills that cell. Every cell of a row in turn; the pauses of the program taking the
// input that comes meanwhile (as the SDL backend's do) or leaving it for the next wait.
class BatchedClicks : public SimWalk, public ::testing::WithParamInterface<bool> {
 protected:
  // After the run: every column of the wine row holds the count clicked for it.
  void ExpectWineRowCounted() {
    std::vector<double> row;
    user.Then([&] {
      for (int column = 1; column <= 10; ++column) row.push_back(Schedule().DrinkGrid[2][column]);
    });
    EXPECT_EQ(Run(), 0);
    ASSERT_EQ(row.size(), 10u);
    for (int column = 1; column <= 10; ++column)
      EXPECT_EQ(row[size_t(column - 1)], column % 5 + 1) << "column " << column;
  }
};

TEST_P(BatchedClicks, ACountClickedInTheSameBatchAsItsCellIsTaken) {
  user.TakeInputInPauses(GetParam());
  WalkToSchedule();
  auto at = [](const ButtonEntry& e, platform::InputEvent::Kind kind, int buttons) {
    platform::InputEvent b;
    b.kind = kind;
    b.x = e.x + e.cx / 2;
    b.y = e.y + e.cy / 2;
    b.buttons = buttons;
    return b;
  };
  using Kind = platform::InputEvent::Kind;
  for (int column = 1; column <= 10; ++column) {
    const ButtonEntry cell = Cell(2, column);
    const ButtonEntry count = CountButton(column % 5 + 1);
    user.Push({{at(cell, Kind::kMouseMove, 0), at(cell, Kind::kMouseButton, platform::kLeftButton),
                at(cell, Kind::kMouseButton, 0), at(count, Kind::kMouseMove, 0),
                at(count, Kind::kMouseButton, platform::kLeftButton),
                at(count, Kind::kMouseButton, 0)},
               nullptr,
               0});
    user.Idle(400);
  }
  ExpectWineRowCounted();
}

// The move to the count came in the cell's batch, its press only after the program took
// the cell: the press lands wherever the pointer then is, as on a real display. The wait
// that follows the cell must not put the pointer back on the cell it still holds, which
// would take the count's press there.
TEST_P(BatchedClicks, AMoveThatCameWithTheCellIsNotUndoneBeforeTheCountsPress) {
  user.TakeInputInPauses(GetParam());
  WalkToSchedule();
  using Kind = platform::InputEvent::Kind;
  auto move = [](const ButtonEntry& e) {
    platform::InputEvent m;
    m.kind = Kind::kMouseMove;
    m.x = e.x + e.cx / 2;
    m.y = e.y + e.cy / 2;
    return m;
  };
  auto buttons = [](int b) {  // at the pointer
    platform::InputEvent e;
    e.kind = Kind::kMouseButton;
    e.x = e.y = -1;
    e.buttons = b;
    return e;
  };
  for (int column = 1; column <= 10; ++column) {
    user.Push({{move(Cell(2, column)), buttons(platform::kLeftButton), buttons(0),
                move(CountButton(column % 5 + 1))},
               nullptr,
               0});
    user.Push({{buttons(platform::kLeftButton), buttons(0)}, nullptr, 0});
    user.Idle(400);
  }
  ExpectWineRowCounted();
}

INSTANTIATE_TEST_SUITE_P(Pauses, BatchedClicks, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TakeInput" : "LeaveInput"; });

}  // namespace
}  // namespace bacsim::testing
