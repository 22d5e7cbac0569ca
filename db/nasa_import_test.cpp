#include "db/nasa_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr double R = nasa::kGasConstant;

// One record in the file's fixed columns: constant Cp/R = cp_r over
// [lo, hi], enthalpy constant b1.
std::string Record(const std::string& name, const std::string& formula, double hf, double lo,
                   double hi, double cp_r, double b1) {
  char buf[512];
  std::string s = name;
  s.resize(18, ' ');
  s += "fixture\n";
  std::snprintf(buf, sizeof buf, " 1 x 1/26 %-40s 1   58.6934000%15.3f\n", formula.c_str(), hf);
  s += buf;
  std::snprintf(buf, sizeof buf, "%11.3f%11.3f7 -2.0 -1.0  0.0  1.0  2.0  3.0  4.0  0.0  %15.3f\n",
                lo, hi, 0.0);
  s += buf;
  std::snprintf(buf, sizeof buf, "%16.9E%16.9E%16.9E%16.9E%16.9E\n%16.9E%16.9E%16s%16.9E%16.9E\n",
                0.0, 0.0, cp_r, 0.0, 0.0, 0.0, 0.0, "", b1, 0.0);
  s += buf;
  // Fortran exponents, as the file writes them.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == 'E' && (s[i + 1] == '+' || s[i + 1] == '-')) s[i] = 'D';
  }
  return s;
}

// A family of two solids and a liquid with constant heat capacities: 3R, a
// step of 1000 J at 1000 K, 3R again, and the melt at 1500 K with 2000 J
// and 4R; heat of formation -41840 J.
std::string TwoSolidsAndLiquid() {
  const double hf = -41840.0;
  const double b1a = hf / R - 3 * 298.15;
  const double b1b = b1a + 1000 / R;
  const double b1l = b1b - 1500 + 2000 / R;
  const char* formula = "NI  1.00AL  1.00    0.00    0.00    0.00";
  return "thermo\n    200.00   1000.00   6000.00  20000.   9/8/2021\n" +
         Record("NIAL(a)", formula, hf, 200, 1000, 3, b1a) +
         Record("NIAL(b)", formula, hf, 1000, 1500, 3, b1b) +
         Record("NIAL(L)", formula, hf, 1500, 3000, 4, b1l) + "END PRODUCTS\nEND REACTANTS\n";
}

double RecordHeat(const db::ThermoRecord& r, double t) {
  auto h = [&](double x) {
    return r.a * x + 0.0005 * r.b * x * x - 1e5 * r.c / x + 3.333e-7 * r.d * x * x * x;
  };
  return h(t) - h(298.15);
}

TEST(NasaImport, HeatAtTheMeltingPointHoldsEverySolidStep) {
  const nasa::ReadResult read = nasa::ReadDatabase(TwoSolidsAndLiquid());
  ASSERT_TRUE(read.ok()) << read.error->line << ": " << read.error->message;
  ASSERT_EQ(read.database.families.size(), 1u);
  const db::ImportedRecord imported = db::ImportFamily(read.database, read.database.families[0]);
  ASSERT_TRUE(imported.record.has_value()) << imported.report.note;
  const db::ThermoRecord& r = *imported.record;
  EXPECT_EQ(r.formula, "NiAl");
  EXPECT_NEAR(r.minusDHf, 10.0, 1e-9);
  EXPECT_DOUBLE_EQ(r.tm, 1500.0);
  EXPECT_NEAR(r.dHm, 2000 / 4184.0, 1e-9);
  EXPECT_NEAR(r.cpm, 4 * R / 4.184, 1e-9);
  // 3R over 298.15..1500 K plus the 1000 J step, in cal.
  EXPECT_NEAR(RecordHeat(r, 1500), (3 * R * (1500 - 298.15) + 1000) / 4.184, 1e-6);
  EXPECT_EQ(r.comment, "NASA Glenn NIAL(a)-(b),(L) 298-1500");
  EXPECT_EQ(imported.report.transitions, "NIAL(a)>NIAL(b) 1000 K 0.239 kcal");
  EXPECT_EQ(imported.report.records, "NIAL(a) NIAL(b) NIAL(L)");
  // The step cannot be followed by a smooth Cp; the heat misses it by at
  // most about half the step relative to the heat at the top.
  EXPECT_GT(imported.report.h_max_rel, 0.001);
  EXPECT_LT(imported.report.h_max_rel, 0.03);
}

const nasa::Database& Shipped() {
  static const nasa::ReadResult r =
      nasa::ReadDatabaseFile(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp");
  EXPECT_TRUE(r.ok());
  return r.database;
}

const db::ImportSet& ShippedImport() {
  static const db::ImportSet set = db::ImportAll(Shipped());
  return set;
}

const db::ThermoRecord* Imported(const std::string& formula) {
  for (const db::ThermoRecord& r : ShippedImport().records) {
    if (r.formula == formula) return &r;
  }
  return nullptr;
}

// Expected figures from the project's earlier, independent fits of the same
// records (reference-species.csv): heat of formation, melting point, heat of
// fusion and melt Cp do not depend on the fit.
TEST(NasaImport, ShippedFamiliesAgreeWithTheEarlierTable) {
  struct Case {
    const char* formula;
    double minus_dhf, tm, dhm, cpm;
  };
  const Case cases[] = {
      {"Al2O3", 400.502, 2327.0, 26.625, 38.934}, {"Fe", 0, 1809.0, 3.300, 11.000},
      {"Ti", 0, 1944.0, 3.489, 11.185},           {"SiO2", 217.663, 1996.0, 2.294, 19.957},
      {"Cr2O3", 272.610, 2705.0, 29.876, 40.631}, {"TiB2", 66.800, 3193.0, 23.999, 26.000},
      {"AlN", 76.243, 2700.0, 16.252, 16.013},    {"N2", 0, 0, 0, 8.395},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    const db::ThermoRecord* r = Imported(c.formula);
    ASSERT_NE(r, nullptr);
    EXPECT_NEAR(r->minusDHf, c.minus_dhf, 0.0006);
    EXPECT_NEAR(r->tm, c.tm, 0.05);
    EXPECT_NEAR(r->dHm, c.dhm, 0.0006);
    EXPECT_NEAR(r->cpm, c.cpm, 0.0006);
  }
  // WC has no liquid record: the top of its solid data, no heat of fusion.
  const db::ThermoRecord* wc = Imported("WC");
  ASSERT_NE(wc, nullptr);
  EXPECT_EQ(wc->tm, 2500.0);
  EXPECT_EQ(wc->dHm, 0.0);
  EXPECT_NE(wc->comment.find("no liquid"), std::string::npos);
}

TEST(NasaImport, IronKeepsItsTransitionHeatsAtTheMeltingPoint) {
  // H(1809) - H(298.15) of Fe(d) on the database's scale (H(298.15) = 0 for
  // the element), the alpha -> gamma -> delta steps included: the fitted heat
  // content meets it at the melting point.
  const nasa::Database& db = Shipped();
  const nasa::Phase& delta = db.phases[*db.FindPhase("Fe(d)")];
  const double want = nasa::H(delta, 1809) / 4.184;
  const db::ThermoRecord* fe = Imported("Fe");
  ASSERT_NE(fe, nullptr);
  EXPECT_NEAR(RecordHeat(*fe, 1809), want, 1e-4 * want);
  EXPECT_EQ(fe->comment, "NASA Glenn Fe(a)-(d),(L) 298-1809");
}

TEST(NasaImport, FormulasTheProgramCannotWriteAreLeftOutWithTheReason) {
  struct Case {
    std::vector<nasa::ElementAmount> composition;
    const char* formula;  // empty: left out
    const char* reason;
  };
  const Case cases[] = {
      {{{"AL", 2}, {"O", 3}}, "Al2O3", ""},
      {{{"FE", 0.947}, {"O", 1}}, "", "amount 0.947 of Fe is not a whole number 1 to 9"},
      {{{"B", 10}, {"H", 14}}, "", "amount 10 of B is not a whole number 1 to 9"},
      {{{"E", 1}}, "", "element E is not in the program's table"},
      {{{"CA", 3}, {"AL", 2}, {"SI", 3}, {"O", 9}},
       "",
       "formula Ca3Al2Si3O9 has more than 10 characters"},
  };
  for (const Case& c : cases) {
    std::string reason;
    const std::optional<std::string> f = db::ProgramFormula(c.composition, &reason);
    EXPECT_EQ(f.value_or(""), c.formula);
    EXPECT_EQ(reason, c.reason);
  }
  // Every family of the file is either a record or a reported reason.
  std::size_t left_out = 0;
  for (const db::FitReport& r : ShippedImport().reports) {
    if (!r.imported) {
      ++left_out;
      EXPECT_FALSE(r.note.empty()) << r.formula;
    }
  }
  EXPECT_EQ(ShippedImport().records.size() + left_out, Shipped().families.size() + 2);
}

}  // namespace
