/*
 * Passes a series' data to the plot library for its PNG.
 */
#include "app/cli_plot.h"

#include "plot/plot_png.h"

namespace app::cli {

std::string PlotPicture(const calc::PlotData& plot, std::string& error) {
  return plot::PlotPng(plot, error);
}

}  // namespace app::cli
