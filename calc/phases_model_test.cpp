#include "calc/phases_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calc/phases_series.h"
#include "chem/balance.h"
#include "chem/equation.h"

namespace calc {
namespace {

const nasa::Database& Nasa() {
  static const nasa::ReadResult read =
      nasa::ReadDatabaseFile(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp");
  return read.database;
}

chem::Reaction Parse(const std::string& text) {
  chem::EquationParse p = chem::ParseEquation(text);
  EXPECT_TRUE(p.ok) << text;
  chem::FindDiluents(p.reaction);
  return p.reaction;
}

PhaseAssembly Assemble(const std::string& text, RecordLookup records = nullptr,
                       double t0 = 298.15) {
  const CalcSettings settings;
  return AssemblePhaseReaction(Parse(text), t0, Nasa(), records, settings);
}

// Figures of scripts/phases_reference.py: its own reader of thermo.inp, the
// lowest G at each temperature, a bisection on the balance.
TEST(PhasesModel, AdiabaticTemperaturesMatchTheIndependentScript) {
  struct Case {
    const char* equation;
    double temperature;
    const char* product;  // the product on its transition's plateau
    const char* line;     // the fraction row
    double fraction;
  } cases[] = {
      {"1 Ti + 2 B = 1 TiB2", 3193.0, "TiB2", "  27.2 % of TiB2 molten", 0.2717977950},
      {"1 Ti + 1 C = 1 TiC", 3290.0, "TiC", "  16.1 % of TiC molten", 0.1614368924},
      {"2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", 3138.4521091812, "Fe", "  11.8 % of Fe boiled",
       0.1183624502},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    const PhaseAssembly a = Assemble(c.equation);
    ASSERT_FALSE(a.error);
    const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
    ASSERT_FALSE(s.error);
    EXPECT_NEAR(s.temperature, c.temperature, 1e-6);
    EXPECT_TRUE(s.plateau);
    bool found = false;
    for (std::size_t i = 0; i < a.data.products.size(); ++i) {
      if (a.data.products[i].formula != c.product) continue;
      found = true;
      EXPECT_GE(s.products[i].plateauTransition, 0);
      EXPECT_NEAR(s.products[i].fraction, c.fraction, 1e-7);
    }
    EXPECT_TRUE(found);
    const std::vector<std::string> lines = PhaseResultLines(a.data, s);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
    EXPECT_EQ(lines.back(), " Phases model -  Adiabatic temperature  " +
                                std::to_string(std::lround(c.temperature)) + " K");
  }
}

// Where a product's data end: above the top its heat capacity stays that of
// the top (CrN's fit, taken further, turns down and sent the search past
// 20000 K), and a compound that reaches the end of its data, or a liquid its
// own gas crossing, is said not to be modelled there.  Figures of
// scripts/phases_reference.py.
TEST(PhasesModel, WhereTheDataEndTheHeatCapacityOfTheTopHoldsAndTheRowSaysSo) {
  struct Case {
    const char* equation;
    double temperature;
    const char* row;  // the not-modelled row, or nullptr for none
  } cases[] = {
      {"1 Cr + 0.5 N2 = 1 CrN", 2412.7894529850, nullptr},
      {"3 Si + 2 N2 = 1 Si3N4", 4499.5349630190,
       " Si3N4 : decomposition not modelled above  4000 K"},
      {"2 Na + 1 Cl2 = 2 NaCl", 6053.3784055131, " NaCl : vaporisation not modelled above  1789 K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    const PhaseAssembly a = Assemble(c.equation);
    ASSERT_FALSE(a.error);
    const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
    ASSERT_FALSE(s.error);
    EXPECT_NEAR(s.temperature, c.temperature, 1e-6);
    EXPECT_FALSE(s.plateau);
    EXPECT_EQ(s.products[0].notModelled, c.row != nullptr);
    const std::vector<std::string> lines = PhaseResultLines(a.data, s);
    const std::size_t rows = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
      return l.find("not modelled") != std::string::npos;
    });
    EXPECT_EQ(rows, c.row != nullptr ? 1u : 0u);
    if (c.row != nullptr) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.row), lines.end());
    }
  }
}

// A window's height: the earliest transitions passed become one row naming
// their count and first and last temperature, so that the data source row
// and everything from the later transitions on stay; rows that fit, or with
// too few transitions to gain a row, stay as they are.
TEST(PhasesModel, RowsBeyondTheWindowFoldTheEarliestTransitions) {
  const std::string many = "2 Al + 1 Fe2O3 + 1 Mn + 1 Cu = 1 Al2O3 + 2 Fe + 1 Mn + 1 Cu";
  const struct {
    std::string equation;
    std::size_t maxRows;
    std::size_t folded;  // transitions in the one row; 0: the rows unchanged
  } cases[] = {
      {many, 0, 0},
      {many, 12, 6},
      {many, 16, 2},
      {many, 17, 0},
      {"2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", 12, 0},  // 4 transitions passed, 10 rows
      {"2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", 8, 3},
      {"2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", 5, 4},  // all four, and still 7 rows
      {"1 Ti + 1 C = 1 TiC", 3, 0},               // no transition passed: nothing to fold
  };
  // "... at  1184 K" -> "  1184"
  auto temperature = [](const std::string& row) {
    const std::size_t at = row.rfind(" at ");
    return row.substr(at + 4, row.size() - at - 6);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equation + " in " + std::to_string(c.maxRows));
    const PhaseAssembly a = Assemble(c.equation);
    ASSERT_FALSE(a.error);
    const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
    ASSERT_FALSE(s.error);
    const std::vector<std::string> all = PhaseResultLines(a.data, s);
    const std::vector<std::string> rows = PhaseResultLines(a.data, s, c.maxRows);
    if (c.folded == 0) {
      EXPECT_EQ(rows, all);
      continue;
    }
    ASSERT_EQ(rows.size(), all.size() - c.folded + 1);
    EXPECT_EQ(rows.size(), std::max(c.maxRows, all.size() - c.folded + 1));
    EXPECT_EQ(rows[0], all[0]);
    for (std::size_t i = 1; i <= c.folded; ++i)
      EXPECT_NE(all[i].find(" -> "), std::string::npos) << all[i];
    EXPECT_EQ(rows[1], " " + std::to_string(c.folded) + " transitions from " + temperature(all[1]) +
                           " K to " + temperature(all[c.folded]) + " K not listed");
    EXPECT_TRUE(std::equal(rows.begin() + 2, rows.end(), all.begin() + 1 + c.folded));
  }
}

TEST(PhasesModel, IronPassesEveryTransitionBeforeItBoilsAndAluminaIsNotBoiled) {
  const PhaseAssembly a = Assemble("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe");
  ASSERT_FALSE(a.error);
  const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
  const PhaseSpecies& fe = a.data.products[1];
  ASSERT_EQ(fe.phases.size(), 5u);  // a, c, d, L, gas
  EXPECT_EQ(fe.phases.back().state, PhaseState::kGas);
  EXPECT_EQ(s.products[1].transitionsPassed, 3);
  EXPECT_EQ(fe.phases[s.products[1].phase].name, "Fe(L)");
  const PhaseSpecies& alumina = a.data.products[0];
  EXPECT_EQ(alumina.transitions.size(), 1u);
  EXPECT_EQ(alumina.phases[s.products[0].phase].state, PhaseState::kLiquid);
  EXPECT_NE(alumina.phases.back().state, PhaseState::kGas);
  // The enthalpy step of boiling is iron's heat of vaporisation (about 340 kJ/mol).
  EXPECT_NEAR(fe.transitions.back().enthalpyStep, 340e3, 25e3);
}

// The enthalpy chain of one species follows the reader's H in every phase,
// and jumps by the transition's step.
TEST(PhasesModel, SpeciesEnthalpyIsTheReadersInEachPhase) {
  const std::optional<PhaseSpecies> fe = NasaProduct(Nasa(), "Fe");
  ASSERT_TRUE(fe);
  for (double t : {298.15, 900.0, 1100.0, 1500.0, 1750.0, 2500.0}) {
    SCOPED_TRACE(t);
    const std::string name = fe->phases[fe->PhaseAt(t)].name;
    const nasa::Phase& p = Nasa().phases[*Nasa().FindPhase(name)];
    EXPECT_NEAR(fe->Enthalpy(t), nasa::H(p, t), 1e-6);
  }
  EXPECT_NEAR(fe->Enthalpy(4000), nasa::H(Nasa().phases[*Nasa().FindPhase("Fe")], 4000), 1e-6);
}

// A record: constant Cp a = 10 cal/(mol K), -dHf 50 kcal, tm 1000 K, dHm 5 kcal.
TEST(PhasesModel, ARecordGivesAbsoluteEnthalpyWithOneMeltingStep) {
  chem::SpeciesData d;
  d.minusDHf = 50;
  d.a = 10;
  d.tm = 1000;
  d.dHm = 5;
  const PhaseSpecies s = RecordSpecies("TiSi2", d, 4.184);
  EXPECT_EQ(s.origin, SpeciesOrigin::kDataFile);
  EXPECT_NEAR(s.Enthalpy(298.15), -50 * 4184.0, 1e-6);
  EXPECT_NEAR(s.Enthalpy(900), -50 * 4184.0 + 10 * 4.184 * (900 - 298.15), 1e-6);
  EXPECT_NEAR(s.Enthalpy(1200), -45 * 4184.0 + 10 * 4.184 * (1200 - 298.15), 1e-6);
  ASSERT_EQ(s.transitions.size(), 1u);
  EXPECT_EQ(s.transitions[0].kind, TransitionKind::kMelts);
}

TEST(PhasesModel, ASpeciesTheNasaDataLackComesFromTheRecordAndIsNamedAsSuch) {
  chem::SpeciesData tisi2;  // -dHf 32 kcal/mol; Cp a, b, c as a data file holds them
  tisi2.minusDHf = 32;
  tisi2.a = 17.6;
  tisi2.b = 2.8;
  tisi2.c = -2.3;
  tisi2.tm = 1813;
  tisi2.dHm = 22;
  struct OneRecord final : chem::SpeciesLookup {
    chem::SpeciesData data;
    std::optional<chem::SpeciesData> Find(std::string_view f) const override {
      if (f == "TiSi2") return data;
      return std::nullopt;
    }
  } records;
  records.data = tisi2;
  const PhaseAssembly a = Assemble("1 Ti + 2 Si = 1 TiSi2", &records);
  ASSERT_FALSE(a.error);
  EXPECT_EQ(a.data.reactants[0].origin, SpeciesOrigin::kNasa);
  EXPECT_EQ(a.data.products[0].origin, SpeciesOrigin::kDataFile);
  const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
  ASSERT_FALSE(s.error);
  // TiSi2 melts in part: the balance lies between its H below and above tm.
  EXPECT_EQ(s.temperature, 1813);
  ASSERT_EQ(s.products[0].plateauTransition, 0);
  const double below = -32 * 4184.0 + 4.184 * (17.6 * (1813 - 298.15) +
                                               2.8e-3 / 2 * (1813.0 * 1813 - 298.15 * 298.15) +
                                               2.3e5 * (1 / 1813.0 - 1 / 298.15));
  EXPECT_NEAR(below + s.products[0].fraction * 22 * 4184.0, a.data.reactantEnthalpy, 1e-6);
  EXPECT_EQ(PhaseResultLines(a.data, s).front(), " Species data : NASA Glenn; data file for TiSi2");
}

// A composition the NASA data know only as a gas: FeO's record stands for the
// solid the NASA data lack, while O2, an element whose gas is its reference
// state, is the NASA gas even where the data file holds it too.
TEST(PhasesModel, AGasOnlyCompositionTakesTheRecordUnlessItIsAnElementsReferenceGas) {
  struct Records final : chem::SpeciesLookup {
    std::optional<chem::SpeciesData> Find(std::string_view f) const override {
      chem::SpeciesData d;
      if (f == "FeO") {
        d.minusDHf = 65;
        d.a = 12;
        d.tm = 1650;
        d.dHm = 7.5;
        return d;
      }
      if (f == "O2") {
        d.a = 7;
        return d;
      }
      return std::nullopt;
    }
  } records;
  const PhaseAssembly a = Assemble("2 Fe + 1 O2 = 2 FeO", &records);
  ASSERT_FALSE(a.error);
  EXPECT_EQ(a.data.reactants[0].origin, SpeciesOrigin::kNasa);
  EXPECT_EQ(a.data.reactants[1].origin, SpeciesOrigin::kNasa);
  EXPECT_EQ(a.data.reactants[1].phases[0].state, PhaseState::kGas);
  EXPECT_EQ(a.data.products[0].origin, SpeciesOrigin::kDataFile);
  EXPECT_NEAR(a.data.standardHeat, -2 * 65 * 4184.0, 1);
}

// A compound the NASA data know only as a gas stands in as that gas only
// where no record does (none in the file, or no file read), and the rows say
// so right under the data source; a reference-state gas such as N2 or O2 is
// meant as a gas and gets no row.
TEST(PhasesModel, AGasTakenForACompoundIsNamedUnderTheDataSource) {
  struct Records final : chem::SpeciesLookup {
    std::optional<chem::SpeciesData> Find(std::string_view f) const override {
      chem::SpeciesData d;  // the starter data's NiO
      if (f != "NiO") return std::nullopt;
      d.minusDHf = 57.194;
      d.a = 19.916;
      d.b = -11.031;
      d.c = -5.4494;
      d.d = 4.8283;
      d.tm = 1800;
      return d;
    }
  } withNiO;
  struct None final : chem::SpeciesLookup {
    std::optional<chem::SpeciesData> Find(std::string_view) const override { return std::nullopt; }
  } empty;
  const std::string nio = "2 Al + 3 NiO = 1 Al2O3 + 3 Ni";
  const struct {
    std::string equation;
    RecordLookup records;
    std::vector<std::string> gasOnly;  // in the order of the rows
  } cases[] = {
      {nio, &withNiO, {}},
      {nio, &empty, {"NiO"}},
      {nio, nullptr, {"NiO"}},  // a data file that could not be read
      {"2 Al + 3 FeO = 1 Al2O3 + 3 Fe", &empty, {"FeO"}},
      {"2 Ti + 1 N2 = 2 TiN", &empty, {}},
      {"1 C + 1 O2 = 1 CO2", &empty, {"CO2"}},  // a product
      // A diluent on both sides is named once, after the reactants before it.
      {"2 Al + 3 NiO + 1 CO2 = 1 Al2O3 + 3 Ni + 1 CO2", nullptr, {"NiO", "CO2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equation + (c.records == nullptr    ? " without a data file"
                               : c.records == &withNiO ? " with NiO's record"
                                                       : " without records"));
    const PhaseAssembly a = Assemble(c.equation, c.records);
    ASSERT_FALSE(a.error);
    const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
    ASSERT_FALSE(s.error);
    std::vector<std::string> flagged;
    for (const std::vector<PhaseSpecies>* side : {&a.data.reactants, &a.data.products}) {
      for (const PhaseSpecies& species : *side) {
        const bool listed =
            std::find(c.gasOnly.begin(), c.gasOnly.end(), species.formula) != c.gasOnly.end();
        EXPECT_EQ(species.gasOnly, listed) << species.formula;
        if (listed) {
          EXPECT_EQ(species.origin, SpeciesOrigin::kNasa);
          EXPECT_EQ(species.phases[0].state, PhaseState::kGas);
        }
      }
    }
    const std::vector<std::string> rows = PhaseResultLines(a.data, s);
    ASSERT_GT(rows.size(), c.gasOnly.size() + 1);
    EXPECT_TRUE(rows[0].starts_with(" Species data : NASA Glenn")) << rows[0];
    for (std::size_t i = 0; i < c.gasOnly.size(); ++i)
      EXPECT_EQ(rows[i + 1],
                " " + c.gasOnly[i] + " : gas only in the NASA data (no condensed phase)");
    const auto named = std::count_if(rows.begin(), rows.end(), [](const std::string& r) {
      return r.find("gas only") != std::string::npos;
    });
    EXPECT_EQ(named, static_cast<std::ptrdiff_t>(c.gasOnly.size()));
    EXPECT_EQ(GasOnlyLines(a.data),
              std::vector<std::string>(rows.begin() + 1, rows.begin() + 1 + c.gasOnly.size()));
  }
}

// NiO as the NASA gas: the heat of reaction is the one of the file's stated
// heats of formation (the gas's, not the solid's), and a window too small
// for every row folds the transitions below the gas row, which stays.
TEST(PhasesModel, AGasStandInHasTheGasHeatOfFormationAndKeepsItsRowInTheWindow) {
  const PhaseAssembly a = Assemble("2 Al + 3 NiO = 1 Al2O3 + 3 Ni");
  ASSERT_FALSE(a.error);
  const nasa::Database& db = Nasa();
  const double alumina = db.phases[*db.FindPhase("AL2O3(a)")].formation_enthalpy;
  const double nioGas = db.phases[*db.FindPhase("NiO")].formation_enthalpy;
  ASSERT_GT(nioGas, 0);  // above its elements; solid NiO lies near -240 kJ/mol
  EXPECT_NEAR(a.data.standardHeat, alumina - 3 * nioGas, 30);
  const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
  ASSERT_FALSE(s.error);
  const std::vector<std::string> all = PhaseResultLines(a.data, s);
  ASSERT_EQ(all.size(), 8u);  // source, NiO, 3 transitions, 2 states, result
  const std::vector<std::string> rows = PhaseResultLines(a.data, s, 6);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0], all[0]);
  EXPECT_EQ(rows[1], all[1]);
  EXPECT_TRUE(rows[2].starts_with(" 3 transitions from ")) << rows[2];
  EXPECT_TRUE(std::equal(rows.begin() + 3, rows.end(), all.begin() + 5));
}

TEST(PhasesModel, EverySpeciesWithoutDataIsNamedInOneRefusal) {
  const PhaseAssembly a = Assemble("1 TiSi2 + 1 MoSi2 = 1 Ti + 1 Mo + 4 Si");
  ASSERT_TRUE(a.error);
  EXPECT_EQ(a.error->kind, CalcError::Kind::kNoSpeciesData);
  EXPECT_EQ(a.error->formula, "TiSi2, MoSi2");
}

TEST(PhasesModel, AReactionThatGivesOffNoHeatIsRefused) {
  const PhaseAssembly a = Assemble("1 TiB2 = 1 Ti + 2 B");
  ASSERT_TRUE(a.error);
  EXPECT_EQ(a.error->kind, CalcError::Kind::kNotExothermic);
  EXPECT_GT(a.error->heat, 0);
}

// With a diluent on both sides its heat content cancels at T0 and it takes
// up heat to T: the temperature falls, and the balance still holds.
TEST(PhasesModel, ADiluentLowersTheTemperatureAndTheBalanceHolds) {
  const PhaseAssembly plain = Assemble("1 Ti + 1 C = 1 TiC");
  const PhaseAssembly diluted = Assemble("1 Ti + 1 C + 1 TiC = 2 TiC");
  ASSERT_FALSE(plain.error);
  ASSERT_FALSE(diluted.error);
  const PhaseSolve s = SolvePhases(diluted.data, diluted.data.reactantEnthalpy);
  EXPECT_LT(s.temperature, SolvePhases(plain.data, plain.data.reactantEnthalpy).temperature);
  double products = 0;
  for (std::size_t i = 0; i < diluted.data.products.size(); ++i)
    products += diluted.data.productAmounts[i] * diluted.data.products[i].Enthalpy(s.temperature);
  EXPECT_NEAR(products, diluted.data.reactantEnthalpy, 1e-6);
}

// The record model's warning names the product whose NASA boiling point the
// result reaches, and only then.
TEST(PhasesModel, BoilingWarningOnlyAtTheBoilingPoint) {
  const chem::Reaction r = Parse("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe");
  EXPECT_TRUE(BoilingProducts(r, 3000, Nasa()).empty());
  const std::vector<BoilingProduct> w = BoilingProducts(r, 3477, Nasa());
  ASSERT_EQ(w.size(), 1u);
  EXPECT_NEAR(w[0].boilingPoint, 3138.4521091812, 1e-6);
  EXPECT_EQ(BoilingWarningLine(w[0]), " Warning : Fe boils at  3138 K (NASA Glenn data)");
}

TEST(PhasesSeries, HeatSeriesRisesAndStaysOnEachPlateau) {
  const PhaseAssembly a = Assemble("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe");
  const CalcSettings settings;
  const SeriesResult r = RunPhasesHeatSeries(a.data, settings);
  ASSERT_FALSE(r.error);
  ASSERT_GT(r.stored, 300);
  for (int i = 1; i < r.stored; ++i) ASSERT_GE(r.plot.seriesT[i], r.plot.seriesT[i - 1]);
  // The point at the reaction's own heat is the adiabatic temperature.
  EXPECT_NEAR(r.plot.adiabaticT, 3138.4521091812, 1e-6);
  const auto& legend = r.plot.legendLines;
  EXPECT_NE(std::find(legend.begin(), legend.end(), "Fe(L)->Fe(g) 3138 K"), legend.end());
}

TEST(PhasesSeries, PreheatingRaisesTheTemperatureUntilThePlateau) {
  const CalcSettings settings;
  const InitialRange range{298.15, 898.15, 100};
  const SeriesResult r =
      RunPhasesInitialSeries(Parse("1 Ti + 1 C = 1 TiC"), Nasa(), nullptr, settings, range);
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.stored, 7);
  EXPECT_NEAR(r.plot.seriesT[0], 3290.0, 1e-6);
  for (int i = 0; i < r.stored; ++i) EXPECT_NEAR(r.plot.seriesX[i], 298.15 + 100 * i, 1e-9);
  // TiC melts at 3290 K: preheating moves the plateau's fraction, not T.
  for (int i = 1; i < r.stored; ++i) EXPECT_GE(r.plot.seriesT[i], r.plot.seriesT[i - 1]);
}

// Each point of the series over T0 is the single calculation from that T0,
// aluminium molten from 933 K on and hematite past its Curie point included.
TEST(PhasesSeries, EachPreheatIsTheCalculationFromThatInitialTemperature) {
  const CalcSettings settings;
  const char* thermite = "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe";
  const InitialRange range{298.15, 1498.15, 100};
  const SeriesResult r = RunPhasesInitialSeries(Parse(thermite), Nasa(), nullptr, settings, range);
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.stored, 13);
  for (int i = 0; i < r.stored; ++i) {
    const double t0 = 298.15 + 100 * i;
    SCOPED_TRACE(t0);
    const PhaseAssembly a = Assemble(thermite, nullptr, t0);
    ASSERT_FALSE(a.error);
    EXPECT_EQ(r.plot.seriesT[i], SolvePhases(a.data, a.data.reactantEnthalpy).temperature);
  }
  EXPECT_EQ(Assemble(thermite, nullptr, 998.15).data.reactants[0].phases[0].name, "AL(L)");
}

TEST(PhasesSeries, FillerSeriesFallsWithTheDiluent) {
  const CalcSettings settings;
  const PhaseAssembly a = Assemble("1 Ti + 1 C + 1 TiC = 2 TiC");
  const SeriesResult r = RunPhasesFillerSeries(a.data, settings);
  ASSERT_GT(r.stored, 10);
  EXPECT_NEAR(r.plot.seriesT[0], 3290.0, 1e-6);  // x = 0: the plain reaction
  for (int i = 1; i < r.stored; ++i) ASSERT_LE(r.plot.seriesT[i], r.plot.seriesT[i - 1]);
}

}  // namespace
}  // namespace calc
