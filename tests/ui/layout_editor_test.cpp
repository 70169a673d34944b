// The layout editor driven by keys: defaults, refusals with a beep, snapping, counts and
// selections, the frames it leaves behind (none), and the Napit.nap blocks it appends.

#include "ui/layout_editor.h"
#include "test_files.h"
#include "ui_test_support.h"

namespace bacsim::testing {
namespace {

// Each test builds a ButtonTable, queues keys and callbacks on the backend, and only then runs
// LayoutEditor, which takes them in order until Enter ends it. A state in the middle of an edit
// can therefore be checked only by a callback queued with backend.Then between the keys. Entry 0
// of a table is its header, with the number of buttons in x and the mode in cx, and the buttons
// start at entry 1. The last tests go past the key handling to the text WriteLayout appends and to
// ChooseButton, which decides by the mode whether to open the editor first.
constexpr uint8_t kEnter = 13;
// Scan codes that must be sent as extended keys: 75 is Left as an extended key but the letter K as
// a plain character.
constexpr uint8_t kLeft = 75, kRight = 77, kUp = 72, kDown = 80;
constexpr uint8_t kHome = 71, kEnd = 79, kPgUp = 73, kPgDn = 81;
constexpr uint8_t kF1 = 59, kShiftF10 = 93, kAltF10 = 113;
// Holds for n from 1 to 10, giving 94 to 103, so Ctrl+F3 is 96; n = 0 would give 93, which is
// Shift+F10.
constexpr uint8_t CtrlF(int n) {
  return uint8_t(93 + n);
}
// F(5) is 59 - 1 + 5 = 63. It holds for F1 to F10 only, since F11 and F12 do not follow on in the
// scan codes.
constexpr uint8_t F(int n) {
  return uint8_t(kF1 - 1 + n);
}

// Takes plain ints and narrows them to the 16-bit fields, so a negative argument would wrap to a
// large value. The style is fixed here; a test that needs another sets tyyli afterwards.
ButtonEntry Entry(int x, int y, int cx, int cy, bool snapped) {
  ButtonEntry e;
  e.x = uint16_t(x);
  e.y = uint16_t(y);
  e.cx = uint16_t(cx);
  e.cy = uint16_t(cy);
  e.snap = snapped ? 1 : 0;
  e.tyyli = StyleBevel;
  return e;
}

class LayoutEditorTest : public UiTest {
 protected:
  // A table in editing mode with the given entries.
  static ButtonTable Table(std::initializer_list<ButtonEntry> entries, int mode = 0) {
    ButtonTable t;
    t[0].cx = uint16_t(mode);
    int n = 0;
    // Filling starts at entry 1, so n ends as the number of buttons and goes into the header.
    for (const ButtonEntry& e : entries) t[++n] = e;
    t[0].x = uint16_t(n);
    return t;
  }
  // Runs the editor on the scripted keys (Enter added); returns the beeps it sounded.
  int Edit(ButtonTable& table, const std::function<void()>& keys) {
    keys();
    // Enter has to be queued last, as it is what ends the editor after the scripted keys.
    backend.Key(kEnter);
    // Read after the keys are queued, so that only the editor's own time counts: a difference of
    // 400 ms is two beeps. Anything else in the editor that let the clock run would be counted as
    // beeps too.
    uint64_t start = platform::NowMs();
    EXPECT_TRUE(LayoutEditor(table));
    return int((platform::NowMs() - start) / 200);  // keys take no time, each beep 200 ms
  }
  // A negative code is sent as an extended key and a positive one as a character, so -72 is Up
  // while 72 would be the letter H.
  void Keys(std::initializer_list<int> codes) {
    for (int c : codes) c < 0 ? backend.ExtendedKey(uint8_t(-c)) : backend.Key(uint8_t(c));
  }
};

// Mode 2 with no entries comes back as mode 1 with one snapped entry. Entries beyond the count are
// checked as well, since the table already holds their defaults up to 19 while the count is still
// 1.
TEST_F(LayoutEditorTest, ModeTwoStartsFromOneDefaultEntry) {
  ButtonTable t = Table({}, 2);
  EXPECT_EQ(Edit(t, [] {}), 0);
  EXPECT_EQ(t.Count(), 1);
  EXPECT_EQ(t.Mode(), 1);
  EXPECT_EQ(t[1].x, 248);
  EXPECT_EQ(t[1].y, 272);
  EXPECT_EQ(t[1].cx, 48);
  EXPECT_EQ(t[1].cy, 48);
  EXPECT_EQ(t[1].snap, 1);
  // The defaults of entries that a raised count brings in.
  const int expected[][3] = {{1, 248, 272},  {3, 248, 272},  {4, 256, 272},  {5, 256, 264},
                             {11, 256, 264}, {12, 264, 264}, {13, 264, 256}, {19, 264, 256}};
  for (const auto& [n, x, y] : expected) {
    EXPECT_EQ(t[n].x, x) << n;
    EXPECT_EQ(t[n].y, y) << n;
    EXPECT_EQ(t[n].cx, 48) << n;
  }
}

// Ctrl+F3 raises the count to 3 and makes entry 3 current. F5 asks for an entry that does not
// exist, so it beeps and leaves the selection alone, which the move of entry 3 from 248 to 256
// shows.
TEST_F(LayoutEditorTest, CountThenSelectionBeyondItBeeps) {
  ButtonTable t = Table({}, 2);
  int beeps = Edit(t, [&] {
    Keys({-CtrlF(3), -F(5)});
    Keys({-kRight});  // still entry 3, on the grid: 8 pixels
  });
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(t[3].x, 256);
  EXPECT_EQ(t[1].x, 248);
  EXPECT_EQ(t[2].x, 248);
}

// Each selected entry is moved by one 8-pixel step in its own direction, so a wrong selection
// shows up in the coordinates: entry 2 goes from y 272 to 280, entry 19 from y 256 to 248.
// Lowering the count to ten leaves the values of entries 11 and 19 standing in the table.
TEST_F(LayoutEditorTest, SelectionKeysPickEntriesUpToNineteen) {
  ButtonTable t = Table({}, 2);
  Edit(t, [&] {
    Keys({-(104 + 8)});                  // Alt+F9: nineteen entries, current 19
    Keys({-F(2), -kDown});               // entry 2 down
    Keys({-84, -kRight});                // Shift+F1: entry 11 right
    Keys({-92, -kUp});                   // Shift+F9: entry 19 up
    Keys({-CtrlF(10), -F(10), -kLeft});  // ten entries, entry 10 left
  });
  EXPECT_EQ(t.Count(), 10);
  EXPECT_EQ(t[2].y, 280);
  EXPECT_EQ(t[11].x, 264);
  EXPECT_EQ(t[19].y, 248);
  EXPECT_EQ(t[10].x, 248);
}

// Ctrl+F1 keeps only entry 1, and Ctrl+F3 then fills entries 2 and 3 with defaults, so their old x
// of 100 and 160 must not come back.
TEST_F(LayoutEditorTest, LoweredCountDropsEntriesAndRaisingGivesDefaultsAgain) {
  ButtonTable t = Table(
      {Entry(40, 40, 20, 20, false), Entry(100, 40, 20, 20, false), Entry(160, 40, 20, 20, false)});
  Edit(t, [&] { Keys({-CtrlF(1), -CtrlF(3)}); });
  EXPECT_EQ(t.Count(), 3);
  EXPECT_EQ(t[1].x, 40);
  EXPECT_EQ(t[2].x, 248);
  EXPECT_EQ(t[3].x, 248);
}

// A refused key beeps once and changes nothing, so the expected numbers of such a case equal its
// start. The step is 8 pixels for a snapped entry and 1 otherwise. In the second case six moves
// take x from 584 to 590, where the right edge is 590 + 48 = 638, and the seventh is refused.
// Resizing in height moves the top and keeps the bottom: from y 64 and height 48, '8' gives y 56
// and height 56, both ending at 112. Home and End move x by 40, Page Up and Page Down move y by
// 40.
TEST_F(LayoutEditorTest, MovesAndResizesAreRefusedAtTheLimits) {
  struct Case {
    const char* what;
    ButtonEntry start;
    std::vector<int> keys;
    int beeps;
    int x, y, cx, cy;
  };
  const Case cases[] = {
      {"snapped right to 632 is refused",
       Entry(584, 200, 48, 48, true),
       {-kRight},
       1,
       584,
       200,
       48,
       48},
      {"unsnapped right stops at 638",
       Entry(584, 200, 48, 48, false),
       {-kRight, -kRight, -kRight, -kRight, -kRight, -kRight, -kRight},
       1,
       590,
       200,
       48,
       48},
      {"taller at y 8 with step 8", Entry(64, 8, 48, 48, true), {'8'}, 1, 64, 8, 48, 48},
      {"taller grows upwards", Entry(64, 64, 48, 48, true), {'8'}, 0, 64, 56, 48, 56},
      {"lower keeps the bottom", Entry(64, 64, 48, 48, true), {'2'}, 0, 64, 72, 48, 40},
      {"narrower and wider", Entry(64, 64, 48, 48, true), {'4', '4', '6'}, 0, 64, 64, 40, 48},
      {"narrower to nothing", Entry(64, 64, 8, 48, true), {'4'}, 1, 64, 64, 8, 48},
      {"wider past the edge", Entry(584, 64, 48, 48, true), {'6'}, 1, 584, 64, 48, 48},
      {"left to x 0", Entry(8, 64, 48, 48, true), {-kLeft}, 1, 8, 64, 48, 48},
      {"up to y 0", Entry(64, 8, 48, 48, true), {-kUp}, 1, 64, 8, 48, 48},
      {"down past the bottom", Entry(64, 424, 48, 48, true), {-kDown}, 1, 64, 424, 48, 48},
      {"home end page up page down",
       Entry(200, 200, 48, 48, false),
       {-kHome, -kHome, -kEnd, -kPgUp, -kPgDn, -kPgDn},
       0,
       160,
       240,
       48,
       48},
      {"other extended keys beep",
       Entry(200, 200, 48, 48, false),
       {-kShiftF10, -kAltF10, -82, -F(2)},
       4,
       200,
       200,
       48,
       48},
      {"other characters are ignored",
       Entry(200, 200, 48, 48, false),
       {'a', '5', 27},
       0,
       200,
       200,
       48,
       48},
  };
  for (const Case& c : cases) {
    // A fresh table for each case, so that no position or beep carries over to the next one.
    ButtonTable t = Table({c.start});
    int beeps = Edit(t, [&] {
      for (int k : c.keys) k < 0 ? backend.ExtendedKey(uint8_t(-k)) : backend.Key(uint8_t(k));
    });
    EXPECT_EQ(beeps, c.beeps) << c.what;
    EXPECT_EQ(t[1].x, c.x) << c.what;
    EXPECT_EQ(t[1].y, c.y) << c.what;
    EXPECT_EQ(t[1].cx, c.cx) << c.what;
    EXPECT_EQ(t[1].cy, c.cy) << c.what;
  }
}

// Snapping rounds to the nearest multiple of 8, up or down: 251 becomes 248, 269 becomes 272, 50
// and 45 both become 48. Switching it off does not restore the old numbers; it only sets the step
// back to 1, so Right then gives 249.
TEST_F(LayoutEditorTest, SpaceSnapsToTheGridAndBack) {
  ButtonTable t = Table({Entry(251, 269, 50, 45, false)});
  Edit(t, [&] {
    Keys({' '});
    backend.Then([&] {
      EXPECT_EQ(t[1].x, 248);
      EXPECT_EQ(t[1].y, 272);
      EXPECT_EQ(t[1].cx, 48);
      EXPECT_EQ(t[1].cy, 48);
      EXPECT_EQ(t[1].snap, 1);
      EXPECT_EQ(LayoutEditorModule().GridStepX, 8);
      EXPECT_EQ(LayoutEditorModule().GridStepY, 8);
    });
    Keys({' '});
    backend.Then([&] {
      EXPECT_EQ(t[1].x, 248);
      EXPECT_EQ(t[1].snap, 0);
      EXPECT_EQ(LayoutEditorModule().GridStepX, 1);
    });
    Keys({-kRight});
  });
  EXPECT_EQ(t[1].x, 249);
}

// Exclusive or with 15 undoes itself when drawn twice, so every move, selection and snap must
// erase a frame exactly where it was drawn, or the last comparison with the first snapshot fails.
TEST_F(LayoutEditorTest, GridAndFramesAreDrawnInExclusiveOrAndTakenAway) {
  PaintPattern();
  std::vector<uint8_t> before = Snapshot();
  auto was = [&](int x, int y) { return before[size_t(y) * kW + x]; };
  ButtonTable t = Table({Entry(101, 51, 30, 20, false), Entry(301, 151, 30, 20, false)});
  // Set by the queued callback, so the test cannot pass without its checks having run.
  bool looked = false;
  Edit(t, [&] {
    backend.Then([&] {
      looked = true;
      EXPECT_EQ(Pixel(8, 8), was(8, 8) ^ 15);  // grid
      EXPECT_EQ(Pixel(632, 472), was(632, 472) ^ 15);
      EXPECT_EQ(Pixel(9, 8), was(9, 8));
      EXPECT_EQ(Pixel(101, 60), was(101, 60) ^ 15);  // the current entry's solid frame
      // The frame includes its far corner: 101 + 30 = 131 and 51 + 20 = 71.
      EXPECT_EQ(Pixel(131, 71), was(131, 71) ^ 15);
      int dotted = 0;  // the other entry's dotted frame: some pixels of its edge
      // The edge from 301 to 331 has 31 pixels, so a count strictly between 0 and 31 means neither
      // missing nor solid.
      for (int x = 301; x <= 331; ++x) dotted += Pixel(x, 151) != was(x, 151);
      EXPECT_GT(dotted, 0);
      EXPECT_LT(dotted, 31);
    });
    Keys({-kRight, -F(2), -kDown, ' ', -F(1)});
  });
  EXPECT_TRUE(looked);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(LayoutEditorTest, WrittenBlockIsByteForByteWithCrLf) {
  ButtonTable t = Table({Entry(344, 431, 72, 37, false), Entry(488, 431, 96, 37, false)}, 1);
  t[2].tyyli = StyleRepeat;  // the style line is the same whatever the style
  const std::string expected =
      "AboutNapit^[0].x     := 2;\r\n"
      "AboutNapit^[0].cx    := 1;\r\n"
      "AboutNapit^[1].x     := 344;\r\n"
      "AboutNapit^[1].cx    := 72;\r\n"
      "AboutNapit^[1].y     := 431;\r\n"
      "AboutNapit^[1].cy    := 37;\r\n"
      "AboutNapit^[1].tyyli := Nappi;\r\n"
      "AboutNapit^[2].x     := 488;\r\n"
      "AboutNapit^[2].cx    := 96;\r\n"
      "AboutNapit^[2].y     := 431;\r\n"
      "AboutNapit^[2].cy    := 37;\r\n"
      "AboutNapit^[2].tyyli := Nappi;\r\n"
      "\r\n";
  WriteLayout(t, "AboutNapit^", "Napit.nap");
  EXPECT_EQ(ReadText("Napit.nap"), expected);
  // Writing again appends, so the file holds the same block twice.
  WriteLayout(t, "AboutNapit^", "Napit.nap");
  EXPECT_EQ(ReadText("Napit.nap"), expected + expected);
}

// Modes 2 and 3 open the editor first and write a block when it closes; mode 1 goes straight to
// waiting for a choice. The click at 260, 290 lies inside the default entry, which covers 248 to
// 296 by 272 to 320.
TEST_F(LayoutEditorTest, ChooseButtonOpensTheEditorOnceThenWaitsAsUsual) {
  ButtonTable t = Table({}, 2);
  backend.Key(kEnter);      // leaves the editor at once
  backend.Click(260, 290);  // chooses the default entry
  EXPECT_EQ(ChooseButton(t, "Sim2Napit^"), 1);
  EXPECT_EQ(t.Mode(), 1);
  const std::string block =
      "Sim2Napit^[0].x     := 1;\r\n"
      "Sim2Napit^[0].cx    := 1;\r\n"
      "Sim2Napit^[1].x     := 248;\r\n"
      "Sim2Napit^[1].cx    := 48;\r\n"
      "Sim2Napit^[1].y     := 272;\r\n"
      "Sim2Napit^[1].cy    := 48;\r\n"
      "Sim2Napit^[1].tyyli := Nappi;\r\n"
      "\r\n";
  EXPECT_EQ(ReadText("Napit.nap"), block);
  backend.Click(260, 290);
  EXPECT_EQ(ChooseButton(t, "Sim2Napit^"), 1);
  EXPECT_EQ(ReadText("Napit.nap"), block);  // mode 1 now: no second block
  t[0].cx = 3;
  backend.Key(kEnter);
  // Enter has closed the editor by now, so Escape reaches the waiting for a button and gives 0.
  backend.Key(27);
  EXPECT_EQ(ChooseButton(t, "Sim2Napit^"), 0);
  EXPECT_EQ(ReadText("Napit.nap"), block + block);
}

TEST_F(LayoutEditorTest, UnwritableLayoutFileStopsTheRunAsAFailure) {
  std::filesystem::create_directory("Napit.nap");  // a name that cannot be opened as a file
  ButtonTable t = Table({Entry(10, 10, 10, 10, false)}, 1);
  try {
    WriteLayout(t, "X^", "Napit.nap");
    FAIL() << "no stop";
  } catch (const platform::ProgramExit& stop) {
    EXPECT_EQ(stop.code, 1);
  }
}

}  // namespace
}  // namespace bacsim::testing
