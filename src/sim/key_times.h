// F2 on the evening's result: the key times (sim/curve_figures.h) in a box over the
// graph's emptier top corner, until the next key or click; then the screen as it was,
// put back from the saved rectangle as the toolkit's own pop-ups do.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/curve_figures.h"
#include "ui/button_table.h"

namespace bacsim {

// The box's lines: each label, then its value indented below it, wrapped at spaces to at
// most maxChars characters.
std::vector<std::string> KeyTimesText(const CurveFigures& f, int maxChars);

// Where a box of width × height pixels goes inside the graph: the top corner whose
// columns the curve (its screen points curveY, steps 0 … 480, drawn from firstStep to
// lastStep) and the peak's label at (labelX, labelY) reach into least; the right one when
// they tie.
ButtonEntry KeyTimesPlace(int width, int height, std::span<const int16_t> curveY, int firstStep,
                          int lastStep, int labelX, int labelY);

// Shows the box, waits for the next key or click (which does nothing else), and puts the
// screen back.
void ShowKeyTimes(const CurveFigures& f, std::span<const int16_t> curveY, int firstStep,
                  int lastStep, int labelX, int labelY);

}  // namespace bacsim
