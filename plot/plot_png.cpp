/*
 * Both functions check the series first, so an unusable one is never drawn, then encode the same
 * first drawing, to a file or to memory.
 */
#include "plot/plot_png.h"

#include "platform/png_writer.h"
#include "plot/plot_draw.h"

namespace plot {

bool WritePlotPng(const calc::PlotData& data, const std::string& path, std::string& error) {
  if (!PlotDataUsable(data, error)) return false;
  return platform::WritePng(DrawFirstPlot(data), path, error);
}

std::string PlotPng(const calc::PlotData& data, std::string& error) {
  if (!PlotDataUsable(data, error)) return {};
  return platform::EncodeRgbPng(platform::ToRgb(DrawFirstPlot(data)), error);
}

}  // namespace plot
