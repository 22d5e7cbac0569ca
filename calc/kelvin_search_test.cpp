// The fast whole-kelvin searches against the walk they replace: the grid
// taken at once against the steps taken one by one, the searches alone on
// random balances (odd ones included), and whole calculations on random
// equations and on the reference equations: every row, temperature, fraction
// and series point must be the walk's, to the bit.
#include "calc/kelvin_search.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "calc/series.h"
#include "calc/solver.h"
#include "calc/stepwise_search.h"
#include "calc/test_support.h"
#include "core/real6.h"

namespace calc {
namespace {

using LD = long double;

double R6(LD v) {
  return core::RoundReal6(v);
}

// Bit for bit (a -0 is not a 0).
bool Same(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
#define EXPECT_SAME(a, b) EXPECT_PRED2(Same, a, b)

TEST(GridPoint, TakesTheStepsOfTheWalkAtOnce) {
  // Whole and half kelvin keep every step exact; finer melting points round
  // where the walk enters a binade with a coarser Real6 spacing.
  const double starts[] = {1000,          298,           298.15,        R6(933.6L),
                           R6(1757.2L),   R6(2325.15L),  R6(1.3L),      R6(19999.7L),
                           R6(1023.999L), R6(4095.123L), R6(16383.77L), 0.3,
                           -5.5,          R6(7.000001L), 20000,         1};
  const double steps[] = {100, 10, 1, -1, -10};
  int rounded = 0;  // walks whose sum drifts from start + n*step
  for (double start : starts) {
    for (double step : steps) {
      SCOPED_TRACE(testing::Message() << start << " step " << step);
      double t = start;
      bool drifted = false;
      for (long n = 0; n < 25000 && t > -20 && t < 20200; ++n) {
        ASSERT_PRED2(Same, GridPoint(start, step, n), t) << "n = " << n;
        drifted = drifted || t != static_cast<double>(start + n * static_cast<LD>(step));
        t = R6(static_cast<LD>(t) + step);
      }
      rounded += drifted;
    }
  }
  EXPECT_GT(rounded, 0) << "no start exercised a rounded step";
}

// Random product tables: amounts, scaled Cp coefficients, melting data and
// molten fractions, a tenth of them with a heat capacity that turns negative
// somewhere in the range.
struct TableMaker {
  std::mt19937 rng{20261224};
  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

  double MeltingPoint() {
    double whole = std::floor(Uniform(400, 4500));
    switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
      case 0:
        return whole;
      case 1:
        return R6(whole + 0.5L);
      default:
        return R6(whole + std::floor(Uniform(0, 100)) / 100.0L);
    }
  }

  ProductTable Make() {
    ProductTable t;
    t.count = std::uniform_int_distribution<int>(1, chem::kMaxTerms)(rng);
    for (int i = 0; i < t.count; ++i) {
      ProductTerm& p = t.terms[i];
      p.amount = Chance(0.7) ? std::floor(Uniform(1, 4)) : R6(Uniform(0, 5));
      p.heatLinear = R6(Uniform(3, 30));
      p.heatSquare = R6(Uniform(-3, 8) * 0.0005L);
      p.heatReciprocal = R6(Uniform(-12, 2) * 100000.0L);
      p.heatCube = R6((Chance(0.1) ? Uniform(-8, -2) : Uniform(-1, 1.5)) * 3.333e-7L);
      p.meltTemperature = MeltingPoint();
      p.fusionHeat = Chance(0.1) ? 0 : R6(Uniform(1, 40) * 1000.0L);
      p.meltCp = Chance(0.05) ? 0 : R6(Uniform(5, 40));
      t.moltenFraction[i] = Chance(0.5) ? 0 : Chance(0.5) ? 1 : R6(Uniform(-0.2, 1.2));
    }
    // By rising tm, as the reaction data order them.
    for (int i = 0; i < t.count; ++i) t.meltOrder[i] = i;
    std::sort(t.meltOrder.begin(), t.meltOrder.begin() + t.count, [&](int x, int y) {
      return t.terms[x].meltTemperature < t.terms[y].meltTemperature;
    });
    return t;
  }
};

TEST(KelvinSearch, SearchesAloneMatchTheWalkOnRandomBalances) {
  TableMaker maker;
  int solidRangeErrors = 0, meltRangeErrors = 0, heatChecks = 0;
  for (int c = 0; c < 1500; ++c) {
    ProductTable pt = maker.Make();
    const InitialPowers ip =
        MakeInitialPowers(maker.Chance(0.7) ? 298 : std::floor(maker.Uniform(10, 1500)));
    const HeatSums sums = SumHeatCoefficients(pt);
    const double hr = R6(-maker.Uniform(0, 1) * maker.Uniform(0, 1) * 3e6);
    const double k = maker.Chance(0.5) ? 0 : R6(maker.Uniform(0, 1e5));
    const double start = maker.Chance(0.3) ? 1000 : maker.MeltingPoint();
    SCOPED_TRACE(testing::Message() << "case " << c << " hr " << hr << " start " << start);

    double fast = start, walk = start;
    SearchStatus fs = SearchSolidModel(hr, sums, ip, k, fast);
    SearchStatus ws = stepwise::SearchSolidModel(hr, sums, ip, k, walk);
    EXPECT_EQ(fs, ws) << "solid";
    EXPECT_SAME(fast, walk) << "solid";
    solidRangeErrors += ws != SearchStatus::kOk;

    fast = walk = start;
    fs = MeltSearchUp(pt, hr, fast, ip);
    ws = stepwise::MeltSearchUp(pt, hr, walk, ip);
    EXPECT_EQ(fs, ws) << "up";
    EXPECT_SAME(fast, walk) << "up";
    meltRangeErrors += ws != SearchStatus::kOk;

    // Down from where the way up stopped, the melt of the first product added.
    double from = ws == SearchStatus::kOk ? walk : start;
    pt.moltenFraction[pt.meltOrder[0]] = 1;
    fast = walk = from;
    // With the heat at that product's melting point, as the solver checks it
    // (handed back only when the search ends above it).
    const double tm = pt.terms[pt.meltOrder[0]].meltTemperature;
    double fastHeat = -1, walkHeat = -1;
    fs = MeltSearchDown(pt, hr, fast, ip, tm, fastHeat);
    ws = stepwise::MeltSearchDown(pt, hr, walk, ip, tm, walkHeat);
    EXPECT_EQ(fs, ws) << "down";
    EXPECT_SAME(fast, walk) << "down";
    EXPECT_SAME(fastHeat, walkHeat) << "heat at the melting point";
    if (ws == SearchStatus::kOk && tm < walk) {
      EXPECT_SAME(fastHeat, MeltModelHeat(pt, tm, ip)) << "heat at the melting point";
      ++heatChecks;
    }
  }
  // The odd heat capacities must also have driven searches out of the range.
  EXPECT_GT(solidRangeErrors, 0);
  EXPECT_GT(meltRangeErrors, 0);
  EXPECT_GT(heatChecks, 100);
}

TEST(KelvinSearch, MoltenFractionWalkMatchesTheWalk) {
  // The balance at the melting point less q times the heat of fusion of the
  // product, against hr: every stop from 0 to 1, both ends, and odd data (a
  // negative heat of fusion or amount, which may make the balance rise).
  TableMaker m;
  int partial = 0, complete = 0;
  for (int c = 0; c < 20000; ++c) {
    const double fusion = m.Chance(0.05) ? -R6(m.Uniform(0, 4e4)) : R6(m.Uniform(0, 4e4));
    const double amount = m.Chance(0.05) ? -R6(m.Uniform(0, 3)) : R6(m.Uniform(0, 3));
    const LD atMelt = -static_cast<LD>(m.Uniform(1e4, 1e6));
    // hr around the melt's range, exactly at a step now and then.
    const double share = m.Chance(0.2) ? std::floor(m.Uniform(0, 101)) / 100 : m.Uniform(-0.1, 1.1);
    const double hr = R6(atMelt - static_cast<LD>(share) * fusion * amount);
    double fast = -1, walk = -1;
    const bool fastComplete = WalkMoltenFraction(atMelt, fusion, amount, hr, fast);
    const bool walkComplete = stepwise::WalkMoltenFraction(atMelt, fusion, amount, hr, walk);
    ASSERT_EQ(fastComplete, walkComplete) << c;
    ASSERT_PRED2(Same, fast, walk) << c;
    (walkComplete ? complete : partial) += 1;
  }
  EXPECT_GT(partial, 1000);
  EXPECT_GT(complete, 1000);
}

// What a calculation hands on, to compare one run with another.
void ExpectSameResult(const SingleStepResult& a, const SingleStepResult& b) {
  EXPECT_EQ(a.error, b.error);
  EXPECT_EQ(a.lines, b.lines);
  EXPECT_EQ(a.state, b.state);
  EXPECT_SAME(a.temperature, b.temperature);
  EXPECT_SAME(a.firstEstimate, b.firstEstimate);
  EXPECT_EQ(a.moltenCount, b.moltenCount);
  for (int i = 0; i < chem::kMaxTerms; ++i) EXPECT_SAME(a.moltenFraction[i], b.moltenFraction[i]);
}

void ExpectSameResult(const SeriesResult& a, const SeriesResult& b) {
  EXPECT_EQ(a.error, b.error);
  EXPECT_EQ(a.stored, b.stored);
  EXPECT_EQ(a.plotted, b.plotted);
  EXPECT_SAME(a.firstEstimate, b.firstEstimate);
  const PlotData &p = a.plot, &q = b.plot;
  ASSERT_EQ(p.seriesT.size(), q.seriesT.size());
  int differ = 0;
  for (std::size_t i = 0; i < p.seriesT.size(); ++i)
    differ += !Same(p.seriesT[i], q.seriesT[i]) || !Same(p.seriesX[i], q.seriesX[i]);
  EXPECT_EQ(differ, 0) << "points differ";
  EXPECT_EQ(p.count, q.count);
  EXPECT_SAME(p.adiabaticT, q.adiabaticT);
  EXPECT_SAME(p.adiabaticHeat, q.adiabaticHeat);
  EXPECT_SAME(p.moltenPercent, q.moltenPercent);
  for (int i = 0; i < chem::kMaxTerms; ++i) EXPECT_SAME(p.legendPercent[i], q.legendPercent[i]);
  EXPECT_EQ(p.legendLines, q.legendLines);
  EXPECT_EQ(p.text, q.text);
}

// Every calculation of one reaction in one model, fast and step by step.
// Returns how many of them ran without a refusal.
int ExpectSameCalculations(const ReactionData& data, bool strictCpm, const std::string& text) {
  CalcSettings settings;
  settings.strictCpm = strictCpm;
  settings.equationText = text;
  const InitialRange preheat{data.powers.t0, data.powers.t0 + 700, 35};
  SingleStepResult single = RunSingleStep(data, settings);
  SeriesResult heat = RunHeatSeries(data, settings);
  SeriesResult filler;
  if (data.reaction.hasDiluent) filler = RunFillerSeries(data, settings);
  SeriesResult initial = RunInitialTemperatureSeries(data, settings, preheat);
  stepwise::ScopedStepwiseSearches walk;
  {
    SCOPED_TRACE("single step");
    ExpectSameResult(single, RunSingleStep(data, settings));
  }
  {
    SCOPED_TRACE("heat series");
    ExpectSameResult(heat, RunHeatSeries(data, settings));
  }
  if (data.reaction.hasDiluent) {
    SCOPED_TRACE("filler series");
    ExpectSameResult(filler, RunFillerSeries(data, settings));
  }
  {
    SCOPED_TRACE("initial-temperature series");
    ExpectSameResult(initial, RunInitialTemperatureSeries(data, settings, preheat));
  }
  return !single.error + !heat.error + !filler.error + !initial.error;
}

TEST(KelvinSearch, ReferenceEquationsCalculateAsTheWalk) {
  const char* const equations[] = {
      core::kDemoEquation,
      "1 Ti + 2 Si = 1 TiSi2",
      "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe",
  };
  for (const char* e : equations)
    for (bool unitsCal : {true, false})
      for (bool strict : {true, false}) {
        SCOPED_TRACE(testing::Message() << e << (unitsCal ? " cal" : " J") << " strict " << strict);
        EXPECT_GT(ExpectSameCalculations(fixture::Prepared(e, unitsCal), strict, e), 0);
      }
}

// Random reactions of made-up species: up to three reactants and three
// products with plausible data (a few with a heat capacity that turns
// negative, no heat of fusion or no cp of the melt), melting points whole,
// half or finer, half of them with a diluent, T0 at 298.15 K or higher.
struct ReactionMaker {
  TableMaker m;

  chem::SpeciesData Species(bool product) {
    chem::SpeciesData d;
    d.minusDHf = product ? R6(m.Uniform(20, 300)) : m.Chance(0.6) ? 0 : R6(m.Uniform(0, 120));
    d.a = R6(m.Uniform(3, 30));
    d.b = R6(m.Uniform(-3, 8));
    d.c = R6(m.Uniform(-12, 2));
    d.d = R6(m.Chance(0.08) ? m.Uniform(-8, -2) : m.Uniform(-1, 1.5));
    d.tm = m.MeltingPoint();
    d.dHm = m.Chance(0.08) ? 0 : R6(m.Uniform(1, 40));
    d.cpm = m.Chance(0.08) ? 0 : R6(m.Uniform(5, 40));
    return d;
  }

  std::string Amount() {
    const char* const amounts[] = {"1", "1", "2", "3", "0.5", "1.5", "0.25"};
    return amounts[std::uniform_int_distribution<int>(0, 6)(m.rng)];
  }

  std::string Side(const std::string& prefix, int count, bool product,
                   fixture::SpeciesTable& data) {
    std::string side;
    for (int i = 0; i < count; ++i) {
      std::string f = prefix + std::to_string(i + 1);
      data[f] = Species(product);
      side += (i ? " + " : "") + Amount() + " " + f;
    }
    return side;
  }

  std::string Make(fixture::SpeciesTable& data) {
    data.clear();
    std::string left = Side("R", std::uniform_int_distribution<int>(1, 3)(m.rng), false, data);
    std::string right = Side("P", std::uniform_int_distribution<int>(1, 3)(m.rng), true, data);
    if (m.Chance(0.5)) {
      data["D"] = Species(true);
      std::string n = Amount();
      left += " + " + n + " D";
      right += " + " + n + " D";
    }
    return left + " = " + right;
  }
};

TEST(KelvinSearch, RandomEquationsCalculateAsTheWalk) {
  ReactionMaker maker;
  fixture::SpeciesTable data;
  int runs = 0, refused = 0;
  for (int c = 0; c < 160; ++c) {
    std::string equation = maker.Make(data);
    double t0 = maker.m.Chance(0.7) ? kDefaultInitialTemperature : R6(maker.m.Uniform(298, 1200));
    AssembleOutcome out = fixture::Assemble(equation, data, t0);
    if (out.error) {
      ++refused;
      continue;
    }
    for (bool strict : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << "case " << c << ": " << equation << " T0 " << t0 << " strict " << strict);
      runs += ExpectSameCalculations(out.data, strict, equation);
    }
  }
  // Enough reactions must have been calculated (not all refused) for the comparison to mean much.
  EXPECT_GT(runs, 500);
  EXPECT_LT(refused, 80);
}

}  // namespace
}  // namespace calc
