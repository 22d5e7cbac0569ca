#include "app/cli_plot.h"

#include "plot/plot_png.h"

namespace app::cli {

bool WritePlotPicture(const calc::PlotData& plot, const std::string& path, std::string& error) {
  return plot::WritePlotPng(plot, path, error);
}

}  // namespace app::cli
