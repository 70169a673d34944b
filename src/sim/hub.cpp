// The simulation hub and the drink schedule. The schedule lives only while its screen
// runs; the model runs only when the schedule changed since the last result.
#include "sim/hub.h"

#include "person/person.h"
#include "person/person_dialogs.h"
#include "screens/help_screens.h"
#include "screens/layouts.h"
#include "screens/texts.h"
#include "sim/model.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"

namespace bacsim {

// Two nested button loops: the hub edits the person's data and opens the schedule, and the
// schedule turns clicks into DrinkGrid and slowdown values and opens the result. Each loop pushes
// its screen first and pops it once button 2 is chosen. The drawing helpers paint straight onto
// the current screen, so a change in the data shows only after its helper is called.
int ShownKind = 1;

void ShowPersonFields() {
  ShowPersonField(Sim1Napit[7], SexText, kAlignLeft);
  ShowPersonField(Sim1Napit[9], WeightText, kAlignLeft);
  ShowPersonField(Sim1Napit[8], HeightText, kAlignLeft);
}

void HubScreen(bool redrawBelow) {
  PushScreen("Sim11s.pcx", 0, 0, redrawBelow);
  ShowPersonFields();
  int b = 0;
  while (b != 2) {
    b = ChooseButton(Sim1Napit, "Sim1Napit^");
    switch (b) {
      case 1:
        HelpScreen(false);
        break;
      case 3:
      case 7:
        ToggleSex(Sim1Napit[7]);
        break;
      case 4:
      case 8:
        HeightDialog(true, 2);
        ShowPersonFields();
        break;
      case 5:
      case 9:
        WeightDialog(true, 2);
        ShowPersonFields();
        break;
      case 6:
        ScheduleScreen(false);
        break;
      default:
        break;
    }
  }
  PopScreen();
}

void ShowValueText(const ButtonEntry& entry, const std::string& text) {
  DrawFieldText(entry, text, kWhite, kRed, kAlignCentre);
}

// A count is drawn by copying the source button's pixels into the cell; at zero, source is not
// used.
void ShowCellValue(double value, const ButtonEntry& source, const ButtonEntry& cell) {
  if (value > 0)
    CopyRegion(source, cell);
  else
    FillEntry(cell, kRed, 0, 0);
}

void UpdateTotals() {
  ComputeScheduleTotals();
  for (int i = 1; i <= 4; ++i) ShowValueText(Sim2Napit[47 + i], WholeNumberText(KindTotals[i]));
}

void ShowKindPictures(int kind) {
  // The pictures for this kind are already up, so moving along one row reloads nothing.
  if (kind == ShownKind) return;
  PutPicture("JUOMA" + std::to_string(kind) + ".PCX", 16, 354);
  PutPicture(kind < 4 ? "Teksti1.pcx" : "Teksti2.pcx", 16, 336);
  ShownKind = kind;
}

namespace {

// Counts 3 to 5 mean nothing more than 2 in the slowdown row: there they are passive,
// so Enter does not choose them.
void SwitchCountButtons(int kind) {
  uint16_t style = kind == 4 ? StylePassive : StyleInvert;
  for (int b = 55; b <= 57; ++b) Sim2Napit[b].tyyli = style;
}

}  // namespace

void ScheduleScreen(bool redrawBelow) {
  PushScreen("Sim21s.pcx", 0, 0, redrawBelow);
  // Starts true so that the first request for a result runs the model.
  bool result_stale = true;
  ClearSchedule();
  UpdateTotals();
  int current_column = 1, current_kind = 1, current_cell = 1;
  // Must match the kind in the screen's own picture, or ShowKindPictures would skip a needed
  // change.
  ShownKind = 1;
  SlowdownSet = 0;
  SlowdownColumn = 0;
  SlowdownHalfHour = false;
  MarkColour = kBlue;
  UnmarkColour = kLightGrey;
  MarkEntry(Sim2Napit[4]);
  int b = 0;
  while (b != 2) {
    b = ChooseButton(Sim2Napit, "Sim2Napit^");
    if (b == 1) {
      // Help comes back as the user left the schedule: cells, totals, frame and all.
      HelpScreen(false);
    } else if (b == 3) {
      if (result_stale) {
        result_stale = false;
        SimulateEvening();
      }
      ResultScreen(false);
    } else if (b >= 52 && b <= 57) {
      // Buttons 52 to 57 stand for counts 0 to 5, so button 54 gives 2.
      double v = b - 52;
      result_stale = true;
      if (current_kind <= 3) {
        DrinkGrid[current_kind][current_column] = v;
        ShowCellValue(v, Sim2Napit[b], Sim2Napit[current_cell + 3]);
      } else {
        // Only one slowdown mark may exist, so the old one goes first. A mark in column 3 is wiped
        // at button 36; one in the current column is repainted below anyway.
        if (SlowdownSet != 0) {
          DrinkGrid[4][SlowdownColumn] = 0;
          if (SlowdownColumn != current_column)
            ShowCellValue(0, Sim2Napit[b], Sim2Napit[SlowdownColumn + 33]);
        }
        // Count 1 marks the full hour, 2 or more the half hour; the grid holds 1.0 either way.
        SlowdownHalfHour = v > 1;
        if (v > 0) {
          SlowdownColumn = current_column;
          SlowdownSet = 1;
          DrinkGrid[4][current_column] = 1.0;
        } else {
          SlowdownColumn = 0;
          SlowdownSet = 0;
          DrinkGrid[4][current_column] = 0;
        }
        ShowCellValue(v, Sim2Napit[b], Sim2Napit[current_cell + 3]);
      }
      // The cell was just painted over, so its frame is drawn again.
      MarkEntry(Sim2Napit[current_cell + 3]);
      UpdateTotals();
    } else if (b >= 44 && b <= 47) {
      current_kind = b - 43;
      // The column stays: kind 3 in column 7 gives cell 27, button 30.
      current_cell = (current_kind - 1) * 10 + current_column;
      ButtonEntry moved = MarkedEntry;
      // Only y changes, which keeps the frame in its column.
      moved.y = Sim2Napit[b].y;
      MoveMark(moved);
      ShowKindPictures(current_kind);
      SwitchCountButtons(current_kind);
    } else if (b >= 4 && b <= 43) {
      current_cell = b - 3;
      // Button 27 is offset 23: column 4, row 3.
      current_column = (b - 4) % 10 + 1;
      current_kind = (b - 4) / 10 + 1;
      MoveMark(Sim2Napit[b]);
      ShowKindPictures(current_kind);
      SwitchCountButtons(current_kind);
    }
  }
  PopScreen();
}

}  // namespace bacsim
