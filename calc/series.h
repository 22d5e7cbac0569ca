// The two series of the calculation and what they hand to the plot screen.
//
// Filler series (F): the adiabatic temperature as the amount of one diluent
// grows from what the reaction forms (x = 0) in steps of 0.02 mol, until
// x passes 10 mol, T falls to 700 K or 1024 points are stored.
// Heat series (T): after a pre-pass that finds the adiabatic temperature, the
// temperature the products reach as the heat released grows from 10 cal (J)
// in steps of reactionHeat/300, with a plateau of 25 (solid model) or 50
// (melting model) points at each melting temperature, until 1.35 times the
// adiabatic temperature is reached or 1024 points are stored.
//
// Initial-temperature series (I): the adiabatic temperature as the reactants
// start hotter (preheating), T0 from a start value up to a given one in fixed
// steps; each point is a single-step solve of its own.
//
// Each stored point is passed to a callback as soon as it is computed (the
// dialog shows it on row 9 of the reaction window; the command line may show
// progress).  The result carries the PlotData at full precision.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "calc/calc_error.h"
#include "calc/calc_settings.h"
#include "calc/plot_data.h"
#include "calc/reaction_data.h"
#include "calc/solver.h"

namespace calc {

struct SeriesPoint {
  int index = 0;           // 1-based point number
  double temperature = 0;  // K
  double x = 0;            // what goes into seriesX (mol of diluent, kcal/kJ released, or T0)
  double heat = 0;         // heat series: H in cal (J) per turnover, negative; 0 for F
};
using PointCallback = std::function<void(const SeriesPoint&)>;
// Called once the points begin (after the first estimate, the melting-data
// check and, for the heat series, the pre-pass): the dialog writes its
// heading row here, so a refusal before any point leaves no heading behind.
using StartCallback = std::function<void()>;

struct SeriesResult {
  std::optional<CalcError> error;  // the series stopped; points stored before it stay
  int stored = 0;                  // points stored
  bool plotted = false;            // more than one point: the plot screen follows
  double firstEstimate = 0;
  PlotData plot;  // count = stored - 1; all points in seriesT/seriesX
};

// Mode F: the first product with a diluent becomes the filler; its amount
// drops to what the reaction forms (netAmount).  Returns its 0-based index,
// or -1 when the reaction has no diluent.
int PrepareFiller(CalcState& s, double& netAmount);

// "x ZrB2 + 2 Al + 1 WO3 + 1 C = x ZrB2 + 1 Al2O3 + 1 WC": the equation with
// x for the filler amount.
std::string BuildFillerText(const CalcState& s, int fillerProduct, double netAmount);

// REQUIRES data.reaction.hasDiluent (without one nothing is computed).
SeriesResult RunFillerSeries(const ReactionData& data, const CalcSettings& settings,
                             const PointCallback& onPoint = {}, const StartCallback& onStart = {});
// The pre-pass (mode A) and the series; plot text: settings.equationText.
SeriesResult RunHeatSeries(const ReactionData& data, const CalcSettings& settings,
                           const PointCallback& onPoint = {}, const StartCallback& onStart = {});

// The initial temperatures of the preheating series: from, from + step, ...
// up to and including to.  The record model rounds each to whole kelvin as
// it rounds a typed initial temperature.
struct InitialRange {
  double from = kDefaultInitialTemperature;
  double to = 1000;
  double step = 10;
};
inline constexpr double kDefaultPreheatTo = 1000, kDefaultPreheatStep = 10;

// Why the range cannot be run, as a sentence, or "" when it can: a step not
// above 0, an end below the start or above 6000 K, more than 1024 points.
std::string InitialRangeProblem(const InitialRange& range);
// Points from, from + step, ... (as computed, before any rounding).
int InitialRangePoints(const InitialRange& range);

// REQUIRES InitialRangeProblem(range) to be empty.  Plot kind 3; plot text:
// settings.equationText.
SeriesResult RunInitialTemperatureSeries(const ReactionData& data, const CalcSettings& settings,
                                         const InitialRange& range,
                                         const PointCallback& onPoint = {},
                                         const StartCallback& onStart = {});

}  // namespace calc
