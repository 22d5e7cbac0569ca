// The command line run in process: results against the independent reference
// cases, the JSON and CSV fields, every error class with its exit code and
// message, the CSV import's refusals and the export/import round trip.
#include "app/cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/test_support.h"
#include "calc/test_support.h"
#include "core/fixed_text.h"
#include "db/file_rewrite.h"
#include "nasa/boiling_cache.h"
#include "platform/file_io.h"
#include "platform/test_env.h"
#include "platform/test_temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Balanced, with ZrB2 on both sides as the diluent that the filler series needs. The data of
// sample.TRD cover its species.
constexpr const char* kDemo = "1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC";

using platform::FileBytes;
using platform::WriteBytes;
using testing::Outcome;

using calc::fixture::Fields;
using calc::fixture::Lines;

// Text that is no number gives 0. A figure written with 17 significant digits reads back as the
// same double, which is why the tests can compare with EXPECT_EQ.
double Num(const std::string& s) {
  return std::strtod(s.c_str(), nullptr);
}

fs::path TestData(const std::string& name) {
  return fs::path(PYROMA_REFERENCE_DIR) / name;
}

// A reference series file: the head (key -> values) and the points.
struct ReferenceSeries {
  // A key can have several values, such as legendPercent with one for each product.
  std::map<std::string, std::vector<std::string>> head;
  std::vector<std::vector<std::string>> points;  // point, seriesT, seriesX
};

// The file has two parts: rows of a key and its values, then the points. The row that starts with
// "point" holds the column names; it is not stored and switches from one part to the other.
ReferenceSeries ReadReferenceSeries(const std::string& name) {
  ReferenceSeries r;
  bool inPoints = false;
  for (const std::string& line : Lines(FileBytes(TestData(name)))) {
    std::vector<std::string> f = Fields(line);
    if (inPoints)
      r.points.push_back(f);
    else if (f[0] == "point")
      inPoints = true;
    else
      r.head[f[0]] = std::vector<std::string>(f.begin() + 1, f.end());
  }
  return r;
}

// Gives a test its own copy of the sample data and its own cache folder, and runs commands in this
// process, so that replace hooks and environment variables set by a test reach them.
class CliTest : public ::testing::Test {
 protected:
  // A copy, because tests overwrite the file, append to it and take away its write permission.
  void SetUp() override { fs::copy_file(TestData("sample.TRD"), Path("sample.TRD")); }

  std::string Path(const std::string& name) const { return temp_.Path(name); }

  static Outcome Run(std::vector<std::string> args) { return testing::RunPyroma(std::move(args)); }
  // A calculation on the sample data with extra options.
  Outcome Calc(const std::string& command, const std::string& equation,
               std::vector<std::string> options = {}) {
    // Lines splits at the line end: "calc" stays one argument, while "heat" becomes "series" and
    // "heat". A command other than calc is thus taken for a series.
    std::vector<std::string> args = Lines(command == "calc" ? "calc" : "series\n" + command);
    args.insert(args.end(), {"--data", Path("sample.TRD")});
    args.insert(args.end(), options.begin(), options.end());
    // The equation goes last, after the options, as a user would type it.
    args.push_back(equation);
    return Run(args);
  }

  // Declared before dir_, whose initialiser calls it; members are made in the order of
  // declaration.
  platform::TempDir temp_;
  const fs::path dir_ = temp_.dir();
  // The NASA boiling points a run keeps go to the test's own folder.
  const platform::TempDir cacheDir_;
  // This needs cacheDir_ to be made first. The cache lies outside temp_ because one test lists
  // dir_ and expects two names there.
  const platform::ScopedEnv cacheHome_{"XDG_CACHE_HOME", cacheDir_.Path("cache")};
};

// The whole output is compared byte for byte, so a changed blank or a changed rounding fails here.
TEST_F(CliTest, CalcPrintsTheReferenceRows) {
  for (const calc::fixture::SingleStepReference& c : calc::fixture::kSingleStepReferences) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> options;
    // Melting model and calories are the defaults, so an option is passed just where the reference
    // departs from them.
    if (!c.strictCpm) options.push_back("--solid-model");
    if (!c.unitsCal) options.push_back("--joule");
    Outcome o = Calc("calc", c.equation, options);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, FileBytes(TestData(c.file)));
  }
}

TEST_F(CliTest, EquationAsSeveralWordsIsJoined) {
  // Eight arguments after the data file make up one equation, and the output must be that of the
  // same equation given as one argument.
  Outcome o =
      Run({"calc", "--data", Path("sample.TRD"), "1", "Ti", "+", "2", "Si", "=", "1", "TiSi2"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out, FileBytes(TestData("TiSi2_S_melting_model.txt")));
}

TEST_F(CliTest, CalcJsonCarriesEveryFigureAtFullPrecision) {
  // The reference of the heat series serves for calc too, because its head holds the figures of
  // the single step.
  const ReferenceSeries ref = ReadReferenceSeries("demo_T_melting_model.csv");
  Outcome o = Calc("calc", kDemo, {"--json"});
  ASSERT_EQ(o.code, 0) << o.err;
  const json j = json::parse(o.out);
  EXPECT_EQ(j["equation"], kDemo);
  EXPECT_EQ(j["dataFile"], Path("sample.TRD"));
  EXPECT_EQ(j["model"], "melting");
  EXPECT_EQ(j["energyUnit"], "cal");
  // The nested braces make a JSON object: a list of pairs that each begin with a string is read as
  // keys and values.
  EXPECT_EQ(j["initialTemperature"], json({{"value", 298.0}, {"unit", "K"}}));
  // Exact equality is meant here: a figure rounded for printing on its way into the JSON would
  // fail.
  EXPECT_EQ(j["firstEstimate"]["value"].get<double>(), Num(ref.head.at("firstEstimate")[0]));
  EXPECT_EQ(j["firstEstimate"]["unit"], "K");
  EXPECT_EQ(j["reactionHeat"]["value"].get<double>(), Num(ref.head.at("reactionHeat")[0]));
  EXPECT_EQ(j["reactionHeat"]["unit"], "cal/mol");
  // The heat series' pre-pass is the same solve: the same temperature.
  EXPECT_EQ(j["adiabaticTemperature"]["value"].get<double>(), Num(ref.head.at("adiabaticT")[0]));
  // In kcal/mol, whereas reactionHeat above is in cal/mol; the two are not interchangeable without
  // the factor of 1000.
  EXPECT_EQ(j["heatOfReaction"]["value"].get<double>(), Num(ref.head.at("adiabaticHeat")[0]));
  EXPECT_EQ(j["heatOfReaction"]["unit"], "kcal/mol");
  EXPECT_EQ(j["state"], "partially molten");
  // The lines field must repeat the rows of the plain text output, not a second rendering of them.
  EXPECT_EQ(j["lines"].get<std::vector<std::string>>(),
            Lines(FileBytes(TestData("demo_S_melting_model.txt"))));

  // Products stand in the order of the equation's right side, on which the indices below rely.
  const json& p = j["products"];
  ASSERT_EQ(p.size(), 3u);
  const char* formulas[] = {"ZrB2", "Al2O3", "WC"};
  for (int k = 0; k < 3; ++k) EXPECT_EQ(p[k]["formula"], formulas[k]);
  // ZrB2 is also a reactant, which makes it the diluent.
  EXPECT_EQ(p[0]["diluent"], true);
  EXPECT_EQ(p[0]["moltenFraction"]["value"].get<double>(), 0.0);
  EXPECT_EQ(p[1]["moltenFraction"]["value"].get<double>(), 1.0);
  // WC is the product caught while melting: ZrB2 is still solid with 0 and Al2O3 is fully molten
  // with 1, hence the state "partially molten".
  const double wc = p[2]["moltenFraction"]["value"].get<double>();
  // The pre-pass keeps the percentage; here the fraction itself, one 6-byte step apart at most.
  EXPECT_NEAR(100 * wc, Num(ref.head.at("moltenPercent")[0]), 1e-10);
  // Five characters wide with one decimal, so a fraction near 0.415 shows as " 41.5" with a
  // leading blank.
  EXPECT_EQ(core::FixedText(100 * wc, 5, 1), " 41.5");
  EXPECT_EQ(p[2]["meltingTemperature"], json({{"value", 3058.0}, {"unit", "K"}}));
}

TEST_F(CliTest, JsonFollowsTheOptions) {
  struct Case {
    std::vector<std::string> options;
    const char* model;
    const char* unit;
    double t0;
  };
  // Between them the rows cover the model, the unit and the rounding of --t0: 298.5 and 299.5 both
  // lie halfway, and go down to 298 and up to 300.
  const Case cases[] = {
      {{"--solid-model", "--joule"}, "solid", "J/mol", 298},
      {{"--t0", "298.5"}, "melting", "cal/mol", 298},  // a half goes to the even kelvin
      {{"--t0", "299.5"}, "melting", "cal/mol", 300},
      {{"--t0", "298"}, "melting", "cal/mol", 298},  // the ends of the data's range
      {{"--t0", "6000"}, "melting", "cal/mol", 6000},
  };
  for (const Case& c : cases) {
    // Taken before --json is added, so the trace shows what sets the case apart.
    SCOPED_TRACE(c.options.back());
    std::vector<std::string> options = c.options;
    options.push_back("--json");
    Outcome o = Calc("calc", "1 Ti + 2 Si = 1 TiSi2", options);
    ASSERT_EQ(o.code, 0) << o.err;
    const json j = json::parse(o.out);
    EXPECT_EQ(j["model"], c.model);
    EXPECT_EQ(j["reactionHeat"]["unit"], c.unit);
    EXPECT_EQ(j["initialTemperature"]["value"].get<double>(), c.t0);
  }
}

TEST_F(CliTest, SeriesCsvHoldsEveryReferencePoint) {
  struct Case {
    const char* command;
    const char* file;
    std::vector<std::string> options;
    const char* header;
  };
  // One series in each model, so that a mix-up of the two models or of the two x columns shows.
  const Case cases[] = {
      {"heat", "demo_T_melting_model.csv", {}, "point,temperature_K,heat_kcal"},
      {"filler", "demo_F_solid_model.csv", {"--solid-model"}, "point,temperature_K,diluent_mol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ReferenceSeries ref = ReadReferenceSeries(c.file);
    Outcome o = Calc(c.command, kDemo, c.options);
    ASSERT_EQ(o.code, 0) << o.err;
    std::vector<std::string> lines = Lines(o.out);
    // One line more than there are points, for the header.
    ASSERT_EQ(lines.size(), ref.points.size() + 1);
    EXPECT_EQ(lines[0], c.header);
    // The head of the reference file states how many points it stores; a file that was cut or
    // misread would fail here and not pass with fewer comparisons.
    EXPECT_EQ(std::to_string(ref.points.size()), ref.head.at("stored")[0]);
    for (std::size_t i = 0; i < ref.points.size(); ++i) {
      std::vector<std::string> f = Fields(lines[i + 1]);
      ASSERT_EQ(f.size(), 3u);
      EXPECT_EQ(f[0], ref.points[i][0]);
      // Compared as doubles, so the notation may differ between the two files but the value may
      // not.
      EXPECT_EQ(Num(f[1]), Num(ref.points[i][1])) << lines[i + 1];
      EXPECT_EQ(Num(f[2]), Num(ref.points[i][2])) << lines[i + 1];
    }
  }
  // Written with 17 significant digits, the exact double of the stored value.
  Outcome heat = Calc("heat", kDemo);
  EXPECT_EQ(Lines(heat.out)[1], "1,298,0.010000000000005116");
  EXPECT_EQ(Lines(heat.out).back(), "516,4131,324.79450000356883");
  // The unit is part of the column name, so the header has to change with --joule.
  Outcome joule = Calc("heat", kDemo, {"--joule"});
  EXPECT_EQ(Lines(joule.out)[0], "point,temperature_K,heat_kJ");
}

TEST_F(CliTest, SeriesToFileAndJson) {
  const ReferenceSeries ref = ReadReferenceSeries("demo_F_solid_model.csv");
  // With both options the JSON goes to the standard output and the CSV to the named file, from one
  // run.
  Outcome o = Calc("filler", kDemo, {"--solid-model", "--json", "--csv", Path("f.csv")});
  ASSERT_EQ(o.code, 0) << o.err;
  const json j = json::parse(o.out);
  EXPECT_EQ(j["series"], "filler");
  EXPECT_EQ(j["equation"], kDemo);
  EXPECT_EQ(std::to_string(j["temperature"]["values"].size()), ref.head.at("stored")[0]);
  // Only fields a user can read: none of the plot's bookkeeping.
  std::vector<std::string> keys;
  // The complete list of keys is compared, so a field added to or dropped from the JSON has to be
  // entered here as well.
  for (const auto& [key, value] : j.items()) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"balanceChecked", "dataFile", "energyUnit", "equation",
                                            "firstEstimate", "heatOfReaction", "initialTemperature",
                                            "model", "products", "reactionHeat", "series",
                                            "temperature", "x"}));
  EXPECT_EQ(j["x"]["unit"], "mol");
  const std::vector<double> t = j["temperature"]["values"].get<std::vector<double>>();
  const std::vector<double> x = j["x"]["values"].get<std::vector<double>>();
  ASSERT_EQ(t.size(), ref.points.size());
  ASSERT_EQ(x.size(), ref.points.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i], Num(ref.points[i][1]));
    EXPECT_EQ(x[i], Num(ref.points[i][2]));
  }
  // The file must hold the same bytes that a run without --csv and --json prints.
  EXPECT_EQ(FileBytes(Path("f.csv")), Calc("filler", kDemo, {"--solid-model"}).out);

  const ReferenceSeries heatRef = ReadReferenceSeries("demo_T_melting_model.csv");
  // The heat series has fields of its own, from the solve before its first point; they are checked
  // against the head of its reference.
  const json h = json::parse(Calc("heat", kDemo, {"--json"}).out);
  EXPECT_EQ(h["adiabaticTemperature"]["value"].get<double>(),
            Num(heatRef.head.at("adiabaticT")[0]));
  EXPECT_EQ(h["adiabaticHeat"]["value"].get<double>(), Num(heatRef.head.at("adiabaticHeat")[0]));
  EXPECT_EQ(h["moltenPercent"]["value"].get<double>(), Num(heatRef.head.at("moltenPercent")[0]));
  for (int k = 0; k < 3; ++k) {
    // One percentage for each product, in the order of the equation in both places.
    EXPECT_EQ(h["products"][k]["legendPercent"]["value"].get<double>(),
              Num(heatRef.head.at("legendPercent")[k]));
  }
}

TEST_F(CliTest, InitialTemperatureSeriesIsTheSingleStepAtEachT0) {
  // From 300 to 700 in steps of 100 makes five points, which with the header gives the six lines
  // asserted below.
  Outcome o = Calc("t0", "1 Ti + 2 Si = 1 TiSi2", {"--t0", "300", "--to", "700", "--step", "100"});
  ASSERT_EQ(o.code, 0) << o.err;
  const std::vector<std::string> lines = Lines(o.out);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "point,initial_temperature_K,temperature_K");
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const std::vector<std::string> f = Fields(lines[static_cast<std::size_t>(i)]);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0], std::to_string(i));
    // Point 1 is 300 K and point 5 is 700 K.
    const std::string t0 = std::to_string(200 + 100 * i);
    EXPECT_EQ(f[1], t0);
    // A separate single calculation from the same start; the series must give the same double, not
    // one near it.
    const json single =
        json::parse(Calc("calc", "1 Ti + 2 Si = 1 TiSi2", {"--json", "--t0", t0}).out);
    EXPECT_EQ(Num(f[2]), single["adiabaticTemperature"]["value"].get<double>());
  }
  // Without --t0 and --step the series starts at 298 and goes up by 10. The end of 400 is not on
  // that grid, so the last point is 398, the eleventh.
  const json j = json::parse(
      Calc("t0", "1 Ti + 2 Si = 1 TiSi2", {"--json", "--to", "400", "--png", Path("t0.png")}).out);
  EXPECT_EQ(j["series"], "t0");
  EXPECT_EQ(j["x"]["name"], "initialTemperature");
  EXPECT_EQ(j["x"]["unit"], "K");
  EXPECT_EQ(j["x"]["values"].size(), 11u);  // 298, 308, ... 398
  EXPECT_TRUE(fs::exists(Path("t0.png")));

  // The first T0 is the default of 298 here, so an end of 200 lies below it and the command is
  // refused before it prints.
  Outcome bad = Calc("t0", "1 Ti + 2 Si = 1 TiSi2", {"--to", "200"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.err, "pyroma: the last T0 lies below the first\n");
  EXPECT_EQ(bad.out, "");
}

TEST_F(CliTest, ASeriesOfOnePointHasItsCsvButNoPicture) {
  // Twenty moles of an inert product keep the first point below 700 K.
  Outcome o = Calc("filler", "1 Ni + 1 Al + 1 ZrB2 = 1 NiAl + 1 ZrB2 + 20 Fe",
                   {"--no-balance-check", "--png", Path("one.png")});
  EXPECT_EQ(o.code, 1);
  // The CSV is printed although the command ends with 1: the one point is a valid result, and just
  // the picture needs more.
  EXPECT_EQ(o.out, "point,temperature_K,diluent_mol\n1,499,0\n");
  EXPECT_EQ(o.err, "pyroma: no plot: the series stopped after its first point\n");
  EXPECT_FALSE(fs::exists(Path("one.png")));
}

// Pins the complete text on standard error for each refusal, together with the exit code: 1 when
// the input is refused, 2 when a file cannot be opened.
TEST_F(CliTest, EveryErrorClassHasItsCodeAndMessage) {
  const std::string data = Path("sample.TRD");
  const std::string missing = Path("NONE.TRD");
  const std::string folder = Path("folder");
  // Serves the two cases in which a folder is named as the data file.
  fs::create_directory(folder);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    std::string err;
  };
  // The caret row is part of the text: in the first case it has 16 blanks, which puts the caret
  // under the second "=" candidate, the sign at index 16 of the indented equation. For the
  // unbalanced case silicon gives 1 on the left less 2 on the right, hence -1.00. The long
  // equation has 21 characters and 50 blanks, 71 in total, so trailing blanks count towards the
  // limit of 66.
  const Case cases[] = {
      {"bad equation",
       {"calc", "--data", data, "1 Ti + 2 Si + = 1 TiSi2"},
       1,
       "pyroma: Bad reaction equation\n"
       "  1 Ti + 2 Si + = 1 TiSi2\n"
       "                ^invalid coefficient\n"},
      {"missing products",
       {"calc", "--data", data, "1 Ti + 2 Si"},
       1,
       "pyroma: Bad reaction equation\n"
       "  1 Ti + 2 Si\n"
       "              ^missing products\n"},
      {"bad formula",
       {"calc", "--data", data, "1 Ti + 2 Xy = 1 TiSi2"},
       1,
       "pyroma: Bad formula\n"
       " Cannot interpret chemical formula Xy\n"
       " Element does not exist : Xy\n"},
      {"unbalanced",
       {"calc", "--data", data, "1 Ti + 1 Si = 1 TiSi2"},
       1,
       "pyroma: Reaction equation unbalanced\n"
       " The reaction equation is unbalanced or invalid\n"
       " for element Si, sum of coefficients -1.00\n"
       " Your options are : \n"
       " A) Enter a balanced or correct reaction\n"
       " B) Give --no-balance-check to skip the balance check\n"},
      {"no reactant data",
       {"calc", "--data", data, "1 Zr + 2 B = 1 ZrB2"},
       1,
       "pyroma: No data for reactant\n"
       " There were no data found for reactant Zr\n"
       " Your options are : \n"
       " A) Enter another reaction\n"
       " B) Name a data file that holds Zr with --data FILE\n"},
      {"several species without data, named at once",
       {"calc", "--data", data, "1 Zr + 1 Hf + 1 Ti = 1 ZrHf + 1 Ti"},
       1,
       "pyroma: No data for 3 species\n"
       " There were no data found for :\n"
       "   reactant Zr\n"
       "   reactant Hf\n"
       "   product ZrHf\n"
       " Your options are : \n"
       " A) Enter another reaction\n"
       " B) Name a data file that holds them with --data FILE\n"},
      {"no product data",
       {"series", "heat", "--data", data, "1 Ni + 2 Si = 1 NiSi2"},
       1,
       "pyroma: No data for product\n"
       " There are no or unsufficient data for\n"
       " product NiSi2 (not found)\n"
       " Your options are : \n"
       " A) Enter another reaction\n"
       " B) Name a data file with adequate data for NiSi2 with --data FILE\n"},
      {"not exothermic",
       {"calc", "--data", data, "1 TiSi2 = 1 Ti + 2 Si"},
       1,
       "pyroma: No exothermic reaction\n"
       " This reaction does not seem to be exothermic\n"
       " (dho= +  32.100 kcal)\n"
       " Your options are : \n"
       " A) Check the reaction equation\n"
       " B) Check the sign of the heat(s) of formation\n"},
      {"no diluent",
       {"series", "filler", "--data", data, "1 Ti + 2 Si = 1 TiSi2"},
       1,
       "pyroma: the filler series needs a diluent: a species on both sides of the equation\n"},
      {"too long",
       {"calc", "--data", data, "1 Ti + 2 Si = 1 TiSi2" + std::string(50, ' ')},
       1,
       "pyroma: the reaction equation has more than 66 characters\n"},
      {"empty", {"calc", "--data", data, ""}, 1, "pyroma: no reaction equation given\n"},
      {"initial temperature below the data",
       {"calc", "--data", data, "--t0", "1", "1 Ti + 2 Si = 1 TiSi2"},
       1,
       "pyroma: Initial temperature out of range\n"
       " Initial temperature 1.00 K refused :\n"
       " the heat-capacity data hold from 298 K (where\n"
       " they start) up to 6000 K; below 298 K their\n"
       " fits give no meaningful heat.\n"
       " Allowed : 298 to 6000 K\n"},
      {"initial temperature just below the data",
       {"series", "heat", "--data", data, "--t0", "297.9", "1 Ti + 2 Si = 1 TiSi2"},
       1,
       "pyroma: Initial temperature out of range\n"
       " Initial temperature 297.90 K refused :\n"
       " the heat-capacity data hold from 298 K (where\n"
       " they start) up to 6000 K; below 298 K their\n"
       " fits give no meaningful heat.\n"
       " Allowed : 298 to 6000 K\n"},
      {"initial temperature above the data",
       {"calc", "--data", data, "--t0", "9000", "1 Ti + 2 Si = 1 TiSi2"},
       1,
       "pyroma: Initial temperature out of range\n"
       " Initial temperature 9000.00 K refused :\n"
       " the heat-capacity data hold from 298 K (where\n"
       " they start) up to 6000 K; below 298 K their\n"
       " fits give no meaningful heat.\n"
       " Allowed : 298 to 6000 K\n"},
      {"missing data file",
       {"calc", "--data", missing, "1 Ti + 2 Si = 1 TiSi2"},
       2,
       "pyroma: Could not open file " + missing + ": No such file or directory\n"},
      {"missing list file",
       {"db", "list", "--data", missing},
       2,
       "pyroma: Could not open file " + missing + ": No such file or directory\n"},
      {"missing CSV",
       {"db", "import", missing, Path("OUT.TRD")},
       2,
       "pyroma: Could not open file " + missing + ": No such file or directory\n"},
      // No regular file: refused at once, with what it is instead.
      {"data file is a folder",
       {"calc", "--data", folder, "1 Ti + 2 Si = 1 TiSi2"},
       2,
       "pyroma: Could not open file " + folder + ": it is a directory, not a regular file\n"},
      {"listed file is a folder",
       {"db", "export", "--data", folder},
       2,
       "pyroma: Could not open file " + folder + ": it is a directory, not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Outcome o = Run(c.args);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.err, c.err);
    // A refused command prints no partial result on the standard output.
    EXPECT_EQ(o.out, "");
  }
  // Naming a data file that is not there must not create it, and the failed import must not leave
  // an output file.
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_FALSE(fs::exists(Path("OUT.TRD")));
}

// --t0 takes a decimal number as it is typed, with blanks ignored alike on
// both sides; other spellings a converter would take are refused.
TEST_F(CliTest, InitialTemperatureIsADecimalNumber) {
  struct Case {
    std::string text;
    double t0;  // 0: refused
  };
  // In the accepted rows "0299.6" is decimal despite its leading zero and rounds to 300. Blanks
  // and tabs around the number are ignored, but a line end or a vertical tab is not. DecimalNumber
  // draws the same lines: it strips just blanks and tabs, takes one sign, and wants the whole text
  // used up.
  const Case cases[] = {
      {"300", 300}, {" 300", 300},   {"300 ", 300}, {" \t300\t ", 300}, {"+300", 300},
      {"3e2", 300}, {"3.0E+2", 300}, {"300.", 300}, {".3e3", 300},      {"0299.6", 300},
      {"0x12C", 0}, {"0X12c", 0},    {"inf", 0},    {"-inf", 0},        {"nan", 0},
      {"", 0},      {"  ", 0},       {"+-300", 0},  {"-+300", 0},       {"++300", 0},
      {"3 00", 0},  {"300K", 0},     {"1_000", 0},  {"0b100101100", 0}, {".", 0},
      {"e3", 0},    {"3,0e2", 0},    {"300\n", 0},  {"\v300", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    Outcome o = Calc("calc", "1 Ti + 2 Si = 1 TiSi2", {"--json", "--t0", c.text});
    // 0 can mark a refusal because it lies below the allowed range and so is no valid result.
    if (c.t0 == 0) {
      EXPECT_EQ(o.code, 1);
      EXPECT_EQ(o.out, "");
      // The message repeats the text as typed, blanks and line ends included. The rest of the
      // message is left open.
      EXPECT_TRUE(o.err.starts_with("pyroma: Could not convert: --t0 = " + c.text + "\n")) << o.err;
      continue;
    }
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(json::parse(o.out)["initialTemperature"]["value"].get<double>(), c.t0);
  }
  // A number of the wrong range is still the range's own message.
  Outcome cold = Calc("calc", "1 Ti + 2 Si = 1 TiSi2", {"--t0", " -300 "});
  EXPECT_EQ(cold.code, 1);
  EXPECT_TRUE(cold.err.starts_with("pyroma: Initial temperature out of range\n")) << cold.err;
}

TEST_F(CliTest, UsageErrorsAndUnwritableOutput) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // The two rows with code 2 are well-formed commands whose output folder is missing; the others
  // are mistakes in the command line itself.
  const Case cases[] = {
      {{"calc"}, 1},
      {{"calc", "--bogus", "1 Ti + 2 Si = 1 TiSi2"}, 1},
      {{"calc", "--t0", "warm", "1 Ti + 2 Si = 1 TiSi2"}, 1},
      {{"series", kDemo}, 1},
      {{"db"}, 1},
      {{"frobnicate"}, 1},
      {{"series", "heat", "--data", Path("sample.TRD"), "--csv", Path("no/such/dir/h.csv"), kDemo},
       2},
      {{"db", "export", "--data", Path("sample.TRD"), "--csv", Path("no/such/dir/x.csv")}, 2},
  };
  for (const Case& c : cases) {
    // The remainder keeps the index valid for a row of one argument: with size 1 it is 0, and
    // "calc" is traced as "calc calc".
    SCOPED_TRACE(c.args[0] + " " + c.args[1 % c.args.size()]);
    Outcome o = Run(c.args);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.out, "");
    // The wording is left open here, with just the prefix required; both spellings of it are
    // accepted.
    EXPECT_TRUE(o.err.starts_with("pyroma: ") || o.err.starts_with("PYROMA: ")) << o.err;
  }
}

TEST_F(CliTest, AMistypedOrMissingCommandIsNamedWithTheCommandsThereAre) {
  // Covers a wrong word and a missing one, at the top level and inside series and db. The message
  // must list what could have been typed instead.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"calcc", kDemo}, "no command calcc; the commands are calc, series, weight and db"},
      {{"series", "hot", kDemo}, "series has no command hot; its commands are heat, filler and t0"},
      {{"db", "lst"},
       "db has no command lst; its commands are list, export, import and import-nasa"},
      {{"series"}, "series needs a command: heat, filler or t0"},
      {{"db"}, "db needs a command: list, export, import or import-nasa"},
  };
  for (const auto& [args, text] : cases) {
    SCOPED_TRACE(args[0]);
    Outcome o = Run(args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    // A usage error ends with the pointer to --help, unlike the refusals of data and equations
    // above.
    EXPECT_EQ(o.err, "pyroma: " + text + "\nRun with --help for more information.\n");
  }
  // An option where a command belongs keeps the parser's own words.
  EXPECT_EQ(Run({"--bogus"}).err,
            "pyroma: A subcommand is required\nRun with --help for more "
            "information.\n");
}

TEST_F(CliTest, HelpCoversEveryCommandAndOption) {
  Outcome top = Run({"--help"});
  EXPECT_EQ(top.code, 0);
  // A search for the bare words: it shows that they are mentioned, not how they are explained.
  for (const char* word : {"calc", "series", "weight", "db", "--version"}) {
    EXPECT_NE(top.out.find(word), std::string::npos) << word;
  }
  Outcome version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_TRUE(version.out.starts_with("pyroma ")) << version.out;

  struct Case {
    std::vector<std::string> command;
    std::vector<const char*> words;
  };
  // The group commands series and db have to name their subcommands, the others their options and
  // arguments.
  const Case cases[] = {
      {{"calc"},
       {"--data", "--t0", "--solid-model", "--joule", "--no-balance-check", "--json", "--batch",
        "--model", "--nasa"}},
      {{"series", "heat"},
       {"--data", "--t0", "--solid-model", "--joule", "--no-balance-check", "--json", "--csv",
        "--png"}},
      {{"series", "filler"}, {"--csv", "--png"}},
      {{"series", "t0"}, {"--t0", "--to", "--step", "--csv", "--png", "--json"}},
      {{"series"}, {"heat", "filler", "t0"}},
      {{"weight"}, {"--json", "FORMULA"}},
      {{"db"}, {"list", "export", "import"}},
      {{"db", "list"}, {"--data", "--joule"}},
      {{"db", "export"}, {"--data", "--csv"}},
      {{"db", "import"}, {"CSV", "OUT.TRD", "--force"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.command;
    SCOPED_TRACE(args.back());
    // Added after the trace was taken. Help must also work for commands that lack their required
    // arguments here, such as weight without a formula.
    args.push_back("--help");
    Outcome o = Run(args);
    EXPECT_EQ(o.code, 0);
    for (const char* word : c.words) EXPECT_NE(o.out.find(word), std::string::npos) << word;
  }
}

// The thermite in both models: the record model keeps its result and warns
// of iron's NASA boiling point; the phases model stops on it.  Figures of
// scripts/phases_reference.py.
TEST_F(CliTest, ThermiteInBothModels) {
  const std::string thermite = "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe";
  // Iron is left partly boiled: the heat is used up during the transition, so the temperature
  // stops at the boiling point.
  Outcome phases = Calc("calc", thermite, {"--model", "phases"});
  ASSERT_EQ(phases.code, 0) << phases.err;
  EXPECT_NE(phases.out.find(" Fe(L) -> Fe(g) at  3138 K\n  11.8 % of Fe boiled\n"),
            std::string::npos)
      << phases.out;
  EXPECT_TRUE(phases.out.ends_with(" Phases model -  Adiabatic temperature  3138 K\n"));

  // The same run at full precision: 3138.452 is the 3138 K of the text, and a fraction of 0.11836
  // is its 11.8 %.
  const json j = json::parse(Calc("calc", thermite, {"--model", "phases", "--json"}).out);
  EXPECT_EQ(j["model"], "phases");
  // A small tolerance, because the expected figure comes from a separate script with its own
  // arithmetic.
  EXPECT_NEAR(j["adiabaticTemperature"]["value"].get<double>(), 3138.4521091812, 1e-6);
  // The second product of the equation is Fe.
  const json& fe = j["products"][1];
  EXPECT_EQ(fe["source"], "NASA Glenn");
  EXPECT_EQ(fe["phase"]["name"], "Fe(L)");
  EXPECT_EQ(fe["transforming"]["kind"], "boiling");
  EXPECT_NEAR(fe["fractionTransformed"]["value"].get<double>(), 0.1183624502, 1e-8);
  // Two changes between solid phases and the melting to Fe(L). The boiling is still under way and
  // is reported as transforming instead.
  EXPECT_EQ(fe["transitionsPassed"].size(), 3u);
  // A product that is not in the middle of a transition has null here, not a missing field.
  EXPECT_EQ(j["products"][0]["transforming"], nullptr);

  Outcome record = Calc("calc", thermite, {"--json"});
  ASSERT_EQ(record.code, 0) << record.err;
  const json r = json::parse(record.out);
  // One warning, for Fe; Al2O3 gets none in this run.
  ASSERT_EQ(r["boilingWarnings"].size(), 1u);
  EXPECT_EQ(r["boilingWarnings"][0]["formula"], "Fe");
  // The warning is the last row, after the usual result.
  EXPECT_EQ(r["lines"].back(), " Warning : Fe boils at  3138 K (NASA Glenn data)");
  // Below the boiling point no row is added.
  const json ti = json::parse(Calc("calc", "1 Ti + 2 Si = 1 TiSi2", {"--json"}).out);
  EXPECT_TRUE(ti["boilingWarnings"].empty());
}

// The boiling points kept between runs never change a warning: each product
// of the table (those the NASA data have with and without a boiling point,
// and those they lack) gets the rows a run without any cache gives, whatever
// state the cache is in.  A cache made with false figures for the very file
// shows that the cache is read at all; made for any other version of the
// file, or not whole, or not a plain file of ours, it must not be.
TEST_F(CliTest, BoilingWarningsAreTheSameWhateverTheCacheHolds) {
  struct Case {
    const char* t0;
    const char* equation;
    std::vector<std::string> boiling;  // the products past their boiling point
  };
  // The start temperature is used to push products past their boiling point: the thermite from 298
  // K warns of Fe, from 2500 K of Al2O3 as well. The rows with an empty list must stay without a
  // warning.
  const std::vector<Case> cases = {
      {"298", "1 Fe2O3 + 2 Al = 1 Al2O3 + 2 Fe", {"Fe"}},
      {"2500", "1 Fe2O3 + 2 Al = 1 Al2O3 + 2 Fe", {"Al2O3", "Fe"}},
      {"2600", "1 Ni + 2 Al = 1 NiAl + 1 Al", {"Al"}},
      {"3000", "2 Ti + 2 B = 1 TiB2 + 1 Ti", {"Ti"}},
      {"3000", "1 Ti + 2 B = 1 TiB2", {}},
      {"2500", kDemo, {}},  // WC: not in the NASA data
      {"298", "1 Ti + 2 Si = 1 TiSi2", {}},
  };
  // A copy of the NASA file, so that it can be touched and replaced.
  const std::string nasaFile = Path("thermo.inp");
  // The tests below change the time of this file and replace it, which must not happen to the one
  // in the source tree.
  fs::copy_file(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp", nasaFile);
  // Exit code, output and errors go into one string, so that a single comparison covers whatever a
  // cache could change.
  auto run = [&](const Case& c) {
    Outcome o = Calc("calc", c.equation, {"--t0", c.t0, "--nasa", nasaFile});
    return std::to_string(o.code) + "\n" + o.out + o.err;
  };
  std::vector<std::string> plain;
  {
    // With neither variable set the program has no folder for a cache, which makes these runs the
    // measure for the later ones.
    platform::ScopedEnv xdg("XDG_CACHE_HOME", nullptr);
    platform::ScopedEnv home("HOME", nullptr);
    for (const Case& c : cases) {
      plain.push_back(run(c));
      // Counted as well as searched for by name, so that a warning for a product not in the list
      // is noticed.
      int warnings = 0;
      for (const std::string& line : Lines(plain.back()))
        warnings += line.starts_with(" Warning : ");
      EXPECT_EQ(warnings, static_cast<int>(c.boiling.size())) << plain.back();
      for (const std::string& f : c.boiling)
        EXPECT_NE(plain.back().find(" Warning : " + f + " boils at "), std::string::npos) << f;
    }
  }

  const std::string cacheHome = Path("cache");
  // The place where the program looks for its cache under XDG_CACHE_HOME.
  const std::string cache = cacheHome + "/pyroma/nasa-boiling-points";
  const nasa::ReadResult whole = nasa::ReadDatabaseFile(nasaFile);
  ASSERT_TRUE(whole.ok());
  // Starts from the true table, so the entries have the right keys and just the temperatures are
  // false.
  nasa::BoilingTable falseFigures = nasa::BoilingTable::Of(whole.database);
  // At 300 K, far below the products' temperatures, a cache that is wrongly believed changes the
  // warnings.
  for (auto& [key, t] : falseFigures.entries) t = 300;
  // Whatever stands at the path is removed, be it a file, a link, a FIFO or a folder; a path with
  // nothing there is no error.
  auto clear = [&] {
    std::error_code ec;
    fs::remove_all(cache, ec);
  };
  // The stamp is taken from the NASA file as it is now, so the false cache counts as current until
  // that file is changed.
  auto poison = [&](const std::string& at) {
    ASSERT_TRUE(nasa::StoreBoilingCache(at, *nasa::SourceStampOf(nasaFile), falseFigures));
  };
  {
    // The counterpart of the states below: here the false figure of 300 K has to appear. Without
    // this, those states would also pass if the cache were ignored altogether.
    platform::ScopedEnv xdg("XDG_CACHE_HOME", cacheHome);
    poison(cache);
    EXPECT_NE(run(cases[0]).find(" Warning : Fe boils at   300 K (NASA Glenn data)\n"),
              std::string::npos);
  }

  // make brings about one condition of the cache just before a run. home names another cache
  // folder where the condition is the folder itself.
  struct State {
    const char* what;
    std::function<void()> make;
    std::string home = {};  // else the test's own cache folder
  };
  const std::vector<State> states = {
      {"none yet", clear},
      {"made by the run before",
       [&] {
         // The state before this one clears the cache before each run, so the file found here was
         // written by a run and not by poison.
         if (!fs::exists(cache)) run(cases[0]);
         ASSERT_TRUE(fs::is_regular_file(cache));
       }},
      {"the NASA file touched since",
       [&] {
         poison(cache);
         // Leaves the access time alone and sets the modification time to now; the content stays
         // the same. The stamp in the cache must no longer fit.
         const struct timespec times[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
         ASSERT_EQ(::utimensat(AT_FDCWD, nasaFile.c_str(), times, 0), 0);
       }},
      {"the NASA file replaced since",
       [&] {
         poison(cache);
         // The copy has the same bytes, and the rename puts a different file under the old name.
         fs::copy_file(nasaFile, Path("new.inp"), fs::copy_options::overwrite_existing);
         fs::rename(Path("new.inp"), nasaFile);
       }},
      {"a byte changed",
       [&] {
         poison(cache);
         std::string text = FileBytes(cache);
         const std::size_t at = text.find("\nend ") - 1;  // the last figure's last digit
         // Puts another digit in the place, whichever one was there, so the file keeps its length
         // and its form while one figure is wrong.
         text[at] = text[at] == '0' ? '1' : '0';
         WriteBytes(cache, text);
       }},
      {"a link to a cache of this file",
       [&] {
         // The path has to be free before the link is made. The link leads to a cache that would
         // be accepted as a plain file, so the link alone is the reason to pass it over.
         clear();
         poison(Path("elsewhere/pyroma/nasa-boiling-points"));
         fs::create_symlink(Path("elsewhere/pyroma/nasa-boiling-points"), cache);
       }},
      {"a FIFO",
       [&] {
         clear();
         // Opening a FIFO for reading can block for want of a writer, so a run that does not look
         // first could hang here.
         ASSERT_EQ(::mkfifo(cache.c_str(), 0600), 0);
       }},
      {"a directory",
       [&] {
         clear();
         fs::create_directories(cache);
       }},
      {"no cache folder", [] {}, Path("none/cache")},
  };
  for (const State& state : states) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(state.what) + ": " + cases[i].equation + " from " + cases[i].t0);
      // Set before make is called, because one of the states runs the program and has to use the
      // same cache folder.
      platform::ScopedEnv xdg("XDG_CACHE_HOME", state.home.empty() ? cacheHome : state.home);
      // Repeated for each equation, since the run before may have replaced the prepared cache with
      // a good one.
      state.make();
      EXPECT_EQ(run(cases[i]), plain[i]);
    }
  }
  // A missing cache folder given by the environment is left missing by the runs.
  EXPECT_FALSE(fs::exists(Path("none")));
}

TEST_F(CliTest, PhasesModelTakesWhatTheNasaDataLackFromTheDataFile) {
  Outcome o = Calc("calc", "1 Ti + 2 Si = 1 TiSi2", {"--model", "phases"});
  ASSERT_EQ(o.code, 0) << o.err;
  // The first row tells which species came from the data file; those of the NASA data are not
  // listed.
  EXPECT_TRUE(o.out.starts_with(" Species data : NASA Glenn; data file for TiSi2\n")) << o.out;
  // Neither source holds MoSi2, so the phases model has nothing to fall back on.
  Outcome missing = Calc("calc", "1 Mo + 2 Si = 1 MoSi2", {"--model", "phases"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_TRUE(missing.err.starts_with("pyroma: No data for species\n")) << missing.err;
  EXPECT_NE(missing.err.find("MoSi2"), std::string::npos);
  // Every species in neither source named at once, the ways out as options.
  Outcome two = Calc("calc", "1 Ti + 3 Ge + 1 Hf = 1 TiGe + 1 HfGe2", {"--model", "phases"});
  EXPECT_EQ(two.code, 1);
  // Ti and Ge are found and stay unnamed. The missing species are listed in the order of the
  // equation, and the options say "them" because there are several.
  EXPECT_EQ(two.err,
            "pyroma: No data for species\n"
            " There were no data found for Hf, TiGe, HfGe2\n"
            " (in neither the NASA data nor the data file)\n"
            " Your options are : \n"
            " A) Enter another reaction\n"
            " B) Name a data file that holds them with --data FILE\n"
            " C) Name a NASA Glenn file that holds them with --nasa FILE\n");
  // A model name that does not exist is refused as bad input.
  Outcome bad = Calc("calc", "1 Ti + 2 Si = 1 TiSi2", {"--model", "equilibrium"});
  EXPECT_EQ(bad.code, 1);
}

// NiO is in the NASA data only as a gas: with its record in the data file the
// record stands in; without it (or without a readable file) the gas does,
// and calc's rows, its JSON and a batch row's message say so.
TEST_F(CliTest, PhasesModelNamesACompoundTakenAsTheNasaGas) {
  const std::string starter = std::string(PYROMA_SOURCE_DIR) + "/data/thermo.csv";
  // The starter data have a record for NiO, which sample.TRD lacks.
  ASSERT_EQ(Run({"db", "import", starter, Path("THERMO.TRD")}).code, 0);
  const std::string equation = "2 Al + 3 NiO = 1 Al2O3 + 3 Ni";
  const std::string row = "NiO : gas only in the NASA data (no condensed phase)";
  // One equation in the batch file, so the CSV has one row after its header and the JSON output is
  // a single object.
  WriteBytes(Path("batch.txt"), equation + "\n");
  // The last file does not exist. In the phases model that is no error as long as the NASA data
  // hold the species.
  const struct {
    std::string dataFile;
    bool gasOnly;
  } cases[] = {{"THERMO.TRD", false}, {"sample.TRD", true}, {"none.TRD", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dataFile);
    const std::vector<std::string> args = {"calc", "--model", "phases", "--data", Path(c.dataFile)};
    // Adds the arguments that differ to the common ones, so the text, JSON and batch runs share
    // model and data file.
    auto with = [&](std::vector<std::string> more) {
      std::vector<std::string> all = args;
      all.insert(all.end(), more.begin(), more.end());
      return Run(all);
    };
    const Outcome text = with({equation});
    ASSERT_EQ(text.code, 0) << text.err;
    const std::vector<std::string> rows = Lines(text.out);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], c.gasOnly ? " Species data : NASA Glenn"
                                 : " Species data : NASA Glenn; data file for NiO");
    // Comparing the two truth values checks both directions: the row is there when the gas is used
    // and absent when it is not.
    EXPECT_EQ(rows[1] == " " + row, c.gasOnly) << rows[1];
    EXPECT_EQ(text.out.find("gas only") != std::string::npos, c.gasOnly);

    const json j = json::parse(with({"--json", equation}).out);
    // NiO is the second reactant of the equation.
    const json& nio = j["reactants"][1];
    EXPECT_EQ(nio["formula"], "NiO");
    EXPECT_EQ(nio["gasOnly"], c.gasOnly);
    EXPECT_EQ(nio["source"], c.gasOnly ? "NASA Glenn" : "data file");
    EXPECT_EQ(nio["phase"]["state"], c.gasOnly ? "gas" : "solid");
    // The mark belongs to NiO alone and must not spread to the products.
    for (const json& p : j["products"]) EXPECT_EQ(p["gasOnly"], false) << p["formula"];

    const Outcome csv = with({"--batch", Path("batch.txt")});
    ASSERT_EQ(csv.code, 0) << csv.err;
    const std::vector<std::string> csvRows = Lines(csv.out);
    ASSERT_EQ(csvRows.size(), 2u);
    // The message is the last column of a batch row. Without a message the row ends with the comma
    // after "Ni=1".
    EXPECT_TRUE(csvRows[1].ends_with(c.gasOnly ? "," + row : "Ni=1,")) << csvRows[1];
    const json line = json::parse(with({"--batch", Path("batch.txt"), "--json"}).out);
    EXPECT_EQ(line["reactants"][1]["gasOnly"], c.gasOnly);
  }
}

TEST_F(CliTest, EverySeriesRunsInThePhasesModel) {
  struct Case {
    const char* series;
    const char* equation;
    std::vector<std::string> options;
    const char* header;
  };
  // Each series gets an equation that suits it: the filler one has TiC on both sides, as its
  // diluent. From 298.15 to 698.15 K in steps of 100 the t0 series has five points.
  const Case cases[] = {
      {"heat", "1 Ti + 1 C = 1 TiC", {}, "point,temperature_K,heat_kcal"},
      {"filler", "1 Ti + 1 C + 1 TiC = 2 TiC", {}, "point,temperature_K,diluent_mol"},
      {"t0",
       "1 Ti + 1 C = 1 TiC",
       {"--to", "698.15", "--step", "100"},
       "point,initial_temperature_K,temperature_K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.series);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--model", "phases"});
    Outcome o = Calc(c.series, c.equation, options);
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_TRUE(o.out.starts_with(std::string(c.header) + "\n")) << o.out.substr(0, 80);
    // More than four line ends means the header and at least four points, so a series that stops
    // at once would fail.
    EXPECT_GT(std::count(o.out.begin(), o.out.end(), '\n'), 4);
  }
  // The preheating series stays on TiC's melting plateau from 298.15 K on.
  Outcome t0 =
      Calc("t0", "1 Ti + 1 C = 1 TiC", {"--model", "phases", "--to", "398.15", "--step", "100"});
  // 298.15 has no exact double, and 17 digits show the nearest one as 298.14999999999998. The end
  // of the range is a point itself, which makes two points for one step.
  EXPECT_EQ(t0.out,
            "point,initial_temperature_K,temperature_K\n1,298.14999999999998,3290\n"
            "2,398.14999999999998,3290\n");
}

TEST_F(CliTest, NoBalanceCheckLetsAnUnbalancedEquationThrough) {
  // One Ti too many on the right side; with the check on, this is refused.
  Outcome checked = Calc("calc", "1 Ti + 2 Si = 1 TiSi2 + 1 Ti");
  EXPECT_EQ(checked.code, 1);
  // One Ti too many on the left this time. The calculation goes through, and the JSON must record
  // that the balance was not checked.
  Outcome unchecked = Calc("calc", "2 Ti + 2 Si = 1 TiSi2", {"--no-balance-check", "--json"});
  EXPECT_EQ(unchecked.code, 0) << unchecked.err;
  EXPECT_EQ(json::parse(unchecked.out)["balanceChecked"], false);
}

// The words the manual sets in bold (".B" and ".BR" lines), without quotes and commas.
std::set<std::string> ManualBoldWords() {
  std::set<std::string> words;
  std::istringstream manual(FileBytes(fs::path(PYROMA_SOURCE_DIR) / "docs" / "pyroma.1"));
  for (std::string line; std::getline(manual, line);) {
    if (!line.starts_with(".B ") && !line.starts_with(".BR ")) continue;
    // Starts after the macro name, at the first blank, and splits the rest into words.
    std::istringstream tokens(line.substr(line.find(' ') + 1));
    for (std::string w; tokens >> w;) {
      // Quotes group words and commas separate them in the manual's source; neither is part of a
      // field name.
      std::erase_if(w, [](char ch) { return ch == '"' || ch == ','; });
      words.insert(w);
    }
  }
  return words;
}

// Every field a script can get is one the manual explains.
TEST_F(CliTest, EveryJsonFieldIsInTheManual) {
  const std::set<std::string> documented = ManualBoldWords();
  // A set, so a field that occurs in many outputs is checked and reported once.
  std::set<std::string> fields;
  // Every key at every depth (a figure's value and unit too).
  std::function<void(const json&)> collect = [&](const json& j) {
    // An array adds no name of its own, but the objects in it do.
    if (j.is_array()) {
      for (const json& e : j) collect(e);
      return;
    }
    // Plain values end the descent, null among them.
    if (!j.is_object()) return;
    for (const auto& [key, value] : j.items()) {
      fields.insert(key);
      collect(value);
    }
  };
  const std::vector<std::string> t0Range = {"--to", "398.15", "--step", "50"};
  // Both models are run because each has fields the other does not give, such as boilingWarnings
  // and fractionTransformed.
  for (const std::vector<std::string>& model :
       {std::vector<std::string>{}, std::vector<std::string>{"--model", "phases"}}) {
    std::vector<std::string> options = model;
    options.push_back("--json");
    collect(json::parse(Calc("calc", kDemo, options).out));
    // The thermite brings out the fields about boiling, with their contents, which the first
    // equation does not.
    collect(json::parse(Calc("calc", "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", options).out));
    for (const char* series : {"heat", "filler"})
      collect(json::parse(Calc(series, kDemo, options).out));
    // Added after the heat and filler runs, which therefore go without a range of start
    // temperatures.
    options.insert(options.end(), t0Range.begin(), t0Range.end());
    collect(json::parse(Calc("t0", kDemo, options).out));
  }
  // The weights come as an array with one object for each formula.
  for (const json& w : json::parse(Run({"weight", "--json", "NaCl"}).out)) collect(w);
  for (const std::string& field : fields) {
    EXPECT_TRUE(documented.contains(field)) << field << " is not in the manual";
  }
}

TEST_F(CliTest, WeightsAsTheCalculatorShowsThem) {
  Outcome o = Run({"weight", "H2O", "Al2O3", "NaCl"});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.out,
            "H2O         18.015 g/mol\n"
            "Al2O3      101.961 g/mol\n"
            "NaCl        58.443 g/mol\n");
  const json j = json::parse(Run({"weight", "--json", "NaCl"}).out);
  EXPECT_EQ(j[0]["formula"], "NaCl");
  // The text output rounds this to 58.443; the JSON must keep the digits behind it.
  EXPECT_NEAR(j[0]["weight"]["value"].get<double>(), 58.4425000000629, 1e-13);
  EXPECT_EQ(j[0]["weight"]["unit"], "g/mol");
  // Eleven characters, one more than a formula may have.
  Outcome longOne = Run({"weight", "C12H22O11Na"});
  EXPECT_EQ(longOne.code, 1);
  EXPECT_EQ(longOne.out, "");
  // Every formula that can be weighed is, and each one that cannot has its line.
  Outcome mixed = Run({"weight", "H2O", "Xy2", "NaCl", "C12H22O11Na", "al"});
  // A single bad formula is enough for the exit code 1, although the others are weighed and
  // printed.
  EXPECT_EQ(mixed.code, 1);
  EXPECT_EQ(mixed.out, "H2O         18.015 g/mol\nNaCl        58.443 g/mol\n");
  EXPECT_EQ(mixed.err,
            "pyroma: Cannot interpret chemical formula Xy2: Element does not exist : Xy\n"
            "pyroma: Cannot interpret chemical formula C12H22O11Na: A formula has at most 10 "
            "characters\n"
            "pyroma: Cannot interpret chemical formula al: Upper case letter expected  : a\n");
  // The array leaves out the formula that could not be weighed and holds no empty place for it, so
  // its index is not that of the argument.
  const json some = json::parse(Run({"weight", "--json", "Xy2", "NaCl"}).out);
  ASSERT_EQ(some.size(), 1u);
  EXPECT_EQ(some[0]["formula"], "NaCl");
}

TEST_F(CliTest, ListInTheColumnsOfTheScreenList) {
  Outcome cal = Run({"db", "list", "--data", Path("sample.TRD")});
  ASSERT_EQ(cal.code, 0);
  std::vector<std::string> lines = Lines(cal.out);
  // Three rows of heading and sixteen records.
  ASSERT_EQ(lines.size(), 3u + 16u);
  EXPECT_EQ(lines[0], " Rec   Formula   -dHf     a      b      c        Tm      dHm    cp(m) ");
  EXPECT_EQ(lines[1], " Nr.    Name     kcal/M        *10^-3  *10^5      K    kcal/M   cal/MK");
  EXPECT_EQ(lines[2], std::string(71, '-'));
  EXPECT_EQ(lines[3], "  1        Ti    0.00    5.25   2.52   0.00   1941.0     3.70   11.000");
  Outcome joule = Run({"db", "list", "--joule", "--data", Path("sample.TRD")});
  lines = Lines(joule.out);
  EXPECT_EQ(lines[1], " Nr.    Name     kJ/M          *10^-3  *10^5      K     kJ/M     J/MK");
  // The third record, after the three heading rows. The heats are the stored kilocalories times
  // 4.184: 20 kcal of melting heat become 83.68 kJ.
  EXPECT_EQ(lines[5], "  3     TiSi2  134.31   66.94  13.39  -7.53   1773.0    83.68  100.416");
}

TEST_F(CliTest, ReadingCommandsNeverWriteTheDataFile) {
  const std::string data = Path("sample.TRD");
  ASSERT_EQ(::chmod(data.c_str(), 0444), 0);  // a write would fail loudly, too
  const std::string before = FileBytes(data);
  // The reading commands in their variants, one of them with an output file of its own.
  const std::vector<std::vector<std::string>> commands = {
      {"calc", "--data", data, kDemo},
      {"calc", "--data", data, "--json", "--joule", kDemo},
      {"series", "heat", "--data", data, kDemo},
      {"series", "filler", "--data", data, "--csv", Path("f.csv"), kDemo},
      {"db", "list", "--data", data},
      {"db", "export", "--data", data},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    EXPECT_EQ(Run(args).code, 0);
    // Compared after each command, so the trace names the one that changed the file.
    EXPECT_EQ(FileBytes(data), before);
  }
  std::vector<std::string> names;
  // Lists the whole folder, since a temporary file beside the data could have a name the test does
  // not know.
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"f.csv", "sample.TRD"}));  // no temporary left
}

// A tail too short for a record (a cut copy, another program's write) is
// passed over by every reader, and the command line says so once on standard
// error; what it prints is that of the same file without the tail.
TEST_F(CliTest, StrayBytesAtTheEndAreToldOnceAndLeftOut) {
  const std::string data = Path("sample.TRD");
  // The complete file, from which the clean and the damaged versions are both made.
  const std::string whole = FileBytes(data);
  WriteBytes(Path("cases.txt"), std::string(kDemo) + "\n1 Ti + 2 Si = 1 TiSi2\t500\n");
  // Includes runs with several calculations and both models, where the data could be read more
  // than once and the warning be repeated.
  const std::vector<std::vector<std::string>> commands = {
      {"db", "list", "--data", data},
      {"db", "list", "--joule", "--data", data},
      {"db", "export", "--data", data},
      {"calc", "--data", data, kDemo},
      {"calc", "--data", data, "--json", kDemo},
      {"calc", "--data", data, "--model", "phases", "1 Ti + 2 Si = 1 TiSi2"},
      {"calc", "--data", data, "--batch", Path("cases.txt")},
      {"calc", "--data", data, "--model", "phases", "--batch", Path("cases.txt")},
      {"series", "heat", "--data", data, kDemo},
      {"series", "filler", "--data", data, "--json", kDemo},
      {"series", "t0", "--data", data, "--to", "600", "--step", "100", kDemo},
      // A refusal after the data were read: the warning comes with it.
      {"calc", "--data", data, "1 Mo + 2 Si = 1 MoSi2"},
  };
  struct Tail {
    std::size_t bytes;
    std::string warning;
  };
  // 104 is the longest possible tail, as a record has 105 bytes; 1 is the shortest and takes the
  // singular wording. With 16 records and a tail of 50 the size is 1730, and 1730 modulo 105 is
  // 50.
  const std::vector<Tail> tails = {
      {50, "ends with 50 bytes that are no whole record; they are left out"},
      {1, "ends with 1 byte that is no whole record; it is left out"},
      {104, "ends with 104 bytes that are no whole record; they are left out"},
  };
  for (const auto& args : commands) {
    std::string name;
    for (const std::string& a : args) name += a + " ";
    SCOPED_TRACE(name);
    // The loop below leaves the file with a tail, so it is restored before the next command gives
    // its measure.
    WriteBytes(data, whole);
    // What this run prints is the measure for the damaged files; it may well be a refusal, as for
    // MoSi2.
    const Outcome clean = Run(args);
    EXPECT_EQ(clean.err.find("warning"), std::string::npos) << clean.err;
    for (const Tail& t : tails) {
      SCOPED_TRACE(t.bytes);
      // The start of a record, as a copy cut short leaves it.
      WriteBytes(data, whole + whole.substr(0, t.bytes));
      const Outcome o = Run(args);
      EXPECT_EQ(o.code, clean.code);
      EXPECT_EQ(o.out, clean.out);
      const std::string line = "pyroma: warning: " + data + " " + t.warning + "\n";
      // The warning comes first and once, followed by whatever the clean run said.
      EXPECT_EQ(o.err, line + clean.err);
    }
  }
}

TEST_F(CliTest, ImportRefusesBadRowsWithTheirLineNumber) {
  const std::string header = "formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment\n";
  const std::string ti = "Ti,0,5.25,2.52,0,0,1941,3.70,11.00,test\n";
  struct Case {
    const char* what;
    std::string csv;
    std::string message;  // after "pyroma: FILE:"
  };
  const Case cases[] = {
      {"header", "formula,a\n" + ti,
       "1: the header must be \"formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment\""},
      {"bad formula", header + ti + "Xy2,0,1,0,0,0,1000,1,1,x\n",
       "3: Cannot interpret chemical formula Xy2: Element does not exist : Xy"},
      {"bad formula after a blank line and a two-line comment",
       header + ti + "\nSi,0,5.7,1,0,0,1687,12,6.5,\"two\nlines\"\n" + "ti,0,1,0,0,0,1000,1,1,x\n",
       "6: Cannot interpret chemical formula ti: Upper case letter expected  : t"},
      {"duplicate", header + ti + "Si,0,5.7,1,0,0,1687,12,6.5,x\n" + ti,
       "4: formula given twice: \"Ti\" (first on line 2)"},
      {"bad number", header + ti + "Si,0,5.7x,1,0,0,1687,12,6.5,x\n",
       "3: bad number in column a: \"5.7x\""},
      {"comment", header + "Si,0,5.7,1,0,0,1687,12,6.5," + std::string(46, 'c') + "\n",
       "2: comment longer than 45 characters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(Path("in.csv"), c.csv);
    Outcome o = Run({"db", "import", Path("in.csv"), Path("OUT.TRD")});
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.err, "pyroma: " + Path("in.csv") + ":" + c.message + "\n");
    // The bad row can come after good ones, and still no file with the good ones is made.
    EXPECT_FALSE(fs::exists(Path("OUT.TRD")));
  }
}

TEST_F(CliTest, ImportWarnsOfNegativeHeatsOfFormationAndKeepsThem) {
  WriteBytes(
      Path("in.csv"),
      "formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment\n"
      "Al,0,5.8,2.9,0,0,933,2.6,7,x\nNiO,-57.3,11.3,2.15,0,0,2228,12,13,tables' sign\n"
      "\nNiAl,28.3,9.8,2.9,0,0,1911,15,14,x\nO3,-34.1,10,0,0,0,0,0,0,\"truly\nendothermic\"\n"
      "TiC,44.1,11.8,0.8,-3.6,0,3340,17,15,x\n");
  Outcome o = Run({"db", "import", Path("in.csv"), Path("OUT.TRD")});
  EXPECT_EQ(o.code, 0);
  const std::string at = "pyroma: " + Path("in.csv") + ":";
  // The column holds the heat with its sign turned, so -57.3 there is reported as +57.3 in the
  // message.
  EXPECT_EQ(o.err, at +
                       "3: warning: minus_dHf_kcal is negative: NiO would form endothermically "
                       "(\u0394Hf = +57.3 kcal/mol); kept\n" +
                       at +
                       "6: warning: minus_dHf_kcal is negative: O3 would form endothermically "
                       "(\u0394Hf = +34.1 kcal/mol); kept\n");
  // The count includes both records that were warned of.
  EXPECT_EQ(o.out, "5 records written to " + Path("OUT.TRD") + "\n");
}

TEST_F(CliTest, ImportSortsAndExportImportGivesBackTheSameBytes) {
  // A.TRD is the sorted import that the rest of the test compares with.
  Outcome first = Run({"db", "import", TestData("sample.csv").string(), Path("A.TRD")});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "16 records written to " + Path("A.TRD") + "\n");

  // Sorted as the program sorts, with the records of the reference file.
  std::vector<std::string> formulas;
  std::istringstream list(Run({"db", "list", "--data", Path("A.TRD")}).out);
  std::vector<std::string> listed = Lines(list.str());
  // Starts after the three heading rows.
  for (std::size_t i = 3; i < listed.size(); ++i) {
    std::istringstream row(listed[i]);
    std::string n, f;
    // The first column is the record number, the second the formula; the rest of the row is not
    // needed.
    row >> n >> f;
    formulas.push_back(f);
  }
  EXPECT_EQ(formulas, Lines(FileBytes(TestData("sort_order.txt"))));
  const std::string exportA = Run({"db", "export", "--data", Path("A.TRD")}).out;
  const std::string exportSample = Run({"db", "export", "--data", Path("sample.TRD")}).out;
  std::vector<std::string> a = Lines(exportA), s = Lines(exportSample);
  // The two files hold the same records in a different order, so the exported rows are sorted
  // before they are compared. The header row is in both and does no harm.
  std::sort(a.begin(), a.end());
  std::sort(s.begin(), s.end());
  EXPECT_EQ(a, s);

  ASSERT_EQ(Run({"db", "export", "--data", Path("A.TRD"), "--csv", Path("a.csv")}).code, 0);
  EXPECT_EQ(FileBytes(Path("a.csv")), exportA);
  // The input is in order now and comes from an export, so equal bytes show that neither the
  // sorting nor the way through text changes a record.
  ASSERT_EQ(Run({"db", "import", Path("a.csv"), Path("B.TRD")}).code, 0);
  EXPECT_EQ(FileBytes(Path("B.TRD")), FileBytes(Path("A.TRD")));
  EXPECT_EQ(Run({"db", "export", "--data", Path("B.TRD")}).out, exportA);
}

// The data file holds CP437; what the command line writes and reads is UTF-8.
TEST_F(CliTest, TextAtTheCommandLineIsUtf8BothWays) {
  const std::string csv =
      "formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment\n"
      "Al2O3,400.4,27.49,2.82,-8.38,0,2327,26,34.6,m.p. 2054 \u00B0C; \u00C5 = 0.1 nm\n";
  WriteBytes(Path("utf8.csv"), csv);
  ASSERT_EQ(Run({"db", "import", Path("utf8.csv"), Path("U.TRD")}).code, 0);
  // Read as raw bytes, because the export would turn the text back into UTF-8 and hide how it is
  // stored.
  const std::string stored = FileBytes(Path("U.TRD"));
  // The degree sign is F8 and the A with ring 8F in CP437. The literal is split after F8 because
  // the C that follows would be read as a further hexadecimal digit.
  EXPECT_NE(stored.find("m.p. 2054 \xF8"
                        "C; \x8F = 0.1 nm"),
            std::string::npos);
  // Both characters have to come back as the UTF-8 they were typed in.
  EXPECT_EQ(Run({"db", "export", "--data", Path("U.TRD")}).out, csv);
  ASSERT_EQ(Run({"db", "export", "--data", Path("U.TRD"), "--csv", Path("back.csv")}).code, 0);
  ASSERT_EQ(Run({"db", "import", Path("back.csv"), Path("V.TRD")}).code, 0);
  // A second import of the exported text must store the same bytes as the first.
  EXPECT_EQ(FileBytes(Path("V.TRD")), stored);

  // The first three cases use a Cyrillic letter, which CP437 lacks. The last uses an A with two
  // dots, which CP437 has: it passes the conversion and is refused by the formula scanner, whose
  // message must show it in UTF-8 again.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string err;
  } refusals[] = {
      {"import of a character CP437 lacks",
       {"db", "import", Path("bad.csv"), Path("W.TRD")},
       "pyroma: " + Path("bad.csv") +
           ":3: character \"\u0416\" (U+0416) is not in the data file's character set (CP437)\n"},
      {"a formula with such a character",
       {"weight", "Fe\u0416"},
       "pyroma: the formula Fe\u0416 holds \"\u0416\" (U+0416), a character outside the program's "
       "character set (CP437)\n"},
      {"an equation with such a character, in every command that takes one",
       {"series", "t0", "--data", Path("U.TRD"), "1 Ti + 1 C = 1 TiC\u0416"},
       "pyroma: the equation holds \"\u0416\" (U+0416), a character outside the program's "
       "character set (CP437)\n"},
      {"an equation the scanner refuses names the character as typed",
       {"calc", "--data", Path("U.TRD"), "1 \u00C4l = 1 Al"},
       "pyroma: Bad formula\n Cannot interpret chemical formula \u00C4l\n"
       " Upper case letter expected  : \u00C4\n"},
  };
  WriteBytes(Path("bad.csv"), csv + "TiC,44,11.8,0.8,-3.6,0,3340,17,15,\u0416\n");
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    Outcome o = Run(c.args);
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(o.err.starts_with(c.err)) << o.err;
  }
  EXPECT_FALSE(fs::exists(Path("W.TRD")));
}

TEST_F(CliTest, ImportKeepsTyingFormulasInTheirSortedOrder) {
  // NB and Nb tie under the collation; a file already in order is kept as it is.
  const std::string csv =
      "formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment\n"
      "Al,0,1,0,0,0,933,2,7,x\nNb,0,1,0,0,0,2750,7,8,x\nNB,0,1,0,0,0,3000,8,9,x\n"
      "Ni,0,1,0,0,0,1728,4,9,x\n";
  WriteBytes(Path("tie.csv"), csv);
  ASSERT_EQ(Run({"db", "import", Path("tie.csv"), Path("T.TRD")}).code, 0);
  // The whole text is compared, so a sorting that exchanged the tied formulas would fail: Nb
  // stands before NB in the input and must still do so.
  EXPECT_EQ(Run({"db", "export", "--data", Path("T.TRD")}).out, csv);
}

TEST_F(CliTest, ImportReplacesAnExistingFileOnlyWhenForced) {
  const std::string before = FileBytes(Path("sample.TRD"));
  // The target is the sample file itself, so a refusal that came too late would show in its bytes.
  Outcome refused = Run({"db", "import", TestData("sample.csv").string(), Path("sample.TRD")});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "pyroma: " + Path("sample.TRD") + " exists; give --force to replace it\n");
  EXPECT_EQ(FileBytes(Path("sample.TRD")), before);
  Outcome forced =
      Run({"db", "import", "--force", TestData("sample.csv").string(), Path("sample.TRD")});
  EXPECT_EQ(forced.code, 0);
  // sample.csv also holds 16 records, so the size stays while the order changes.
  EXPECT_EQ(FileBytes(Path("sample.TRD")).size(), before.size());
  EXPECT_NE(FileBytes(Path("sample.TRD")), before);  // now sorted
}

// Another program that writes OUT.TRD after the existence check and before
// the rename keeps its file, unless --force was given; nothing is left behind.
TEST_F(CliTest, ImportWithoutForceLeavesAFileSomeoneWroteFirst) {
  // Both importing commands, since each has its own check for an existing file.
  const std::vector<std::string> imports[] = {
      {"db", "import", TestData("sample.csv").string()},
      {"db", "import-nasa", "--file", PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp", "--species",
       "Fe"},
  };
  for (const std::vector<std::string>& command : imports) {
    for (bool force : {false, true}) {
      SCOPED_TRACE(command[1] + (force ? " --force" : ""));
      const std::string out = Path("OUT.TRD");
      // The name must be free at the start, or the early check would refuse the import before the
      // hook is reached.
      fs::remove(out);
      std::vector<std::string> args = command;
      if (force) args.push_back("--force");
      args.push_back(out);
      // The hook is called while the file is being replaced, after the existence check, and plays
      // the part of the other program by creating OUT.TRD at that moment.
      platform::ReplaceHook previous =
          platform::SetReplaceHook([&](std::string_view) { WriteBytes(out, "first"); });
      Outcome o = Run(args);
      // Put back at once, because the hook refers to local variables of this loop.
      platform::SetReplaceHook(previous);
      EXPECT_FALSE(platform::HasReplaceTempFile(out));
      // The name was missing at first, so WriteDataFile begins without permission to replace; it
      // finds the new file, goes round its loop, locks that file and then replaces it.
      if (force) {
        EXPECT_EQ(o.code, 0) << o.err;
        // The five bytes of "first" are no whole record, so they would fail this check if they
        // were still there.
        EXPECT_EQ(FileBytes(out).size() % 105, 0u);
        EXPECT_NE(FileBytes(out), "");
      } else {
        EXPECT_EQ(o.code, 1);
        EXPECT_EQ(o.err, "pyroma: " + out + " exists; give --force to replace it\n");
        EXPECT_EQ(o.out, "");
        // The other program's file is kept to the last byte.
        EXPECT_EQ(FileBytes(out), "first");
      }
    }
  }
}

// The imports that replace a data file with --force; sample.csv holds 16 records.
const std::vector<std::vector<std::string>>& ForcedImports() {
  static const std::vector<std::vector<std::string>> imports = {
      {"db", "import", "--force", TestData("sample.csv").string()},
      {"db", "import-nasa", "--force", "--file", PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp",
       "--species", "Fe"},
  };
  return imports;
}

// Another process holding the lock of the data file's writers on path until
// it is destroyed.
class LockHolder {
 public:
  // The first pipe tells the parent whether the lock was taken, the second tells the child when to
  // let go. When a pipe cannot be made, held() stays false and the test stops at its assertion.
  explicit LockHolder(const std::string& path) {
    int ready[2], release[2];
    if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
    pid_ = ::fork();
    // The child closes its own copy of the writing end of release first; with that copy open, its
    // read would not see the end of the pipe and it would not stop.
    if (pid_ == 0) {
      ::close(release[1]);
      // Opened for reading, which is enough for flock.
      const int fd = ::open(path.c_str(), O_RDONLY);
      // A failed open or lock is reported as 'n', so the parent does not wait for an answer in
      // vain.
      char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      // Ends the child with _exit, which skips the exit handlers and buffers it shares with the
      // test program.
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      // Held until the test closes its end.
      while (::read(release[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char byte = 0;
    // Blocks until the child has tried to take the lock, so held() is settled when the constructor
    // returns.
    held_ = ::read(ready[0], &byte, 1) == 1 && byte == 'y';
    ::close(ready[0]);
  }
  // Closing the pipe ends the child's read, and the lock goes with the process. Waiting for the
  // child makes sure that the lock is free when the destructor returns.
  ~LockHolder() {
    ::close(release_);
    int status = 0;
    // The test on pid_ matters: waitpid with -1 would wait for any child of the test program.
    if (pid_ > 0) ::waitpid(pid_, &status, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool held_ = false;
};

// A forced import replaces OUT.TRD under the lock the dialogs take: while
// another program holds it the import says so after the dialogs' wait and
// writes nothing; through a link the file it names is the one locked.
TEST_F(CliTest, AForcedImportWaitsForTheWritersLock) {
  struct Case {
    const char* name;
    bool held;
    bool throughLink;
  };
  // In the last row the lock is on the file itself while the import is given the link, so it has
  // to follow the link to find the lock.
  const Case cases[] = {
      {"lock free", false, false},
      {"lock held", true, false},
      {"lock held, OUT.TRD named by a link", true, true},
  };
  const std::string out = Path("OUT.TRD"), link = Path("LINK.TRD");
  for (const std::vector<std::string>& command : ForcedImports()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(command[1] + ", " + c.name);
      // Three records, a number that neither import writes: one gives 16 and the other 1.
      const std::string before = FileBytes(Path("sample.TRD")).substr(0, 3 * 105);
      WriteBytes(out, before);
      // Made anew for each case, so one that replaced the link by a file cannot affect the next.
      fs::remove(link);
      fs::create_symlink(out, link);
      const std::string target = c.throughLink ? link : out;
      std::vector<std::string> args = command;
      args.push_back(target);
      Outcome o;
      {
        // The inner block ends the holder right after the run. An optional, because one case has
        // no other process.
        std::optional<LockHolder> holder;
        if (c.held) {
          holder.emplace(out);
          // Without this a lock that was not taken would look like an import that ignores it.
          ASSERT_TRUE(holder->held());
        }
        o = Run(args);
      }
      EXPECT_FALSE(platform::HasReplaceTempFile(out));
      // The import must write to the file behind the link and leave the link in place.
      EXPECT_TRUE(fs::is_symlink(link));
      if (c.held) {
        EXPECT_EQ(o.code, 1);
        // The message uses the name the user gave, which is the link in the last case.
        EXPECT_EQ(o.err, "pyroma: " + target +
                             " is being changed by another program; nothing was written\n");
        EXPECT_EQ(o.out, "");
        // Compared inside EXPECT_TRUE, which keeps the binary records out of the failure text.
        EXPECT_TRUE(FileBytes(out) == before) << "OUT.TRD was changed";
      } else {
        EXPECT_EQ(o.code, 0) << o.err;
        EXPECT_TRUE(FileBytes(out) != before) << "OUT.TRD was not written";
        EXPECT_EQ(FileBytes(out).size() % 105, 0u);
      }
    }
  }
}

// A dialog's writer between its check of the file and its rename: an import
// then must not land in between and be undone by the rename.
TEST_F(CliTest, AForcedImportNeverLandsInsideADialogsChange) {
  const std::string out = Path("OUT.TRD");
  const std::string sample = FileBytes(Path("sample.TRD"));
  // The state before both changes: three records.
  WriteBytes(out, sample.substr(0, 3 * 105));
  db::DataFileWriter writer;
  // From here the writer has the lock of the file, until End.
  ASSERT_TRUE(writer.Begin(out));
  ASSERT_TRUE(writer.Read());
  // The dialog's change keeps the first two records, a size that tells its result from the
  // import's 16 records.
  const std::vector<std::uint8_t> changed(writer.bytes().begin(), writer.bytes().begin() + 2 * 105);
  Outcome imported;
  // The hook runs within writer.Replace, just before the rename, and starts the import there. The
  // import waits for the lock in the same thread that holds it, and so the limit on its wait is
  // what lets the test go on.
  platform::ReplaceHook previous =
      platform::SetReplaceHook([&, done = false](std::string_view) mutable {
        // Lets the import start once, even if its own replacing should call the hook again.
        if (done) return;
        done = true;
        std::vector<std::string> args = ForcedImports()[0];
        args.push_back(out);
        imported = Run(args);
      });
  // Runs the hook, and with it the import, before it returns.
  const platform::IoStatus replaced = writer.Replace(changed);
  platform::SetReplaceHook(previous);
  // Gives up the lock; the checks below then look at the finished file.
  writer.End();
  EXPECT_TRUE(replaced) << replaced.err;
  EXPECT_EQ(imported.code, 1);
  EXPECT_EQ(imported.err,
            "pyroma: " + out + " is being changed by another program; nothing was written\n");
  // Two records: the dialog's change is there and the import left no trace.
  EXPECT_TRUE(FileBytes(out) == sample.substr(0, 2 * 105)) << "the dialog's change was undone";
  EXPECT_FALSE(platform::HasReplaceTempFile(out));
}

// A dialog that waits for the lock while an import renames its new file over
// the one it waits on locks and reads the new file, not the old one.
TEST_F(CliTest, ADialogWaitingForAnImportReadsTheImportedFile) {
  const std::string out = Path("OUT.TRD");
  for (const std::vector<std::string>& command : ForcedImports()) {
    SCOPED_TRACE(command[1]);
    // Three records, so that a waiter which reads the old file ends with exit code 3, unlike one
    // that reads the 16 or the 1 of the imports.
    WriteBytes(out, FileBytes(Path("sample.TRD")).substr(0, 3 * 105));
    pid_t waiter = -1;
    bool waiting = false;
    // The import holds the lock on the old file while the hook runs and renames once the hook
    // returns. The hook therefore starts the waiter and does not return until it is seen waiting.
    platform::ReplaceHook previous =
        platform::SetReplaceHook([&, done = false](std::string_view) mutable {
          if (done) return;
          done = true;
          int closed[2];
          // A pipe over which the child reports that it has closed what it inherited.
          ASSERT_EQ(::pipe(closed), 0);
          waiter = ::fork();
          if (waiter == 0) {
            // The import's descriptors, its lock among them, are not ours.
            for (int fd = 3; fd < 1024; ++fd) {
              // A flock lock belongs to the open file, which parent and child share after a fork.
              // A copy kept by the child would hold the import's lock on after the import had
              // ended, and the child would wait for itself.
              if (fd != closed[1]) ::close(fd);
            }
            // Sent after the descriptors are closed and before the file is opened.
            if (::write(closed[1], "c", 1) != 1) ::_exit(254);
            // Exit code: the number of records the writer read.
            db::DataFileWriter w;
            // 254 and 255 mark a failed report and a failed read. An exit code has eight bits, so
            // the record counts here, 16 and 1, fit beside them.
            if (!w.Begin(out, 20000) || !w.Read()) ::_exit(255);
            ::_exit(static_cast<int>(w.recordCount()));
          }
          ::close(closed[1]);
          char byte = 0;
          // The parent must not look at the child's descriptors before this: the copies it
          // inherited would pass for the waiter's own open file.
          ASSERT_EQ(::read(closed[0], &byte, 1), 1);
          ::close(closed[0]);
          // Until the waiter has the old file open: its lock is then on it.
          struct stat named {};
          ::stat(out.c_str(), &named);
          // Linux lists the open descriptors of a process in this folder.
          const std::string fds = "/proc/" + std::to_string(waiter) + "/fd";
          // At most 2000 looks with 5 ms between them, about ten seconds, so a waiter that failed
          // cannot hang the test.
          for (int tries = 0; tries < 2000 && !waiting; ++tries) {
            // Takes the error when the process has ended and its folder is gone; the loop over it
            // is then empty.
            std::error_code gone;
            for (const fs::directory_entry& fd : fs::directory_iterator(fds, gone)) {
              struct stat st {};
              // stat follows the entry to the open file. Inode and device together identify it,
              // whatever name it has.
              if (::stat(fd.path().c_str(), &st) == 0 && st.st_ino == named.st_ino &&
                  st.st_dev == named.st_dev)
                waiting = true;
            }
            if (!waiting) ::usleep(5000);
          }
        });
    std::vector<std::string> args = command;
    args.push_back(out);
    Outcome o = Run(args);
    platform::SetReplaceHook(previous);
    // Shows that the hook ran and forked, and keeps waitpid from being called with -1.
    ASSERT_GT(waiter, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(waiter, &status, 0), waiter);
    // Without it the waiter may have come after the rename, and reading the new file would prove
    // nothing.
    EXPECT_TRUE(waiting);
    EXPECT_EQ(o.code, 0) << o.err;
    ASSERT_TRUE(WIFEXITED(status));
    // The number of records the waiter read must be that of the file now under the name.
    EXPECT_EQ(static_cast<std::size_t>(WEXITSTATUS(status)), FileBytes(out).size() / 105);
    EXPECT_NE(WEXITSTATUS(status), 3);
  }
}

// The manual's example rows are what the shipped starter data give, so that
// a newcomer who follows it sees the same figures.
TEST_F(CliTest, TheManualsExampleIsWhatTheStarterDataGive) {
  const std::string starter = std::string(PYROMA_SOURCE_DIR) + "/data/thermo.csv";
  // The manual's examples rest on the starter data, so they are imported first as a newcomer would
  // do.
  ASSERT_EQ(Run({"db", "import", starter, Path("THERMO.TRD")}).code, 0);
  std::istringstream manual(FileBytes(fs::path(PYROMA_SOURCE_DIR) / "docs" / "pyroma.1"));
  const std::string prompt = "$ pyroma calc ";
  // The manual's source writes a minus as "\-"; dropping the backslash gives what the reader sees.
  // The search is repeated until none is left.
  auto unescape = [](std::string line) {
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
    return line;
  };
  int examples = 0;
  // The same stream is read further inside the loop, so the output rows of an example are used up
  // before the next prompt is looked for.
  for (std::string line; std::getline(manual, line);) {
    if (!line.starts_with(prompt)) continue;
    // $ pyroma calc [OPTION...] "EQUATION"
    const std::string command = unescape(line.substr(prompt.size()));
    const std::size_t quote = command.find('"');
    ASSERT_NE(quote, std::string::npos) << line;
    // Cuts off both quotes, with the closing one expected as the last character: for "A = B" in
    // quotes the size is 7, and 7 - 0 - 2 gives the five characters between them.
    const std::string equation = command.substr(quote + 1, command.size() - quote - 2);
    SCOPED_TRACE(command);
    std::vector<std::string> args = {"calc", "--data", Path("THERMO.TRD")};
    // What stands before the quote is split at blanks, so an option's value may not hold a blank
    // itself.
    std::istringstream options(command.substr(0, quote));
    for (std::string option; options >> option;) args.push_back(option);
    args.push_back(equation);
    // Collects the rows up to the .fi macro that ends the example; each gets its line end back, as
    // getline takes it off.
    std::string shown;
    while (std::getline(manual, line) && line != ".fi") shown += unescape(line) + "\n";
    Outcome o = Run(args);
    EXPECT_EQ(o.code, 0) << o.err;
    // The manual has to show the output exactly, blanks included.
    EXPECT_EQ(o.out, shown);
    ++examples;
  }
  EXPECT_GT(examples, 0);  // the example is still where the test looks for it
}

TEST_F(CliTest, TheStarterDatabaseComputesTheDemoEquationInBothModels) {
  const std::string starter = std::string(PYROMA_SOURCE_DIR) + "/data/thermo.csv";
  Outcome imported = Run({"db", "import", starter, Path("THERMO.TRD")});
  ASSERT_EQ(imported.code, 0) << imported.err;
  for (bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid model" : "melting model");
    std::vector<std::string> args = {"calc", "--data", Path("THERMO.TRD"), "--json", kDemo};
    // The option comes after the equation here, which the command line must accept as well.
    if (solid) args.push_back("--solid-model");
    Outcome o = Run(args);
    ASSERT_EQ(o.code, 0) << o.err;
    const json j = json::parse(o.out);
    const double t = j["adiabaticTemperature"]["value"].get<double>();
    // A range and not a figure: the test asks whether the starter data can carry the calculation,
    // and leaves the digits to the reference files.
    EXPECT_GT(t, 2000.0);
    EXPECT_LT(t, 6000.0);
    // The last row is about the products, so no boiling warning follows it.
    EXPECT_TRUE(j["lines"].back().get<std::string>().starts_with(" Combustion product")) << o.out;
  }
  // The classic reactions work as well.
  for (const char* eq :
       {"1 Ti + 2 Si = 1 TiSi2", "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", "1 Ti + 1 C = 1 TiC"}) {
    SCOPED_TRACE(eq);
    // The exit code is all that is checked; the boiling warning of the thermite does not change
    // it.
    EXPECT_EQ(Run({"calc", "--data", Path("THERMO.TRD"), eq}).code, 0);
  }
}

// An import killed before its rename leaves its temporary file, which no
// later run of that process can remove: the next import into that folder
// removes it (and only those of ended processes) and says how many.
TEST_F(CliTest, AnImportRemovesTheTemporaryFilesOfEndedImportsBesideItsOutput) {
  // Gives a process number that did exist and is no longer in use.
  const pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  // The number is free just after this call: an ended child that nobody has waited for still
  // counts as a process.
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  for (std::vector<std::string> args : ForcedImports()) {
    args.push_back(Path("OUT.TRD"));
    SCOPED_TRACE(args[1]);
    // A temporary file's name is made of the output name, ".~", the number of the process and 16
    // hexadecimal digits. The number tells whose file it is.
    const std::string deadTemp = Path("OUT.TRD.~") + std::to_string(dead) + ".0123456789abcdef";
    // This process is running, so a file with its number must be taken for one in use.
    const std::string liveTemp =
        Path("OUT.TRD.~") + std::to_string(::getpid()) + ".fedcba9876543210";
    WriteBytes(deadTemp, "left by a killed import");
    WriteBytes(liveTemp, "a running import's");
    Outcome o = Run(args);
    EXPECT_EQ(o.code, 0) << o.err;
    // The message counts one file, which also shows that the second was not touched.
    EXPECT_NE(o.err.find("pyroma: 1 temporary file of an ended program removed beside " +
                         Path("OUT.TRD") + "\n"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(fs::exists(deadTemp));
    EXPECT_TRUE(fs::exists(liveTemp));
    // Removed by hand, since no import would do it while the test is running.
    fs::remove(liveTemp);
    // Nothing left: no line the next time.
    Outcome again = Run(args);
    // The import cleans up after itself too: a temporary file of its own would have been left
    // beside the output.
    EXPECT_EQ(again.err.find("temporary file"), std::string::npos) << again.err;
  }
}

}  // namespace
}  // namespace app
