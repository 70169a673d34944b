// The weekly hub and the diary. Every visit from the main menu starts an empty week;
// the totals are brought up to date when the diary is left.
#include "week/diary_screen.h"

#include "person/person.h"
#include "person/person_dialogs.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "ui/buttons.h"
#include "ui/grid_selection.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"
#include "week/week_result.h"

#include <cmath>

namespace bacsim {

namespace {

constexpr PersonButtons kHubPerson{week_hub::kSex,    week_hub::kSexField,
                                   week_hub::kHeight, week_hub::kHeightField,
                                   week_hub::kWeight, week_hub::kWeightField};

}  // namespace

void ShowWeekPersonFields() {
  ShowPersonFields(kWeekHubScreen, kHubPerson);
  ShowPersonField(kWeekHubScreen[week_hub::kTotalField], Week().WeekTotalText, kAlignLeft);
}

void WeekHubScreen(bool redrawBelow) {
  ShowScreen(kWeekHubScreen, redrawBelow);
  if (Week().OpenKeptWeek) {
    // The kept week's diary, and over it its result: leaving them comes back here.
    ShowWeekPersonFields();
    DiaryScreen(false);
  } else {
    ClearWeek();
  }
  ShowWeekPersonFields();
  // The total's field opens the diary as the diary's picture beside it does.
  static const KeypadKeys kKeys = [] {
    KeypadKeys keys = PersonRowKeys(kHubPerson);
    keys.tabSkips.push_back(week_hub::kTotalField);
    return keys;
  }();
  WaitForButtons(kWeekHubScreen, {week_hub::kLeave}, &kKeys, [](int choice) {
    if (ActOnPersonChoice(choice, kWeekHubScreen, kHubPerson, kWeeklyVariant, ShowWeekPersonFields))
      return;
    switch (choice) {
      case week_hub::kHelp:
        HelpScreen(false);
        break;
      case week_hub::kDiary:
      case week_hub::kTotalField:
        DiaryScreen(false);
        ShowWeekPersonFields();
        break;
      case week_hub::kResult:
        WeekResultScreen(false);
        ShowWeekPersonFields();
        break;
      default:
        break;
    }
  });
  PopScreen();
}

void ShowDiaryCell(double count, const ButtonEntry& cell) {
  long n = std::lround(count);
  if (n == 0) {
    FillEntry(cell, kLightRed, 1, 1);
    return;
  }
  std::string name = (n <= 9 ? "ANN0" : "ANN") + WholeNumberText(count) + ".PCX";
  PutPicture(name, cell.x, cell.y);
}

void ShowDiaryCells() {
  for (int kind = 1; kind <= 8; ++kind)
    for (int day = 1; day <= 7; ++day)
      if (Week().WeekDiary[kind][day] > 0.001)
        ShowDiaryCell(Week().WeekDiary[kind][day],
                      kDiaryScreen[diary::kFirstCell - 1 + (kind - 1) * diary::kColumns + day]);
}

void DiaryScreen(bool redrawBelow) {
  using namespace diary;
  ShowScreen(kDiaryScreen, redrawBelow);
  ShowDiaryCells();
  // Rows are the drink kinds, columns the days: DiaryCell = (DiaryKind − 1) × 7 + DiaryDay.
  GridSelection selection{kColumns};
  Toolkit().MarkColour = kLightCyan;
  Toolkit().UnmarkColour = kDarkGrey;
  MarkEntry(kDiaryScreen[kFirstCell]);
  // A digit on a cell is that cell and then that count, clicked (10 to 15 only by their
  // buttons).
  KeypadKeys keys;
  keys.firstCell = kFirstCell;
  keys.lastCell = kLastCell;
  keys.firstCount = kFirstCount;
  keys.lastCount = kLastCount;
  auto selectedCell = [&]() -> ButtonEntry& {
    return kDiaryScreen[kFirstCell - 1 + selection.Cell()];
  };
  if (Week().OpenKeptWeek) {
    Week().OpenKeptWeek = false;
    ComputeWeekTotals();
    WeekResultScreen(false);
  }
  WaitForButtons(kDiaryScreen, {kLeave}, &keys, [&](int choice) {
    if (choice >= kFirstCount && choice <= kLastCount) {
      const int count = choice - kFirstCount;
      Week().WeekDiary[selection.row][selection.column] = count;
      ShowDiaryCell(count, selectedCell());
      MarkEntry(selectedCell());
    } else if (choice == kClear) {
      PutPicture(std::string(kDiaryScreen.picture), 0, 0);
      selection.Reset();
      ClearWeek();
      MarkEntry(kDiaryScreen[kFirstCell]);
    } else if (choice >= kFirstDay && choice <= kLastDay) {
      selection.ChooseColumn(choice - kFirstDay + 1, kDiaryScreen[choice]);
    } else if (choice >= kFirstKind && choice <= kLastKind) {
      selection.ChooseRow(choice - kFirstKind + 1, kDiaryScreen[choice]);
    } else if (choice >= kFirstCell && choice <= kLastCell) {
      selection.ChooseCell(choice - kFirstCell + 1, kDiaryScreen[choice]);
    }
  });
  PopScreen();
  ComputeWeekTotals();
}

}  // namespace bacsim
