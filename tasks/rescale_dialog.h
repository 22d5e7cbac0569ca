// The " Rescale plot " dialog: a small text-mode window that asks for new
// temperature and x ranges of the plot.  Each number is typed into an entry
// field and asked for again until it reads as a number; a minimum above its
// maximum, or equal to it, is refused and the maximum asked for again.
#pragma once

#include <string>

#include "ui/console.h"

namespace plot {

// The refusal line for a range of the quantity named `word` ("T" or "n"),
// or empty when low < high.
std::string RangeRefusal(const std::string& word, double low, double high);

// All four in and out; the values are Real6 numbers as typed.  The x axis is
// asked for by its word and unit: " Enter n(min) in mol : ".
void RescaleDialog(ui::Console& c, double& yLow, double& yHigh, double& xLow, double& xHigh,
                   const std::string& xWord = "n", const std::string& xUnit = "mol");

// " Enter n(min) in mol : ": the prompt for one end of an axis, the colon
// after column 21 as long as the word and unit leave room.
std::string RangePrompt(const std::string& word, const std::string& end, const std::string& unit);

}  // namespace plot
