// The drawing of the plot screen, without keys or terminal: the plot state,
// the axis layout (spacing table, tick rule, labels) and the full and partial
// drawings into a Raster.  PlotScreen drives these; tests and the PNG export
// call them directly.
//
// Pixel rule: rnd(v) is v to the nearest whole number, halves to the even
// one.  Numbers on the plot are fixed-point texts cut to their field width.
#pragma once

#include <string>
#include <vector>

#include "calc/plot_data.h"
#include "platform/raster.h"

namespace plot {

// v to the nearest whole number, halves to the even one.
double Rnd(double v);
// Rnd as a pixel coordinate, held within +-1e9 so that wild ranges stay harmless.
int RndPixel(double v);
// The number in its field, then cut to the field's width.
std::string PlotNumber(double v, int width, int decimals);

struct PlotState {
  double yLow = 0, yHigh = 0, xLow = 0, xHigh = 0;  // stored as Real6
  double yTop = 0;                                  // yHigh * 1.05, or yHigh itself after a rescale
  int plotW = 0, plotH = 0;
  double xPerPixel = 0, yPerPixel = 0;  // stored as Real6
  bool gridOn = true, pointsOn = false;
  bool rescaled = false;
  int maxX = 0, maxY = 0;
};

// The ranges of the series.  An empty range (a single x, an equal first and
// last temperature) is widened so that nothing is divided by zero.
PlotState StartState(const calc::PlotData& data);

// Enough points to draw?  Otherwise why in `why`.
bool PlotDataUsable(const calc::PlotData& data, std::string& why);

// Ticks and labels of one axis, in plot-area pixels.
struct AxisTick {
  double value = 0;
  int q = 0;  // pixel offset from the low end
};
struct AxisLabel {
  std::string text;
  int x = 0, y = 0;  // where the text starts (top left), plot-area pixels
};
struct AxisLayout {
  double spacing = 0;
  std::vector<AxisTick> ticks;
  std::vector<AxisLabel> labels;
};

// Spacing by rnd(range): the table from 0.2 (0..5) to 5000 (10001..30000);
// above 30000 it is 10000.  0 for a negative range, which has no ticks.
double TickSpacing(double roundedRange);
inline constexpr int kMaxTicks = 25;
AxisLayout LayoutAxis(double low, double high, bool horizontal, int plotW, int plotH);
void DrawAxis(platform::Raster& r, const PlotState& s, double low, double high, bool horizontal,
              bool grid);

// Full drawing on a freshly entered graphics mode (steps from the strips to
// the arrow); sets yTop, the sizes and the per-pixel figures first.
void DrawFull(platform::Raster& r, PlotState& s, const calc::PlotData& data);
// After L or G: the plot area cleared and drawn again, clipped to it.
void DrawPartial(platform::Raster& r, const PlotState& s, const calc::PlotData& data);

// The first full drawing (grid on, line mode) on a fresh raster of the given height.
platform::Raster DrawFirstPlot(const calc::PlotData& data, int height = platform::kVgaHeight);

inline constexpr const char* kKeyLine =
    " <esc> to exit    (R) to rescale    (L) line/point data    (G) grid on/off";

}  // namespace plot
