// TEMPORARY until the program's own layout tables land.
#include <stdexcept>

#include "tables.h"

namespace bacsim::pictures {
namespace {
// Supplies button rectangles from literal numbers, looked up by picture name. Set writes one
// button's rectangle and style; entry 0 of a table describes the table itself and carries the
// highest button number in x. The All constructor fills the tables through Set, and Tables() keeps
// a single instance until the program ends. ScreenTables pairs those tables with names and
// pictures by pointer, and TableOf searches that list, so callers share the tables instead of
// getting copies.
void Set(ButtonTable& t, int n, int x, int y, int cx, int cy, int s) {
  t[n].x = x; t[n].y = y; t[n].cx = cx; t[n].cy = cy; t[n].tyyli = s;
  // Buttons may come in any order: after 1, 2 and 5 the entry holds 5, and a later 3 leaves it so.
  if (n > t[0].x) t[0].x = n;
  t[0].cx = 1;
}
struct All {
  ButtonTable lop, speli, paa, ohje, about, aik1, aik2, aik3, sim1, sim2, sim3, pit[2], pai[2];
  All() {
    Set(speli, 1, 0, 0, 640, 480, 4);
    Set(lop, 1, 164, 407, 168, 37, 1); Set(lop, 2, 380, 407, 96, 37, 1);
    Set(paa, 1, 344, 431, 72, 37, 1); Set(paa, 2, 488, 431, 96, 37, 1);
    Set(paa, 3, 33, 84, 168, 120, 3); Set(paa, 4, 33, 252, 168, 120, 3); Set(paa, 5, 56, 431, 168, 37, 1);
    Set(ohje, 1, 488, 431, 96, 37, 1); Set(ohje, 2, 344, 275, 96, 37, 1);
    Set(about, 1, 344, 431, 72, 37, 1); Set(about, 2, 488, 431, 96, 37, 1);
    Set(aik1, 1, 344, 431, 72, 37, 1); Set(aik1, 2, 488, 431, 96, 37, 1);
    Set(aik1, 3, 416, 84, 48, 48, 1); Set(aik1, 4, 416, 144, 48, 48, 2); Set(aik1, 5, 416, 204, 48, 48, 2);
    Set(aik1, 6, 416, 276, 48, 48, 1); Set(aik1, 7, 416, 348, 96, 48, 1);
    Set(aik1, 8, 488, 94, 72, 26, 3); Set(aik1, 9, 488, 154, 49, 26, 3); Set(aik1, 10, 488, 214, 49, 26, 3);
    Set(aik1, 11, 488, 286, 49, 26, 3);
    Set(aik2, 1, 587, 336, 48, 48, 1);
    // Four columns, 48 pixels apart: button 6 has (6 - 2) / 4 = 1 and starts the second row at
    // 443, 240. The run ends with button 16 at 539, 336; button 1 fills the last cell of the 4 × 4
    // block.
    for (int n = 2; n <= 16; ++n) Set(aik2, n, 443 + 48 * ((n - 2) % 4), 192 + 48 * ((n - 2) / 4), 48, 48, 1);
    Set(aik2, 17, 449, 396, 84, 48, 1); Set(aik2, 18, 545, 396, 84, 48, 1);
    for (int n = 19; n <= 25; ++n) Set(aik2, n, 96 + 48 * (n - 19), 24, 48, 48, 3);
    for (int n = 26; n <= 33; ++n) Set(aik2, n, 0, 72 + 48 * (n - 26), 96, 48, 3);
    // Seven columns by eight rows, in line with buttons 19 to 25 above and 26 to 33 at the left:
    // button 41 starts the second row at 96, 120, and 89 is last at 384, 408.
    for (int n = 34; n <= 89; ++n) Set(aik2, n, 96 + 48 * ((n - 34) % 7), 72 + 48 * ((n - 34) / 7), 48, 48, 5);
    Set(aik3, 1, 344, 431, 72, 37, 1); Set(aik3, 2, 488, 431, 96, 37, 1);
    Set(aik3, 3, 272, 160, 48, 24, 4); Set(aik3, 4, 368, 160, 48, 24, 4); Set(aik3, 5, 464, 160, 48, 24, 4);
    Set(aik3, 6, 464, 338, 32, 24, 4); Set(aik3, 7, 512, 373, 32, 24, 4);
    Set(aik3, 8, 40, 128, 64, 24, 4); Set(aik3, 9, 40, 157, 40, 24, 4); Set(aik3, 10, 40, 181, 40, 24, 4);
    Set(sim1, 1, 344, 431, 72, 37, 1); Set(sim1, 2, 488, 431, 96, 37, 1);
    Set(sim1, 3, 416, 108, 48, 48, 1); Set(sim1, 4, 416, 168, 48, 48, 2); Set(sim1, 5, 416, 228, 48, 48, 2);
    Set(sim1, 6, 416, 300, 48, 48, 1);
    Set(sim1, 7, 488, 118, 72, 26, 3); Set(sim1, 8, 488, 178, 49, 26, 3); Set(sim1, 9, 488, 238, 49, 26, 3);
    Set(sim2, 1, 344, 431, 72, 37, 1); Set(sim2, 2, 488, 431, 96, 37, 1); Set(sim2, 3, 472, 354, 96, 48, 1);
    for (int n = 4; n <= 43; ++n) Set(sim2, n, 112 + 48 * ((n - 4) % 10), 102 + 48 * ((n - 4) / 10), 48, 48, 5);
    for (int n = 44; n <= 47; ++n) Set(sim2, n, 16, 102 + 48 * (n - 44), 96, 48, 3);
    for (int n = 48; n <= 51; ++n) Set(sim2, n, 592, 102 + 48 * (n - 48), 32, 48, 4);
    for (int n = 52; n <= 57; ++n) Set(sim2, n, 112 + 48 * (n - 52), 354, 48, 48, 3);
    Set(sim3, 1, 344, 431, 72, 37, 1); Set(sim3, 2, 488, 431, 96, 37, 1);
    // Ten columns by four rows; only the first cell has style 5. Buttons 43 to 46 continue the
    // rows as an eleventh column at x = 272.
    for (int n = 3; n <= 42; ++n) Set(sim3, n, 32 + 24 * ((n - 3) % 10), 312 + 24 * ((n - 3) / 10), 24, 24, n == 3 ? 5 : 4);
    for (int n = 43; n <= 46; ++n) Set(sim3, n, 272, 312 + 24 * (n - 43), 24, 24, 4);
    Set(sim3, 47, 452, 336, 56, 24, 4); Set(sim3, 48, 520, 336, 40, 24, 4); Set(sim3, 49, 520, 360, 40, 24, 4);
    for (int v = 0; v < 2; ++v) {
      int dy = 24 * v;
      Set(pit[v], 1, 188, 234 + dy, 48, 48, 1);
      // The row offset is subtracted, so rows climb: 2 to 4 lie at y = 174, 5 to 7 at 114, 8 to 10
      // at 54 (plus dy). Buttons 1, 11 and 12 form the row beneath.
      for (int n = 2; n <= 10; ++n) Set(pit[v], n, 188 + 60 * ((n - 2) % 3), 174 - 60 * ((n - 2) / 3) + dy, 48, 48, 1);
      Set(pit[v], 11, 248, 234 + dy, 48, 48, 1); Set(pit[v], 12, 308, 234 + dy, 48, 48, 1);
      Set(pit[v], 13, 488, 154 + dy, 49, 26, 4);
      Set(pai[v], 1, 188, 294 + dy, 48, 48, 1);
      for (int n = 2; n <= 10; ++n) Set(pai[v], n, 188 + 60 * ((n - 2) % 3), 234 - 60 * ((n - 2) / 3) + dy, 48, 48, 1);
      Set(pai[v], 11, 248, 294 + dy, 48, 48, 1); Set(pai[v], 12, 308, 294 + dy, 48, 48, 1);
      Set(pai[v], 13, 488, 214 + dy, 49, 26, 4);
    }
  }
};
// Static storage is zeroed before the constructor runs, and Set relies on that when it first
// compares n with t[0].x.
const All& Tables() { static All all; return all; }
}  // namespace

// The list is built anew on each call, but its pointers lead to the static tables and outlive it.
std::vector<ScreenTable> ScreenTables() {
  const All& a = Tables();
  return {{"SpeliNapit", "Speli.pcx", &a.speli},     {"LopetusNapit", "Lopetus.pcx", &a.lop},
          {"PaaMenuNapit", "pms.pcx", &a.paa},       {"OhjeNapit", "ohjes.pcx", &a.ohje},
          {"AboutNapit", "abouts.pcx", &a.about},    {"Aik1Napit", "aik11s.pcx", &a.aik1},
          {"Aik2Napit", "aik21s.pcx", &a.aik2},      {"Aik3Napit", "aik31s.pcx", &a.aik3},
          {"Sim1Napit", "Sim11s.pcx", &a.sim1},      {"Sim2Napit", "Sim21s.pcx", &a.sim2},
          {"Sim3Napit", "Sim31s.pcx", &a.sim3},      {"Sim3Napit", "Sim32s.pcx", &a.sim3},
          {"PainoNapit", "aik13.pcx", &a.pai[0]},    {"PainoNapit", "sim13.pcx", &a.pai[1]},
          {"PituusNapit", "aik12.pcx", &a.pit[0]},   {"PituusNapit", "sim12.pcx", &a.pit[1]}};
}

// Names must match exactly, letter case included: pms.pcx is found, PMS.PCX ends in the throw.
const ButtonTable& TableOf(const std::string& picture) {
  for (const ScreenTable& t : ScreenTables()) {
    if (t.picture == picture) return *t.buttons;
  }
  throw std::runtime_error("no button table lies over " + picture);
}

}  // namespace bacsim::pictures
