// What the tests ask of the run's button tables and the program never does: the keypad
// dialogs' tables by variant, and how many table blocks are held.
#pragma once

#include "screens/layouts.h"
#include "screens/screens.h"

namespace bacsim::testing {

// The dialog tables by variant: 1 is the weekly activity's, any other the simulation's,
// which lies 24 pixels lower.
inline ButtonTable& PainoNapit(int variant) {
  return *Layouts().DialogNapit[variant == 1 ? kWeightWeekly : kWeightSimulation];
}
inline ButtonTable& PituusNapit(int variant) {
  return *Layouts().DialogNapit[variant == 1 ? kHeightWeekly : kHeightSimulation];
}

// Table blocks the bound tables hold (15 from their start to FreeButtonTables, else 0).
inline int LiveTableBlocks() {
  return Layouts().liveBlocks;
}

}  // namespace bacsim::testing
