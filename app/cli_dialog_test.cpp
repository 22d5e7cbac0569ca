// One input, both front ends: the equation typed into the real dialog with
// scripted keys, and the same equation on the command line.  The rows of the
// window the dialog shows are the rows the command line writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "db/thermo_file.h"
#include "platform/test_env.h"
#include "platform/test_keyboards.h"
#include "platform/test_temp_dir.h"
#include "tasks/calc_tasks.h"
#include "tasks/reaction_tasks.h"
#include "ui/console.h"

namespace app {
namespace {

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Frame {
  int x1, y1, x2, y2;
};

// The inner rows of a window, right-trimmed, without empty rows and without
// the closing prompt (the one thing a command line has no use for).
std::vector<std::string> WindowRows(const platform::Screen& s, Frame f) {
  std::vector<std::string> rows;
  for (int y = f.y1 + 1; y < f.y2; ++y) {
    std::string row = RightTrimmed(s.RowText(y).substr(static_cast<std::size_t>(f.x1),
                                                       static_cast<std::size_t>(f.x2 - f.x1 - 1)));
    if (row.empty() || row.find("<esc>") != std::string::npos) continue;
    rows.push_back(row);
  }
  return rows;
}

// "pyroma: Title" then the rows; gives the title and the right-trimmed rows.
std::vector<std::string> MessageRows(const std::string& err, std::string* title) {
  std::vector<std::string> rows;
  std::istringstream in(err);
  std::string line;
  std::getline(in, line);
  *title = line.substr(std::string("pyroma: ").size());
  while (std::getline(in, line)) rows.push_back(RightTrimmed(line));
  return rows;
}

TEST(CommandLineAndDialog, EquationWindowsHaveTheSameRows) {
  struct Case {
    const char* what;
    const char* equation;
    Frame frame;
  };
  const Case cases[] = {
      {"caret under the fault", "1 Ti + 2 Si + = 1 TiSi2", {8, 13, 74, 20}},
      {"missing products", "1 Ti + 2 Si", {8, 13, 74, 20}},
      {"repeated formula", "1 Ti + 1 Ti = 1 TiSi2", {8, 13, 74, 20}},
      {"bad formula", "1 Ti + 2 Xy = 1 TiSi2", {20, 16, 68, 22}},
      {"unbalanced", "1 Ti + 1 Si = 1 TiSi2", {12, 12, 68, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Screen screen;
    platform::TestKeyboard keys(screen);
    ui::Console console(screen, keys);
    ui::InitWindows(console);
    ui::OpenWindow(console, 5, 6, 76, 19, " Reaction equation ");
    core::Settings settings;
    chem::Reaction reaction;
    keys.Text(c.equation).Enter().Snap().Esc();
    EXPECT_EQ(chem::EquationInputPass(console, settings, reaction), chem::InputResult::kLeave);
    ASSERT_EQ(keys.snaps.size(), 1u);

    std::ostringstream out, err;
    // No data file is needed: every one of these stops before the lookup.
    EXPECT_EQ(
        RunCommandLine({"pyroma", "calc", "--data", "/nonexistent/X.TRD", c.equation}, out, err),
        kExitBadInput);
    std::string title;
    const std::vector<std::string> rows = MessageRows(err.str(), &title);
    EXPECT_GE(rows.size(), 2u);
    std::vector<std::string> window = WindowRows(keys.snaps[0], c.frame);
    // Where the window's way out is the setup menu, the command line names its option.
    if (!window.empty() && window.back() == " B) Disable balance check in setup menu") {
      window.back() = " B) Give --no-balance-check to skip the balance check";
    }
    EXPECT_EQ(rows, window);
    EXPECT_NE(keys.snaps[0].RowText(c.frame.y1).find(" " + title + " "), std::string::npos)
        << title;
  }
}

namespace fs = std::filesystem;

// The calculation task on a virtual screen and the command line, both over a
// copy of the sample data file.
class CalcBothWays : public ::testing::Test {
 protected:
  CalcBothWays() : keys(screen), console(screen, keys) {
    keys.snapEvery = true;
    fs::copy_file(fs::path(PYROMA_REFERENCE_DIR) / "sample.TRD", dir / "SAMPLE.TRD");
    data = (dir / "SAMPLE.TRD").string();
    ui::InitWindows(console);
    ::setenv("PYROMA_GRAPHICS", "none", 1);
  }

  struct Case {
    const char* equation;
    bool solid = false;
    bool joule = false;
    bool noBalance = false;
    const char* t0 = nullptr;  // typed into the field and given as --t0
  };

  // The dialog: the equation confirmed, the temperature taken or typed, then
  // `option` and the keys after it.  Returns the screen before the last key.
  platform::Screen Dialog(const Case& c, const std::string& option,
                          calc::PlotData* plot = nullptr) {
    core::Settings settings;
    settings.dataFileName = data;
    settings.strictCpm = !c.solid;
    settings.checkBalance = !c.noBalance;
    core::SetUnitsCal(settings, !c.joule);
    settings.equationText = c.equation;
    db::CompoundIndex index;
    db::LoadCompoundIndex(settings, index);
    chem::Reaction reaction;
    keys.snaps.clear();
    keys.Enter().Text("Y");
    if (c.t0) keys.Esc().Text(c.t0);
    keys.Enter().Text(option);
    calc::ReactionTask(console, settings, index, reaction,
                       [plot](ui::Console&, const calc::PlotData& d) {
                         if (plot) *plot = d;
                       });
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(console.windows.count, 0);
    return keys.snaps.empty() ? screen : keys.snaps.back();
  }

  int CommandLine(const Case& c, std::vector<std::string> args, std::string* out,
                  std::string* err) {
    args.insert(args.begin(), "pyroma");
    args.insert(args.end(), {"--data", data});
    if (c.solid) args.push_back("--solid-model");
    if (c.joule) args.push_back("--joule");
    if (c.noBalance) args.push_back("--no-balance-check");
    if (c.t0) args.insert(args.end(), {"--t0", c.t0});
    args.push_back(c.equation);
    std::ostringstream o, e;
    const int code = RunCommandLine(args, o, e);
    *out = o.str();
    *err = e.str();
    return code;
  }

  platform::TempDir temp;
  const fs::path dir = temp.dir();
  // The NASA boiling points a run keeps go to the test's own folder.
  const platform::TempDir cacheDir;
  const platform::ScopedEnv cacheHome{"XDG_CACHE_HOME", cacheDir.Path("cache")};
  std::string data;
  platform::Screen screen;
  platform::TestKeyboard keys;
  ui::Console console;
};

std::vector<std::string> TrimmedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(RightTrimmed(line));
  return lines;
}

TEST_F(CalcBothWays, CalcPrintsTheRowsOfTheReactionWindow) {
  const Case cases[] = {
      {core::kDemoEquation},
      {core::kDemoEquation, true},
      {core::kDemoEquation, false, true},
      {core::kDemoEquation, false, false, false, "1500"},
      {"1 Ti + 2 Si = 1 TiSi2"},
      {"1 Ti + 2 Si = 1 TiSi2", true, true, false, "299.5"},
      {"2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", true},
      {"1 Ti + 1 C = 1 TiC"},
      {"1 Ti + 2 B = 1 TiB2", true},
      {"1 Ni + 1 Al = 1 NiAl", false, false, false, "600.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.equation) + (c.solid ? " solid" : "") + (c.joule ? " joule" : "") +
                 (c.t0 ? std::string(" t0 ") + c.t0 : ""));
    const platform::Screen s = Dialog(c, "S ");  // waiting for the key after the result
    // Reaction window 5,6 - 76,19: the result rows stand below the initial
    // temperature (row 7, or higher once seven rows have scrolled the window)
    // and end at the cursor.
    int first = 7;
    while (first < 19 && s.RowText(first).find("Initial temperature (K)") == std::string::npos)
      ++first;
    ASSERT_LT(first, 19);
    std::vector<std::string> rows;
    for (int y = first + 1; y <= s.CursorScreenY(); ++y)
      rows.push_back(RightTrimmed(s.RowText(y).substr(5, 70)));
    std::string out, err;
    EXPECT_EQ(CommandLine(c, {"calc"}, &out, &err), kExitResult) << err;
    EXPECT_EQ(err, "");
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(TrimmedLines(out), rows);
  }
}

TEST_F(CalcBothWays, RefusalsOfTheCalculationHaveTheWindowsRows) {
  const Case cases[] = {
      {"1 Zr + 2 B = 1 ZrB2"},
      {"1 Ti + 2 Si = 1 Yy", false, false, true},
      {"1 TiSi2 = 1 Ti + 2 Si"},
      {"1 TiSi2 = 1 Ti + 2 Si", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.equation) + (c.joule ? " joule" : ""));
    const platform::Screen s = Dialog(c, "\x1b");  // the window waiting for Esc
    std::string out, err;
    EXPECT_EQ(CommandLine(c, {"calc"}, &out, &err), kExitBadInput);
    std::string title;
    std::vector<std::string> rows = MessageRows(err, &title);
    const Frame frame =
        title == "No exothermic reaction" ? Frame{15, 12, 62, 22} : Frame{15, 12, 63, 21};
    EXPECT_NE(s.RowText(frame.y1).find(" " + title + " "), std::string::npos) << title;
    // The same rows, but for the way out by a data file of its own: the
    // dialog's data entry is the command line's --data.
    std::vector<std::string> window = WindowRows(s, frame);
    ASSERT_EQ(rows.size(), window.size());
    if (title.starts_with("No data")) {
      EXPECT_NE(rows.back().find("with --data FILE"), std::string::npos) << rows.back();
      rows.pop_back();
      window.pop_back();
    }
    EXPECT_EQ(rows, window);
  }
}

TEST_F(CalcBothWays, SeriesGiveTheDialogsPlotDataAtFullPrecision) {
  struct SeriesCase {
    Case c;
    const char* option;
    std::vector<std::string> command;
  };
  const SeriesCase cases[] = {
      {{core::kDemoEquation}, "T", {"series", "heat", "--json"}},
      {{core::kDemoEquation, true, true}, "T", {"series", "heat", "--json"}},
      {{core::kDemoEquation, true}, "F", {"series", "filler", "--json"}},
      {{core::kDemoEquation, false, false, false, "400"}, "F", {"series", "filler", "--json"}},
  };
  for (const SeriesCase& sc : cases) {
    SCOPED_TRACE(std::string(sc.option) + (sc.c.solid ? " solid" : "") +
                 (sc.c.joule ? " joule" : ""));
    calc::PlotData plot;
    Dialog(sc.c, sc.option, &plot);
    std::string out, err;
    ASSERT_EQ(CommandLine(sc.c, sc.command, &out, &err), kExitResult) << err;
    const nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["temperature"]["values"].get<std::vector<double>>(), plot.seriesT);
    EXPECT_EQ(j["x"]["values"].get<std::vector<double>>(), plot.seriesX);
    EXPECT_EQ(j["temperature"]["values"].size(), static_cast<std::size_t>(plot.count) + 1);
    // The plot's hand-over bookkeeping is no field for a user.
    for (const char* internal : {"stored", "count", "plotted", "name", "text", "meltOrder"}) {
      EXPECT_FALSE(j.contains(internal)) << internal;
    }
    EXPECT_EQ(j["initialTemperature"]["value"].get<double>(), plot.initialTemperature);
    // Only the heat series has its single-step point.
    ASSERT_EQ(j.contains("adiabaticTemperature"), plot.kind == 2);
    if (plot.kind != 2) continue;
    EXPECT_EQ(j["adiabaticTemperature"]["value"].get<double>(), plot.adiabaticT);
    EXPECT_EQ(j["moltenPercent"]["value"].get<double>(), plot.moltenPercent);
  }
}

}  // namespace
}  // namespace app
