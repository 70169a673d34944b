// The state one run of the program owns: the toolkit's records, the button tables, what
// the user enters, the screen flow's flag and the graphics request. Start-up makes a fresh one for each run,
// binds the layers' parts to it for the run's length and destroys it at the end, so a
// run starts from the start values whatever the run before it left.
#pragma once

#include <optional>
#include <string>

#include "platform/graphics.h"
#include "person/person.h"
#include "screens/layouts.h"
#include "sim/evening_data.h"
#include "ui/ui_state.h"
#include "week/week_data.h"

namespace bacsim {

struct RunState {
  UiState Ui;
  LayoutTables Layouts;
  // What the user has entered (the person, the evening, the week) and the evening's last
  // result: a new run starts from the start values, a man of 180 cm and 75 kg and empty
  // tables.
  PersonData Person;
  EveningRecords Evening;
  WeekData Week;
  // The start picture is still to be shown; the quit screen stands in its place after.
  bool StartPending = true;
  // The graphics request handed to the graphics library's initialisation.
  int GraphDriver = gfx::kVgaDriver;
  int GraphMode = gfx::kVgaHiMode;
  // The picture library beside the program file.
  std::string LibraryPath;
};

// While one lives, the toolkit's and the screens' calls use the run's records; the ones
// bound before come back when it ends.
class RunBinding {
 public:
  explicit RunBinding(RunState& run)
      : ui_(run.Ui), layouts_(run.Layouts), person_(run.Person), evening_(run.Evening),
        week_(run.Week) {}

 private:
  UiBinding ui_;
  LayoutsBinding layouts_;
  PersonBinding person_;
  EveningBinding evening_;
  WeekBinding week_;
};

}  // namespace bacsim
