// The picture of a series for `pyroma series --png FILE`: the plot screen's
// first full drawing (grid on, line mode), drawn without a terminal and saved
// as PNG by the plot library.  Kept behind this one call so that the command
// line builds, and says so, in a build without the plot library.
#pragma once

#include <string>

#include "calc/plot_data.h"

namespace app::cli {

// The PNG file's bytes; empty with error set when the picture cannot be drawn.
std::string PlotPicture(const calc::PlotData& plot, std::string& error);

}  // namespace app::cli
