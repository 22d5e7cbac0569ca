#include "nasa/glenn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "nasa/database_file.h"
#include "platform/file_io.h"

namespace {

// The local static makes the first call parse the file and later calls return the same database.
// The check runs on each call, so every test that relies on a failed read reports it itself.
const nasa::Database& Shipped() {
  static const nasa::ReadResult r =
      nasa::ReadDatabaseFile(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp");
  EXPECT_TRUE(r.ok()) << (r.error ? r.error->message : "");
  return r.database;
}

// A function that returns a value cannot use ASSERT, so a missing name is recorded as a failure
// and phase 0 is returned to let the test go on. With an empty database at() throws.
const nasa::Phase& PhaseNamed(std::string_view name) {
  auto i = Shipped().FindPhase(name);
  EXPECT_TRUE(i.has_value()) << name;
  return Shipped().phases.at(i.value_or(0));
}

// A miss returns a static family without phases or gas, so callers check sizes before they index
// into it.
const nasa::Family& FamilyOf(std::vector<nasa::ElementAmount> composition) {
  const nasa::Family* f = Shipped().FindFamily(composition);
  EXPECT_NE(f, nullptr);
  static const nasa::Family empty;
  return f ? *f : empty;
}

TEST(NasaGlenn, ReadsEveryRecordOfTheShippedFile) {
  const nasa::Database& db = Shipped();
  int gas = 0, condensed = 0, reactant = 0;
  for (const nasa::Phase& p : db.phases) {
    if (p.reactant_only) {
      ++reactant;
    } else if (p.condensed) {
      ++condensed;
    } else {
      ++gas;
    }
  }
  EXPECT_EQ(gas, 1269);
  EXPECT_EQ(reactant, 81);
  // 761 condensed records: ten phases given as two or three records (11
  // records joined), and Br2(cr), whose only range the 2021 revision turned
  // into 300-265.9 K.
  EXPECT_EQ(condensed, 761 - 11 - 1);
  EXPECT_EQ(db.families.size(), 338u);
}

TEST(NasaGlenn, JoinsThePhaseGivenAsTwoRecords) {
  const nasa::Phase& fe = PhaseNamed("Fe(a)");
  ASSERT_EQ(fe.intervals.size(), 4u);
  EXPECT_EQ(fe.t_low(), 300.0);
  EXPECT_EQ(fe.intervals[2].t_high, 1042.0);
  EXPECT_EQ(fe.intervals[3].t_low, 1042.0);
  EXPECT_EQ(fe.t_high(), 1184.0);
  EXPECT_TRUE(fe.condensed);
  EXPECT_EQ(fe.label, "a");
  EXPECT_DOUBLE_EQ(fe.molecular_weight, 55.845);
  EXPECT_EQ(fe.line, 12180);
}

TEST(NasaGlenn, PhaseFunctionsFollowThePolynomials) {
  // Hand evaluation of the formulas with the Fe(a) 300-500 K and Fe(L)
  // coefficients of the file.
  const nasa::Phase& fe = PhaseNamed("Fe(a)");
  EXPECT_NEAR(nasa::Cp(fe, 400), 27.3866309, 1e-6);
  EXPECT_NEAR(nasa::H(fe, 400), 2674.38431, 1e-4);
  EXPECT_NEAR(nasa::S(fe, 400), 35.021039, 1e-6);
  // G is H - T S: 2674.38431 - 400 * 35.021039 = -11334.0313. The tolerance is wider because an
  // error in S enters multiplied by 400.
  EXPECT_NEAR(nasa::G(fe, 400), -11334.0313, 1e-3);
  // 298.15 K lies below the first interval's 300 K, so that interval is extrapolated; an element
  // in its reference state must come out at zero there.
  EXPECT_NEAR(nasa::H(fe, 298.15), 0.0, 1e-3);
  const nasa::Phase& liquid = PhaseNamed("Fe(L)");
  // Only a3 and the integration constants are non-zero for the liquid, so Cp is 5.535383324 *
  // 8.314510 = 46.024 at any temperature, and H is 8.314510 * (5.535383324 * 2500 - 1270.608703) =
  // 104495.511.
  EXPECT_NEAR(nasa::Cp(liquid, 2500), 46.024, 1e-6);
  EXPECT_NEAR(nasa::H(liquid, 2500), 104495.511, 1e-3);
  EXPECT_NEAR(nasa::S(liquid, 2500), 114.972574, 1e-6);
  // Outside the range the nearest interval is extrapolated.
  EXPECT_NEAR(nasa::Cp(liquid, 1000), 46.024, 1e-6);
}

TEST(NasaGlenn, FamilyHasItsPhasesTransitionsAndGas) {
  const nasa::Database& db = Shipped();
  const nasa::Family& fe = FamilyOf({{"Fe", 1}});
  ASSERT_EQ(fe.phases.size(), 4u);
  EXPECT_EQ(db.phases[fe.phases[0]].name, "Fe(a)");
  EXPECT_EQ(db.phases[fe.phases[1]].name, "Fe(c)");
  EXPECT_EQ(db.phases[fe.phases[2]].name, "Fe(d)");
  EXPECT_EQ(db.phases[fe.phases[3]].name, "Fe(L)");
  ASSERT_EQ(fe.transitions.size(), 3u);
  EXPECT_EQ(fe.transitions[0].temperature, 1184.0);
  EXPECT_NEAR(fe.transitions[0].enthalpy_step, 899.991881, 1e-4);
  EXPECT_EQ(fe.transitions[2].temperature, 1809.0);
  EXPECT_NEAR(fe.transitions[2].enthalpy_step, 13806.9968, 1e-3);
  ASSERT_TRUE(fe.gas.has_value());
  EXPECT_EQ(db.phases[*fe.gas].name, "Fe");
  EXPECT_FALSE(db.phases[*fe.gas].condensed);

  // Composition is matched whatever the order and the case of the symbols.
  const nasa::Family& alumina = FamilyOf({{"O", 3}, {"Al", 2}});
  ASSERT_EQ(alumina.phases.size(), 2u);
  EXPECT_EQ(db.phases[alumina.phases[0]].name, "AL2O3(a)");
  EXPECT_EQ(db.phases[alumina.phases[1]].name, "AL2O3(L)");
  // Fractional amounts (wustite, Fe.947O written as FE 0.95 in the formula).
  const nasa::Family& wustite = FamilyOf({{"FE", 0.95}, {"O", 1}});
  ASSERT_FALSE(wustite.phases.empty());
  EXPECT_EQ(db.phases[wustite.phases[0]].name, "Fe.947O(cr)");
  EXPECT_EQ(db.FindFamily({{"Fe", 1}, {"O", 1}}), nullptr);
}

TEST(NasaGlenn, StablePhaseHasTheLowestGibbsEnergy) {
  const nasa::Database& db = Shipped();
  const nasa::Family& fe = FamilyOf({{"Fe", 1}});
  struct Case {
    double t;
    const char* phase;
  };
  // 298.15 K is accepted though Fe(a) starts at 300 K, because holds() lets such a range begin
  // there. At 5999 K, far above the boiling point, the answer is still the liquid: the gas is not
  // among the family's phases and does not compete.
  for (const Case& c : {Case{298.15, "Fe(a)"}, Case{1000, "Fe(a)"}, Case{1500, "Fe(c)"},
                        Case{1700, "Fe(d)"}, Case{2000, "Fe(L)"}, Case{5999, "Fe(L)"}}) {
    SCOPED_TRACE(c.t);
    auto p = nasa::StablePhase(db, fe, c.t);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(db.phases[*p].name, c.phase);
  }
  EXPECT_FALSE(nasa::StablePhase(db, fe, 200).has_value());
  EXPECT_FALSE(nasa::StablePhase(db, fe, 7000).has_value());
}

TEST(NasaGlenn, BoilingPointsWhereLiquidAndGasCross) {
  // The figures computed from the same polynomials in the database's notes.
  struct Case {
    const char* element;
    double kelvin;
  };
  for (const Case& c :
       {Case{"Fe", 3138.5}, Case{"Al", 2797.6}, Case{"Cr", 2951.8}, Case{"Ni", 3159.6},
        Case{"Cu", 2840.5}, Case{"Mg", 1364.1}, Case{"Zn", 1178.8}, Case{"Si", 3509.4}}) {
    SCOPED_TRACE(c.element);
    auto t = nasa::BoilingPoint(Shipped(), FamilyOf({{c.element, 1}}));
    ASSERT_TRUE(t.has_value());
    // The figures are given to 0.1 K, so half of the last digit is the tolerance.
    EXPECT_NEAR(*t, c.kelvin, 0.05);
  }
  // Graphite has no liquid, tungsten carbide no gas.
  EXPECT_FALSE(nasa::BoilingPoint(Shipped(), FamilyOf({{"C", 1}})).has_value());
  EXPECT_FALSE(nasa::BoilingPoint(Shipped(), FamilyOf({{"W", 1}, {"C", 1}})).has_value());
}

// A small file made of the real Fe(L) record.
const std::string kName = "Fe(L)             Liquid. Ref-Elm. Chase,1998 pp1221-5.\n";
// Fields go by column, not by blanks: the interval count stands in column 2, the first element
// symbol starts in column 11 and the digits of the molecular weight in column 56.
const std::string kFormula =
    " 1 j 3/78 FE  1.00    0.00    0.00    0.00    0.00 5   55.8450000          0.000\n";
// The low end takes columns 1-11, the high end 12-22 and the number of coefficients column 23, so
// 6000.0007 is 6000.000 followed by 7.
const std::string kRange =
    "   1809.000   6000.0007 -2.0 -1.0  0.0  1.0  2.0  3.0  4.0  0.0         4507.000\n";
const std::string kCoef1 =
    " 0.000000000D+00 0.000000000D+00 5.535383324D+00 0.000000000D+00 0.000000000D+00\n";
// a6 and a7, a blank field of 16 characters, then b1 and b2, which touch because of the minus
// sign.
const std::string kCoef2 =
    " 0.000000000D+00 0.000000000D+00                -1.270608703D+03-2.948115042D+01\n";
const std::string kHead = "! comment\nthermo\n    200.00   1000.00   6000.00  20000.   9/8/2021\n";
const std::string kTail = "END PRODUCTS\nEND REACTANTS\n";

TEST(NasaGlenn, ReadsASmallFile) {
  nasa::ReadResult r =
      nasa::ReadDatabase(kHead + kName + kFormula + kRange + kCoef1 + kCoef2 + kTail);
  ASSERT_TRUE(r.ok()) << r.error->message;
  ASSERT_EQ(r.database.phases.size(), 1u);
  EXPECT_EQ(r.database.phases[0].name, "Fe(L)");
  EXPECT_EQ(r.database.phases[0].line, 4);
  EXPECT_EQ(r.database.families.size(), 1u);
  // CRLF line ends as shipped.
  std::string crlf;
  for (char ch : kHead + kName + kFormula + kRange + kCoef1 + kCoef2 + kTail) {
    if (ch == '\n') crlf += '\r';
    crlf += ch;
  }
  EXPECT_TRUE(nasa::ReadDatabase(crlf).ok());
}

TEST(NasaGlenn, RefusesAMalformedFileWithTheLine) {
  // Overwrites in place from a 1-based column, so the line keeps its length and the later fields
  // keep their columns.
  auto replace = [](std::string s, std::size_t col, std::string_view with) {
    s.replace(col - 1, with.size(), with);
    return s;
  };
  const std::string backwards = replace(kRange, 1, "   7000.000");
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* message_part;
  };
  const Case cases[] = {
      {"short formula line",
       kHead + kName + kFormula.substr(0, 60) + "\n" + kRange + kCoef1 + kCoef2, 5, "short line"},
      {"bad number", kHead + kName + kFormula + kRange + replace(kCoef1, 36, "5.53x") + kCoef2, 7,
       "bad number"},
      {"bad molecular weight",
       kHead + kName + replace(kFormula, 56, "zz") + kRange + kCoef1 + kCoef2, 5,
       "molecular weight"},
      {"count past the end",
       kHead + kName + replace(kFormula, 2, "2") + kRange + kCoef1 + kCoef2 + kTail, 5,
       "runs past"},
      {"count past the end of the text", kHead + kName + kFormula + kRange + kCoef1, 5,
       "runs past"},
      {"range backwards", kHead + kName + kFormula + backwards + kCoef1 + kCoef2, 6, "backwards"},
      {"second interval leaves a gap",
       kHead + kName + replace(kFormula, 2, "2") + kRange + kCoef1 + kCoef2 + kRange + kCoef1 +
           kCoef2,
       9, "does not start"},
      {"seven coefficients", kHead + kName + kFormula + replace(kRange, 23, "6") + kCoef1 + kCoef2,
       6, "7 coefficients"},
      {"bad count", kHead + kName + replace(kFormula, 1, " x") + kRange + kCoef1 + kCoef2, 5,
       "interval count"},
      {"no thermo line", kName + kFormula + kRange + kCoef1 + kCoef2, 0, "thermo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nasa::ReadResult r = nasa::ReadDatabase(c.text);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_NE(r.error->message.find(c.message_part), std::string::npos) << r.error->message;
    EXPECT_TRUE(r.database.phases.empty());
  }
}

// What a family is, by the names and figures a whole read gives it.
std::string Describe(const nasa::Database& db, const nasa::Family& f) {
  // Phases go by name, not by index, because a partial read numbers them differently from a whole
  // one. Numbers pass through to_string and so compare to six decimals.
  std::string out;
  for (std::size_t i : f.phases) {
    const nasa::Phase& p = db.phases[i];
    out += p.name + " line " + std::to_string(p.line) + " intervals " +
           std::to_string(p.intervals.size()) + " to " + std::to_string(p.t_high()) + "; ";
  }
  for (const nasa::Transition& t : f.transitions)
    out +=
        "at " + std::to_string(t.temperature) + " step " + std::to_string(t.enthalpy_step) + "; ";
  out += f.gas ? "gas " + db.phases[*f.gas].name : std::string("no gas");
  const auto boiling = nasa::BoilingPoint(db, f);
  out += boiling ? " boils " + std::to_string(*boiling) : std::string(" no boiling");
  return out;
}

TEST(NasaGlenn, PartialReadGivesEachFamilyAsTheWholeReadDoes) {
  std::ifstream in(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  const nasa::Database& whole = Shipped();
  for (const nasa::Family& f : whole.families) {
    const nasa::ReadResult part = nasa::ReadDatabase(text, {f.composition});
    ASSERT_TRUE(part.ok()) << part.error->message;
    ASSERT_EQ(part.database.families.size(), 1u) << Describe(whole, f);
    EXPECT_EQ(Describe(part.database, part.database.families[0]), Describe(whole, f));
  }
  // Several at once, as the products of a reaction, in any case and order;
  // a composition the file lacks keeps nothing.
  const std::vector<std::vector<nasa::ElementAmount>> products = {
      {{"Ti", 1}, {"B", 2}}, {{"o", 3}, {"AL", 2}}, {{"Fe", 1}}, {{"Xx", 1}}};
  // From the text and from the file, read a block at a time.
  for (const nasa::ReadResult& part :
       {nasa::ReadDatabase(text, products),
        nasa::ReadDatabaseFile(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp", &products)}) {
    ASSERT_TRUE(part.ok());
    ASSERT_EQ(part.database.families.size(), 3u);
    for (const nasa::Family& f : part.database.families)
      EXPECT_EQ(Describe(part.database, f), Describe(whole, *whole.FindFamily(f.composition)));
  }
  // The file's first call for a calculation reads its products only, the
  // next one (a run of many) the whole file.
  nasa::DatabaseFile file(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp");
  std::string message;
  const nasa::Database* first = file.GetFor(products, message);
  ASSERT_NE(first, nullptr) << message;
  EXPECT_EQ(first->families.size(), 3u);
  const nasa::Database* next = file.GetFor(products, message);
  ASSERT_NE(next, nullptr) << message;
  EXPECT_EQ(next->families.size(), whole.families.size());
  EXPECT_EQ(file.Get(message), next);
  EXPECT_EQ(first->families.size(), 3u);  // still there for whoever holds it
  // An empty list keeps no record; it is a null pointer to ReadDatabaseFile that asks for the
  // whole file.
  EXPECT_TRUE(nasa::ReadDatabase(text, {}).database.phases.empty());
}

TEST(NasaGlenn, PartialReadChecksOnlyTheRecordsItKeeps) {
  auto replace = [](std::string s, std::size_t col, std::string_view with) {
    s.replace(col - 1, with.size(), with);
    return s;
  };
  const std::string fe = kName + kFormula + kRange + kCoef1 + kCoef2;
  // The same record as nickel, and as a broken one of nickel.
  const std::string ni =
      "Ni(L)" + kName.substr(5) + replace(kFormula, 11, "NI") + kRange + kCoef1 + kCoef2;
  const std::string badNi = "Ni(L)" + kName.substr(5) + replace(kFormula, 11, "NI") + kRange +
                            replace(kCoef1, 36, "5.53x") + kCoef2;
  const std::vector<std::vector<nasa::ElementAmount>> iron = {{{"Fe", 1}}};
  {
    const nasa::ReadResult r = nasa::ReadDatabase(kHead + badNi + fe + kTail, iron);
    ASSERT_TRUE(r.ok()) << r.error->message;
    ASSERT_EQ(r.database.phases.size(), 1u);
    EXPECT_EQ(r.database.phases[0].name, "Fe(L)");
    EXPECT_EQ(r.database.phases[0].line, 9);
  }
  {
    const nasa::ReadResult r = nasa::ReadDatabase(kHead + fe + badNi + kTail, {{{"Ni", 1}}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->line, 12);
    EXPECT_NE(r.error->message.find("bad number"), std::string::npos) << r.error->message;
  }
  {
    // Two records of one name continue one phase only when they follow
    // each other: not across a record the partial read stepped over.
    const std::string second = kName + kFormula +
                               replace(replace(kRange, 1, "   6000.000"), 12, "   7000.000") +
                               kCoef1 + kCoef2;
    // The second record runs from 6000 to 7000 K and starts where the first ends, so the two join
    // into one phase.
    EXPECT_EQ(nasa::ReadDatabase(kHead + fe + second + kTail, iron).database.phases.size(), 1u);
    const nasa::ReadResult apart = nasa::ReadDatabase(kHead + fe + ni + second + kTail, iron);
    ASSERT_TRUE(apart.ok()) << apart.error->message;
    // If the skipped nickel record left no trace, the two iron records would seem adjacent and
    // join, and the partial read would differ from the whole one, which has both and nickel.
    EXPECT_EQ(apart.database.phases.size(), 2u);
    EXPECT_EQ(nasa::ReadDatabase(kHead + fe + ni + second + kTail).database.phases.size(), 3u);
  }
}

TEST(NasaGlenn, AFileThatFailsPartWayIsRefusedAsUnreadable) {
  const std::vector<std::vector<nasa::ElementAmount>> iron = {{{"Fe", 1}}};
  // The cast gives the null pointer the type of &iron, since the elements of the braced list must
  // share one type. Null asks for a whole read.
  for (const auto* compositions : {static_cast<decltype(&iron)>(nullptr), &iron}) {
    SCOPED_TRACE(compositions ? "partial" : "whole");
    platform::FaultPlan plan;
    plan.FailNth(platform::FileOp::kRead, 3, EIO);  // a block in the middle
    platform::ScopedFaultPlan scope(plan);
    const nasa::ReadResult r =
        nasa::ReadDatabaseFile(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp", compositions);
    // Shows that a third read did happen and failed; without it the refusal below could have
    // another cause.
    EXPECT_EQ(plan.failures(), 1);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->line, 0);
    EXPECT_NE(r.error->message.find("thermo.inp"), std::string::npos) << r.error->message;
    EXPECT_TRUE(r.database.phases.empty());
  }
}

TEST(NasaGlenn, RefusesAFileThatCannotBeRead) {
  nasa::ReadResult r = nasa::ReadDatabaseFile(PYROMA_SOURCE_DIR "/no/such/thermo.inp");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->line, 0);
}

}  // namespace
