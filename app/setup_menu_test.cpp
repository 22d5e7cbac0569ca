/*
 * Scripts key presses into the setup menu and checks both the pictures it draws and the Settings
 * it leaves behind. Each test builds a fixture from a script that ends in Esc, runs SetupMenu
 * until that Esc, then reads the screens kept at the key reads. Shot 0 is therefore the menu
 * before any key has acted, and the last shot shows the effect of all the keys before the final
 * Esc. Expected rows are padded to the window's inner width, so leftover characters behind a
 * shorter value also fail.
 */
#include "app/setup_menu.h"

#include <gtest/gtest.h>

#include "app/test_support.h"

namespace app {
namespace {

using testing::Cut;
using testing::Pad;
using testing::ProgramFixture;

// Inner row r of the setup window (10,4)-(55,16).
std::string SetupRow(const std::string& shot, int r) {
  // The frame's top edge is screen row 4, so r = 1 reads row 5. Columns 11 to 54 leave out both
  // side edges and give 44 characters, the width used in every Pad of a menu row.
  return Cut(shot, 4 + r, 11, 54);
}

// Takes rows 2 to 5, the four values that Values() spells out. The model line is row 8 and is
// checked on its own.
std::vector<std::string> ValueRows(const std::string& shot) {
  std::vector<std::string> rows;
  for (int r = 2; r <= 5; ++r) rows.push_back(SetupRow(shot, r));
  return rows;
}

// Builds the same four rows in the same order as ValueRows, so the two vectors compare directly.
std::vector<std::string> Values(const char* c, const char* s, const char* d, const char* u) {
  return {Pad(std::string(" (C)  Check balance         : ") + c, 44),
          Pad(std::string(" (S)  Strict use of cp(m)   : ") + s, 44),
          Pad(std::string(" (D)  Demo equation on      : ") + d, 44),
          Pad(std::string(" (U)  Units based on        : ") + u, 44)};
}

TEST(SetupMenu, DrawsItsRows) {
  ProgramFixture f(platform::ScriptKeyboard("\x1b"));
  const std::string before = f.screen.Text();
  SetupMenu(f.program.console, f.program.settings);
  // Leaving the menu must put back exactly the screen that was there before it opened.
  EXPECT_EQ(f.screen.Text(), before);
  const std::string& shot = f.keys.shots[0];
  // The cut starts at the frame's left edge and is 46 wide; the title takes 12, so (46 - 12) / 2 =
  // 17 means it is centred.
  EXPECT_EQ(Cut(shot, 4, 10, 55).find(" Setup menu "), 17u);
  const char* rows[] = {
      "",
      " (C)  Check balance         : TRUE",
      " (S)  Strict use of cp(m)   : TRUE",
      " (D)  Demo equation on      : FALSE",
      " (U)  Units based on        : cal/mol",
      " (R)  Reset all setup parameters to default",
      " (H)  Help on setup",
      " (M)  Model of calculation  : RECORD",
      "",
      "  Press a white key to select option or",
      "  hit <Esc> key to return to main menu ",
  };
  for (int r = 1; r <= 11; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(SetupRow(shot, r), Pad(rows[r - 1], 44));
  }
}

// Covers small and capital letters, single and double presses, and all four keys in a row. Every
// case starts from a new fixture, so no toggle carries over to the next one.
TEST(SetupMenu, TogglesShowAtOnce) {
  struct Case {
    const char* keys;
    std::vector<std::string> shown;  // the value rows after the keys
    bool checkBalance, strictCpm, demoEquation, unitsCal;
    const char* unitName;
  } cases[] = {
      {"c", Values("FALSE", "TRUE", "FALSE", "cal/mol"), false, true, false, true, "cal"},
      {"S", Values("TRUE", "FALSE", "FALSE", "cal/mol"), true, false, false, true, "cal"},
      {"d", Values("TRUE", "TRUE", "TRUE", "cal/mol"), true, true, true, true, "cal"},
      {"u", Values("TRUE", "TRUE", "FALSE", "J/mol"), true, true, false, false, "J"},
      {"uU", Values("TRUE", "TRUE", "FALSE", "cal/mol"), true, true, false, true, "cal"},
      {"cC", Values("TRUE", "TRUE", "FALSE", "cal/mol"), true, true, false, true, "cal"},
      {"csdu", Values("FALSE", "FALSE", "TRUE", "J/mol"), false, false, true, false, "J"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    platform::ScriptKeyboard script(c.keys);
    // Esc comes after the case's keys, so the last shot is taken once they have all been handled.
    script.Esc();
    ProgramFixture f(std::move(script));
    SetupMenu(f.program.console, f.program.settings);
    const core::Settings& s = f.program.settings;
    EXPECT_EQ(ValueRows(f.keys.shots.back()), c.shown);
    EXPECT_EQ(s.checkBalance, c.checkBalance);
    EXPECT_EQ(s.strictCpm, c.strictCpm);
    EXPECT_EQ(s.demoEquation, c.demoEquation);
    EXPECT_EQ(s.unitsCal, c.unitsCal);
    // The name must follow the flag, since U changes both: "uU" has to end at "cal" again.
    EXPECT_EQ(s.unitName, c.unitName);
  }
}

TEST(SetupMenu, ModelLineTogglesBetweenRecordAndPhases) {
  struct Case {
    const char* keys;
    const char* shown;
    bool phasesModel;
  } cases[] = {{"m", "PHASES", true}, {"Mm", "RECORD", false}, {"mr", "RECORD", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    platform::ScriptKeyboard script(c.keys);
    script.Esc();
    ProgramFixture f(std::move(script));
    SetupMenu(f.program.console, f.program.settings);
    EXPECT_EQ(SetupRow(f.keys.shots.back(), 8),
              Pad(std::string(" (M)  Model of calculation  : ") + c.shown, 44));
    EXPECT_EQ(f.program.settings.phasesModel, c.phasesModel);
    // The other values stay as they were.
    EXPECT_EQ(ValueRows(f.keys.shots.back()), Values("TRUE", "TRUE", "FALSE", "cal/mol"));
  }
}

TEST(SetupMenu, ResetSetsEveryFieldBack) {
  platform::ScriptKeyboard script("r");
  script.Esc();
  ProgramFixture f(std::move(script));
  core::Settings& s = f.program.settings;
  // Every field is moved off its default first, so a reset that forgets one is caught. The data
  // file name, reload flag and equation text have no row in the menu; only the field checks
  // further down cover them.
  s.checkBalance = false;
  s.strictCpm = false;
  s.demoEquation = true;
  core::SetUnitsCal(s, false);
  s.dataFileName = "OTHER.TRD";
  s.reloadIndex = false;
  s.equationText = "1 Ti + 1 C = 1 TiC";
  s.phasesModel = true;
  SetupMenu(f.program.console, s);
  EXPECT_EQ(ValueRows(f.keys.shots[0]), Values("FALSE", "FALSE", "TRUE", "J/mol"));
  EXPECT_EQ(ValueRows(f.keys.shots[1]), Values("TRUE", "TRUE", "FALSE", "cal/mol"));
  EXPECT_TRUE(s.checkBalance);
  EXPECT_TRUE(s.strictCpm);
  EXPECT_FALSE(s.demoEquation);
  EXPECT_TRUE(s.unitsCal);
  EXPECT_EQ(s.unitName, "cal");
  EXPECT_EQ(s.dataFileName, "THERMO.TRD");
  EXPECT_TRUE(s.reloadIndex);
  EXPECT_EQ(s.equationText, "");
  EXPECT_FALSE(s.phasesModel);
}

TEST(SetupMenu, OtherKeysDoNothing) {
  // Extended keys arrive as scan codes, and some equal the code of a letter: Del is 83, as is 'S',
  // and Right is 77, as is 'M'. The menu must tell the two kinds apart.
  platform::ScriptKeyboard script("xq1 ");
  script.Key(13)
      .Ext(platform::scan::kDel)
      .Ext(platform::scan::kF1)
      .Ext(platform::scan::kRight)
      .Esc();
  ProgramFixture f(std::move(script));
  SetupMenu(f.program.console, f.program.settings);
  // Nothing left in the script proves that none of the earlier keys closed the menu.
  EXPECT_EQ(f.keys.Remaining(), 0u);
  for (const std::string& shot : f.keys.shots) EXPECT_EQ(shot, f.keys.shots[0]);
  EXPECT_TRUE(f.program.settings.strictCpm);     // Del's scan code is the code of S
  EXPECT_FALSE(f.program.settings.phasesModel);  // and Right's the code of M
}

TEST(SetupMenu, HelpKeyOpensTheSetupTopicDirectly) {
  platform::ScriptKeyboard script("h");
  // The first Esc closes the help, the second the menu, which makes three key reads: menu, help,
  // menu again.
  script.Esc().Esc();
  ProgramFixture f(std::move(script));
  SetupMenu(f.program.console, f.program.settings);
  // An ASSERT, because the checks below index up to shot 2.
  ASSERT_EQ(f.keys.shots.size(), 3u);
  EXPECT_NE(Cut(f.keys.shots[1], 3, 3, 77).find(" Setup help "), std::string::npos);
  EXPECT_EQ(Cut(f.keys.shots[1], 5, 4, 76), Pad("  Reaction equation balance checking :", 73));
  // Closing the help must uncover the menu unchanged.
  EXPECT_EQ(f.keys.shots[2], f.keys.shots[0]);
}

}  // namespace
}  // namespace app
