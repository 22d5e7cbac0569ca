/*
 * Turns a reference file of comma-separated lines into the PlotData that the plot tests draw, and
 * looks for a text on the finished raster by its glyphs. The loader reads keyed lines until the
 * "point" line and takes what follows as points.
 */
#include "plot/test_series.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "platform/font8x8.h"

namespace plot {
namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream ss(line);
  std::string cell;
  while (std::getline(ss, cell, ',')) out.push_back(cell);
  return out;
}

}  // namespace

calc::PlotData LoadTestSeries(const std::string& name) {
  const std::map<std::string, double> tm = {{"ZrB2", 3518}, {"Al2O3", 2327}, {"WC", 3058}};
  calc::PlotData d;
  std::ifstream in(std::string(PYROMA_REFERENCE_DIR) + "/" + name);
  // A function that returns a value cannot use ASSERT_TRUE, so a missing file is reported and an
  // almost empty series comes back.
  EXPECT_TRUE(in) << name;
  std::string line;
  bool points = false;
  while (std::getline(in, line)) {
    std::vector<std::string> f = Split(line);
    if (f.empty()) continue;
    // Column 0 of a point row is not read; column 1 is the temperature and column 2 the x value.
    if (points) {
      d.seriesT.push_back(std::stod(f.at(1)));
      d.seriesX.push_back(std::stod(f.at(2)));
      continue;
    }
    const std::string& key = f[0];
    if (key == "point")
      points = true;
    else if (key == "kind")
      d.kind = std::stoi(f.at(1));
    else if (key == "count")
      d.count = std::stoi(f.at(1));
    else if (key == "name")
      d.name = f.at(1);
    else if (key == "text")
      d.text = line.substr(5);
    else if (key == "T0")
      d.initialTemperature = std::stod(f.at(1));
    else if (key == "adiabaticT")
      d.adiabaticT = std::stod(f.at(1));
    else if (key == "adiabaticHeat")
      d.adiabaticHeat = std::stod(f.at(1));
    else if (key == "moltenPercent")
      d.moltenPercent = std::stod(f.at(1));
    else if (key == "meltOrder")
      for (std::size_t i = 1; i < f.size(); ++i) d.meltOrder[i - 1] = std::stoi(f[i]);
    else if (key == "legendPercent")
      for (std::size_t i = 1; i < f.size(); ++i) d.legendPercent[i - 1] = std::stod(f[i]);
    else if (key == "formulas") {
      d.productCount = static_cast<int>(f.size()) - 1;
      for (std::size_t i = 1; i < f.size(); ++i) {
        d.productFormula[i - 1] = f[i];
        // A formula without an entry in tm makes at() throw, which fails the test.
        d.productTm[i - 1] = tm.at(f[i]);
      }
    }
  }
  d.title = calc::PlotTitle(d.kind, d.unitName);
  return d;
}

bool TextShownAt(const platform::Raster& r, int x, int y, const std::string& text, int colour) {
  // Pixels under clear glyph bits are not looked at, so a blank matches anywhere. Column 3 of the
  // third character is at x + 2 * 8 + 3 = x + 19.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const platform::Glyph& g = platform::GlyphOf(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if ((g[row] & (0x80 >> col)) &&
            r.ShownColour(x + static_cast<int>(i) * 8 + col, y + row) != colour)
          return false;
  }
  return true;
}

}  // namespace plot
