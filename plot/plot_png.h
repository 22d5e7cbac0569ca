// The plot without a terminal: the first full drawing of a series (grid on,
// line mode, 640x480) saved as a PNG file, for the command line.
#pragma once

#include <string>

#include "calc/plot_data.h"

namespace plot {

// False with the reason in error when the series has fewer than two points
// or the file cannot be written.
bool WritePlotPng(const calc::PlotData& data, const std::string& path, std::string& error);
// The same picture as the bytes of a PNG file; empty with the reason in error.
std::string PlotPng(const calc::PlotData& data, std::string& error);

}  // namespace plot
