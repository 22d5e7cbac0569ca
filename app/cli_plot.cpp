/*
 * Hands the plot to the PNG writer if the build has one, and otherwise fails with a message in
 * error.
 */
#include "app/cli_plot.h"

#if PYROMA_CLI_HAVE_PLOT
#include "plot/plot_png.h"
#endif

namespace app::cli {

bool WritePlotPicture(const calc::PlotData& plot, const std::string& path, std::string& error) {
#if PYROMA_CLI_HAVE_PLOT
  return plot::WritePlotPng(plot, path, error);
#else
  (void)plot;
  (void)path;
  error = "this build has no plot library: no PNG written";
  return false;
#endif
}

}  // namespace app::cli
