// The cost of one plot picture: the full drawing of a 500-point series, and
// the two terminal encodings of the finished raster.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/presenter.h"
#include "plot/plot_draw.h"

namespace {

calc::PlotData Series() {
  calc::PlotData d;
  d.kind = 1;
  d.count = 500;
  for (int p = 0; p <= 500; ++p) {
    d.seriesX.push_back(p * 0.02);
    d.seriesT.push_back(1300 + 2500 * std::exp(-p / 150.0));
  }
  d.name = "ZrB2";
  d.text = "x ZrB2 + 2 Al + 1 WO3 + 1 C = x ZrB2 + 1 Al2O3 + 1 WC";
  d.initialTemperature = 298;
  return d;
}

void BM_FullDrawing(benchmark::State& state) {
  const calc::PlotData d = Series();
  for (auto _ : state) benchmark::DoNotOptimize(plot::DrawFirstPlot(d).Checksum());
}
BENCHMARK(BM_FullDrawing);

void BM_Sixel(benchmark::State& state) {
  const platform::Raster r = plot::DrawFirstPlot(Series());
  for (auto _ : state) benchmark::DoNotOptimize(platform::EncodeSixel(r).size());
}
BENCHMARK(BM_Sixel);

void BM_Cells(benchmark::State& state) {
  const platform::Raster r = plot::DrawFirstPlot(Series());
  for (auto _ : state) benchmark::DoNotOptimize(platform::RenderCells(r, 200, 60).size());
}
BENCHMARK(BM_Cells);

}  // namespace
