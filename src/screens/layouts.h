// The button tables of every screen. Each table lives in a heap block of its own, taken
// when the run's LayoutTables is made and given back by FreeButtonTables (or when the
// record ends); a table's name stands for the table
// itself (Layouts().Sim2Napit[55].tyyli = StylePassive), and the screens reach it with its
// name and picture through its record in screens/screens.h.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ui/bound_state.h"
#include "ui/button_table.h"

namespace bacsim {

// The name of a table whose block is reserved at start and released at the end. Only
// this module sets block; everyone else uses the table through the handle.
struct TableHandle {
  ButtonTable* block = nullptr;

  ButtonTable& operator*() const { return *block; }
  ButtonTable* operator->() const { return block; }
  operator ButtonTable&() const { return *block; }
  ButtonEntry& operator[](int n) const { return (*block)[n]; }
};

inline constexpr int kDialogTables = 4;

// The module's state: every table's handle and how many blocks are reserved. A fresh
// record holds the 15 blocks, contents zero until FillButtonTables.
struct LayoutTables {
  LayoutTables();
  ~LayoutTables();
  LayoutTables(const LayoutTables&) = delete;
  LayoutTables& operator=(const LayoutTables&) = delete;

  TableHandle LopetusNapit, SpeliNapit, PaaMenuNapit, OhjeNapit, AboutNapit;
  TableHandle Sim1Napit, Sim2Napit, Sim3Napit;
  TableHandle Aik1Napit, Aik2Napit, Aik3Napit;
  // Weight weekly, weight simulation, height weekly, height simulation.
  TableHandle DialogNapit[kDialogTables];
  int liveBlocks = 0;
};
// The record of the run in progress, bound by a LayoutsBinding for the run's length.
LayoutTables& Layouts();
using LayoutsBinding = Bound<LayoutTables>;

// Writes the header and the rectangles of every table.
void FillButtonTables();
// Releases the table blocks, the last reserved first.
void FreeButtonTables();
// Count and mode of the header, and entries 1..count moved by dx, dy (16-bit wrap-around,
// as the fields are 16-bit).
void CopyTableShifted(const ButtonTable& source, ButtonTable& target, int16_t dx, int16_t dy);

// Every table in the order of reservation, with the name the screens pass to ChooseButton
// and the picture it is laid over (the result screen has a second one for its other scale).
struct LayoutInfo {
  std::string_view tableName;
  std::string_view picture;
  std::string_view alternatePicture;  // empty for all but the result screen
  ButtonTable* table;
};
std::vector<LayoutInfo> AllLayouts();

}  // namespace bacsim
