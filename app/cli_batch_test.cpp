// pyroma calc --batch against pyroma calc run alone on each line: a table of
// lines (refusals included) under several option sets, in CSV and in JSON.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli.h"
#include "app/test_support.h"
#include "platform/file_io.h"
#include "platform/test_env.h"
#include "platform/test_temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testing::Outcome;
using testing::RunPyroma;

// RFC 4180 records: quoted fields may hold commas, quotes and line ends.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(field);
      field.clear();
    } else if (c == '\n') {
      row.push_back(field);
      field.clear();
      rows.push_back(row);
      row.clear();
    } else {
      field += c;
    }
  }
  return rows;
}

std::string Full(const json& figure) {
  std::ostringstream s;
  s.precision(17);
  s << figure["value"].get<double>();
  return s.str();
}

struct Line {
  std::string equation;
  std::string t0;  // the field after the tab; empty: none
};

// Results and every class of refusal, in the sample data.
const std::vector<Line> kLines = {
    {"1 Ti + 2 B = 1 TiB2", ""},
    {"1 Ti + 1 C = 1 TiC", "1000"},
    {"2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", ""},
    {"1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC", ""},
    {"1 Ti + 2 Si = 1 TiSi2", " 298.5 "},
    {"1 Ni + 1 Al = 1 NiAl", "0.5"},    // t0 below the data
    {"1 Ti + 1 Xx = 1 TiXx", ""},       // bad formula
    {"1 Ti + 2 Si = 1 Ti", ""},         // unbalanced (passes without the check)
    {"1 Ti + 2 Si + = 1 TiSi2", ""},    // bad equation, a caret line
    {"1 TiSi2 = 1 Ti + 2 Si", ""},      // not exothermic
    {"1 Ti + 1 B = 1 TiB", ""},         // no product data
    {"1 Mo + 2 Si = 1 MoSi2", ""},      // no reactant data
    {"", "500"},                        // no equation
    {std::string(67, 'C'), ""},         // too long
    {"1 Ti + 2 B = 1 TiB2", "5999.6"},  // the top of the data
};

class CalcBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(PYROMA_REFERENCE_DIR) / "sample.TRD", Path("sample.TRD"));
  }
  std::string Path(const std::string& name) const { return temp_.Path(name); }

  // The batch file of kLines, with comments, blank lines and CR LF ends in
  // between; returns the line number of each case.
  std::vector<int> WriteBatch(const std::string& name) {
    std::ofstream f(Path(name), std::ios::binary);
    std::vector<int> numbers;
    int n = 0;
    f << "# equation<TAB>t0\n\n";
    n += 2;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
      f << kLines[i].equation;
      if (!kLines[i].t0.empty()) f << '\t' << kLines[i].t0;
      f << (i % 3 == 1 ? "\r\n" : "\n");
      numbers.push_back(++n);
      if (i % 4 == 2) {
        f << "   \n  # a comment after blanks\n";
        n += 2;
      }
    }
    return numbers;
  }

  platform::TempDir temp_;
  const fs::path dir_ = temp_.dir();
  // The NASA boiling points a run keeps go to the test's own folder.
  const platform::TempDir cacheDir_;
  const platform::ScopedEnv cacheHome_{"XDG_CACHE_HOME", cacheDir_.Path("cache")};
};

TEST_F(CalcBatchTest, EveryRowIsWhatCalcGivesForTheLineAlone) {
  const std::vector<std::vector<std::string>> optionSets = {
      {},
      {"--solid-model"},
      {"--joule"},
      {"--no-balance-check"},
      {"--t0", "500"},
      {"--model", "phases"},
      {"--model", "phases", "--joule", "--t0", "500"}};
  const std::vector<int> numbers = WriteBatch("cases.txt");
  for (const std::vector<std::string>& options : optionSets) {
    std::string optionText;
    for (const std::string& o : options) optionText += o + " ";
    SCOPED_TRACE("options: " + optionText);
    std::vector<std::string> args = {"calc", "--data", Path("sample.TRD")};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<std::string> batch = args;
    batch.insert(batch.end(), {"--batch", Path("cases.txt")});
    const Outcome csv = RunPyroma(batch);
    batch.push_back("--json");
    const Outcome jsonLines = RunPyroma(batch);
    EXPECT_EQ(csv.err, "");
    EXPECT_EQ(jsonLines.err, "");

    const std::vector<std::vector<std::string>> rows = ParseCsv(csv.out);
    ASSERT_EQ(rows.size(), kLines.size() + 1);
    const bool joule = std::find(options.begin(), options.end(), "--joule") != options.end();
    const std::string heatColumn = joule ? "heat_of_reaction_kJ" : "heat_of_reaction_kcal";
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"line", "equation", "t0_K", "adiabatic_temperature_K",
                                        "state", heatColumn, "molten_fractions", "message"}));
    std::istringstream jsonIn(jsonLines.out);
    bool anyRefused = false;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
      const Line& line = kLines[i];
      SCOPED_TRACE("line " + std::to_string(numbers[i]) + ": " + line.equation);
      // The line's own t0 takes the place of --t0.
      std::vector<std::string> alone = {"calc", "--data", Path("sample.TRD")};
      for (std::size_t k = 0; k < options.size(); ++k) {
        if (options[k] == "--t0" && !line.t0.empty())
          ++k;
        else
          alone.push_back(options[k]);
      }
      if (!line.t0.empty()) {
        const std::size_t a = line.t0.find_first_not_of(' ');
        alone.insert(alone.end(),
                     {"--t0", line.t0.substr(a, line.t0.find_last_not_of(' ') - a + 1)});
      }
      alone.push_back("--json");
      alone.push_back(line.equation);
      const Outcome single = RunPyroma(alone);

      const std::vector<std::string>& row = rows[i + 1];
      ASSERT_EQ(row.size(), 8u);
      EXPECT_EQ(row[0], std::to_string(numbers[i]));
      EXPECT_EQ(row[1], line.equation);
      std::string jsonRow;
      ASSERT_TRUE(std::getline(jsonIn, jsonRow));
      json j = json::parse(jsonRow);
      EXPECT_EQ(j["line"], numbers[i]);
      j.erase("line");

      if (single.code == 0) {
        const json expected = json::parse(single.out);
        EXPECT_EQ(j, expected);
        EXPECT_EQ(row[2], Full(expected["initialTemperature"]));
        EXPECT_EQ(row[3], Full(expected["adiabaticTemperature"]));
        EXPECT_EQ(row[5], Full(expected["heatOfReaction"]));
        std::string fractions;
        int solid = 0, molten = 0;
        for (const json& p : expected["products"]) {
          std::string fraction;
          if (expected["model"] != "phases") {
            fraction = Full(p["moltenFraction"]);
          } else if (!p["transforming"].is_null() && p["transforming"]["kind"] == "melting") {
            // On its melting plateau: the molten part.
            fraction = Full(p["fractionTransformed"]);
          } else {
            fraction = p["phase"]["state"] == "solid" ? "0" : "1";
          }
          solid += fraction == "0";
          molten += fraction == "1";
          fractions +=
              (fractions.empty() ? "" : " ") + p["formula"].get<std::string>() + "=" + fraction;
        }
        EXPECT_EQ(row[6], fractions);
        const int count = static_cast<int>(expected["products"].size());
        if (expected["model"] != "phases") {
          EXPECT_EQ(row[4], expected["state"]);
        } else {
          EXPECT_EQ(row[4], solid == count    ? "solid"
                            : molten == count ? "melts down"
                                              : "partially molten");
        }
        EXPECT_EQ(row[7], "");
      } else {
        anyRefused = true;
        EXPECT_EQ(single.code, 1);
        ASSERT_TRUE(single.err.starts_with("pyroma: ")) << single.err;
        std::string message = single.err.substr(8);
        message.pop_back();  // the last line end
        EXPECT_EQ(row[7], message);
        EXPECT_EQ(row[3] + row[4] + row[5] + row[6], "");
        EXPECT_EQ(j, (json{{"equation", line.equation}, {"error", message}}));
      }
    }
    std::string extra;
    EXPECT_FALSE(std::getline(jsonIn, extra)) << extra;
    EXPECT_TRUE(anyRefused);
    EXPECT_EQ(csv.code, 1);
    EXPECT_EQ(jsonLines.code, 1);
  }
}

// The data file is opened and read for the index and for each species'
// record once, however many lines ask for them: the table three times over
// costs the file operations of the table once.
TEST_F(CalcBatchTest, TheDataFileIsReadOncePerRun) {
  std::ofstream once(Path("once.txt")), thrice(Path("thrice.txt"));
  for (int r = 0; r < 3; ++r)
    for (const Line& line : kLines) {
      const std::string text = line.equation + (line.t0.empty() ? "" : "\t" + line.t0) + "\n";
      if (r == 0) once << text;
      thrice << text;
    }
  once.close();
  thrice.close();
  // The phases model without a data file tries to open it once.
  const std::pair<const char*, const char*> runs[] = {
      {"record", "sample.TRD"}, {"phases", "sample.TRD"}, {"phases", "none.TRD"}};
  // Without a cache folder: the first run's writing of the boiling points
  // would count in one run and not in the other.
  platform::ScopedEnv xdg("XDG_CACHE_HOME", nullptr);
  platform::ScopedEnv home("HOME", nullptr);
  for (const auto& [model, data] : runs) {
    SCOPED_TRACE(std::string(model) + " " + data);
    int opens[2] = {}, reads[2] = {};
    const char* const files[] = {"once.txt", "thrice.txt"};
    for (int i = 0; i < 2; ++i) {
      platform::FaultPlan counting;
      platform::ScopedFaultPlan installed(counting);
      const Outcome o =
          RunPyroma({"calc", "--model", model, "--data", Path(data), "--batch", Path(files[i])});
      EXPECT_EQ(o.code, 1) << o.err;  // the table has refusals
      opens[i] = counting.count(platform::FileOp::kOpen);
      reads[i] = counting.count(platform::FileOp::kRead);
    }
    EXPECT_GT(opens[0], 0);
    EXPECT_EQ(opens[1], opens[0]);
    EXPECT_EQ(reads[1], reads[0]);
  }
}

TEST_F(CalcBatchTest, ExitCodesAndTheLinesOfTheirOwn) {
  std::ofstream(Path("good.txt")) << "1 Ti + 2 B = 1 TiB2\n# only results\n1 Ti + 1 C = 1 TiC";
  std::ofstream(Path("t0.txt")) << "1 Ti + 2 B = 1 TiB2\twarm\n1 Ti + 2 B = 1 TiB2\t\n";
  std::ofstream(Path("long.txt")) << std::string(100000, 'x') << "\n1 Ti + 1 C = 1 TiC\n";
  std::ofstream(Path("empty.txt")) << "";
  const std::string data = Path("sample.TRD");

  // The last line needs no line end; every line has a result: exit 0.
  Outcome good = RunPyroma({"calc", "--data", data, "--batch", Path("good.txt")});
  EXPECT_EQ(good.code, 0);
  EXPECT_EQ(ParseCsv(good.out).size(), 3u);
  EXPECT_EQ(ParseCsv(good.out)[2][0], "3");

  // A t0 that is not a number is refused; an empty one keeps --t0.
  Outcome t0 = RunPyroma({"calc", "--data", data, "--t0", "400", "--batch", Path("t0.txt")});
  EXPECT_EQ(t0.code, 1);
  std::vector<std::vector<std::string>> rows = ParseCsv(t0.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][2], "");
  EXPECT_EQ(rows[1][7], "the initial temperature must be a number, not \"warm\"");
  EXPECT_EQ(rows[2][2], "400");
  EXPECT_EQ(rows[2][7], "");

  // The t0 column holds the temperature used: whole kelvin, or as given
  // where the line's t0 is refused for lying outside the data.
  const struct {
    const char* given;
    const char* column;
    bool refused;
  } t0s[] = {{"298.5", "298", false}, {"299.5", "300", false},      {"5999.6", "6000", false},
             {"0.5", "0.5", true},    {"297.999", "297.999", true}, {"6000.4", "6000.4", true},
             {"-40", "-40", true},    {"1e9", "1e+09", true}};
  std::ofstream ranges(Path("ranges.txt"));
  for (const auto& t : t0s) ranges << "1 Ti + 2 B = 1 TiB2\t" << t.given << "\n";
  ranges.close();
  rows = ParseCsv(RunPyroma({"calc", "--data", data, "--batch", Path("ranges.txt")}).out);
  ASSERT_EQ(rows.size(), std::size(t0s) + 1);
  for (std::size_t i = 0; i < std::size(t0s); ++i) {
    SCOPED_TRACE(t0s[i].given);
    EXPECT_EQ(rows[i + 1][2], t0s[i].column);
    EXPECT_EQ(rows[i + 1][7].starts_with("Initial temperature out of range"), t0s[i].refused);
  }

  // A line of any length is refused without being held, and the run goes on.
  Outcome longLine = RunPyroma({"calc", "--data", data, "--batch", Path("long.txt")});
  EXPECT_EQ(longLine.code, 1);
  rows = ParseCsv(longLine.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][1].size(), 4096u);
  EXPECT_EQ(rows[1][7], "the line has more than 4096 characters");
  EXPECT_EQ(rows[2][4], "partially molten");

  // The phases model reads the NASA data and, as calc alone, runs without
  // the data file.  TiB2 and TiC stop on their melting plateaus: partially
  // molten, as the record model names it.
  Outcome phases = RunPyroma(
      {"calc", "--model", "phases", "--data", Path("none.TRD"), "--batch", Path("good.txt")});
  EXPECT_EQ(phases.code, 0) << phases.err;
  rows = ParseCsv(phases.out);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1][4], "partially molten");
  EXPECT_EQ(rows[2][4], "partially molten");

  Outcome empty = RunPyroma({"calc", "--data", data, "--batch", Path("empty.txt"), "--json"});
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.out, "");

  // The input or the data file missing, or a folder: exit 2 before any row.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case failures[] = {
      {{"calc", "--data", data, "--batch", Path("none.txt")},
       "pyroma: Could not open file " + Path("none.txt") + ": No such file or directory\n"},
      {{"calc", "--data", data, "--batch", dir_.string()},
       "pyroma: Could not open file " + dir_.string() + ": Is a directory\n"},
      {{"calc", "--data", Path("none.TRD"), "--batch", Path("good.txt")},
       "pyroma: Could not open file " + Path("none.TRD") + ": No such file or directory\n"},
      {{"calc", "--model", "phases", "--nasa", Path("none.inp"), "--batch", Path("good.txt")},
       "pyroma: Could not open file " + Path("none.inp") + ": No such file or directory\n"},
  };
  for (const Case& c : failures) {
    SCOPED_TRACE(c.err);
    Outcome o = RunPyroma(c.args);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, c.err);
  }

  // An equation beside --batch, or neither: a usage error.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"calc", "--batch", Path("good.txt"), "1 Ti + 1 C = 1 TiC"},
        std::vector<std::string>{"calc", "--data", data}}) {
    Outcome o = RunPyroma(args);
    EXPECT_EQ(o.code, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(o.err.starts_with("pyroma: ")) << o.err;
  }
}

}  // namespace
}  // namespace app
