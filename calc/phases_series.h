// The three series in the phase-resolved model: the same points as the
// record model's series (filler amount, heat released, initial temperature),
// each point an exact solve.  The legend names the transitions the curve
// passes instead of the record model's melting points.
#pragma once

#include "calc/phases_model.h"
#include "calc/series.h"

namespace calc {

// REQUIRES data.reaction.hasDiluent.  x: mol of the first diluent product
// added to what the reaction forms, 0 to 10 in steps of 0.02, until T falls
// below 700 K.
SeriesResult RunPhasesFillerSeries(const PhaseReaction& data, const CalcSettings& settings,
                                   const PointCallback& onPoint = {});
// x: the heat released, k(cal) per turnover, from 10 cal (J) in steps of a
// 300th of the reaction's heat, until 1.35 times the adiabatic temperature.
SeriesResult RunPhasesHeatSeries(const PhaseReaction& data, const CalcSettings& settings,
                                 const PointCallback& onPoint = {});
// REQUIRES InitialRangeProblem(range) to be empty.  Each point assembles the
// reaction again at its T0 (the reactants' stable phases change with it).
SeriesResult RunPhasesInitialSeries(const chem::Reaction& reaction, const nasa::Database& db,
                                    RecordLookup records, const CalcSettings& settings,
                                    const InitialRange& range, const PointCallback& onPoint = {});

}  // namespace calc
