// The solver on data small enough to follow by hand (a-only heat
// capacities, T0 = 298): the result rows of mode S in both models for a
// solid product, a complete and a partial melt, the melting-data checks and
// the refusals for data the first estimate never looked at.
#include "calc/solver.h"

#include <gtest/gtest.h>

#include "calc/test_support.h"
#include "core/real6.h"

namespace calc {
namespace {

using Lines = std::vector<std::string>;

// R releases nothing itself; each product's minusDHf (kcal) sets the heat.
// The numbers: minusDHf, a, b, c, d, tm, dHm (kcal), cpm.
fixture::SpeciesTable HandData() {
  return {
      {"R", {0, 5, 0, 0, 0, 500, 1, 5, "hand"}},
      {"Hot", {30, 10, 0, 0, 0, 5000, 1, 10, "hand"}},    // stays solid
      {"Melt", {30, 10, 0, 0, 0, 1000, 1, 10, "hand"}},   // melts down
      {"Part", {30, 10, 0, 0, 0, 1000, 30, 10, "hand"}},  // melts in part
      {"Frac",
       {30, 10, 0, 0, 0, 1000.5, 30, 10, "hand"}},  // the same, melting between two kelvin steps
      // Balance at 3298.2 K, just below a melting point between two kelvin steps:
      {"Edge", {30.002, 10, 0, 0, 0, 3298.5, 1, 10, "hand"}},
      {"EdgeNoHm", {30.002, 10, 0, 0, 0, 3298.5, 0, 0, "hand"}},
      // Balance at 3298 K, just above a melting point between two kelvin steps:
      {"Brink", {30, 10, 0, 0, 0, 3297.2, 1, 10, "hand"}},
      {"Low", {30, 10, 0, 0, 0, 1000, 1, 10, "hand"}},  // with Hi: one molten, one solid
      // First melts down; the search down then ends at 1749 K, on Next's
      // melting point, though the heat runs out at 1748.25 K.
      {"First", {30.005, 10, 0, 0, 0, 1000, 1, 10, "hand"}},
      {"Next", {0, 10, 0, 0, 0, 1749, 1, 10, "hand"}},
      {"Hi", {0, 10, 0, 0, 0, 5000, 5, 10, "hand"}},
      {"NoHm", {30, 10, 0, 0, 0, 1000, 0, 10, "hand"}},
      {"NoCp", {30, 10, 0, 0, 0, 1000, 1, 0, "hand"}},
      {"NoHmHot", {30, 10, 0, 0, 0, 4000, 0, 0, "hand"}},
      // A low melt heat capacity carries the melting model past the estimate:
      {"Soft", {34.04, 10, 0, 0, 0, 1000, 1, 5, "hand"}},
      {"LateNoHm", {0, 10, 0, 0, 0, 2100, 0, 10, "hand"}},
      {"LateNoCp", {0, 10, 0, 0, 0, 2100, 1, 0, "hand"}},
      // Cp = 10 - 3*3.333E-7*T^2 turns negative above 3162 K.
      {"Falls", {200, 10, 0, 0, -1, 30000, 1, 10, "hand"}},
      {"Tiny", {100, 0.001, 0, 0, 0, 30000, 1, 10, "hand"}},
  };
}

SingleStepResult Solve(const std::string& equation, bool strictCpm) {
  AssembleOutcome out = fixture::Assemble(equation, HandData());
  EXPECT_FALSE(out.error.has_value()) << equation;
  CalcSettings settings;
  settings.strictCpm = strictCpm;
  return RunSingleStep(out.data, settings);
}

struct RowsCase {
  const char* equation;
  bool strictCpm;
  Lines rows;
  ProductState state;
};

TEST(Solver, SingleStepRowsByHand) {
  const RowsCase cases[] = {
      // 30000 cal into 10 cal/K: 3298 K in the solid model, 1 K less in the melting model.
      {"1 R = 1 Hot",
       false,
       {" Combustion product solid -  Adiabatic temperature  3298 K"},
       ProductState::kSolid},
      {"1 R = 1 Hot",
       true,
       {" Combustion product solid -  Adiabatic temperature  3297 K"},
       ProductState::kSolid},
      // 1000 cal of fusion heat cost 100 K.
      {"1 R = 1 Melt",
       false,
       {" Initial iteration  3298 K exceeds T(m) of Melt : 1000 K",
        " Molten fraction of Melt : 100.0 %",
        " Combustion product melts down -  Adiabatic temperature  3198 K"},
       ProductState::kMeltsDown},
      {"1 R = 1 Melt",
       true,
       {" Initial iteration  3297 K exceeds T(m) of Melt : 1000 K",
        " Molten fraction of Melt : 100.0 %",
        " Combustion product melts down -  Adiabatic temperature  3199 K"},
       ProductState::kMeltsDown},
      // 22980 cal left at 1000 K for 30000 cal of fusion heat: the solid model
      // steps to 0.77; the melting model divides (0.766).  The last product
      // of the melting order gets its row twice in the solid model.
      {"1 R = 1 Part",
       false,
       {" Initial iteration  3298 K exceeds T(m) of Part : 1000 K",
        " Molten fraction of Part :  77.0 %", " Molten fraction of Part :  77.0 %",
        " Combustion product partially molten -  Adiabatic temperature  1000 K"},
       ProductState::kPartiallyMolten},
      {"1 R = 1 Part",
       true,
       {" Initial iteration  3297 K exceeds T(m) of Part : 1000 K",
        " Molten fraction of Part :  76.6 %",
        " Combustion product partially molten -  Adiabatic temperature  1000 K"},
       ProductState::kPartiallyMolten},
      // A melting point between whole kelvin: the search down stops at 1001 K,
      // above it, though the heat runs out during the melt (22975 of 30000 cal).
      {"1 R = 1 Frac",
       true,
       {" Initial iteration  3297 K exceeds T(m) of Frac : 1001 K",
        " Molten fraction of Frac :  76.6 %",
        " Combustion product partially molten -  Adiabatic temperature  1001 K"},
       ProductState::kPartiallyMolten},
      // The search ends at 3299 K, above the melting point, but the heat runs
      // out at 3298.2 K, before it: nothing melts.
      {"1 R = 1 Edge",
       false,
       {" Combustion product solid -  Adiabatic temperature  3299 K"},
       ProductState::kSolid},
      {"1 R = 1 Edge",
       true,
       {" Combustion product solid -  Adiabatic temperature  3298 K"},
       ProductState::kSolid},
      // The search up ends at 3297 K, below the melting point, but the heat
      // reaches it: 8 cal are left at 3297.2 K for 1000 cal of fusion heat.
      {"1 R = 1 Brink",
       true,
       {" Initial iteration  3297 K exceeds T(m) of Brink : 3297 K",
        " Molten fraction of Brink :   0.8 %",
        " Combustion product partially molten -  Adiabatic temperature  3297 K"},
       ProductState::kPartiallyMolten},
      {"1 R = 1 Brink",
       false,
       {" Initial iteration  3298 K exceeds T(m) of Brink : 3297 K",
        " Molten fraction of Brink :   1.0 %", " Molten fraction of Brink :   1.0 %",
        " Combustion product partially molten -  Adiabatic temperature  3297 K"},
       ProductState::kPartiallyMolten},
      {"1 R = 1 First + 1 Next",
       true,
       {" Initial iteration  1798 K exceeds T(m) of First : 1000 K",
        " Molten fraction of First : 100.0 %",
        " Initial iteration  1749 K exceeds T(m) of Next : 1749 K",
        " Combustion product partially molten -  Adiabatic temperature  1749 K"},
       ProductState::kPartiallyMolten},
      // One product molten, the other solid: partially molten without a fraction row.
      {"1 R = 1 Low + 1 Hi",
       false,
       {" Initial iteration  1798 K exceeds T(m) of Low : 1000 K",
        " Molten fraction of Low : 100.0 %",
        " Combustion product partially molten -  Adiabatic temperature  1748 K"},
       ProductState::kPartiallyMolten},
      {"1 R = 1 Low + 1 Hi",
       true,
       {" Initial iteration  1797 K exceeds T(m) of Low : 1000 K",
        " Molten fraction of Low : 100.0 %",
        " Combustion product partially molten -  Adiabatic temperature  1749 K"},
       ProductState::kPartiallyMolten},
  };
  for (const RowsCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.equation << (c.strictCpm ? " melting" : " solid"));
    SingleStepResult r = Solve(c.equation, c.strictCpm);
    ASSERT_FALSE(r.error.has_value());
    EXPECT_EQ(r.lines, c.rows);
    EXPECT_EQ(r.state, c.state);
  }
}

TEST(Solver, FiguresBesideTheRows) {
  SingleStepResult r = Solve("1 R = 1 Part", true);
  EXPECT_EQ(r.firstEstimate, 3298);
  EXPECT_EQ(r.temperature, 1000);
  EXPECT_EQ(r.productCount, 1);
  EXPECT_EQ(r.moltenFraction[0], core::RoundReal6(22980.0L / 30000));
  EXPECT_EQ(r.moltenCount, 0);
  r = Solve("1 R = 1 Low + 1 Hi", false);
  EXPECT_EQ(r.moltenFraction[0], 1);
  EXPECT_EQ(r.moltenFraction[1], 0);
  EXPECT_EQ(r.moltenCount, 1);
  // The heat left at Next's melting point with Next solid is -15 cal: none
  // of it melts (the quotient alone would be -1.5 %).
  r = Solve("1 R = 1 First + 1 Next", true);
  EXPECT_EQ(r.moltenFraction[0], 1);
  EXPECT_EQ(r.moltenFraction[1], 0);
  EXPECT_EQ(r.moltenCount, 1);
}

struct RefusalCase {
  const char* equation;
  bool strictCpm;
  const char* formula;
  const char* reason;
  Lines rowsBefore;
};

TEST(Solver, MissingMeltDataRefused) {
  const RefusalCase cases[] = {
      {"1 R = 1 NoHm", false, "NoHm", "no Heat of fusion", {}},
      {"1 R = 1 NoHm", true, "NoHm", "no Heat of fusion", {}},
      {"1 R = 1 NoCp", true, "NoCp", "no cp of melt", {}},
      // Crossed by the melting model only after the first estimate (2000 K):
      // refused when the product has to melt, after the rows written so far.
      {"1 R = 1 Soft + 1 LateNoHm",
       true,
       "LateNoHm",
       "no Heat of fusion",
       {" Initial iteration  2333 K exceeds T(m) of Soft : 1000 K",
        " Molten fraction of Soft : 100.0 %"}},
      {"1 R = 1 Soft + 1 LateNoCp",
       true,
       "LateNoCp",
       "no cp of melt",
       {" Initial iteration  2799 K exceeds T(m) of Soft : 1000 K",
        " Molten fraction of Soft : 100.0 %"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.equation << (c.strictCpm ? " melting" : " solid"));
    SingleStepResult r = Solve(c.equation, c.strictCpm);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(*r.error, (CalcError{CalcError::Kind::kNoProductData, c.formula, c.reason, 0, 0}));
    EXPECT_EQ(r.lines, c.rowsBefore);
  }
}

TEST(Solver, MeltDataNotNeededAreNotAskedFor) {
  // Without the melting model the melt heat capacity is never used.
  EXPECT_FALSE(Solve("1 R = 1 NoCp", false).error.has_value());
  // A melting point above the adiabatic temperature: no data needed.
  EXPECT_FALSE(Solve("1 R = 1 NoHmHot", true).error.has_value());
  EXPECT_FALSE(Solve("1 R = 1 NoHmHot", false).error.has_value());
  // The first estimate (3299 K) lies above the melting point, but the heat
  // runs out below it (3298.2 K): the product never melts.
  EXPECT_FALSE(Solve("1 R = 1 EdgeNoHm", false).error.has_value());
  EXPECT_FALSE(Solve("1 R = 1 EdgeNoHm", true).error.has_value());
}

TEST(Solver, RunawaySearchesEndWithAReason) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    SingleStepResult r = Solve("1 R = 1 Falls", strict);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(*r.error,
              (CalcError{CalcError::Kind::kNoProductData, "Falls", "heat content falls", 0, 0}));
    r = Solve("1 R = 1 Tiny", strict);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(*r.error, (CalcError{CalcError::Kind::kOutOfRange, "", "T above 20000 K", 0, 20100}));
  }
}

TEST(Solver, TheHeatOfFusionIsScaledOnce) {
  AssembleOutcome out = fixture::Assemble("1 R = 1 Melt", HandData());
  EXPECT_EQ(out.data.products[0].fusionHeat, 1000);  // kcal to cal, when prepared
  CalcState s = StartCalculation(out.data, true, Mode::kSingle);
  ASSERT_FALSE(EstimateTemperature(s).has_value());
  EXPECT_EQ(s.firstEstimate, 3298);
  EXPECT_EQ(s.temperature, 3298);
  ASSERT_FALSE(CheckMeltData(s).has_value());
  EXPECT_EQ(s.products.terms[0].fusionHeat, 1000);
  EXPECT_EQ(out.data.productData[0].dHm, 1);  // the species' data stay as read
}

TEST(Solver, PrePassResults) {
  AssembleOutcome out = fixture::Assemble("1 R = 1 Part", HandData());
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    CalcState s = StartCalculation(out.data, strict, Mode::kPrePass);
    ASSERT_FALSE(EstimateTemperature(s).has_value());
    ASSERT_FALSE(CheckMeltData(s).has_value());
    ResetMelting(s);
    ASSERT_FALSE(SolveForTemperature(s).has_value());
    FinishPrePass(s);
    EXPECT_TRUE(s.lines.empty());
    EXPECT_EQ(s.adiabaticT, 1000);
    EXPECT_EQ(s.adiabaticHeat, -30);
    EXPECT_EQ(s.moltenPercent, core::RoundReal6(100.0L * s.products.moltenFraction[0]));
    // 77 steps of 0.01, each sum a Real6, drift in the tenth digit.
    EXPECT_NEAR(s.moltenPercent, strict ? 76.6 : 77.0, 1e-8);
  }
}

}  // namespace
}  // namespace calc
