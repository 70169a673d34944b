// One record per screen: its button table, the name the table goes by and the picture it
// is laid over, with the screen's button numbers named. The screens push, choose and pop
// through these, so a table's name and picture are written here alone; ChooseButton
// (table, name) is still the call underneath.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>

#include "screens/layouts.h"

namespace bacsim {

struct KeypadKeys;

struct ScreenRecord {
  // The table's handle in a run's tables.
  TableHandle& (*handle)(LayoutTables&);
  std::string_view tableName;
  std::string_view picture;
  std::string_view alternatePicture = {};  // the result screen's other scale

  // In the tables of the run in progress.
  TableHandle& Handle() const { return handle(Layouts()); }
  ButtonTable& Table() const { return *Handle(); }
  ButtonEntry& operator[](int n) const { return (*Handle())[n]; }
};

template <TableHandle LayoutTables::*member>
TableHandle& TableOf(LayoutTables& tables) {
  return tables.*member;
}
template <int index>
TableHandle& DialogTableOf(LayoutTables& tables) {
  return tables.DialogNapit[index];
}

// The dialogs' tables in DialogNapit.
enum DialogIndex {
  kWeightWeekly = 0,
  kWeightSimulation = 1,
  kHeightWeekly = 2,
  kHeightSimulation = 3
};

inline constexpr ScreenRecord kQuitScreen{&TableOf<&LayoutTables::LopetusNapit>, "LopetusNapit^",
                                          "Lopetus.pcx"};
inline constexpr ScreenRecord kStartScreen{&TableOf<&LayoutTables::SpeliNapit>, "SpeliNapit^",
                                           "Speli.pcx"};
inline constexpr ScreenRecord kMainMenuScreen{&TableOf<&LayoutTables::PaaMenuNapit>,
                                              "PaaMenuNapit^", "pms.pcx"};
inline constexpr ScreenRecord kHelpScreen{&TableOf<&LayoutTables::OhjeNapit>, "OhjeNapit^",
                                          "ohjes.pcx"};
inline constexpr ScreenRecord kAboutScreen{&TableOf<&LayoutTables::AboutNapit>, "AboutNapit^",
                                           "abouts.pcx"};
inline constexpr ScreenRecord kSimHubScreen{&TableOf<&LayoutTables::Sim1Napit>, "Sim1Napit^",
                                            "Sim11s.pcx"};
inline constexpr ScreenRecord kScheduleScreen{&TableOf<&LayoutTables::Sim2Napit>, "Sim2Napit^",
                                              "Sim21s.pcx"};
inline constexpr ScreenRecord kResultScreen{&TableOf<&LayoutTables::Sim3Napit>, "Sim3Napit^",
                                            "Sim31s.pcx", "Sim32s.pcx"};
inline constexpr ScreenRecord kWeekHubScreen{&TableOf<&LayoutTables::Aik1Napit>, "Aik1Napit^",
                                             "aik11s.pcx"};
inline constexpr ScreenRecord kDiaryScreen{&TableOf<&LayoutTables::Aik2Napit>, "Aik2Napit^",
                                           "aik21s.pcx"};
inline constexpr ScreenRecord kWeekResultScreen{&TableOf<&LayoutTables::Aik3Napit>, "Aik3Napit^",
                                                "aik31s.pcx"};
inline constexpr ScreenRecord kWeightWeeklyDialog{&DialogTableOf<kWeightWeekly>, "PainoNapit^",
                                                  "aik13.pcx"};
inline constexpr ScreenRecord kWeightSimulationDialog{&DialogTableOf<kWeightSimulation>,
                                                      "PainoNapit^", "sim13.pcx"};
inline constexpr ScreenRecord kHeightWeeklyDialog{&DialogTableOf<kHeightWeekly>, "PituusNapit^",
                                                  "aik12.pcx"};
inline constexpr ScreenRecord kHeightSimulationDialog{&DialogTableOf<kHeightSimulation>,
                                                      "PituusNapit^", "sim12.pcx"};

// The button numbers of each screen.
namespace quit_screen {
enum : int { kBackToMenu = 1, kQuit = 2 };
}
namespace main_menu {
enum : int { kHelp = 1, kLeave = 2, kSimulation = 3, kWeek = 4, kAbout = 5 };
}
namespace help_screen {
enum : int { kLeave = 1, kBack = 2 };
}
namespace about_screen {
enum : int { kHelp = 1, kLeave = 2 };
}
namespace sim_hub {
enum : int {
  kHelp = 1,
  kLeave = 2,
  kSex = 3,
  kHeight = 4,
  kWeight = 5,
  kSchedule = 6,
  kSexField = 7,
  kHeightField = 8,
  kWeightField = 9,
};
}
namespace schedule {
enum : int {
  kHelp = 1,
  kLeave = 2,
  kResult = 3,
  kFirstCell = 4,  // 4 rows of 10 hour columns, row by row
  kLastCell = 43,
  kFirstKind = 44,  // the rows' headers: three drink kinds and the slowdown row
  kLastKind = 47,
  kFirstTotal = 48,  // each row's total
  kFirstCount = 52,  // the counts 0..5
  kLastCount = 57,
};
inline constexpr int kColumns = 10;
inline constexpr int kSlowdownRow = 4;
}  // namespace schedule
namespace result_screen {
enum : int {
  kHelp = 1,
  kLeave = 2,
  kFirstCell = 3,  // the schedule's 4 × 10 values
  kFirstTotal = 43,
  kSexField = 47,
  kHeightField = 48,
  kWeightField = 49,
};
}
namespace week_hub {
enum : int {
  kHelp = 1,
  kLeave = 2,
  kSex = 3,
  kHeight = 4,
  kWeight = 5,
  kDiary = 6,
  kResult = 7,
  kSexField = 8,
  kHeightField = 9,
  kWeightField = 10,
  kTotalField = 11,
};
}
namespace diary {
enum : int {
  kFirstCount = 1,  // the counts 0..15
  kLastCount = 16,
  kClear = 17,
  kLeave = 18,
  kFirstDay = 19,
  kLastDay = 25,
  kFirstKind = 26,
  kLastKind = 33,
  kFirstCell = 34,  // 8 kinds of 7 days, kind by kind
  kLastCell = 89,
};
inline constexpr int kColumns = 7;
}  // namespace diary
namespace week_result {
enum : int {
  kHelp = 1,
  kLeave = 2,
  kWeekLimit1 = 3,
  kWeekLimit2 = 4,
  kWeekLimit3 = 5,
  kWeekLimit2Again = 6,
  kDayLimit = 7,
  kSexField = 8,
  kHeightField = 9,
  kWeightField = 10,
};
}
namespace dialog {
enum : int { kFirstDigit = 1, kLastDigit = 10, kDelete = 11, kDone = 12, kValueField = 13 };
}

// Pushes the screen's picture (or the one given) over the screen below.
void ShowScreen(const ScreenRecord& screen, bool redrawBelow, std::string_view picture = {});
// Waits for a button of the screen's table: ChooseButton(table, name), with the keys the
// screen gives its own buttons, if any.
int ChooseOn(const ScreenRecord& screen, const KeypadKeys* keys = nullptr);

// The loop of a screen that waits for its buttons: every choice goes to act until a
// choice is one of leave. A number the screen does not know (0 for a cancel among them)
// goes to act too, which leaves the screen as it is (docs/behaviour.md, "Kept as the old program
// had it").
void WaitForButtons(const ScreenRecord& screen, std::initializer_list<int> leave,
                    const std::function<void(int)>& act = {});
// The same with keys that the screen gives its own buttons.
void WaitForButtons(const ScreenRecord& screen, std::initializer_list<int> leave,
                    const KeypadKeys* keys, const std::function<void(int)>& act);
// The whole of a simple screen: shown, its buttons waited for, taken away again.
void RunScreen(const ScreenRecord& screen, bool redrawBelow, std::initializer_list<int> leave,
               const std::function<void(int)>& act = {});

}  // namespace bacsim
