// The screens' button tables and the start values that the layouts module gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_tables.h"
#include "screens/layouts.h"

namespace bacsim {
namespace {

using testing::LiveTableBlocks;
using testing::PainoNapit;
using testing::PituusNapit;

// Checks the screens' button tables number by number: positions, sizes, styles and counts, and the
// way blocks are bound, filled and released. The fixture holds one set of tables, binds it so that
// Layouts(), AllLayouts(), PainoNapit() and PituusNapit() read from it, fills it before a test and
// frees it afterwards. The tests of single tables compare chosen entries with literal values, then
// tie the rest to them by index arithmetic or a fixed shift. The tests of copying and of block
// lifetime do without the fixture, because they need tables that are still zero or must choose the
// moment of filling and freeing themselves.
class LayoutsTest : public ::testing::Test {
 protected:
  void SetUp() override { FillButtonTables(); }
  // Runs before the members are destroyed, so the tables are still bound when they are freed.
  void TearDown() override { FreeButtonTables(); }

  LayoutTables tables;
  // Must stay below tables: members are built in order of declaration and destroyed in reverse, so
  // the binding never outlives what it refers to.
  LayoutsBinding bound{tables};
};

// Expected values in the order used by the literals below. There is no snap here, so ExpectEntry
// does not check it.
struct Rect {
  int x, y, cx, cy, tyyli;
};

// The trace names the entry, and the EXPECT checks go on after a mismatch, so one run shows all
// the wrong fields of a row.
void ExpectEntry(const ButtonTable& t, int n, Rect r) {
  SCOPED_TRACE("entry " + std::to_string(n));
  EXPECT_EQ(t[n].x, r.x);
  EXPECT_EQ(t[n].y, r.y);
  EXPECT_EQ(t[n].cx, r.cx);
  EXPECT_EQ(t[n].cy, r.cy);
  EXPECT_EQ(t[n].tyyli, r.tyyli);
}

// Both edges count as inside: an entry with x 0 and cx 639 takes 640 columns, 0 to 639.
bool Inside(const ButtonEntry& e, int x, int y) {
  return x >= e.x && x <= e.x + e.cx && y >= e.y && y <= e.y + e.cy;
}

TEST_F(LayoutsTest, EveryTableHasItsCountAndNormalMode) {
  // In the order AllLayouts() gives, since the loop pairs the two by index. The last four rows are
  // two pairs with equal names, told apart further down by their pictures.
  const struct {
    const char* name;
    int count;
  } expected[] = {{"LopetusNapit^", 2}, {"SpeliNapit^", 1},   {"PaaMenuNapit^", 5},
                  {"OhjeNapit^", 2},    {"AboutNapit^", 2},   {"Sim1Napit^", 9},
                  {"Sim2Napit^", 57},   {"Sim3Napit^", 49},   {"Aik1Napit^", 11},
                  {"Aik2Napit^", 89},   {"Aik3Napit^", 10},   {"PainoNapit^", 13},
                  {"PainoNapit^", 13},  {"PituusNapit^", 13}, {"PituusNapit^", 13}};
  auto all = AllLayouts();
  // An ASSERT, because a longer list would make the loop read past the end of expected.
  ASSERT_EQ(all.size(), 15u);
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].tableName);
    EXPECT_EQ(all[i].tableName, expected[i].name);
    ASSERT_NE(all[i].table, nullptr);
    EXPECT_EQ(all[i].table->Count(), expected[i].count);
    EXPECT_EQ(all[i].table->Mode(), kNormalTableMode);
    // Nothing above count is written.
    for (int n = expected[i].count + 1; n <= kMaxButtons; ++n)
      ASSERT_EQ(all[i].table->entries[n].tyyli, 0) << "entry " << n;
  }
  EXPECT_EQ(all[7].picture, "Sim31s.pcx");
  EXPECT_EQ(all[7].alternatePicture, "Sim32s.pcx");
  EXPECT_EQ(all[11].picture, "aik13.pcx");
  EXPECT_EQ(all[12].picture, "sim13.pcx");
  EXPECT_EQ(all[13].picture, "aik12.pcx");
  EXPECT_EQ(all[14].picture, "sim12.pcx");
  // Compares addresses, not contents: the list must point at the very block that Layouts() hands
  // out.
  EXPECT_EQ(all[6].table, &*Layouts().Sim2Napit);
  EXPECT_EQ(all[14].table, &PituusNapit(2));
}

// The four corners and the middle of a 640 by 480 screen.
TEST_F(LayoutsTest, WholeScreenStartButtonTakesEveryCorner) {
  const ButtonEntry& e = Layouts().SpeliNapit[1];
  for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {320, 240}})
    EXPECT_TRUE(Inside(e, x, y)) << x << "," << y;
  EXPECT_EQ(e.tyyli, StylePassive);
}

TEST_F(LayoutsTest, SingleRowsOfTheSmallScreens) {
  ExpectEntry(Layouts().LopetusNapit, 1, {164, 407, 168, 37, 1});
  ExpectEntry(Layouts().LopetusNapit, 2, {380, 407, 96, 37, 1});
  ExpectEntry(Layouts().PaaMenuNapit, 3, {33, 84, 168, 120, 3});
  ExpectEntry(Layouts().PaaMenuNapit, 5, {56, 431, 168, 37, 1});
  ExpectEntry(Layouts().OhjeNapit, 1, {488, 431, 96, 37, 1});
  ExpectEntry(Layouts().OhjeNapit, 2, {344, 275, 96, 37, 1});
  ExpectEntry(Layouts().AboutNapit, 1, {344, 431, 72, 37, 1});
  ExpectEntry(Layouts().Aik1Napit, 4, {416, 144, 48, 48, 2});
  ExpectEntry(Layouts().Aik1Napit, 7, {416, 348, 96, 48, 1});
  ExpectEntry(Layouts().Aik1Napit, 11, {488, 286, 49, 26, 3});
  ExpectEntry(Layouts().Aik3Napit, 6, {464, 338, 32, 24, 4});
  ExpectEntry(Layouts().Aik3Napit, 7, {512, 373, 32, 24, 4});
  ExpectEntry(Layouts().Aik3Napit, 10, {40, 181, 40, 24, 4});
  ExpectEntry(Layouts().Sim1Napit, 5, {416, 228, 48, 48, 2});
  ExpectEntry(Layouts().Sim1Napit, 9, {488, 238, 49, 26, 3});
  ExpectEntry(Layouts().Sim2Napit, 3, {472, 354, 96, 48, 1});
  ExpectEntry(Layouts().Sim3Napit, 47, {452, 336, 56, 24, 4});
  ExpectEntry(Layouts().Sim3Napit, 49, {520, 360, 40, 24, 4});
}

// Number n is entry n + 1, at x = 443 + 48 * ((n - 1) % 4) and y = 192 + 48 * ((n - 1) / 4). For
// 15 that is column 2, row 3: 539, 336. The 0 is entry 1 and takes the sixteenth place, 587, 336.
TEST_F(LayoutsTest, DiaryNumberKeysFormTheirBlock) {
  // From the top: 1 2 3 4, 5 6 7 8, 9 10 11 12, 13 14 15 and 0 apart.
  ExpectEntry(Layouts().Aik2Napit, 1, {587, 336, 48, 48, 1});
  ExpectEntry(Layouts().Aik2Napit, 2, {443, 192, 48, 48, 1});   // 1
  ExpectEntry(Layouts().Aik2Napit, 5, {587, 192, 48, 48, 1});   // 4
  ExpectEntry(Layouts().Aik2Napit, 6, {443, 240, 48, 48, 1});   // 5
  ExpectEntry(Layouts().Aik2Napit, 16, {539, 336, 48, 48, 1});  // 15
  ExpectEntry(Layouts().Aik2Napit, 17, {449, 396, 84, 48, 1});
  ExpectEntry(Layouts().Aik2Napit, 18, {545, 396, 84, 48, 1});
  ExpectEntry(Layouts().Aik2Napit, 25, {384, 24, 48, 48, 3});
  ExpectEntry(Layouts().Aik2Napit, 33, {0, 408, 96, 48, 3});
}

TEST_F(LayoutsTest, DiaryCellsLieUnderTheirDayAndLevelWithTheirKind) {
  ExpectEntry(Layouts().Aik2Napit, 34, {96, 72, 48, 48, 5});
  ExpectEntry(Layouts().Aik2Napit, 43, {192, 120, 48, 48, 5});  // day 3, kind 2
  ExpectEntry(Layouts().Aik2Napit, 89, {384, 408, 48, 48, 5});  // day 7, kind 8
  // The 56 cells run day by day within a kind. Days have their headings in entries 19 to 25 and
  // kinds in 26 to 33. Entry 43 is 9 past the first cell: 9 % 7 = 2 gives heading 21, day 3, and 9
  // / 7 = 1 gives heading 27, kind 2.
  for (int n = 34; n <= 89; ++n) {
    SCOPED_TRACE("cell entry " + std::to_string(n));
    const ButtonEntry& day = Layouts().Aik2Napit[19 + (n - 34) % 7];
    const ButtonEntry& kind = Layouts().Aik2Napit[26 + (n - 34) / 7];
    EXPECT_EQ(Layouts().Aik2Napit[n].x, day.x);
    EXPECT_EQ(Layouts().Aik2Napit[n].cx, day.cx);
    EXPECT_EQ(Layouts().Aik2Napit[n].cy, day.cy);
    EXPECT_EQ(Layouts().Aik2Napit[n].y, kind.y);
    EXPECT_EQ(Layouts().Aik2Napit[n].tyyli, StyleRepeat);
  }
}

// The cell for a row and column is entry 4 + 10 * (row - 1) + (column - 1), so row 4, column 10 is
// entry 43. The row selectors 44 to 47 end at x = 112, where column 1 begins, and the fields 48 to
// 51 begin at 592, where column 10 ends.
TEST_F(LayoutsTest, ScheduleGridRowsAndFields) {
  ExpectEntry(Layouts().Sim2Napit, 4, {112, 102, 48, 48, 5});
  ExpectEntry(Layouts().Sim2Napit, 13, {544, 102, 48, 48, 5});  // row 1, column 10
  ExpectEntry(Layouts().Sim2Napit, 14, {112, 150, 48, 48, 5});  // row 2, column 1
  ExpectEntry(Layouts().Sim2Napit, 43, {544, 246, 48, 48, 5});  // row 4, column 10
  ExpectEntry(Layouts().Sim2Napit, 44, {16, 102, 96, 48, 3});
  ExpectEntry(Layouts().Sim2Napit, 47, {16, 246, 96, 48, 3});
  ExpectEntry(Layouts().Sim2Napit, 48, {592, 102, 32, 48, 4});
  ExpectEntry(Layouts().Sim2Napit, 51, {592, 246, 32, 48, 4});
  ExpectEntry(Layouts().Sim2Napit, 52, {112, 354, 48, 48, 3});
  ExpectEntry(Layouts().Sim2Napit, 57, {352, 354, 48, 48, 3});
  // Each row selector lies at its row's height.
  for (int row = 1; row <= 4; ++row)
    EXPECT_EQ(Layouts().Sim2Napit[43 + row].y, Layouts().Sim2Napit[4 + 10 * (row - 1)].y)
        << "row " << row;
}

// Entries 3 to 42 are four rows of ten, one index below the matching schedule cells 4 to 43.
// Entries 43 to 46 make an eleventh column at x = 272, numbered after the rows just as 48 to 51
// are in the schedule.
TEST_F(LayoutsTest, ResultFieldsFormOneGridInScheduleOrder) {
  ExpectEntry(Layouts().Sim3Napit, 3, {32, 312, 24, 24, 5});
  ExpectEntry(Layouts().Sim3Napit, 4, {56, 312, 24, 24, 4});
  ExpectEntry(Layouts().Sim3Napit, 12, {248, 312, 24, 24, 4});
  ExpectEntry(Layouts().Sim3Napit, 13, {32, 336, 24, 24, 4});
  ExpectEntry(Layouts().Sim3Napit, 42, {248, 384, 24, 24, 4});
  ExpectEntry(Layouts().Sim3Napit, 43, {272, 312, 24, 24, 4});
  ExpectEntry(Layouts().Sim3Napit, 46, {272, 384, 24, 24, 4});
}

// Digit d is entry d + 1, and keys stand 60 apart. Digits 1 to 9 climb from the bottom: 9 is in
// column 2, two rows above 1, so x = 188 + 120 = 308 and y = 174 - 120 = 54.
TEST_F(LayoutsTest, DialogKeypads) {
  // 7 8 9 / 4 5 6 / 1 2 3 / 0 erase accept.
  const ButtonTable& height = PituusNapit(1);
  ExpectEntry(height, 1, {188, 234, 48, 48, 1});
  ExpectEntry(height, 2, {188, 174, 48, 48, 1});  // 1
  ExpectEntry(height, 4, {308, 174, 48, 48, 1});  // 3
  ExpectEntry(height, 5, {188, 114, 48, 48, 1});  // 4
  ExpectEntry(height, 10, {308, 54, 48, 48, 1});  // 9
  ExpectEntry(height, 11, {248, 234, 48, 48, 1});
  ExpectEntry(height, 12, {308, 234, 48, 48, 1});
  ExpectEntry(height, 13, {488, 154, 49, 26, 4});
  const ButtonTable& weight = PainoNapit(1);
  // The field, entry 13, is left out of the loop and checked by its own literal row.
  for (int n = 1; n <= 12; ++n) {
    SCOPED_TRACE("weight key " + std::to_string(n));
    EXPECT_EQ(weight[n].x, height[n].x);
    EXPECT_EQ(weight[n].y, height[n].y + 60);
  }
  ExpectEntry(weight, 13, {488, 214, 49, 26, 4});
}

TEST_F(LayoutsTest, SimulationDialogsAreTheWeeklyOnes24PixelsLower) {
  ExpectEntry(PituusNapit(2), 1, {188, 258, 48, 48, 1});
  ExpectEntry(PituusNapit(2), 13, {488, 178, 49, 26, 4});
  ExpectEntry(PainoNapit(2), 13, {488, 238, 49, 26, 4});
  // Any variant but 1 is the simulation's.
  EXPECT_EQ(&PituusNapit(0), &PituusNapit(2));
  EXPECT_EQ(&PainoNapit(7), &PainoNapit(2));
  EXPECT_NE(&PainoNapit(1), &PainoNapit(2));
  // Here variant picks the pair to compare, 1 for PituusNapit and 2 for PainoNapit; it is not the
  // argument those functions take.
  for (int variant : {1, 2}) {
    const ButtonTable* pairs[][2] = {{&PituusNapit(1), &PituusNapit(2)},
                                     {&PainoNapit(1), &PainoNapit(2)}};
    const ButtonTable& weekly = *pairs[variant - 1][0];
    const ButtonTable& sim = *pairs[variant - 1][1];
    EXPECT_EQ(sim.Count(), 13);
    for (int n = 1; n <= 13; ++n) {
      SCOPED_TRACE("entry " + std::to_string(n));
      EXPECT_EQ(sim[n].x, weekly[n].x);
      EXPECT_EQ(sim[n].y, weekly[n].y + 24);
      EXPECT_EQ(sim[n].cx, weekly[n].cx);
      EXPECT_EQ(sim[n].cy, weekly[n].cy);
      EXPECT_EQ(sim[n].tyyli, weekly[n].tyyli);
    }
  }
}

TEST_F(LayoutsTest, DialogFieldsLieOverTheirHubFields) {
  // Leaves tyyli out on purpose, since it differs: PainoNapit(2)[13] and Sim1Napit[9] both lie at
  // 488, 238 with size 49 by 26, but one has style 4 and the other 3.
  auto same = [](const ButtonEntry& a, const ButtonEntry& b) {
    return a.x == b.x && a.y == b.y && a.cx == b.cx && a.cy == b.cy;
  };
  EXPECT_TRUE(same(PituusNapit(1)[13], Layouts().Aik1Napit[9]));
  EXPECT_TRUE(same(PainoNapit(1)[13], Layouts().Aik1Napit[10]));
  EXPECT_TRUE(same(PituusNapit(2)[13], Layouts().Sim1Napit[8]));
  EXPECT_TRUE(same(PainoNapit(2)[13], Layouts().Sim1Napit[9]));
}

TEST(CopyTableShiftedTest, CopiesHeaderAndEntriesIn16BitArithmetic) {
  ButtonTable source{}, target{};
  // The fields are x, y, cx, cy, snap, tyyli. Entry 0 is the table's header, with the count in x
  // and the mode in cx.
  source[0] = {3, 9, 1, 9, 1, 9};  // count 3, mode 1; the rest of the header stays behind
  source[1] = {10, 5, 20, 30, 1, 4};
  source[2] = {0, 65535, 7, 8, 0, 5};
  source[3] = {65530, 2, 1, 1, 1, 3};
  source[4] = {99, 99, 99, 99, 1, 99};  // above count: not copied
  // The 77s differ from the source's 9s, so a header field copied by mistake would show.
  target[0] = {0, 77, 0, 77, 0, 77};
  CopyTableShifted(source, target, 10, -5);
  EXPECT_EQ(target[0].x, 3);
  EXPECT_EQ(target[0].cx, 1);
  EXPECT_EQ(target[0].y, 77);
  EXPECT_EQ(target[0].cy, 77);
  EXPECT_EQ(target[0].tyyli, 77);
  EXPECT_EQ(target[1].x, 20);
  EXPECT_EQ(target[1].y, 0);
  EXPECT_EQ(target[1].cx, 20);
  EXPECT_EQ(target[1].cy, 30);
  EXPECT_EQ(target[1].snap, 1);
  EXPECT_EQ(target[1].tyyli, 4);
  EXPECT_EQ(target[2].y, 65530);  // 65535 − 5
  EXPECT_EQ(target[2].x, 10);
  // 65540 - 65536 = 4.
  EXPECT_EQ(target[3].x, 4);      // 65530 + 10 wraps
  EXPECT_EQ(target[3].y, 65533);  // 2 − 5 wraps
  // Still zero from the initialiser; had entry 4 been copied with its shift, x would be 109.
  EXPECT_EQ(target[4].x, 0);
  EXPECT_EQ(target[4].tyyli, 0);
}

TEST(LayoutTablesTest, BlocksAreZeroUntilFilledAndAllReleased) {
  LayoutTables tables;
  LayoutsBinding bound(tables);
  EXPECT_EQ(LiveTableBlocks(), 15);
  // Keeps the block pointers, so that they can be compared and read while another set is bound.
  const std::vector<LayoutInfo> first = AllLayouts();
  for (const LayoutInfo& layout : first) {
    SCOPED_TRACE(layout.tableName);
    ASSERT_NE(layout.table, nullptr);
    EXPECT_EQ(layout.table->Count(), 0);
  }
  {
    // A second run's tables are blocks of their own, and the first run's stay as they are.
    LayoutTables second;
    LayoutsBinding bound_second(second);
    // Both sets exist at this point, yet the count is 15 and not 30: it covers one run's tables.
    EXPECT_EQ(LiveTableBlocks(), 15);
    FillButtonTables();
    const std::vector<LayoutInfo> again = AllLayouts();
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < again.size(); ++i) {
      EXPECT_NE(again[i].table, first[i].table) << again[i].tableName;
      // A count still at 0 shows that the fill wrote to the newly bound set and left the earlier
      // one alone.
      EXPECT_EQ(first[i].table->Count(), 0) << first[i].tableName;
    }
  }
  // Leaving the scope destroys bound_second before second, which brings the earlier binding back.
  EXPECT_EQ(AllLayouts()[0].table, first[0].table) << "the first run's tables are bound again";
  FillButtonTables();
  // From here on the pointers kept in first must not be followed.
  FreeButtonTables();
  EXPECT_EQ(LiveTableBlocks(), 0);
  // The list can still be asked for after a release, but its table pointers are null, so callers
  // have to check them.
  for (const LayoutInfo& layout : AllLayouts()) EXPECT_EQ(layout.table, nullptr);
  FreeButtonTables();  // a second release finds nothing to give back
  EXPECT_EQ(LiveTableBlocks(), 0);
}

TEST(LayoutTablesTest, RefillingKeepsSnapAndTablesIndependent) {
  LayoutTables tables;
  LayoutsBinding bound(tables);
  FillButtonTables();
  // Only the count switch of the schedule and the layout editor touch a table; a refill
  // writes the layout's values again but leaves snap alone.
  Layouts().Sim2Napit[55].tyyli = StylePassive;
  // Set by hand to a value that a fill clearing the whole block first would lose.
  Layouts().Sim2Napit[55].snap = 1;
  FillButtonTables();
  // The style changed above is back to the layout's own, so a refill undoes edits to tyyli while
  // snap, checked next, survives it.
  EXPECT_EQ(Layouts().Sim2Napit[55].tyyli, StyleInvert);
  EXPECT_EQ(Layouts().Sim2Napit[55].snap, 1);
  FreeButtonTables();
}

}  // namespace
}  // namespace bacsim
