// The phase-resolved model: one solve (the goal is under 2 us) and a
// 1024-point series (under 2 ms) on the shipped NASA Glenn data.
#include <benchmark/benchmark.h>

#include "calc/phases_model.h"
#include "calc/phases_series.h"
#include "chem/balance.h"
#include "chem/equation.h"

namespace {

const nasa::Database& Nasa() {
  static const nasa::ReadResult read =
      nasa::ReadDatabaseFile(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp");
  return read.database;
}

calc::PhaseReaction Prepare(const char* equation) {
  chem::EquationParse p = chem::ParseEquation(equation);
  chem::FindDiluents(p.reaction);
  return calc::AssemblePhaseReaction(p.reaction, 298.15, Nasa(), nullptr, calc::CalcSettings{})
      .data;
}

const char* const kEquations[] = {"1 Ti + 2 B = 1 TiB2", "1 Ti + 1 C = 1 TiC",
                                  "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe"};

void BM_PhasesSolve(benchmark::State& state) {
  const calc::PhaseReaction d = Prepare(kEquations[state.range(0)]);
  for (auto _ : state) {
    calc::PhaseSolve s = calc::SolvePhases(d, d.reactantEnthalpy);
    benchmark::DoNotOptimize(s);
  }
  state.SetLabel(kEquations[state.range(0)]);
}
BENCHMARK(BM_PhasesSolve)->DenseRange(0, 2);

// 1024 solves along the heat axis: a series of the longest length.
void BM_PhasesSeries1024(benchmark::State& state) {
  const calc::PhaseReaction d = Prepare("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe");
  const double atT0 = d.reactantEnthalpy + d.standardHeat;
  const double step = -1.35 * d.standardHeat / 1024;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < 1024; ++i) sum += calc::SolvePhasesTemperature(d, atT0 + i * step);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PhasesSeries1024)->Unit(benchmark::kMillisecond);

// The heat series as the command line runs it (up to 1024 points, plot data).
void BM_PhasesHeatSeries(benchmark::State& state) {
  const calc::PhaseReaction d = Prepare("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe");
  const calc::CalcSettings settings;
  for (auto _ : state) {
    calc::SeriesResult r = calc::RunPhasesHeatSeries(d, settings);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PhasesHeatSeries)->Unit(benchmark::kMillisecond);

// The initial-temperature series at its longest: 1024 preheats, 298.15 K in
// steps of 5 K, each a calculation of its own.
void BM_PhasesInitialSeries1024(benchmark::State& state) {
  chem::EquationParse p = chem::ParseEquation("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe");
  chem::FindDiluents(p.reaction);
  const calc::CalcSettings settings;
  const calc::InitialRange range{298.15, 298.15 + 1023 * 5.0, 5};
  for (auto _ : state) {
    calc::SeriesResult r =
        calc::RunPhasesInitialSeries(p.reaction, Nasa(), nullptr, settings, range);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_PhasesInitialSeries1024)->Unit(benchmark::kMillisecond);

}  // namespace
