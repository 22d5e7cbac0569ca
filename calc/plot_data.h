// PlotData: what a finished series hands to the plot screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chem/reaction.h"

namespace calc {

inline constexpr int kMaxSeriesPoints = 1024;

struct PlotData {
  // 1: filler series (T against diluent mol); 2: heat series (T against heat);
  // 3: initial-temperature series (T against T0).  The kind places the legend
  // and marks the adiabatic point (2); what the plot writes comes from the
  // texts below.
  int kind = 1;
  int count = 0;  // index of the last stored point less one (at least 1 to be plotted)
  // Stored points, 1-based as the series numbers them: seriesT[0] is point 1.
  std::vector<double> seriesT;  // K
  // kind 1: mol of diluent; kind 2: kcal (or kJ) per turnover, positive; kind 3: T0 in K
  std::vector<double> seriesX;
  std::string name;               // kind 1: the filler product's formula; kind 2: "QRUN"
  std::string text;               // the equation shown under the title
  double initialTemperature = 0;  // T0, K
  int productCount = 0;
  std::array<std::string, chem::kMaxTerms> productFormula{};
  std::array<double, chem::kMaxTerms> productTm{};
  std::array<int, chem::kMaxTerms> meltOrder{};         // 1-based product numbers by rising tm
  std::array<double, chem::kMaxTerms> legendPercent{};  // per product (0-based)
  double adiabaticT = 0, adiabaticHeat = 0, moltenPercent = 0;  // kind 2 pre-pass; 0 for kind 1
  std::string unitName = "cal";

  // The plot's own texts: the title above the equation, and the x axis as
  // the rescale dialog names it (" Enter n(min) in mol : ").
  std::string title;
  std::string xWord = "n", xUnit = "mol";
  // A dotted line across the plot at this temperature (0: none), with its
  // text above the line at the left.
  double markTemperature = 0;
  std::string markText;
  // When not empty, the legend lines after the diluent and T0 lines, in
  // place of the products' melting lines.
  std::vector<std::string> legendLines;
};

// The title of a plot of the given kind.
inline std::string PlotTitle(int kind, const std::string& unitName) {
  switch (kind) {
    case 2:
      return "Reaction temperature (K) vs heat of reaction (-k" + unitName + "/mol)";
    case 3:
      return "Adiabatic temperature (K) vs initial temperature (K)";
    default:
      return "Adiabatic temperature (K) vs diluent concentration (mol)";
  }
}

// The temperature above which a combustion wave usually sustains itself.
inline constexpr double kSelfSustainingTemperature = 1800;

}  // namespace calc
