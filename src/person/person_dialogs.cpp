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

constexpr int kDoneButton = 12;
constexpr int kDeleteButton = 11;
constexpr int kValueField = 13;

struct DialogKind {
  const char* weekly_picture;
  const char* simulation_picture;
  const char* table_name;
  double low, high;
};

// Runs one dialog on value and its text; the layout of both kinds is the same.
void RunDialog(const DialogKind& kind, const ButtonTable& table, bool redrawBelow, int variant,
               double& value, std::string& text) {
  ButtonTable copy = table;
  PushScreen(variant == 1 ? kind.weekly_picture : kind.simulation_picture, 0, 0, redrawBelow);
  double entered = 0.0;
  text = WholeNumberText(0);
  ShowPersonField(copy[kValueField], text, kAlignLeft);
  KeypadKeys keys;
  for (int d = 0; d <= 9; ++d) keys.digit[size_t(d)] = int16_t(d + 1);
  keys.erase = kDeleteButton;
  keys.accept = kDoneButton;
  int b = 0;
  while (b != kDoneButton) {
    b = ChooseButton(copy, kind.table_name, &keys);
    if (b >= 1 && b <= 10)
      EnterDigit(copy[kValueField], entered, b - 1);
    else if (b == kDeleteButton)
      DeleteDigit(copy[kValueField], entered);
  }
  value = KeypadFinalValue(value, entered, kind.low, kind.high);
  text = WholeNumberText(value);
  ShowPersonField(copy[kValueField], text, kAlignLeft);
  PopScreen();
}

}  // namespace

void ShowPersonField(const ButtonEntry& entry, const std::string& text, int alignment) {
  DrawFieldText(entry, text, kBlack, kWhite, alignment);
}

void ToggleSex(const ButtonEntry& field) {
  if (SexCode == 1) {
    SexCode = 2;
    SexText = "Nainen";
  } else {
    SexCode = 1;
    SexText = "Mies";
  }
  ShowPersonField(field, SexText, kAlignLeft);
}

void EnterDigit(const ButtonEntry& field, double& entered, int digit) {
  // A digit that would take the number past 999 changes nothing, not even the field.
  if (entered * 10 + digit > 999) return;
  entered = KeypadAfterDigit(entered, digit);
  ShowPersonField(field, WholeNumberText(entered), kAlignLeft);
}

void DeleteDigit(const ButtonEntry& field, double& entered) {
  entered = KeypadAfterDelete(entered);
  ShowPersonField(field, WholeNumberText(entered), kAlignLeft);
}

void HeightDialog(bool redrawBelow, int variant) {
  static const DialogKind kHeight{"aik12.pcx", "sim12.pcx", "PituusNapit^", kHeightMin, kHeightMax};
  RunDialog(kHeight, PituusNapit(variant), redrawBelow, variant, Height, HeightText);
}

void WeightDialog(bool redrawBelow, int variant) {
  static const DialogKind kWeight{"aik13.pcx", "sim13.pcx", "PainoNapit^", kWeightMin, kWeightMax};
  RunDialog(kWeight, PainoNapit(variant), redrawBelow, variant, Weight, WeightText);
}

}  // namespace bacsim
