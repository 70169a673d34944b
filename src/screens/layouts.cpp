// The rectangles of every screen's buttons and the blocks that hold them.
#include "screens/layouts.h"

#include <array>
#include <string>

#include "screens/screens.h"

namespace bacsim {

namespace {

// The order in which the blocks are reserved; they are released in the reverse order.
const std::array<ScreenRecord, 15> kLayouts{{
    kQuitScreen,
    kStartScreen,
    kMainMenuScreen,
    kHelpScreen,
    kAboutScreen,
    kSimHubScreen,
    kScheduleScreen,
    kResultScreen,
    kWeekHubScreen,
    kDiaryScreen,
    kWeekResultScreen,
    kWeightWeeklyDialog,
    kWeightSimulationDialog,
    kHeightWeeklyDialog,
    kHeightSimulationDialog,
}};

// Shared by the constructor's failure path, FreeButtonTables and the destructor. A null handle is
// skipped, so it works on a record that is only partly filled and does nothing on a second run.
void ReleaseBlocks(LayoutTables& tables) {
  for (auto it = kLayouts.rbegin(); it != kLayouts.rend(); ++it) {
    TableHandle& handle = it->handle(tables);
    if (handle.block == nullptr) continue;
    delete handle.block;
    // Clearing the handle is what keeps a later pass from deleting the same block twice;
    // liveBlocks falls in step with it.
    handle.block = nullptr;
    --tables.liveBlocks;
  }
}

// Entry 0 is no button: its x carries the number of entries and its cx the table's mode, so the
// rectangles are numbered from 1.
void SetHeader(ButtonTable& t, int count) {
  t[0].x = uint16_t(count);
  t[0].cx = kNormalTableMode;
}

// The five fields a layout gives; snap stays as it is.
void Set(ButtonTable& t, int n, int x, int y, int cx, int cy, int tyyli) {
  ButtonEntry& e = t[n];
  e.x = uint16_t(x);
  e.y = uint16_t(y);
  e.cx = uint16_t(cx);
  e.cy = uint16_t(cy);
  e.tyyli = uint16_t(tyyli);
}

// The two rectangles most screens share.
void SetHelp(ButtonTable& t, int n) {
  Set(t, n, 344, 431, 72, 37, StyleBevel);
}
void SetLeave(ButtonTable& t, int n) {
  Set(t, n, 488, 431, 96, 37, StyleBevel);
}

void FillSpeli(ButtonTable& t) {
  SetHeader(t, 1);
  Set(t, 1, 0, 0, 640, 480, StylePassive);
}

void FillLopetus(ButtonTable& t) {
  SetHeader(t, 2);
  Set(t, 1, 164, 407, 168, 37, StyleBevel);
  Set(t, 2, 380, 407, 96, 37, StyleBevel);
}

void FillPaaMenu(ButtonTable& t) {
  SetHeader(t, 5);
  SetHelp(t, 1);
  SetLeave(t, 2);
  Set(t, 3, 33, 84, 168, 120, StyleInvert);
  Set(t, 4, 33, 252, 168, 120, StyleInvert);
  Set(t, 5, 56, 431, 168, 37, StyleBevel);
}

void FillOhje(ButtonTable& t) {
  SetHeader(t, 2);
  SetLeave(t, 1);
  Set(t, 2, 344, 275, 96, 37, StyleBevel);
}

void FillAbout(ButtonTable& t) {
  SetHeader(t, 2);
  SetHelp(t, 1);
  SetLeave(t, 2);
}

// The person column both hubs share: sex, height and weight buttons 60 pixels apart from
// top down, each with its field beside it; both hubs number them in that order.
constexpr bool InColumnOrder(int sex, int height, int weight, int field, int height_field,
                             int weight_field) {
  return height == sex + 1 && weight == sex + 2 && height_field == field + 1 &&
         weight_field == field + 2;
}
// SetPersonColumn gets only the numbers of the sex button and its field and counts on from them,
// so renumbering either hub must fail here rather than place rectangles under the wrong numbers.
static_assert(InColumnOrder(sim_hub::kSex, sim_hub::kHeight, sim_hub::kWeight, sim_hub::kSexField,
                            sim_hub::kHeightField, sim_hub::kWeightField));
static_assert(InColumnOrder(week_hub::kSex, week_hub::kHeight, week_hub::kWeight,
                            week_hub::kSexField, week_hub::kHeightField, week_hub::kWeightField));
// Each field sits 10 pixels below the top of its button. With top 84 the buttons start at 84, 144
// and 204 and the fields at 94, 154 and 214; the dialogs' value fields rely on these heights.
void SetPersonColumn(ButtonTable& t, int sex, int sexField, int top) {
  Set(t, sex, 416, top, 48, 48, StyleBevel);
  Set(t, sex + 1, 416, top + 60, 48, 48, StyleBevelHold);
  Set(t, sex + 2, 416, top + 120, 48, 48, StyleBevelHold);
  Set(t, sexField, 488, top + 10, 72, 26, StyleInvert);
  Set(t, sexField + 1, 488, top + 70, 49, 26, StyleInvert);
  Set(t, sexField + 2, 488, top + 130, 49, 26, StyleInvert);
}

void FillAik1(ButtonTable& t) {
  using namespace week_hub;
  SetHeader(t, 11);
  SetHelp(t, kHelp);
  SetLeave(t, kLeave);
  SetPersonColumn(t, kSex, kSexField, 84);
  Set(t, kDiary, 416, 276, 48, 48, StyleBevel);
  Set(t, kResult, 416, 348, 96, 48, StyleBevel);
  Set(t, kTotalField, 488, 286, 49, 26, StyleInvert);
}

void FillAik2(ButtonTable& t) {
  SetHeader(t, 89);
  // The button for count 0 takes the last place of the 4 × 4 grid that the loop below fills for
  // counts 1 to 15: 443 + 48 * 3 = 587, in the row at 336.
  Set(t, 1, 587, 336, 48, 48, StyleBevel);
  for (int n = 2; n <= 16; ++n)
    Set(t, n, 443 + 48 * ((n - 2) % 4), 192 + 48 * ((n - 2) / 4), 48, 48, StyleBevel);
  Set(t, 17, 449, 396, 84, 48, StyleBevel);
  Set(t, 18, 545, 396, 84, 48, StyleBevel);
  for (int n = 19; n <= 25; ++n) Set(t, n, 96 + 48 * (n - 19), 24, 48, 48, StyleInvert);
  for (int n = 26; n <= 33; ++n) Set(t, n, 0, 72 + 48 * (n - 26), 96, 48, StyleInvert);
  // A cell is its day heading moved level with its kind heading, so framing a cell by
  // the headers and choosing it directly give the same rectangle.
  for (int d = 0; d <= 6; ++d) {
    for (int k = 0; k <= 7; ++k) {
      // Kind by kind, seven days each: day 2 of kind 3 is entry 34 + 2 + 21 = 57, and the last,
      // day 6 of kind 7, is 89.
      ButtonEntry& cell = t[34 + d + 7 * k];
      // The whole entry is copied, snap included, so the headings must be filled before this loop.
      // Entry 57 gets x 192 from its day and y 216 from its kind.
      cell = t[19 + d];
      cell.y = t[26 + k].y;
      cell.tyyli = StyleRepeat;
    }
  }
}

void FillAik3(ButtonTable& t) {
  SetHeader(t, 10);
  SetHelp(t, 1);
  SetLeave(t, 2);
  Set(t, 3, 272, 160, 48, 24, StylePassive);
  Set(t, 4, 368, 160, 48, 24, StylePassive);
  Set(t, 5, 464, 160, 48, 24, StylePassive);
  Set(t, 6, 464, 338, 32, 24, StylePassive);
  Set(t, 7, 512, 373, 32, 24, StylePassive);
  Set(t, 8, 40, 128, 64, 24, StylePassive);
  Set(t, 9, 40, 157, 40, 24, StylePassive);
  Set(t, 10, 40, 181, 40, 24, StylePassive);
}

void FillSim1(ButtonTable& t) {
  using namespace sim_hub;
  SetHeader(t, 9);
  SetHelp(t, kHelp);
  SetLeave(t, kLeave);
  SetPersonColumn(t, kSex, kSexField, 108);
  Set(t, kSchedule, 416, 300, 48, 48, StyleBevel);
}

void FillSim2(ButtonTable& t) {
  SetHeader(t, 57);
  SetHelp(t, 1);
  SetLeave(t, 2);
  Set(t, 3, 472, 354, 96, 48, StyleBevel);
  // Ten cells to a row: n = 27 is offset 23, so column 3 of row 2, at x 256 and y 198. The row
  // headers end at x 112, where the cells begin, and the totals start at 592, where they end.
  for (int n = 4; n <= 43; ++n)
    Set(t, n, 112 + 48 * ((n - 4) % 10), 102 + 48 * ((n - 4) / 10), 48, 48, StyleRepeat);
  for (int n = 44; n <= 47; ++n) Set(t, n, 16, 102 + 48 * (n - 44), 96, 48, StyleInvert);
  for (int n = 48; n <= 51; ++n) Set(t, n, 592, 102 + 48 * (n - 48), 32, 48, StylePassive);
  for (int n = 52; n <= 57; ++n) Set(t, n, 112 + 48 * (n - 52), 354, 48, 48, StyleInvert);
}

void FillSim3(ButtonTable& t) {
  SetHeader(t, 49);
  SetHelp(t, 1);
  SetLeave(t, 2);
  // The same 4 × 10 order as the schedule at half its pitch. The left edge 32 and the 24-pixel
  // columns agree with the graph's frame and hour columns, so a change to one needs the other.
  for (int n = 3; n <= 42; ++n)
    Set(t, n, 32 + 24 * ((n - 3) % 10), 312 + 24 * ((n - 3) / 10), 24, 24,
        n == 3 ? StyleRepeat : StylePassive);
  for (int n = 43; n <= 46; ++n) Set(t, n, 272, 312 + 24 * (n - 43), 24, 24, StylePassive);
  Set(t, 47, 452, 336, 56, 24, StylePassive);
  Set(t, 48, 520, 336, 40, 24, StylePassive);
  Set(t, 49, 520, 360, 40, 24, StylePassive);
}

// The keypad of a dialog: 7 8 9 / 4 5 6 / 1 2 3 / 0 erase accept, with its bottom row at
// bottom_y and the value field at field_y.
void FillKeypad(ButtonTable& t, int bottom_y, int field_y) {
  SetHeader(t, 13);
  Set(t, 1, 188, bottom_y, 48, 48, StyleBevel);
  // Button n stands for digit n - 1, and the rows climb from the bottom: with bottom_y 234, button
  // 2 (digit 1) is at y 174 and button 8 (digit 7) at y 54.
  for (int n = 2; n <= 10; ++n)
    Set(t, n, 188 + 60 * ((n - 2) % 3), bottom_y - 60 - 60 * ((n - 2) / 3), 48, 48, StyleBevel);
  Set(t, 11, 248, bottom_y, 48, 48, StyleBevel);
  Set(t, 12, 308, bottom_y, 48, 48, StyleBevel);
  Set(t, 13, 488, field_y, 49, 26, StylePassive);
}

}  // namespace

LayoutTables::LayoutTables() {
  try {
    for (const ScreenRecord& layout : kLayouts) {
      layout.handle(*this).block = new ButtonTable();
      // Counted only once the block is held, so if an allocation throws, liveBlocks still matches
      // the handles that ReleaseBlocks will find set.
      ++liveBlocks;
    }
  } catch (...) {
    // A record that could not be made is never destroyed: give its blocks back here.
    ReleaseBlocks(*this);
    throw;
  }
}

LayoutTables::~LayoutTables() {
  ReleaseBlocks(*this);
}

LayoutTables& Layouts() {
  return LayoutsBinding::Current();
}

// Needs every block in place, as the handles are dereferenced without a check; it can't be called
// after FreeButtonTables on the same record.
void FillButtonTables() {
  LayoutTables& t = Layouts();
  FillSpeli(t.SpeliNapit);
  FillLopetus(t.LopetusNapit);
  FillPaaMenu(t.PaaMenuNapit);
  FillOhje(t.OhjeNapit);
  FillAbout(t.AboutNapit);
  FillAik1(t.Aik1Napit);
  FillAik2(t.Aik2Napit);
  FillAik3(t.Aik3Napit);
  FillSim1(t.Sim1Napit);
  FillSim2(t.Sim2Napit);
  FillSim3(t.Sim3Napit);
  // The value field at 154 covers the week hub's height field (84 + 70), and 214 below its weight
  // field (84 + 130).
  FillKeypad(*t.DialogNapit[kHeightWeekly], 234, 154);
  // The simulation hub's person column starts at 108 instead of 84, hence the shift of 24. The
  // weekly table must be filled first, since it is the source.
  CopyTableShifted(*t.DialogNapit[kHeightWeekly], *t.DialogNapit[kHeightSimulation], 0, 24);
  FillKeypad(*t.DialogNapit[kWeightWeekly], 294, 214);
  CopyTableShifted(*t.DialogNapit[kWeightWeekly], *t.DialogNapit[kWeightSimulation], 0, 24);
}

// The record itself lives on with null handles, and its destructor then finds nothing left to
// release.
void FreeButtonTables() {
  ReleaseBlocks(Layouts());
}

void CopyTableShifted(const ButtonTable& source, ButtonTable& target, int16_t dx, int16_t dy) {
  target[0].x = source[0].x;
  target[0].cx = source[0].cx;
  for (int n = 1; n <= source.Count(); ++n) {
    target[n] = source[n];
    // The sum is made as int and then cut to 16 bits: x 10 moved by -20 is stored as 65526.
    target[n].x = uint16_t(source[n].x + dx);
    target[n].y = uint16_t(source[n].y + dy);
  }
}

// The table pointers are those of the moment: null if the blocks are already released, and
// dangling once they are released later, so the list must not outlive them.
std::vector<LayoutInfo> AllLayouts() {
  std::vector<LayoutInfo> all;
  for (const ScreenRecord& layout : kLayouts)
    all.push_back(
        {layout.tableName, layout.picture, layout.alternatePicture, layout.Handle().block});
  return all;
}

}  // namespace bacsim
