// The weekly hub and the diary. Every visit from the main menu starts an empty week;
// the totals are brought up to date when the diary is left.
#include "week/week_hub.h"

#include "person/person.h"
#include "person/person_dialogs.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/texts.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"
#include "week/week_data.h"

#include <cmath>

namespace bacsim {

// Runs the weekly hub and the diary opened from it, both loops over button numbers between
// PushScreen and PopScreen. The hub starts with an emptied week. In the diary a button sets the
// selected cell's count or moves the selection; the totals are computed only on leaving, so the
// hub redraws its fields afterwards to show the new sum.
void ShowWeekPersonFields() {
  ShowPersonField(Aik1Napit[8], SexText, kAlignLeft);
  ShowPersonField(Aik1Napit[10], WeightText, kAlignLeft);
  ShowPersonField(Aik1Napit[9], HeightText, kAlignLeft);
  ShowPersonField(Aik1Napit[11], WeekTotalText, kAlignLeft);
}

void WeekHubScreen(bool redrawBelow) {
  PushScreen("aik11s.pcx", 0, 0, redrawBelow);
  // Cleared before the fields are drawn, so the total starts at 0.
  ClearWeek();
  ShowWeekPersonFields();
  int choice = 0;
  while (choice != 2) {
    choice = ChooseButton(Aik1Napit, "Aik1Napit^");
    switch (choice) {
      case 1:
        HelpScreen(false);
        break;
      case 3:
      case 8:
        ToggleSex(Aik1Napit[8]);
        break;
      case 4:
      case 9:
        HeightDialog(true, 1);
        ShowWeekPersonFields();
        break;
      case 5:
      case 10:
        WeightDialog(true, 1);
        ShowWeekPersonFields();
        break;
      case 6:
      case 11:
        DiaryScreen(false);
        ShowWeekPersonFields();
        break;
      case 7:
        // Rates the totals as they stand, zero until the diary has been left.
        WeekResultScreen(false);
        ShowWeekPersonFields();
        break;
      default:
        break;
    }
  }
  PopScreen();
}

void ShowDiaryCell(double count, const ButtonEntry& cell) {
  long n = std::lround(count);
  if (n == 0) {
    // Paints over the picture an earlier count left in the cell.
    FillEntry(cell, kLightRed, 1, 1);
    return;
  }
  // The number takes two digits: 7 gives ANN07.PCX, 12 gives ANN12.PCX.
  std::string name = (n <= 9 ? "ANN0" : "ANN") + WholeNumberText(count) + ".PCX";
  PutPicture(name, cell.x, cell.y);
}

void ShowDiaryCells() {
  // Cells run kind by kind from entry 34: kind 2, day 3 is 33 + 7 + 3 = 43.
  for (int kind = 1; kind <= 8; ++kind)
    for (int day = 1; day <= 7; ++day)
      if (WeekDiary[kind][day] > 0.001)
        ShowDiaryCell(WeekDiary[kind][day], Aik2Napit[33 + (kind - 1) * 7 + day]);
}

void DiaryScreen(bool redrawBelow) {
  PushScreen("aik21s.pcx", 0, 0, redrawBelow);
  ShowDiaryCells();
  // The selection, kept so that DiaryCell = (DiaryKind − 1) × 7 + DiaryDay.
  int DiaryKind = 1, DiaryDay = 1, DiaryCell = 1;
  MarkColour = kLightCyan;
  UnmarkColour = kDarkGrey;
  MarkEntry(Aik2Napit[34]);
  int choice = 0;
  while (choice != 18) {
    choice = ChooseButton(Aik2Napit, "Aik2Napit^");
    if (choice >= 1 && choice <= 16) {
      // Buttons 1 to 16 give the counts 0 to 15.
      WeekDiary[DiaryKind][DiaryDay] = choice - 1;
      ShowDiaryCell(choice - 1, Aik2Napit[DiaryCell + 33]);
      MarkEntry(Aik2Napit[DiaryCell + 33]);
    } else if (choice == 17) {
      PutPicture("aik21s.pcx", 0, 0);
      DiaryKind = DiaryDay = DiaryCell = 1;
      ClearWeek();
      MarkEntry(Aik2Napit[34]);
    } else if (choice >= 19 && choice <= 25) {
      DiaryDay = choice - 18;
      DiaryCell = (DiaryKind - 1) * 7 + DiaryDay;
      // Only x changes, so the mark stays on the row of DiaryKind.
      ButtonEntry moved = MarkedEntry;
      moved.x = Aik2Napit[choice].x;
      MoveMark(moved);
    } else if (choice >= 26 && choice <= 33) {
      DiaryKind = choice - 25;
      DiaryCell = (DiaryKind - 1) * 7 + DiaryDay;
      ButtonEntry moved = MarkedEntry;
      moved.y = Aik2Napit[choice].y;
      MoveMark(moved);
    } else if (choice >= 34 && choice <= 89) {
      DiaryCell = choice - 33;
      // Button 50 is 16 past the first cell: day 16 % 7 + 1 = 3, kind 16 / 7 + 1 = 3, cell 17.
      DiaryDay = (choice - 34) % 7 + 1;
      DiaryKind = (choice - 34) / 7 + 1;
      MoveMark(Aik2Napit[choice]);
    }
  }
  PopScreen();
  ComputeWeekTotals();
}

}  // namespace bacsim
