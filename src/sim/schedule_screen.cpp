// The simulation hub and the drink schedule. The schedule lives only while its screen
// runs; the model runs only when the schedule changed since the last result.
#include "sim/schedule_screen.h"

#include "person/person.h"
#include "person/person_dialogs.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/screens.h"
#include "screens/texts.h"
#include "sim/evening_data.h"
#include "sim/result_screen.h"
#include "ui/buttons.h"
#include "ui/grid_selection.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"

namespace bacsim {

namespace {

constexpr PersonButtons kHubPerson{sim_hub::kSex,    sim_hub::kSexField,
                                   sim_hub::kHeight, sim_hub::kHeightField,
                                   sim_hub::kWeight, sim_hub::kWeightField};

}  // namespace

void ShowPersonFields() {
  ShowPersonFields(kSimHubScreen, kHubPerson);
}

void HubScreen(bool redrawBelow) {
  ShowScreen(kSimHubScreen, redrawBelow);
  ShowPersonFields();
  if (OpenKeptEvening()) ScheduleScreen(false);
  static const KeypadKeys kKeys = PersonRowKeys(kHubPerson);
  WaitForButtons(kSimHubScreen, {sim_hub::kLeave}, &kKeys, [](int b) {
    if (ActOnPersonChoice(b, kSimHubScreen, kHubPerson, kSimulationVariant,
                          [] { ShowPersonFields(); }))
      return;
    if (b == sim_hub::kHelp) HelpScreen(false);
    if (b == sim_hub::kSchedule) ScheduleScreen(false);
  });
  PopScreen();
}

void ShowValueText(const ButtonEntry& entry, const std::string& text) {
  DrawFieldText(entry, text, kWhite, kRed, kAlignCentre);
}

void ShowCellValue(double value, const ButtonEntry& source, const ButtonEntry& cell) {
  if (value > 0)
    CopyRegion(source, cell);
  else
    // The whole rectangle, edges and all (docs/behaviour.md, "Kept as the old program had
    // it").
    FillEntry(cell, kRed, 0, 0);
}

void UpdateTotals() {
  ComputeScheduleTotals();
  for (int i = 1; i <= 4; ++i)
    ShowValueText(kScheduleScreen[schedule::kFirstTotal - 1 + i],
                  WholeNumberText(ScheduleTotals().KindTotals[i]));
}

void ShowKindPictures(int kind) {
  if (kind == ShownKind()) return;
  PutPicture("JUOMA" + std::to_string(kind) + ".PCX", 16, 354);
  PutPicture(kind < 4 ? "Teksti1.pcx" : "Teksti2.pcx", 16, 336);
  ShownKind() = kind;
}

namespace {

// Counts 3 to 5 mean nothing more than 2 in the slowdown row: there they are passive,
// so Enter does not choose them. They stay so after the schedule is left with that row
// selected (docs/behaviour.md, "Kept as the old program had it").
void SwitchCountButtons(int kind) {
  uint16_t style = kind == schedule::kSlowdownRow ? StylePassive : StyleInvert;
  for (int b = schedule::kFirstCount + 3; b <= schedule::kLastCount; ++b)
    kScheduleScreen[b].tyyli = style;
}

ButtonEntry& CellOf(int row, int column) {
  return kScheduleScreen[schedule::kFirstCell + (row - 1) * schedule::kColumns + column - 1];
}

}  // namespace

void ScheduleScreen(bool redrawBelow) {
  using namespace schedule;
  ShowScreen(kScheduleScreen, redrawBelow);
  bool result_stale = true;
  // A kept evening stays as it was entered: its counts are on the cells and its result
  // comes up at once; any other visit starts an empty evening.
  const bool kept = OpenKeptEvening();
  OpenKeptEvening() = false;
  if (kept) {
    for (int row = 1; row <= kSlowdownRow; ++row)
      for (int column = 1; column <= kColumns; ++column) {
        int v = int(Schedule().DrinkGrid[row][column]);
        if (row == kSlowdownRow)
          v = Schedule().SlowdownSet && Schedule().SlowdownColumn == column
                  ? 1 + Schedule().SlowdownHalfHour
                  : 0;
        if (v > 0 && kFirstCount + v <= kLastCount)
          ShowCellValue(v, kScheduleScreen[kFirstCount + v], CellOf(row, column));
      }
  } else {
    ClearSchedule();
    Schedule().SlowdownSet = 0;
    Schedule().SlowdownColumn = 0;
    Schedule().SlowdownHalfHour = false;
  }
  UpdateTotals();
  // Rows are the drink kinds and the slowdown row, columns the hours.
  GridSelection selection{kColumns};
  ShownKind() = kKindOfThePicture;
  Toolkit().MarkColour = kBlue;
  Toolkit().UnmarkColour = kLightGrey;
  MarkEntry(kScheduleScreen[kFirstCell]);
  // A digit on a cell is that cell and then that count, clicked.
  KeypadKeys keys;
  keys.firstCell = kFirstCell;
  keys.lastCell = kLastCell;
  keys.firstCount = kFirstCount;
  keys.lastCount = kLastCount;
  if (kept) {
    result_stale = false;
    Evening() = model::SimulateEvening(Person(), Schedule());
    ResultScreen(false);
  }
  WaitForButtons(kScheduleScreen, {kLeave}, &keys, [&](int b) {
    if (b == kHelp) {
      // Help comes back as the user left the schedule: cells, totals, frame and all.
      HelpScreen(false);
    } else if (b == kResult) {
      if (result_stale) {
        result_stale = false;
        Evening() = model::SimulateEvening(Person(), Schedule());
      }
      ResultScreen(false);
    } else if (b >= kFirstCount && b <= kLastCount) {
      double v = b - kFirstCount;
      result_stale = true;
      const int column = selection.column;
      if (selection.row != kSlowdownRow) {
        Schedule().DrinkGrid[selection.row][column] = v;
      } else {
        if (Schedule().SlowdownSet != 0) {
          Schedule().DrinkGrid[kSlowdownRow][Schedule().SlowdownColumn] = 0;
          if (Schedule().SlowdownColumn != column)
            ShowCellValue(0, kScheduleScreen[b], CellOf(kSlowdownRow, Schedule().SlowdownColumn));
        }
        Schedule().SlowdownHalfHour = v > 1;
        if (v > 0) {
          Schedule().SlowdownColumn = column;
          Schedule().SlowdownSet = 1;
          Schedule().DrinkGrid[kSlowdownRow][column] = 1.0;
        } else {
          Schedule().SlowdownColumn = 0;
          Schedule().SlowdownSet = 0;
          Schedule().DrinkGrid[kSlowdownRow][column] = 0;
        }
      }
      ShowCellValue(v, kScheduleScreen[b], CellOf(selection.row, column));
      MarkEntry(CellOf(selection.row, column));
      UpdateTotals();
    } else if (b >= kFirstKind && b <= kLastKind) {
      selection.ChooseRow(b - kFirstKind + 1, kScheduleScreen[b]);
      ShowKindPictures(selection.row);
      SwitchCountButtons(selection.row);
    } else if (b >= kFirstCell && b <= kLastCell) {
      selection.ChooseCell(b - kFirstCell + 1, kScheduleScreen[b]);
      ShowKindPictures(selection.row);
      SwitchCountButtons(selection.row);
    }
  });
  PopScreen();
}

}  // namespace bacsim
