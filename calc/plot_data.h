// PlotData: what a finished series hands to the plot screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "chem/reaction.h"

namespace calc {

inline constexpr int kMaxSeriesPoints = 1024;

struct PlotData {
  int kind = 1;   // 1: filler series (T against diluent mol); 2: heat series (T against heat)
  int count = 0;  // index of the last stored point less one (at least 1 to be plotted)
  // Stored points, 1-based as the series numbers them: seriesT[0] is point 1.
  std::vector<double> seriesT;  // K
  std::vector<double>
      seriesX;       // kind 1: mol of diluent; kind 2: kcal (or kJ) per turnover, positive
  std::string name;  // kind 1: the filler product's formula; kind 2: "QRUN"
  std::string text;  // the equation shown under the title
  double initialTemperature = 0;  // T0, K
  int productCount = 0;
  std::array<std::string, chem::kMaxTerms> productFormula{};
  std::array<double, chem::kMaxTerms> productTm{};
  std::array<int, chem::kMaxTerms> meltOrder{};         // 1-based product numbers by rising tm
  std::array<double, chem::kMaxTerms> legendPercent{};  // per product (0-based)
  double adiabaticT = 0, adiabaticHeat = 0, moltenPercent = 0;  // kind 2 pre-pass; 0 for kind 1
  std::string unitName = "cal";
};

}  // namespace calc
