/*
 * Computes three temperature curves, against added diluent, heat released and initial temperature,
 * and packs each into a SeriesResult for plotting. A run varies one quantity, solves the enthalpy
 * balance step by step and hands each solved point to Store, which also reports it to the caller's
 * callback. FillPlot has to follow the loop, because the point count, the legend's temperature
 * range and the plotted flag all come from the stored points.
 */
#include "calc/phases_series.h"

#include <algorithm>
#include <cmath>

#include "core/fixed_text.h"

namespace calc {
namespace {

constexpr double kFillerStep = 0.02, kFillerTop = 10, kFillerLowest = 700;

// Grows both vectors and the count together, so index i of seriesT and seriesX is one point; the
// callback gets the 1-based number.
void Store(SeriesResult& r, double t, double x, double heat, const PointCallback& onPoint) {
  r.plot.seriesT.push_back(t);
  r.plot.seriesX.push_back(x);
  ++r.stored;
  if (onPoint) onPoint(SeriesPoint{r.stored, t, x, heat});
}

// "Fe(L) -> Fe(g) 3138 K" for each transition inside the curve's range.
std::vector<std::string> TransitionLegend(const PhaseReaction& d, const PlotData& plot) {
  std::vector<std::string> lines;
  if (plot.seriesT.empty()) return lines;
  const auto [low, high] = std::minmax_element(plot.seriesT.begin(), plot.seriesT.end());
  struct Item {
    double t;
    std::string text;
  };
  std::vector<Item> items;
  for (const PhaseSpecies& s : d.products) {
    for (const SpeciesTransition& tr : s.transitions) {
      // Both ends are inclusive, so a curve that ends on a plateau still lists that transition.
      if (tr.temperature >= *low && tr.temperature <= *high)
        items.push_back({tr.temperature, s.phases[tr.from].name + "->" + s.phases[tr.to].name +
                                             core::FixedText(tr.temperature, 5, 0) + " K"});
    }
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.t < b.t; });
  for (const Item& i : items) lines.push_back(i.text);
  return lines;
}

void FillPlot(SeriesResult& r, int kind, const std::string& name, const PhaseReaction& d,
              const CalcSettings& settings) {
  PlotData& plot = r.plot;
  plot.kind = kind;
  // One stored point gives 0 and none gives -1; the plotted flag below is false for both.
  plot.count = r.stored - 1;
  plot.name = name;
  plot.text = settings.equationText;
  plot.initialTemperature = d.t0;
  plot.productCount = std::min(d.reaction.productCount, static_cast<int>(d.products.size()));
  std::array<int, chem::kMaxTerms> order{};
  for (int i = 0; i < plot.productCount; ++i) {
    plot.productFormula[i] = d.reaction.products[i].formula;
    double tm = 0;
    for (const SpeciesTransition& tr : d.products[i].transitions) {
      // The last melting transition wins; a product without one keeps 0 and so sorts first in
      // meltOrder.
      if (tr.kind == TransitionKind::kMelts) tm = tr.temperature;
    }
    plot.productTm[i] = tm;
    order[i] = i;
  }
  std::stable_sort(order.begin(), order.begin() + plot.productCount,
                   [&](int a, int b) { return plot.productTm[a] < plot.productTm[b]; });
  // Melting points of 2300, 1800 and 0 K give the order 3, 2, 1.
  for (int i = 0; i < plot.productCount; ++i) plot.meltOrder[i] = order[i] + 1;
  plot.unitName = settings.unitName;
  plot.title = PlotTitle(kind, settings.unitName);
  plot.legendLines = TransitionLegend(d, plot);
  if (plot.legendLines.empty()) plot.legendLines.push_back("No phase change");
  r.plotted = r.stored > 1;
}

}  // namespace

SeriesResult RunPhasesFillerSeries(const PhaseReaction& data, const CalcSettings& settings,
                                   const PointCallback& onPoint) {
  SeriesResult r;
  int filler = -1;
  for (int k = 0; k < data.reaction.productCount && filler < 0; ++k) {
    if (data.reaction.diluentOf[k] > 0) filler = k;
  }
  // Without a diluent the result is empty, with no error set and no plot filled.
  if (filler < 0) return r;
  // diluentOf holds a 1-based reactant number, with 0 for none.
  const int reactant = data.reaction.diluentOf[filler] - 1;
  PhaseReaction d = data;
  const double net = data.productAmounts[filler] - data.reactantAmounts[reactant];
  const double hDiluent = d.reactants[reactant].Enthalpy(d.t0);
  // Takes the diluent's share out of the reactants' enthalpy, so that x alone sets it in the loop.
  // For 1 Ti + 1 C + 1 TiC = 2 TiC, net is 1 and x = 0 is the plain reaction.
  const double others = data.reactantEnthalpy - data.reactantAmounts[reactant] * hDiluent;
  for (int i = 0; i < kMaxSeriesPoints; ++i) {
    const double x = i * kFillerStep;
    if (x > kFillerTop + 1e-9) break;
    d.productAmounts[filler] = std::max(0.0, net) + x;
    MixProducts(d);
    const double t = SolvePhasesTemperature(d, others + x * hDiluent);
    if (std::isnan(t)) break;
    Store(r, t, x, 0, onPoint);
    // Tested after storing, so the first point below the limit is still part of the curve.
    if (t < kFillerLowest) break;
  }
  FillPlot(r, 1, data.reaction.products[filler].formula, data, settings);
  return r;
}

SeriesResult RunPhasesHeatSeries(const PhaseReaction& data, const CalcSettings& settings,
                                 const PointCallback& onPoint) {
  SeriesResult r;
  const PhaseSolve adiabatic = SolvePhases(data, data.reactantEnthalpy);
  if (adiabatic.error) {
    r.error = adiabatic.error;
    return r;
  }
  const double unit = 1000 * JoulePerUnit(settings);
  // standardHeat is negative for a reaction that gives off heat, so step is positive. At q =
  // -standardHeat the target enthalpy equals reactantEnthalpy, which is the adiabatic balance.
  const double atT0 = data.reactantEnthalpy + data.standardHeat;  // the products' H at T0
  const double step = -data.standardHeat / 300;
  const double top = 1.35 * adiabatic.temperature;
  for (int i = 0; i < kMaxSeriesPoints; ++i) {
    const double q = 10 * JoulePerUnit(settings) + i * step;
    const double t = SolvePhasesTemperature(data, atT0 + q);
    if (std::isnan(t)) break;
    Store(r, t, q / unit, -q, onPoint);
    if (t >= top) break;
  }
  FillPlot(r, 2, "QRUN", data, settings);
  r.plot.adiabaticT = adiabatic.temperature;
  r.plot.adiabaticHeat = -data.standardHeat / unit;
  return r;
}

SeriesResult RunPhasesInitialSeries(const chem::Reaction& reaction, const nasa::Database& db,
                                    RecordLookup records, const CalcSettings& settings,
                                    const InitialRange& range, const PointCallback& onPoint) {
  SeriesResult r;
  // The species are looked up once; each point takes the reactants' stable
  // phases at its T0.
  PhaseAssembly a = AssemblePhaseReaction(reaction, range.from, db, records, settings);
  // Copied before the loop, since MoveInitialTemperature changes a.data; the plot describes the
  // state at range.from.
  const PhaseReaction first = a.data;
  // A failed assembly still gets one pass, which carries its error into r.error.
  const int points = a.error ? 1 : InitialRangePoints(range);
  for (int i = 0; i < points; ++i) {
    const double t0 = range.from + i * range.step;
    // The first point needs no move, as the assembly was made at range.from.
    if (i > 0) a.error = MoveInitialTemperature(a.data, t0, db, settings);
    if (!a.error) {
      const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
      a.error = s.error;
      if (!a.error) Store(r, s.temperature, t0, 0, onPoint);
    }
    // An error ends the series but keeps the points already stored, which are still plotted if
    // there are at least two.
    if (a.error) {
      r.error = a.error;
      break;
    }
  }
  FillPlot(r, 3, "QRUN", first, settings);
  r.plot.initialTemperature = range.from;
  r.plot.xWord = "T0";
  r.plot.xUnit = "K";
  r.plot.markTemperature = kSelfSustainingTemperature;
  r.plot.markText = "1800 K: self-sustaining above";
  return r;
}

}  // namespace calc
