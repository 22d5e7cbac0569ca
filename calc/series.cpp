/*
 * Repeats the temperature calculation along one changing quantity and collects the points for a
 * plot: the amount of a diluent product, the heat given off, or the initial temperature. A
 * SeriesRun carries the calculation state and the growing result; Store appends a point and
 * reports it, and FillPlot copies the final state into the plot after the last one. An error once
 * the stepping has begun ends the series but keeps the points stored so far, so callers can find
 * both an error and a plot.
 */
#include "calc/series.h"

#include <algorithm>
#include <cmath>

#include "calc/search_failure.h"
#include "core/fixed_text.h"
#include "core/real6.h"

namespace calc {
namespace {

using LD = long double;

double R6(LD v) {
  return core::RoundReal6(v);
}

// A fraction above 0.1 is shown with one decimal, otherwise the number is shown whole: 0.5 keeps
// its decimal, 2 does not. The sign is dropped because diluent reactants carry a negative
// coefficient.
std::string CoefficientText(double c) {
  double whole = std::trunc(c);
  if (static_cast<LD>(c) - whole > 0.1L) return core::FixedText(std::fabs(c), 3, 1);
  return core::FixedText(std::fabs(c), 2, 0);
}

// onPoint is held by reference, so a SeriesRun must not outlive the call that built it.
struct SeriesRun {
  CalcState s;
  SeriesResult result;
  const PointCallback& onPoint;

  void Store(double x, double heat) {
    // Points are numbered from 1, and the callback runs only after the point is in the result.
    int index = result.stored + 1;
    result.plot.seriesT.push_back(s.temperature);
    result.plot.seriesX.push_back(x);
    result.stored = index;
    if (onPoint) onPoint(SeriesPoint{index, s.temperature, x, heat});
  }
};

void FillPlot(SeriesRun& run, int kind, const std::string& name, const std::string& text,
              const CalcSettings& settings) {
  PlotData& plot = run.result.plot;
  const CalcState& s = run.s;
  plot.kind = kind;
  // count is one below stored, so a single stored point gives 0, and plotted therefore asks for
  // more than one.
  plot.count = run.result.stored - 1;
  plot.name = name;
  plot.text = text;
  plot.initialTemperature = s.powers.t0;
  plot.productCount = s.products.count;
  for (int i = 0; i < s.products.count; ++i) {
    plot.productFormula[i] = s.products.terms[i].formula;
    plot.productTm[i] = s.products.terms[i].meltTemperature;
    // The plot numbers products from 1. Readers such as PreheatLegend subtract 1 again.
    plot.meltOrder[i] = s.products.meltOrder[i] + 1;
    plot.legendPercent[i] = s.legendPercent[i];
  }
  plot.adiabaticT = s.adiabaticT;
  plot.adiabaticHeat = s.adiabaticHeat;
  plot.moltenPercent = s.moltenPercent;
  plot.unitName = settings.unitName;
  plot.title = PlotTitle(kind, settings.unitName);
  run.result.plotted = run.result.stored > 1;
}

// The solid search ends on the first whole-kelvin step at or above the
// balance point, so a melting point inside that last step is passed by the
// grid although the heat runs out below it: it is reached only when heat is
// left at the melting point itself.  A melting point on the step is reached.
bool SolidPlateauReached(const CalcState& s, int k, double heat) {
  const double tm = s.products.terms[k].meltTemperature;
  if (!(tm <= s.temperature)) return false;
  // At 1500 K a melting point of 1499 lies a whole step back and counts as reached. One of 1499.4
  // lies inside the last step, and the balance at 1499.4 decides.
  if (tm == s.temperature || tm <= s.temperature - 1) return true;
  return SolidModelBalance(tm, s.sums, s.powers, s.fusionHeat) > heat;
}

// "To =  298 to 1000 K", then the products whose melting point the curve
// reaches.
std::vector<std::string> PreheatLegend(const PlotData& plot) {
  std::vector<std::string> lines;
  // An error at the very first point leaves the series empty, and front and back below need an
  // element.
  if (plot.seriesT.empty()) return lines;
  lines.push_back("To = " + core::FixedText(plot.seriesX.front(), 5, 0) + " to" +
                  core::FixedText(plot.seriesX.back(), 5, 0) + " K");
  const double top = *std::max_element(plot.seriesT.begin(), plot.seriesT.end());
  for (int j = 0; j < plot.productCount; ++j) {
    const int k = plot.meltOrder[j] - 1;
    if (plot.productTm[k] <= top)
      lines.push_back(plot.productFormula[k] + " Tm" + core::FixedText(plot.productTm[k], 5, 0) +
                      " K");
  }
  return lines;
}

void MarkSelfSustaining(PlotData& plot) {
  plot.xWord = "T0";
  plot.xUnit = "K";
  plot.markTemperature = kSelfSustainingTemperature;
  plot.markText = "1800 K: self-sustaining above";
}

}  // namespace

// Returns the first problem found, or an empty string. The order matters: NaN would slip through
// the later comparisons, and the step must be known to be positive before InitialRangePoints
// divides by it.
std::string InitialRangeProblem(const InitialRange& r) {
  if (!std::isfinite(r.from) || !std::isfinite(r.to) || !std::isfinite(r.step))
    return "the initial temperatures must be numbers";
  if (!(r.step > 0)) return "the step of T0 must be above 0 K";
  if (r.to < r.from) return "the last T0 lies below the first";
  if (r.to > kMaxInitialTemperature) return "the last T0 lies above 6000 K";
  if (InitialRangePoints(r) > kMaxSeriesPoints) return "the T0 range makes more than 1024 points";
  return {};
}

int InitialRangePoints(const InitialRange& r) {
  // A tolerance of a millionth of a step keeps an end that the steps hit
  // exactly (298 + 70 * 10 = 998) in the series despite rounding.
  const long double n = (static_cast<LD>(r.to) - r.from) / r.step;
  // A reversed range or a NaN gives no points.
  if (!(n >= 0)) return 0;
  // Capping before the cast keeps a huge quotient from overflowing the int. One above the limit is
  // enough for InitialRangeProblem to refuse it.
  if (n > kMaxSeriesPoints) return kMaxSeriesPoints + 1;
  return static_cast<int>(std::floor(n + 1e-6L)) + 1;
}

// Takes the first product that is a diluent and cuts its amount in s to the net amount formed: 3
// formed with -2 on the reactant side leaves 1. Returns its index, or -1 with s unchanged. It must
// run once per state, since a second call would subtract again.
int PrepareFiller(CalcState& s, double& netAmount) {
  netAmount = 0;
  for (int i = 0; i < s.products.count; ++i) {
    int dil = s.reaction.diluentOf[i];
    if (dil < 1 || dil > s.reaction.reactantCount) continue;
    ProductTerm& p = s.products.terms[i];
    p.amount = R6(static_cast<LD>(p.amount) + s.reaction.reactants[dil - 1].coefficient);
    netAmount = p.amount;
    return i;
  }
  return -1;
}

// The filler appears as x among the reactants and as x, or net amount plus x, among the products:
// a net amount of 1 gives 1.0+x. netAmount is passed in because the amount in s has grown by the
// time the series ends.
std::string BuildFillerText(const CalcState& s, int fillerProduct, double netAmount) {
  const chem::Reaction& r = s.reaction;
  int fillerReactant = fillerProduct >= 0 ? r.diluentOf[fillerProduct] - 1 : -1;
  std::string text;
  for (int i = 0; i < r.reactantCount; ++i) {
    text += i == fillerReactant ? std::string("x") : CoefficientText(r.reactants[i].coefficient);
    text += " " + r.reactants[i].formula;
    if (i + 1 < r.reactantCount) text += " +";
  }
  text += " = ";
  for (int i = 0; i < s.products.count; ++i) {
    if (i == fillerProduct)
      text += netAmount > 0.001 ? core::FixedText(netAmount, 3, 1) + "+x" : std::string("x");
    else
      text += CoefficientText(s.products.terms[i].amount);
    text += " " + s.products.terms[i].formula;
    if (i + 1 < s.products.count) text += " +";
  }
  return text;
}

SeriesResult RunFillerSeries(const ReactionData& data, const CalcSettings& settings,
                             const PointCallback& onPoint, const StartCallback& onStart) {
  SeriesRun run{StartCalculation(data, settings.strictCpm, Mode::kFiller), {}, onPoint};
  CalcState& s = run.s;
  SeriesResult& res = run.result;
  double netAmount = 0;
  int filler = PrepareFiller(s, netAmount);
  // Without a diluent there is nothing to vary; the result has no points and no error.
  if (filler < 0) return res;
  res.error = PrepareSolve(s);
  res.firstEstimate = s.firstEstimate;
  if (res.error) return res;
  if (onStart) onStart();
  // A reference into the state, so raising it below changes what the next solve sees.
  double& amount = s.products.terms[filler].amount;
  for (;;) {
    res.error = SolveForTemperature(s);
    if (res.error) break;
    double x = R6(static_cast<LD>(amount) - netAmount);
    run.Store(x, 0);
    // Tested after storing, so the point that meets a limit is part of the series. At 0.02 a step,
    // x passes 10 after about 500 points.
    if (res.stored >= kMaxSeriesPoints || s.temperature <= 700 || x > 10) break;
    amount = R6(static_cast<LD>(amount) + 0.02L);
  }
  FillPlot(run, 1, s.products.terms[filler].formula, BuildFillerText(s, filler, netAmount),
           settings);
  return res;
}

// Solves once for the adiabatic temperature, then walks up from T0 by spending heat in steps. The
// heat is negative and falls, and the stored x is its positive value divided by 1000.
SeriesResult RunHeatSeries(const ReactionData& data, const CalcSettings& settings,
                           const PointCallback& onPoint, const StartCallback& onStart) {
  SeriesRun run{StartCalculation(data, settings.strictCpm, Mode::kPrePass), {}, onPoint};
  CalcState& s = run.s;
  SeriesResult& res = run.result;
  res.error = PrepareSolve(s);
  res.firstEstimate = s.firstEstimate;
  if (!res.error) res.error = SolveForTemperature(s);
  if (res.error) return res;
  FinishPrePass(s);
  s.mode = Mode::kHeat;
  // The pre-pass has worked on this same state, so the melting progress is cleared before the walk
  // starts again from T0.
  ResetMelting(s);
  if (onStart) onStart();

  ProductTable& pt = s.products;
  const bool strict = s.strictCpm;
  // In the solid model this sums the heat spent on plateaus so far, and the search takes it into
  // account.
  if (!strict) s.fusionHeat = 0;
  const double fractionStep = R6(strict ? 0.02L : 0.04L);
  // A reaction heat of -208590 gives steps of -695.3.
  const double heatStep = R6(static_cast<LD>(s.reactionHeat) / 300);
  double heat = -10;
  auto storePoint = [&] { run.Store(R6(-static_cast<LD>(heat) / 1000), heat); };

  // Returns true when the plateau filled the last point of the series.
  auto plateau = [&](int k) {
    const ProductTerm& p = pt.terms[k];
    s.temperature = p.meltTemperature;
    // Marks the product as done, so the repeated search does not enter the same plateau again.
    s.plateauDone[k] = true;
    double& q = pt.moltenFraction[k];
    q = 0;
    while (q < 1) {
      q = R6(static_cast<LD>(q) + fractionStep);
      // The temperature stands still while equal shares of the fusion heat are spent: 20000 with
      // amount 1 and a step of 0.02 takes 400 per point.
      LD amount = static_cast<LD>(fractionStep) * p.fusionHeat * p.amount;
      heat = R6(heat - amount);
      if (!strict) s.fusionHeat = R6(s.fusionHeat + amount);
      storePoint();
      if (res.stored == kMaxSeriesPoints) return true;
    }
    return false;
  };

  // The series walks up from T0; each search starts where the last one ended.
  s.temperature = s.powers.t0;
  bool full = false;
  while (!full) {
    bool searching = true;
    // A plateau lowers the heat, so the search is repeated before a normal point is stored. The
    // loop ends once no further melting point is reached.
    while (searching) {
      SearchStatus st = strict
                            ? MeltSearchUp(pt, heat, s.temperature, s.powers)
                            : SearchSolidModel(heat, s.sums, s.powers, s.fusionHeat, s.temperature);
      if (st != SearchStatus::kOk) {
        res.error = SearchFailure(s, st, strict);
        break;
      }
      searching = false;
      for (int j = 0; j < pt.count && !searching; ++j) {
        int k = pt.meltOrder[j];
        if (s.plateauDone[k]) continue;
        bool reached = strict ? MeltingPointReached(pt, k, s.temperature, heat, s.powers)
                              : SolidPlateauReached(s, k, heat);
        if (!reached) continue;
        // A melting plateau needs the data of the melt also for a product the
        // first estimate never reached.
        res.error = MissingMeltData(s, k);
        if (res.error) break;
        if (plateau(k)) {
          full = true;
          break;
        }
        // Setting this also ends the for loop, whose condition tests it.
        searching = true;
      }
      // The breaks inside the for loop leave only that loop, so errors and a full series are
      // passed outward here and once more below.
      if (res.error || full) break;
    }
    if (res.error || full) break;
    storePoint();
    // With an adiabatic temperature of 2000 K the curve ends at the first point at or above 2700
    // K.
    if (res.stored >= kMaxSeriesPoints || 1.35L * s.adiabaticT <= s.temperature) break;
    heat = R6(static_cast<LD>(heat) + heatStep);
  }

  if (res.stored >= 2) {
    // Index stored - 2 is the last of the count points in the plot. Products melting below it show
    // 100 percent, the others their molten fraction.
    double tPlot = res.plot.seriesT[res.stored - 2];
    for (int j = 0; j < pt.count; ++j) {
      int k = pt.meltOrder[j];
      s.legendPercent[k] =
          pt.terms[k].meltTemperature < tPlot ? 100.0 : R6(100.0L * pt.moltenFraction[k]);
    }
  }
  FillPlot(run, 2, "QRUN", settings.equationText, settings);
  return res;
}

SeriesResult RunInitialTemperatureSeries(const ReactionData& data, const CalcSettings& settings,
                                         const InitialRange& range, const PointCallback& onPoint,
                                         const StartCallback& onStart) {
  SeriesRun run{StartCalculation(data, settings.strictCpm, Mode::kPrePass), {}, onPoint};
  SeriesResult& res = run.result;
  const int points = InitialRangePoints(range);
  for (int i = 0; i < points; ++i) {
    ReactionData at = data;
    // The temperature is computed from i and not by repeated adding, so rounding errors do not
    // build up along the range.
    at.powers = MakeInitialPowers(
        RoundInitialTemperature(static_cast<double>(range.from + i * static_cast<LD>(range.step))));
    // Each point is a calculation of its own: estimate, melting-data check, solve.
    run.s = StartCalculation(at, settings.strictCpm, Mode::kPrePass);
    res.error = PrepareSolve(run.s);
    if (i == 0) {
      res.firstEstimate = run.s.firstEstimate;
      // Called once, and only when the first point has passed its preparation.
      if (!res.error && onStart) onStart();
    }
    if (!res.error) res.error = SolveForTemperature(run.s);
    if (res.error) break;
    // x is the rounded T0 actually used, so a step of 0.5 from 298 stores 298, 298, 299.
    run.Store(at.powers.t0, 0);
  }
  FillPlot(run, 3, "QRUN", settings.equationText, settings);
  // FillPlot has just written the T0 of the last point calculated; this puts back the one of the
  // run's own data.
  res.plot.initialTemperature = data.powers.t0;
  MarkSelfSustaining(res.plot);
  // Comes after FillPlot because the legend reads the melting temperatures and the order copied
  // there.
  res.plot.legendLines = PreheatLegend(res.plot);
  return res;
}

}  // namespace calc
