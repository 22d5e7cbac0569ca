// The plot screen: a finished series drawn in graphics mode, with the keys
// G (grid on/off), L (line or single points), R (rescale in a text dialog,
// then a full new drawing) and Esc (back to text mode).
#pragma once

#include <string>

#include "calc/plot_data.h"
#include "platform/presenter.h"
#include "plot/plot_png.h"
#include "ui/console.h"

namespace plot {

// Chooses the presenter from console.graphicsHost and PYROMA_GRAPHICS, draws
// and handles keys until Esc; returns with the screen in text mode.  A
// series of fewer than two points draws nothing.
void PlotScreen(ui::Console& c, const calc::PlotData& data);
// The same in a given graphics mode, whose raster keeps the last picture
// (tests look at it).
void PlotScreen(ui::Console& c, const calc::PlotData& data, platform::GraphicsMode& mode);

}  // namespace plot
