// Files written whole or not at all: into a temporary name beside the target, then
// renamed over it, so a reader never sees half a file and a failure leaves none. "-" is
// standard output.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bacsim::report {

// False with the reason when the file could not be written; nothing is left behind then.
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& data, std::string* error);

struct CsvCurve {
  std::string name;
  const std::vector<double>* level = nullptr;
  int lastComputed = 0;  // later steps are left empty: the model stopped before them
};

// The curves as text for a spreadsheet: "kello" (in the edition's words) and one column per
// curve, one row per three-minute step from 16.00; semicolons and decimal commas in the
// Finnish and Swedish editions, commas and decimal points in the English one.
std::string CurveCsv(const std::vector<CsvCurve>& curves);

}  // namespace bacsim::report
