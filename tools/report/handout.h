// The one-page PDF handout: the person, the schedule or diary as a table, the result
// screen, the figures in Finnish and the model's assumptions; for two evenings, both
// curves in one graph with a legend.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "evaluate.h"

namespace bacsim::report {

struct Evening {
  Input input;
  EveningFigures figures;
  std::string label;  // the legend's name for it
};

std::vector<uint8_t> EveningHandout(const Evening& evening, const Screen& screen);
std::vector<uint8_t> CompareHandout(const Evening& first, const Evening& second);
std::vector<uint8_t> WeekHandout(const Input& input, const WeekFigures& figures,
                                 const Screen& screen);

}  // namespace bacsim::report
