// The calculation task on a virtual screen with scripted keys, over the
// sample data file in a fresh directory: the reference rows as the window
// shows them, the options window, the refusal windows, row 9 of both series
// and the hand-over to the plot.
#include "tasks/calc_tasks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "calc/test_support.h"
#include "core/fixed_text.h"
#include "platform/test_keyboards.h"
#include "platform/test_temp_dir.h"
#include "tasks/plot_screen.h"

namespace calc {
namespace {

namespace fs = std::filesystem;

class ReactionTaskTest : public ::testing::Test {
 protected:
  ReactionTaskTest() : keys(screen), console(screen, keys) {
    keys.snapEvery = true;
    fs::copy_file(fixture::TestDataPath("sample.TRD"), dir / "SAMPLE.TRD");
    settings.dataFileName = (dir / "SAMPLE.TRD").string();
    db::LoadCompoundIndex(settings, index);
    ui::InitWindows(console);
    ::setenv("PYROMA_GRAPHICS", "none", 1);
  }

  // Runs the task with the equation already in the field: Enter takes it,
  // Y confirms, Enter takes 298.15, then `option` and the keys after it.
  void Run(const std::string& equation, const std::string& after) {
    settings.equationText = equation;
    keys.Enter().Text("Y").Enter().Text(after);
    Task();
  }
  void Task() {
    before = screen;
    ReactionTask(console, settings, index, reaction,
                 [this](ui::Console&, const PlotData& d) { plotted = d; });
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(console.windows.count, 0);
    EXPECT_EQ(screen.Text(), before.Text());  // every window closed again
  }

  // Row r of the reaction window (frame 5,6 - 76,19) from its column 1.
  static std::string Row(const platform::Screen& s, int r) {
    return s.RowText(6 + r).substr(5, 70);
  }
  // Row r of a window whose frame starts at column x1, row y1.
  static std::string Inner(const platform::Screen& s, int x1, int y1, int x2, int r) {
    return s.RowText(y1 + r).substr(static_cast<std::size_t>(x1),
                                    static_cast<std::size_t>(x2 - x1 - 1));
  }
  static std::string Pad(const std::string& text, std::size_t width = 70) {
    return text + std::string(width - text.size(), ' ');
  }

  platform::TempDir temp;
  const fs::path dir = temp.dir();
  platform::Screen screen;
  platform::Screen before;
  platform::TestKeyboard keys;
  ui::Console console;
  core::Settings settings;
  db::CompoundIndex index;
  chem::Reaction reaction;
  std::optional<PlotData> plotted;
};

struct ReferenceCase {
  const char* file;  // the expected rows, or empty for `rows`
  const char* equation;
  bool strictCpm;
  bool unitsCal;
  std::vector<std::string> rows = {};
};

std::vector<std::string> ExpectedRows(const ReferenceCase& c) {
  if (std::string(c.file).empty()) return c.rows;
  std::vector<std::string> rows;
  std::ifstream in(fixture::TestDataPath(c.file));
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

TEST_F(ReactionTaskTest, ReferenceRowsAsTheWindowShowsThem) {
  std::vector<ReferenceCase> cases;
  for (const fixture::SingleStepReference& r : fixture::kSingleStepReferences)
    cases.push_back({r.file, r.equation, r.strictCpm, r.unitsCal});
  const ReferenceCase more[] = {
      // 44100 cal into 2 mol of TiC: 2*Hs(2103 K) = 44111 cal, 2*Hs(2102 K) = 44084 cal,
      // far below its melting point (worked out apart from this program).
      {"",
       "1 Ti + 1 C + 1 TiC = 2 TiC",
       false,
       true,
       {" Combustion product solid -  Adiabatic temperature  2103 K"}},
      {"",
       "1 Ti + 1 C + 1 TiC = 2 TiC",
       true,
       true,
       {" Combustion product solid -  Adiabatic temperature  2102 K"}},
  };
  cases.insert(cases.end(), std::begin(more), std::end(more));
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.file << " " << c.equation);
    settings.strictCpm = c.strictCpm;
    core::SetUnitsCal(settings, c.unitsCal);
    settings.reloadIndex = true;
    keys.snaps.clear();
    Run(c.equation, "S ");
    const platform::Screen& s = keys.snaps.back();  // waiting for the key after the result
    EXPECT_EQ(Row(s, 7), Pad(" Initial temperature (K)  298.15"));
    int r = 8;
    for (const std::string& line : ExpectedRows(c)) EXPECT_EQ(Row(s, r++), Pad(line)) << r;
    if (r <= 12) {  // five rows fill the window to its last row
      EXPECT_EQ(Row(s, r), Pad(""));
    }
    EXPECT_EQ(s.GetCell(7, 6 + r - 1).attr, 0x2E);  // yellow on green
    EXPECT_EQ(s.CursorScreenY(), 6 + r - 1);        // the last row is not ended
  }
}

// Another program reorders the data file or deletes records from it after
// the index was loaded: the calculation takes each compound's own record.
TEST_F(ReactionTaskTest, TheCalculationUsesTheDataFileAsItIsNow) {
  const std::string name = settings.dataFileName;
  std::string original;
  {
    std::ifstream in(name, std::ios::binary);
    original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> records;
  for (std::size_t at = 0; at + 105 <= original.size(); at += 105)
    records.push_back(original.substr(at, 105));
  ASSERT_EQ(records.size(), 16u);
  settings.strictCpm = false;
  core::SetUnitsCal(settings, true);
  std::vector<std::string> reversed(records.rbegin(), records.rend());
  // Si, TiSi2 and B (records 2 to 4) deleted: C and TiC move up by three.
  std::vector<std::string> threeGone = records;
  threeGone.erase(threeGone.begin() + 1, threeGone.begin() + 4);
  for (const std::vector<std::string>* now : {&reversed, &threeGone}) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << original;
    db::LoadCompoundIndex(settings, index);
    {
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      for (const std::string& r : *now) out << r;
    }
    keys.snaps.clear();
    // The 44100 cal into 2 mol of TiC of the reference rows above: 2103 K.
    Run("1 Ti + 1 C + 1 TiC = 2 TiC", "S ");
    EXPECT_EQ(Row(keys.snaps.back(), 8),
              Pad(" Combustion product solid -  Adiabatic temperature  2103 K"));
  }
}

TEST_F(ReactionTaskTest, OptionsWindowWithAndWithoutADiluent) {
  Run(core::kDemoEquation, "\x1b");
  const platform::Screen& s = keys.snaps.back();  // the options window waiting for its key
  auto row = [&](int r) { return Inner(s, 10, 14, 72, r); };
  EXPECT_EQ(s.RowText(14).substr(9, 63),
            "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD"
            " Options for calculation "
            "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(row(1), Pad("", 61));
  EXPECT_EQ(row(2), Pad(" (S)  Single step calculation of adiabatic temperature", 61));
  EXPECT_EQ(row(3), Pad(" (F)  Filler vs. adiabatic temperature plot", 61));
  EXPECT_EQ(row(4), Pad(" (T)  Temperature vs. heat of reaction plot", 61));
  EXPECT_EQ(row(5), Pad(" (I)  Initial temperature vs. adiabatic temperature plot", 61));
  EXPECT_EQ(row(6), Pad("", 61));
  EXPECT_EQ(row(7), Pad("  Press a white key to select option or", 61));
  EXPECT_EQ(row(8), Pad("  hit <Esc> key to return to main menu ", 61));
  EXPECT_EQ(s.GetCell(13, 16).attr, 0x5F);  // the hot key in white on magenta
  EXPECT_EQ(s.GetCell(12, 16).attr, 0x5E);
  EXPECT_EQ(s.GetCell(17, 16).attr, 0x5E);

  // No diluent: two lines, and F runs the single step.
  keys.snaps.clear();
  Run("1 Ti + 2 Si = 1 TiSi2", "F ");
  const platform::Screen& o = keys.snaps[3];
  EXPECT_EQ(Inner(o, 10, 14, 72, 2),
            Pad(" (S)  Single step calculation of adiabatic temperature", 61));
  EXPECT_EQ(Inner(o, 10, 14, 72, 3), Pad(" (T)  Temperature vs. heat of reaction plot", 61));
  EXPECT_EQ(Inner(o, 10, 14, 72, 4),
            Pad(" (I)  Initial temperature vs. adiabatic temperature plot", 61));
  EXPECT_EQ(Row(keys.snaps.back(), 10),
            Pad(" Combustion product partially molten -  Adiabatic temperature  1773 K"));
  EXPECT_FALSE(plotted.has_value());
}

TEST_F(ReactionTaskTest, EscInTheOptionsWindowEndsTheTask) {
  Run(core::kDemoEquation, "\x1b");
  EXPECT_FALSE(plotted.has_value());
  EXPECT_EQ(settings.equationText, core::kDemoEquation);
}

struct RefusalCase {
  const char* equation;
  bool checkBalance;
  const char* title;
  std::vector<std::string> rows;
};

TEST_F(ReactionTaskTest, RefusalWindows) {
  const RefusalCase cases[] = {
      {"1 Xx = 1 Ti",
       false,
       " No data for reactant ",
       {" There were no data found for reactant Xx", " Your options are : ",
        " A) Enter another reaction", " B) Enter thermodynamic data for Xx"}},
      {"1 Ti + 2 Si = 1 Yy",
       false,
       " No data for product ",
       {" There are no or unsufficient data for", " product Yy (not found)",
        " Your options are : ", " A) Enter another reaction", " B) Enter adequate data for Yy"}},
      {"1 TiSi2 = 1 Ti + 2 Si",
       true,
       " No exothermic reaction ",
       {" This reaction does not seem to be exothermic", " (dho= +  32.100 kcal)",
        " Your options are : ", " A) Check the reaction equation",
        " B) Check the sign of the heat(s) of formation"}},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.equation);
    settings.checkBalance = c.checkBalance;
    keys.snaps.clear();
    Run(c.equation, "\r\x1b");  // Enter is ignored by the error window, Esc closes it
    const platform::Screen& s = keys.snaps.back();
    const bool exo = std::string(c.title) == " No exothermic reaction ";
    const int x2 = exo ? 62 : 63;
    EXPECT_NE(s.RowText(12).find(c.title), std::string::npos);
    EXPECT_EQ(Inner(s, 15, 12, x2, 1), Pad("", x2 - 16));
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(Inner(s, 15, 12, x2, 2 + static_cast<int>(i)), Pad(c.rows[i], x2 - 16));
    // The last row of the exothermic window fills its width: the cursor wraps
    // before the line ends, and the prompt stands one row lower.
    EXPECT_EQ(Inner(s, 15, 12, x2, (exo ? 4 : 3) + static_cast<int>(c.rows.size())),
              Pad(" Hit <esc> to resume ", x2 - 16));
    EXPECT_EQ(s.GetCell(17, 14).attr, 0x4E);  // yellow on red
    EXPECT_EQ(settings.equationText, c.equation);
  }
}

// With the NASA Glenn data: the phases model writes its own rows, the
// record model one warning row only when its result reaches a boiling point.
TEST_F(ReactionTaskTest, PhasesRowsAndTheRecordModelsBoilingWarning) {
  nasa::DatabaseFile nasaData(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp");
  auto run = [&](const std::string& equation, bool phases, bool strictCpm) {
    settings.phasesModel = phases;
    settings.strictCpm = strictCpm;
    settings.equationText = equation;
    keys.snaps.clear();
    keys.Enter().Text("Y").Enter().Text("S ");
    ReactionTask(console, settings, index, reaction, {}, &nasaData);
    EXPECT_EQ(keys.Remaining(), 0u);
    return keys.snaps.back();
  };
  const platform::Screen tic = run("1 Ti + 1 C = 1 TiC", true, true);
  const char* const rows[] = {" Species data : NASA Glenn", " TiC(cr) -> TiC(L) at  3290 K",
                              "  16.1 % of TiC molten", " TiC : TiC(cr)  83.9 %, TiC(L)  16.1 %",
                              " Phases model -  Adiabatic temperature  3290 K"};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(Row(tic, 8 + r), Pad(rows[r])) << r;
  // 17 rows for a window of 12: the data source stays on its top row, the
  // earliest transitions in one row under it, the result on the last.
  const platform::Screen many =
      run("2 Al + 1 Fe2O3 + 1 Mn + 1 Cu = 1 Al2O3 + 2 Fe + 1 Mn + 1 Cu", true, true);
  EXPECT_EQ(Row(many, 1), Pad(" Species data : NASA Glenn"));
  EXPECT_EQ(Row(many, 2).substr(0, 20), " 6 transitions from ");
  EXPECT_EQ(Row(many, 11), Pad(" Cu : Cu(L)"));
  EXPECT_EQ(Row(many, 12).substr(0, 39), " Phases model -  Adiabatic temperature ");

  const platform::Screen hot = run("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", false, true);
  EXPECT_EQ(Row(hot, 11), Pad(" Combustion product melts down -  Adiabatic temperature  3528 K"));
  EXPECT_EQ(Row(hot, 12), Pad(" Warning : Fe boils at  3138 K (NASA Glenn data)"));
  // 3064 K in the solid model: below iron's boiling point, the rows as ever.
  const platform::Screen cool = run("2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", false, false);
  EXPECT_EQ(Row(cool, 12), Pad(" Combustion product melts down -  Adiabatic temperature  3064 K"));
}

// Each series runs in the phases model and hands its plot over, the legend
// naming the transitions.
TEST_F(ReactionTaskTest, PhasesSeriesReachThePlotScreen) {
  nasa::DatabaseFile nasaData(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp");
  settings.phasesModel = true;
  struct Case {
    const char* equation;
    const char* keys;
    int kind;
  } cases[] = {{"1 Ti + 1 C + 1 TiC = 2 TiC", "F", 1},
               {"1 Ti + 1 C = 1 TiC", "T", 2},
               {"1 Ti + 1 C = 1 TiC", "I\r", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    plotted.reset();
    settings.equationText = c.equation;
    keys.Enter().Text("Y").Enter().Text(c.keys);
    if (c.kind == 3) keys.Enter();  // up to 1000 K in steps of 10 K
    ReactionTask(
        console, settings, index, reaction,
        [this](ui::Console&, const PlotData& d) { plotted = d; }, &nasaData);
    EXPECT_EQ(keys.Remaining(), 0u);
    ASSERT_TRUE(plotted.has_value());
    EXPECT_EQ(plotted->kind, c.kind);
    EXPECT_GT(plotted->count, 1);
  }
  EXPECT_EQ(plotted->legendLines, std::vector<std::string>{"TiC(cr)->TiC(L) 3290 K"});
}

TEST_F(ReactionTaskTest, FillerSeriesRow9AndHandOver) {
  settings.strictCpm = false;
  Run(core::kDemoEquation, "F");
  ASSERT_TRUE(plotted.has_value());
  SeriesResult expected =
      RunFillerSeries(fixture::Prepared(core::kDemoEquation), CalcSettingsOf(settings));
  EXPECT_EQ(plotted->count, 501);
  EXPECT_EQ(plotted->seriesT, expected.plot.seriesT);
  EXPECT_EQ(plotted->seriesX, expected.plot.seriesX);
  EXPECT_EQ(plotted->text, "x ZrB2 + 2 Al + 1 WO3 + 1 C = x ZrB2 + 1 Al2O3 + 1 WC");
  EXPECT_EQ(plotted->name, "ZrB2");
  EXPECT_EQ(plotted->unitName, "cal");
  // The program-wide reaction holds the terms as confirmed; the plot has the data.
  EXPECT_EQ(reaction.products[1].formula, "Al2O3");
  EXPECT_EQ(plotted->productTm[1], 2327);
}

// The plot hand-over sees the screen as the series left it.
TEST_F(ReactionTaskTest, SeriesRowsAsTheyEnd) {
  std::vector<std::string> lastRows;
  auto capture = [&](ui::Console& c, const PlotData&) {
    lastRows.push_back(Row(c.screen, 9));
    // The heading and the figures over its dashes: yellow on green.
    for (int x : {7, 18, 20, 41, 47, 50}) EXPECT_EQ(c.screen.GetCell(5 + x, 6 + 9).attr, 0x2E) << x;
  };
  settings.equationText = core::kDemoEquation;
  settings.strictCpm = false;
  keys.Enter().Text("Y").Enter().Text("F");
  ReactionTask(console, settings, index, reaction, capture);
  settings.strictCpm = true;
  keys.Enter().Text("Y").Enter().Text("T");
  ReactionTask(console, settings, index, reaction, capture);
  core::SetUnitsCal(settings, false);
  settings.reloadIndex = true;
  keys.Enter().Text("Y").Enter().Text("T");
  ReactionTask(console, settings, index, reaction, capture);
  ASSERT_EQ(lastRows.size(), 3u);
  // 10.02 mol is wider than its field and covers the comma.
  EXPECT_EQ(lastRows[0], Pad(" Diluent amount  10.02 adiabatic temperature  1328 K"));
  EXPECT_EQ(lastRows[1], Pad(" Temperature  4131 K , heat of reaction  -324.79 kcal/M"));
  SeriesResult joule =
      RunHeatSeries(fixture::Prepared(core::kDemoEquation, false), CalcSettingsOf(settings));
  EXPECT_EQ(lastRows[2], Pad(" Temperature " + core::FixedText(joule.plot.seriesT.back(), 5, 0) +
                             " K , heat of reaction " +
                             core::FixedText(-joule.plot.seriesX.back(), 8, 2) + " kJ/M"));
}

TEST_F(ReactionTaskTest, PreheatSeriesAsksItsRangeOnRow8) {
  settings.equationText = core::kDemoEquation;
  std::vector<std::string> rows;
  keys.Enter().Text("Y").Enter().Text("I");
  // Esc empties a real field; 600 and 50 are typed in its place.
  keys.Esc().Text("600").Enter().Esc().Text("50").Enter();
  ReactionTask(console, settings, index, reaction, [&](ui::Console& c, const PlotData& d) {
    plotted = d;
    rows = {Row(c.screen, 8), Row(c.screen, 9)};
  });
  ASSERT_TRUE(plotted.has_value());
  EXPECT_EQ(plotted->kind, 3);
  EXPECT_EQ(plotted->seriesX, (std::vector<double>{298, 348, 398, 448, 498, 548, 598}));
  SeriesResult expected =
      RunInitialTemperatureSeries(fixture::Prepared(core::kDemoEquation), CalcSettingsOf(settings),
                                  InitialRange{298.15, 600, 50});
  EXPECT_EQ(plotted->seriesT, expected.plot.seriesT);
  EXPECT_EQ(plotted->title, "Adiabatic temperature (K) vs initial temperature (K)");
  EXPECT_EQ(plotted->markTemperature, 1800);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], Pad(" Up to initial temperature (K)  600.00   step (K)  50.00"));
  EXPECT_EQ(rows[1], Pad(" Initial temperature   598 K , adiabatic temperature " +
                         core::FixedText(expected.plot.seriesT.back(), 5, 0) + " K"));
}

TEST_F(ReactionTaskTest, PreheatSeriesRefusesABadRange) {
  settings.equationText = core::kDemoEquation;
  keys.Enter().Text("Y").Enter().Text("I");
  keys.Esc().Text("200").Enter().Enter().Esc();  // up to 200 K: below the start
  Task();
  EXPECT_FALSE(plotted.has_value());
  const platform::Screen& s = keys.snaps.back();
  EXPECT_NE(s.RowText(12).find(" Bad temperature range "), std::string::npos);
  EXPECT_EQ(Inner(s, 15, 12, 63, 2), Pad(" the last T0 lies below the first", 47));
}

TEST_F(ReactionTaskTest, TypedInitialTemperatureIsRoundedHalfToEven) {
  settings.equationText = core::kDemoEquation;
  // Esc empties the real field to 0; then 299.5 is pushed in from the right.
  keys.Enter().Text("Y").Esc().Text("299.5").Enter().Text("T");
  Task();
  ASSERT_TRUE(plotted.has_value());
  EXPECT_EQ(plotted->initialTemperature, 300);
  EXPECT_EQ(plotted->seriesT[0], 300);  // the melting model's first point stands at T0
  EXPECT_EQ(Row(keys.snaps.back(), 7).substr(0, 32), " Initial temperature (K)  299.50");
}

TEST_F(ReactionTaskTest, AnInitialTemperatureOutsideTheDataIsRefusedAndAskedAgain) {
  settings.equationText = core::kDemoEquation;
  // 1 K and 9000 K are refused in turn; Esc then leaves the field empty, and
  // Enter takes the default again.
  keys.Enter().Text("Y").Esc().Text("1").Enter().Esc();
  keys.Esc().Text("9000").Enter().Esc();
  keys.Esc().Enter().Text("T");
  Task();
  std::vector<const platform::Screen*> refusals;
  for (const platform::Screen& s : keys.snaps)
    if (s.RowText(12).find(" Initial temperature out of range ") != std::string::npos)
      refusals.push_back(&s);
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(Inner(*refusals[0], 15, 12, 63, 2), Pad(" Initial temperature 1.00 K refused :", 47));
  EXPECT_EQ(Inner(*refusals[0], 15, 12, 63, 6), Pad(" Allowed : 298 to 6000 K", 47));
  EXPECT_EQ(Inner(*refusals[1], 15, 12, 63, 2),
            Pad(" Initial temperature 9000.00 K refused :", 47));
  // Asked again with the refused value in the field, ready to edit.
  EXPECT_EQ(Row(*(refusals[0] + 1), 7).substr(0, 32), " Initial temperature (K)       1");
  ASSERT_TRUE(plotted.has_value());
  EXPECT_EQ(plotted->initialTemperature, 298);
  EXPECT_EQ(Row(keys.snaps.back(), 7).substr(0, 32), " Initial temperature (K)  298.15");
}

TEST_F(ReactionTaskTest, ACalculationThatStopsShowsItsWindow) {
  // A product whose heat capacity is too small for the heat: the search
  // passes 20000 K and stops there.
  db::ThermoRecord tiny;
  tiny.formula = "Tiny";
  tiny.minusDHf = 100;
  tiny.a = 0.001;
  tiny.tm = 30000;
  tiny.dHm = 1;
  tiny.cpm = 1;
  ASSERT_TRUE(db::WriteThermoRecord(settings, 0, tiny));
  db::LoadCompoundIndex(settings, index);
  settings.checkBalance = false;
  Run("1 Ti = 1 Tiny", "S\x1b");
  const platform::Screen& s = keys.snaps.back();
  EXPECT_NE(s.RowText(12).find(" Temperature out of range "), std::string::npos);
  EXPECT_EQ(Inner(s, 15, 12, 63, 2), Pad(" The temperature search stopped at 20100 K", 47));
  EXPECT_EQ(Inner(s, 15, 12, 63, 3), Pad(" (T above 20000 K)", 47));
}

TEST_F(ReactionTaskTest, TheRealPlotScreenTakesTheSeries) {
  settings.equationText = core::kDemoEquation;
  keys.Enter().Text("Y").Enter().Text("T").Esc();  // Esc leaves the plot
  ReactionTask(console, settings, index, reaction,
               [](ui::Console& c, const PlotData& data) { plot::PlotScreen(c, data); });
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(console.windows.count, 0);
}

TEST(CalcErrorFrame, TheNotExothermicWindowIsNarrowerAndTaller) {
  using K = CalcError::Kind;
  for (K kind : {K::kNoReactantData, K::kNoProductData, K::kNotExothermic, K::kOutOfRange}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const ErrorFrame f = CalcErrorFrame(CalcError{kind, "X", "", 0, 0});
    const bool exo = kind == K::kNotExothermic;
    EXPECT_EQ((std::array{f.x1, f.y1, f.x2, f.y2}),
              (std::array{15, 12, exo ? 62 : 63, exo ? 22 : 21}));
  }
}

// However many species lack data, their names stay inside the window: it
// grows a row for each further row they take, and still fits the screen.
TEST(CalcErrorFrame, TheSpeciesWindowHoldsEveryNameItLists) {
  struct Case {
    const char* names;
    std::size_t nameRows;
  } cases[] = {
      {"TiGe", 1},
      {"Hf, TiGe, HfGe2", 1},
      {"Ab1Cd2Ef3G, Ab1Cd2Ef3H, Ab1Cd2Ef3I, Ab1Cd2Ef3J, Ab1Cd2Ef3K, Ab1Cd2Ef3L, Ab1Cd2Ef3M, "
       "Ab1Cd2Ef3N, Ab1Cd2Ef3O, Ab1Cd2Ef3P",
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    const CalcError e{CalcError::Kind::kNoSpeciesData, c.names, "", 0, 0};
    const core::ErrorText w = DescribeError(e, "cal");
    const ErrorFrame f = CalcErrorFrame(e);
    std::string listed;
    for (std::size_t r = 0; r < w.rows.size(); ++r) {
      EXPECT_LE(w.rows[r].size(), static_cast<std::size_t>(f.x2 - f.x1 - 2)) << w.rows[r];
      if (r < c.nameRows) listed += w.rows[r];
    }
    EXPECT_EQ(w.rows.size(), c.nameRows + 4);
    EXPECT_EQ(listed.find(" There were no data found for "), 0u);
    // Every name once, in order, on the name rows.
    std::string words;
    std::istringstream in(listed.substr(30));
    for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
    EXPECT_EQ(words, c.names);
    // Inside the frame: the empty row, the rows, the empty row, the prompt.
    EXPECT_EQ(f.y2 - f.y1 - 1, static_cast<int>(w.rows.size()) + 3);
    EXPECT_LE(f.y2, 25);
  }
}

// Why the data file could not be read, under the names: wrapped at blanks,
// a path wider than a row cut into rows, and the window moved up where it
// would pass the screen's last row.
TEST(CalcErrorFrame, TheSpeciesWindowSaysWhyTheDataFileWasNotRead) {
  const std::string longPath = "/" + std::string(120, 'd') + "/THERMO.TRD";
  const struct {
    std::string names, reason;
  } cases[] = {
      {"TiSi2", "Cannot open THERMO.TRD: it is a directory, not a regular file"},
      {"Hf, TiGe, HfGe2", "Cannot create /data/THERMO.TRD: Permission denied"},
      {"TiSi2", "Cannot open " + longPath + ": it is a FIFO, not a regular file"},
      {"Ab1Cd2Ef3G, Ab1Cd2Ef3H, Ab1Cd2Ef3I, Ab1Cd2Ef3J, Ab1Cd2Ef3K, Ab1Cd2Ef3L, Ab1Cd2Ef3M",
       "Cannot open " + longPath + longPath + ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const CalcError e{CalcError::Kind::kNoSpeciesData, c.names, c.reason, 0, 0};
    const core::ErrorText w = DescribeError(e, "cal");
    const ErrorFrame f = CalcErrorFrame(e);
    for (const std::string& row : w.rows)
      EXPECT_LE(row.size(), static_cast<std::size_t>(f.x2 - f.x1 - 2)) << row;
    const auto said = std::find(w.rows.begin(), w.rows.end(), "  could not be read)");
    ASSERT_NE(said, w.rows.end());
    EXPECT_EQ(*(said - 1), " (not in the NASA data, and the data file");
    const auto options = std::find(said, w.rows.end(), " Your options are : ");
    ASSERT_NE(options, w.rows.end());
    // The reason whole, in order, blanks aside.
    std::string joined, expected;
    for (auto r = said + 1; r != options; ++r) joined += *r;
    for (char ch : joined + "|" + c.reason)
      if (ch != ' ') expected += ch;
    const std::size_t bar = expected.find('|');
    EXPECT_EQ(expected.substr(0, bar), expected.substr(bar + 1));
    EXPECT_EQ(f.y2 - f.y1 - 1, static_cast<int>(w.rows.size()) + 3);
    EXPECT_LE(f.y2, 25);
    EXPECT_GE(f.y1, 1);
    EXPECT_EQ(f.y1, std::min(12, 25 - (f.y2 - f.y1)));
  }
}

// In the phases model a data file that could not be read is said where a
// species needs it, and changes nothing where none does.
TEST_F(ReactionTaskTest, PhasesModelSaysWhyTheDataFileWasNotRead) {
  nasa::DatabaseFile nasaData(PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp");
  settings.phasesModel = true;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  const struct {
    const char* name;
    const char* why;
  } files[] = {{"pipe", "it is a FIFO, not a regular file"},
               {"folder", "it is a directory, not a regular file"}};
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    settings.dataFileName = (dir / file.name).string();
    db::LoadCompoundIndex(settings, index);
    const std::string reason = "Cannot open " + settings.dataFileName + ": " + file.why;
    ASSERT_EQ(index.loadError, reason);

    settings.equationText = "1 Ti + 2 Si = 1 TiSi2";
    keys.snaps.clear();
    keys.Enter().Text("Y").Enter().Esc();
    ReactionTask(console, settings, index, reaction, {}, &nasaData);
    EXPECT_EQ(keys.Remaining(), 0u);
    const CalcError e{CalcError::Kind::kNoSpeciesData, "TiSi2", reason, 0, 0};
    const core::ErrorText w = DescribeError(e, "cal");
    const ErrorFrame f = CalcErrorFrame(e);
    const platform::Screen& s = keys.snaps.back();
    EXPECT_NE(s.RowText(f.y1).find(" No data for species "), std::string::npos);
    ASSERT_GE(w.rows.size(), 7u);  // the temporary folder's path takes a row or more
    EXPECT_EQ(w.rows[0], " There were no data found for TiSi2");
    EXPECT_EQ(w.rows[1], " (not in the NASA data, and the data file");
    EXPECT_EQ(w.rows[2], "  could not be read)");
    EXPECT_EQ(w.rows[3].substr(0, 13), " Cannot open ");
    EXPECT_EQ(w.rows.back(), " B) Enter thermodynamic data for TiSi2");
    for (std::size_t i = 0; i < w.rows.size(); ++i)
      EXPECT_EQ(Inner(s, f.x1, f.y1, f.x2, 2 + static_cast<int>(i)), Pad(w.rows[i], 47));
    EXPECT_EQ(Inner(s, f.x1, f.y1, f.x2, 3 + static_cast<int>(w.rows.size())),
              Pad(" Hit <esc> to resume ", 47));

    // TiC is all NASA data: its rows as with a readable file.
    settings.equationText = "1 Ti + 1 C = 1 TiC";
    keys.snaps.clear();
    keys.Enter().Text("Y").Enter().Text("S ");
    ReactionTask(console, settings, index, reaction, {}, &nasaData);
    EXPECT_EQ(Row(keys.snaps.back(), 8), Pad(" Species data : NASA Glenn"));
    EXPECT_EQ(Row(keys.snaps.back(), 12), Pad(" Phases model -  Adiabatic temperature  3290 K"));
  }
}

TEST_F(ReactionTaskTest, EmptyEquationLeavesAtOnce) {
  settings.equationText = "";
  keys.Enter();
  Task();
  EXPECT_FALSE(plotted.has_value());
}

}  // namespace
}  // namespace calc
