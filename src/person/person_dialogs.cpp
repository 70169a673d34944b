// The person data dialogs. A dialog works on a private copy of its table, shows "0" in
// its field while the number is typed, and keeps the old value when nothing was typed.
#include "person/person_dialogs.h"

#include "person/person.h"
#include "screens/layouts.h"
#include "screens/texts.h"
#include "ui/buttons.h"
#include "ui/input_loop.h"
#include "ui/looks.h"
#include "ui/screen_stack.h"

namespace bacsim {
namespace {

using dialog::kDone;
using dialog::kValueField;

// What sets the height dialog apart from the weight dialog: a screen for each variant and the
// range the result is clamped to. The range plays no part while digits are typed, only when done
// is pressed.
struct DialogKind {
  const ScreenRecord* weekly;
  const ScreenRecord* simulation;
  double low, high;
};

// Runs one dialog on value and its text; the layout of both kinds is the same.
void RunDialog(const DialogKind& kind, bool redrawBelow, int variant, double& value,
               std::string& text) {
  const ScreenRecord& screen = variant == kWeeklyVariant ? *kind.weekly : *kind.simulation;
  ButtonTable copy = screen.Table();
  ShowScreen(screen, redrawBelow);
  // The typed number is kept apart from value, which holds the old number until done, so
  // KeypadFinalValue can fall back on it.
  double entered = 0.0;
  // text is the caller's own string, so from here until the loop ends it reads zero while value is
  // still the old number.
  text = WholeNumberText(0);
  ShowPersonField(copy[kValueField], text, kAlignLeft);
  KeypadKeys keys;
  // The digit buttons are numbered consecutively from kFirstDigit, which is why the loop below
  // gets the digit back by subtraction.
  for (int d = 0; d <= 9; ++d) keys.digit[size_t(d)] = int16_t(dialog::kFirstDigit + d);
  keys.erase = dialog::kDelete;
  keys.accept = kDone;
  const std::string tableName(screen.tableName);
  int b = 0;
  // Only done ends the loop; a choice that is no digit, delete or done is ignored and the wait
  // goes on.
  while (b != kDone) {
    b = ChooseButton(copy, tableName, &keys);
    if (b >= dialog::kFirstDigit && b <= dialog::kLastDigit)
      EnterDigit(copy[kValueField], entered, b - dialog::kFirstDigit);
    else if (b == dialog::kDelete)
      DeleteDigit(copy[kValueField], entered);
  }
  // For height, typing 3 and 0 gives 30, which is stored as 50; typing 300 stores 250; typing only
  // 0 keeps the old height.
  value = KeypadFinalValue(value, entered, kind.low, kind.high);
  // Made from the clamped value, not from what was typed, so the number and its text agree again.
  text = WholeNumberText(value);
  ShowPersonField(copy[kValueField], text, kAlignLeft);
  PopScreen();
}

}  // namespace

void ShowPersonField(const ButtonEntry& entry, const std::string& text, int alignment) {
  DrawFieldText(entry, text, kBlack, kWhite, alignment);
}

void ToggleSex(const ButtonEntry& field) {
  // Any code other than 1 becomes 1, so an odd value is mended by the first toggle.
  Person().SexCode = Person().SexCode == 1 ? 2 : 1;
  // The text must follow the code, because ShowPersonFields draws the stored text and does not
  // look at the code.
  Person().SexText = SexFieldText(Person().SexCode);
  ShowPersonField(field, Person().SexText, kAlignLeft);
}

void EnterDigit(const ButtonEntry& field, double& entered, int digit) {
  // A digit that does not enter changes nothing, not even the field.
  if (!KeypadTakesDigit(entered, digit)) return;
  // With 18 entered, digit 0 gives 180; a further 5 would make 1805 and has already been turned
  // away above.
  entered = KeypadAfterDigit(entered, digit);
  ShowPersonField(field, WholeNumberText(entered), kAlignLeft);
}

void DeleteDigit(const ButtonEntry& field, double& entered) {
  // 187 becomes 18, then 1, then 0, and stays at 0 however often delete is pressed.
  entered = KeypadAfterDelete(entered);
  ShowPersonField(field, WholeNumberText(entered), kAlignLeft);
}

void ShowPersonFields(const ScreenRecord& hub, const PersonButtons& buttons) {
  ShowPersonField(hub[buttons.sexField], Person().SexText, kAlignLeft);
  ShowPersonField(hub[buttons.weightField], Person().WeightText, kAlignLeft);
  ShowPersonField(hub[buttons.heightField], Person().HeightText, kAlignLeft);
}

KeypadKeys PersonRowKeys(const PersonButtons& buttons) {
  KeypadKeys keys;
  keys.tabSkips = {int16_t(buttons.sexField), int16_t(buttons.heightField),
                   int16_t(buttons.weightField)};
  return keys;
}

bool ActOnPersonChoice(int choice, const ScreenRecord& hub, const PersonButtons& buttons,
                       int variant, const std::function<void()>& refresh) {
  if (choice == buttons.sex || choice == buttons.sexField) {
    // No refresh is needed here, as ToggleSex redraws the one field it changes.
    ToggleSex(hub[buttons.sexField]);
  } else if (choice == buttons.height || choice == buttons.heightField) {
    HeightDialog(true, variant);
    refresh();
  } else if (choice == buttons.weight || choice == buttons.weightField) {
    WeightDialog(true, variant);
    refresh();
  } else {
    return false;
  }
  return true;
}

void HeightDialog(bool redrawBelow, int variant) {
  static const DialogKind kHeight{&kHeightWeeklyDialog, &kHeightSimulationDialog, kHeightMin,
                                  kHeightMax};
  // Number and text are passed by reference into the current person, so the dialog's result is
  // stored there directly.
  RunDialog(kHeight, redrawBelow, variant, Person().Height, Person().HeightText);
}

void WeightDialog(bool redrawBelow, int variant) {
  static const DialogKind kWeight{&kWeightWeeklyDialog, &kWeightSimulationDialog, kWeightMin,
                                  kWeightMax};
  RunDialog(kWeight, redrawBelow, variant, Person().Weight, Person().WeightText);
}

}  // namespace bacsim
