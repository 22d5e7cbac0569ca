// The calculation's arithmetic: one single-step solve and one full
// heat-of-reaction series of the demonstration equation, in both models, and
// one single-step solve of classic reactions on the starter data (goal: under
// 1 us each).  The data are held in memory (no file access is timed).
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "calc/reaction_data.h"
#include "calc/series.h"
#include "calc/solver.h"
#include "chem/balance.h"
#include "chem/equation.h"
#include "chem/species_data.h"
#include "core/real6.h"

namespace {

// The demonstration species in memory, each number rounded as a record holds it.
class DemoLookup final : public chem::SpeciesLookup {
 public:
  std::optional<chem::SpeciesData> Find(std::string_view formula) const override;
};

std::optional<chem::SpeciesData> DemoLookup::Find(std::string_view formula) const {
  // minusDHf, a, b, c, d, tm, dHm, cpm in calorie units.
  static const std::map<std::string, chem::SpeciesData, std::less<>> kData = {
      {"ZrB2", {77.0, 15.25, 2.60, -3.90, 0, 3518, 25.00, 25.00, "demo"}},
      {"Al", {0, 4.94, 2.96, 0, 0, 933.47, 2.56, 7.59, "demo"}},
      {"WO3", {201.5, 17.40, 7.00, 0, 0, 1745, 17.50, 31.00, "demo"}},
      {"C", {0, 4.03, 1.14, -2.04, 0, 4100, 25.00, 5.00, "demo"}},
      {"Al2O3", {400.4, 27.49, 2.82, -8.38, 0, 2327, 26.00, 34.60, "demo"}},
      {"WC", {9.69, 10.37, 1.40, -2.80, 0.10, 3058, 20.00, 15.00, "demo"}},
  };
  // A copy, so the rounding below leaves the shared static table as written. The table's
  // std::less<> lets find take the string_view without building a string.
  chem::SpeciesData d = kData.find(formula)->second;
  // Rounds the eight numbers in place through their addresses; the text field is left alone.
  for (double* v : {&d.minusDHf, &d.a, &d.b, &d.c, &d.d, &d.tm, &d.dHm, &d.cpm})
    *v = core::RoundReal6(*v);
  return d;
}

// FindDiluents works on the parsed reaction and has to run before the data are assembled from it.
// The temporary lookup lives until the end of the return statement, long enough for the assembly.
calc::ReactionData DemoData() {
  chem::EquationParse parse = chem::ParseEquation(core::kDemoEquation);
  chem::FindDiluents(parse.reaction);
  return calc::AssembleReactionData(parse.reaction, calc::kDefaultInitialTemperature, DemoLookup())
      .data;
}

// The starter data (data/thermo.csv) as the data file hands them over.
class StarterLookup final : public chem::SpeciesLookup {
 public:
  // Reads the whole CSV once into the map. The formula comes first and the next eight columns must
  // stand in the order of the pointer list below; further columns are ignored. If a formula occurs
  // twice, the later line wins. An empty or non-numeric field makes std::stod throw.
  StarterLookup() {
    std::ifstream in(PYROMA_SOURCE_DIR "/data/thermo.csv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string formula, v;
      std::getline(fields, formula, ',');
      chem::SpeciesData d;
      for (double* x : {&d.minusDHf, &d.a, &d.b, &d.c, &d.d, &d.tm, &d.dHm, &d.cpm}) {
        std::getline(fields, v, ',');
        *x = core::RoundReal6(std::stod(v));
      }
      data_[formula] = d;
    }
  }
  // Returns a copy of the entry, or nullopt for a formula that is not in the CSV.
  std::optional<chem::SpeciesData> Find(std::string_view formula) const override {
    auto it = data_.find(formula);
    if (it == data_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::map<std::string, chem::SpeciesData, std::less<>> data_;
};

// Builds a new StarterLookup, and so reads the CSV, on every call. Call it before the timing loop,
// never inside it.
calc::ReactionData StarterData(const char* equation) {
  chem::EquationParse parse = chem::ParseEquation(equation);
  chem::FindDiluents(parse.reaction);
  return calc::AssembleReactionData(parse.reaction, calc::kDefaultInitialTemperature,
                                    StarterLookup())
      .data;
}

// Picked by index through the first benchmark argument, so a new equation also needs its index in
// the ArgsProduct below.
const char* const kStarterEquations[] = {"1 Ti + 2 B = 1 TiB2", "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe"};

// The data and settings are ready before the loop, which leaves only RunSingleStep in the measured
// time. DoNotOptimize keeps the compiler from dropping a result nobody reads.
void BM_StarterSingleStep(benchmark::State& state) {
  calc::ReactionData data = StarterData(kStarterEquations[state.range(0)]);
  calc::CalcSettings settings;
  settings.strictCpm = state.range(1) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(calc::RunSingleStep(data, settings));
  // The argument in the benchmark's name is only 0 or 1; the label shows which reaction it stands
  // for.
  state.SetLabel(kStarterEquations[state.range(0)]);
}
// Crosses both reactions with both models, four runs in all, the strict model first for each
// reaction.
BENCHMARK(BM_StarterSingleStep)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"reaction", "strictCpm"});

void BM_SingleStep(benchmark::State& state) {
  calc::ReactionData data = DemoData();
  calc::CalcSettings settings;
  settings.strictCpm = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(calc::RunSingleStep(data, settings));
}
// Argument 0 runs with strictCpm off, 1 with it on; the two series benchmarks below use the same
// coding.
BENCHMARK(BM_SingleStep)->Arg(0)->Arg(1)->ArgName("strictCpm");

void BM_HeatSeries(benchmark::State& state) {
  calc::ReactionData data = DemoData();
  calc::CalcSettings settings;
  settings.strictCpm = state.range(0) != 0;
  // The heat series is given the equation's text in its settings as well as the assembled data.
  settings.equationText = core::kDemoEquation;
  for (auto _ : state) benchmark::DoNotOptimize(calc::RunHeatSeries(data, settings));
}
// Reported in microseconds, as one iteration is a whole series and not a single solve.
BENCHMARK(BM_HeatSeries)->Arg(0)->Arg(1)->ArgName("strictCpm")->Unit(benchmark::kMicrosecond);

// Same data and models as the heat series, but timing RunFillerSeries, with the equation text left
// at its default.
void BM_FillerSeries(benchmark::State& state) {
  calc::ReactionData data = DemoData();
  calc::CalcSettings settings;
  settings.strictCpm = state.range(0) != 0;
  for (auto _ : state) benchmark::DoNotOptimize(calc::RunFillerSeries(data, settings));
}
BENCHMARK(BM_FillerSeries)->Arg(0)->Arg(1)->ArgName("strictCpm")->Unit(benchmark::kMicrosecond);

}  // namespace
