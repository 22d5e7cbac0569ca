// For the plot tests: the reference series files read into PlotData, and
// a look for a text on a raster.
#pragma once

#include <string>

#include "calc/plot_data.h"
#include "platform/raster.h"

namespace plot {

// Reads tests/reference/<name>; the melting temperatures of the products,
// which the files do not carry, come from the data the series were made with.
calc::PlotData LoadTestSeries(const std::string& name);

// True when every set bit of the text's glyphs, placed at absolute (x, y),
// shows in the colour.
bool TextShownAt(const platform::Raster& r, int x, int y, const std::string& text, int colour = 15);

}  // namespace plot
