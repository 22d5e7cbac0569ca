#include "calc/solver.h"

#include <algorithm>
#include <utility>

#include "calc/kelvin_search.h"
#include "calc/search_failure.h"
#include "core/fixed_text.h"
#include "core/real6.h"

namespace calc {
namespace {

using LD = long double;

double R6(LD v) {
  return core::RoundReal6(v);
}

CalcError ProductError(const CalcState& s, int k, const char* reason) {
  return ProductDataError(s.products.terms[k].formula, reason);
}

// The rows are appended in place, in one allocation: a single step writes
// several, and temporaries would cost more than the arithmetic of the solve.
constexpr std::size_t kRowCapacity = 80;

std::string InitialIterationLine(double t, const ProductTerm& p) {
  std::string row;
  row.reserve(kRowCapacity);
  row += " Initial iteration ";
  core::AppendFixedDouble(row, t, 5, 0);
  row += " K exceeds T(m) of ";
  row += p.formula;
  row += " :";
  core::AppendFixedDouble(row, p.meltTemperature, 5, 0);
  row += " K";
  return row;
}

// Has to run before the solver moves the temperature to the melting point, because the row quotes
// the temperature that exceeded it.
void NoteMeltReached(CalcState& s, int k) {
  if (s.mode != Mode::kSingle) return;
  s.lines.push_back(InitialIterationLine(s.temperature, s.products.terms[k]));
  s.meltReached = true;
}

std::optional<CalcError> SolveSolidModel(CalcState& s) {
  ProductTable& pt = s.products;
  s.fusionHeat = 0;
  HeatSums sums = SumHeatCoefficients(pt);
  SearchStatus st = SearchSolidModel(s.reactionHeat, sums, s.powers, s.fusionHeat, s.temperature);
  if (st != SearchStatus::kOk) return SearchFailure(s, st, false);
  s.moltenCount = 0;
  for (int j = 0; j < pt.count; ++j) {
    int k = pt.meltOrder[j];
    s.lastProduct = k;
    const ProductTerm& p = pt.terms[k];
    // The search ends on a whole-kelvin step above the balance point, which
    // may pass a melting temperature between two steps that the heat never
    // reaches: the melting point itself must still take up heat.
    if (!(s.temperature > p.meltTemperature) ||
        !(SolidModelBalance(p.meltTemperature, sums, s.powers, s.fusionHeat) > s.reactionHeat))
      continue;
    // Only products above their melting point at the first estimate were
    // checked; one crossed later must not melt on a heat of fusion of zero.
    if (std::optional<CalcError> e = MissingMeltData(s, k)) return e;
    NoteMeltReached(s, k);
    s.temperature = p.meltTemperature;
    double& q = pt.moltenFraction[k];
    q = 1;
    LD atMelt = SolidModelBalance(p.meltTemperature, sums, s.powers, s.fusionHeat);
    auto balance = [&](double fraction) {
      return atMelt - static_cast<LD>(fraction) * p.fusionHeat * p.amount;
    };
    bool complete = balance(1) > s.reactionHeat;
    if (!complete) complete = WalkMoltenFraction(atMelt, p.fusionHeat, p.amount, s.reactionHeat, q);
    if (complete) {
      s.fusionHeat = R6(s.fusionHeat + static_cast<LD>(p.amount) * p.fusionHeat);
      st = SearchSolidModel(s.reactionHeat, sums, s.powers, s.fusionHeat, s.temperature);
      if (st != SearchStatus::kOk) return SearchFailure(s, st, false);
      ++s.moltenCount;
    }
    ReportMoltenFraction(s, k);
  }
  return std::nullopt;
}

std::optional<CalcError> SolveMeltingModel(CalcState& s) {
  ProductTable& pt = s.products;
  SearchStatus st = MeltSearchUp(pt, s.reactionHeat, s.temperature, s.powers);
  if (st != SearchStatus::kOk) return SearchFailure(s, st, true);
  s.moltenCount = 0;
  for (int j = 0; j < pt.count; ++j) {
    int k = pt.meltOrder[j];
    s.lastProduct = k;
    const ProductTerm& p = pt.terms[k];
    if (MeltingPointReached(pt, k, s.temperature, s.reactionHeat, s.powers)) {
      if (std::optional<CalcError> e = MissingMeltData(s, k)) return e;
      NoteMeltReached(s, k);
      pt.moltenFraction[k] = 1;
      double heatAtMelt = 0;
      st = MeltSearchDown(pt, s.reactionHeat, s.temperature, s.powers, p.meltTemperature,
                          heatAtMelt);
      if (st != SearchStatus::kOk) return SearchFailure(s, st, true);
      // The searches step in whole kelvin: with a melting temperature between
      // two steps the search lands above it even when the heat runs out
      // during the melt, so the melt is judged at the melting point itself
      // (the search hands back S there whenever it ends above it).
      if (p.meltTemperature >= s.temperature || heatAtMelt < s.reactionHeat) {
        s.temperature = p.meltTemperature;
        if (!PartialMeltFraction(pt, k, s.reactionHeat, s.temperature, s.powers))
          return ProductError(s, k, kReasonNoFusionHeat);
        // After a melt-down the search down ends on the step above the
        // balance point, which may stand on this melting point although the
        // heat runs out just below it: then nothing of k melts.
        if (pt.moltenFraction[k] < 0) pt.moltenFraction[k] = 0;
        if (s.mode == Mode::kSingle || s.mode == Mode::kPrePass) return std::nullopt;
      } else {
        ++s.moltenCount;
      }
    }
    ReportMoltenFraction(s, k);
  }
  return std::nullopt;
}

}  // namespace

CalcState StartCalculation(const ReactionData& data, bool strictCpm, Mode mode) {
  CalcState s;
  s.mode = mode;
  s.strictCpm = strictCpm;
  s.reaction = data.reaction;
  s.powers = data.powers;
  s.reactionHeat = data.reactionHeat;
  s.sums = data.sums;
  s.products.count = data.reaction.productCount;
  s.products.terms = data.products;
  s.products.meltOrder = data.meltOrder;
  for (int i = 0; i < s.products.count; ++i) {
    s.noFusionHeat[i] = data.productData[i].dHm < 0.0001;
    s.noMeltCp[i] = strictCpm && data.productData[i].cpm < 0.0001;
  }
  return s;
}

// Ignores all melting. firstEstimate is set only when the search succeeds.
std::optional<CalcError> EstimateTemperature(CalcState& s) {
  s.temperature = 1000;
  SearchStatus st = SearchSolidModel(s.reactionHeat, s.sums, s.powers, 0, s.temperature);
  if (st != SearchStatus::kOk) return SearchFailure(s, st, false);
  s.firstEstimate = s.temperature;
  return std::nullopt;
}

std::optional<CalcError> CheckMeltData(CalcState& s) {
  for (int j = 0; j < s.products.count; ++j) {
    int k = s.products.meltOrder[j];
    const ProductTerm& p = s.products.terms[k];
    // The estimate is a whole-kelvin step above the balance point; a melting
    // point between it and the balance point is not reached by the heat.
    bool above = s.firstEstimate > p.meltTemperature &&
                 SolidModelBalance(p.meltTemperature, s.sums, s.powers, 0) > s.reactionHeat;
    if (s.noFusionHeat[k] && above) return ProductError(s, k, kReasonNoFusionHeat);
    if (s.noMeltCp[k] && above) return ProductError(s, k, kReasonNoMeltCp);
  }
  return std::nullopt;
}

void ResetMelting(CalcState& s) {
  s.reportPending.fill(true);
  s.products.moltenFraction.fill(0);
}

// The order matters: CheckMeltData compares melting points with the firstEstimate set by the step
// before it.
std::optional<CalcError> PrepareSolve(CalcState& s) {
  std::optional<CalcError> e = EstimateTemperature(s);
  if (!e) e = CheckMeltData(s);
  if (!e) ResetMelting(s);
  return e;
}

std::optional<CalcError> MissingMeltData(const CalcState& s, int k) {
  if (s.noFusionHeat[k]) return ProductError(s, k, kReasonNoFusionHeat);
  if (s.noMeltCp[k]) return ProductError(s, k, kReasonNoMeltCp);
  return std::nullopt;
}

std::optional<CalcError> SolveForTemperature(CalcState& s) {
  return s.strictCpm ? SolveMeltingModel(s) : SolveSolidModel(s);
}

std::string MoltenFractionLine(const std::string& formula, double fraction) {
  std::string row;
  row.reserve(kRowCapacity);
  row += " Molten fraction of ";
  row += formula;
  row += " : ";
  core::AppendFixedPercent(row, fraction, 5, 1);
  row += " %";
  return row;
}

void ReportMoltenFraction(CalcState& s, int k) {
  double q = s.products.moltenFraction[k];
  switch (s.mode) {
    case Mode::kFiller:
      if (s.reportPending[k]) {
        s.legendPercent[k] = R6(100.0L * q);
        s.reportPending[k] = false;
      }
      break;
    case Mode::kSingle:
      if (s.reportPending[k] && s.products.terms[k].meltTemperature <= s.temperature &&
          q >= 0.005) {
        s.lines.push_back(MoltenFractionLine(s.products.terms[k].formula, q));
        s.reportPending[k] = false;
      }
      break;
    case Mode::kPrePass:
      s.moltenPercent = R6(100.0L * q);
      break;
    case Mode::kHeat:
      break;
  }
}

void AppendSingleResult(CalcState& s) {
  const char* text;
  if (!s.meltReached) {
    text = " Combustion product solid - ";
  } else if (s.moltenCount == s.products.count) {
    text = " Combustion product melts down - ";
  } else {
    int last = s.lastProduct;
    double q = s.products.moltenFraction[last];
    if (q >= 0.005) s.lines.push_back(MoltenFractionLine(s.products.terms[last].formula, q));
    text = " Combustion product partially molten - ";
  }
  std::string row;
  row.reserve(kRowCapacity);
  row += text;
  row += " Adiabatic temperature ";
  core::AppendFixedDouble(row, s.temperature, 5, 0);
  row += " K";
  s.lines.push_back(std::move(row));
}

void FinishPrePass(CalcState& s) {
  // The melting model may have returned before reporting its partial melt; the solid model has
  // already stored the percentage of the last product that melted.
  if (s.strictCpm) s.moltenPercent = R6(100.0L * s.products.moltenFraction[s.lastProduct]);
  s.adiabaticT = s.temperature;
  s.adiabaticHeat = R6(static_cast<LD>(s.reactionHeat) / 1000);
}

SingleStepResult RunSingleStep(const ReactionData& data, const CalcSettings& settings) {
  CalcState s = StartCalculation(data, settings.strictCpm, Mode::kSingle);
  // Two rows a product at most, and the last one.
  s.lines.reserve(2 * static_cast<std::size_t>(s.products.count) + 2);
  SingleStepResult r;
  r.productCount = s.products.count;
  r.error = PrepareSolve(s);
  r.firstEstimate = s.firstEstimate;
  if (!r.error) r.error = SolveForTemperature(s);
  if (!r.error) AppendSingleResult(s);
  r.lines = std::move(s.lines);
  r.temperature = s.temperature;
  r.moltenFraction = s.products.moltenFraction;
  r.moltenCount = s.moltenCount;
  if (!s.meltReached)
    r.state = ProductState::kSolid;
  else if (s.moltenCount == s.products.count)
    r.state = ProductState::kMeltsDown;
  else
    r.state = ProductState::kPartiallyMolten;
  return r;
}

}  // namespace calc
