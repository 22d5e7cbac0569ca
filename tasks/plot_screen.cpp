#include "tasks/plot_screen.h"

#include <cstdlib>

#include "plot/plot_draw.h"
#include "tasks/graphchk.h"
#include "tasks/rescale_dialog.h"

namespace plot {
namespace {

// Upper-cased keys until Esc, R, L or G.  An extended key is 0 and a scan
// code, and the scan codes of Home and Ins are the letters G and R: skip them.
int ReadPlotKey(ui::Console& c, platform::GraphicsMode& mode) {
  for (;;) {
    int code = mode.ReadKey(c.keys);
    if (code == 0) {
      if (mode.KeyWaiting(c.keys)) mode.ReadKey(c.keys);
      continue;
    }
    code = ui::UpperKey(code);
    if (code == ui::EscKey || code == 'R' || code == 'L' || code == 'G') return code;
  }
}

}  // namespace

void PlotScreen(ui::Console& c, const calc::PlotData& data) {
  const char* forced = std::getenv("PYROMA_GRAPHICS");
  platform::GraphicsMode mode(
      platform::AutoStarter(c.graphicsHost, platform::ParsePresenterKind(forced ? forced : "")));
  PlotScreen(c, data, mode);
}

void PlotScreen(ui::Console& c, const calc::PlotData& data, platform::GraphicsMode& mode) {
  std::string why;
  if (!PlotDataUsable(data, why)) return;
  PlotState s = StartState(data);
  bool full = true;
  for (;;) {
    if (full) {
      Graphchk(c, mode);
      DrawFull(mode.raster(), s, data);
    } else {
      DrawPartial(mode.raster(), s, data);
    }
    mode.Show();
    switch (ReadPlotKey(c, mode)) {
      case 'L':
        s.pointsOn = !s.pointsOn;
        full = false;
        break;
      case 'G':
        s.gridOn = !s.gridOn;
        full = false;
        break;
      case 'R':
        mode.Leave();
        RescaleDialog(c, s.yLow, s.yHigh, s.xLow, s.xHigh, data.xWord, data.xUnit);
        s.rescaled = true;
        full = true;
        break;
      default:
        mode.Leave();
        return;
    }
  }
}

}  // namespace plot
