/*
 * Tests the help texts as plain data first, then the windows that show them. The text tests call
 * HelpTopicText and check titles, page counts, widths, heading rules and fixed wording. The window
 * tests run real key scripts against an in-memory screen and compare the screen texts kept in
 * keys.shots, one for each key read. A script must hold exactly the keys the code will read, and
 * most window tests end by checking that none is left. Rows are cut out of a screen text by
 * position, so the helpers depend on the window coordinates.
 */
#include "ui/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/test_keyboards.h"

namespace ui {
namespace {

// Written out by hand because an enum cannot be looped over. A new topic gets the width and
// heading checks only after it is added here.
constexpr HelpTopicId kAllTopics[] = {HelpTopicId::kAbout, HelpTopicId::kSetup,
                                      HelpTopicId::kUtilities, HelpTopicId::kDatabase,
                                      HelpTopicId::kCalculation};

using platform::TestKeyboard;

// Inner row r (1-based) of the topic window (3,3)-(77,23) in a screen text.
std::string TopicRow(const std::string& shot, int r) {
  std::size_t row = static_cast<std::size_t>(r + 2);  // screen row 3 + r, counted from 0
  // A screen text has 81 characters per row, 80 columns and a line end. The left border stands in
  // column 3, so the inner area starts at index 3 and is 73 wide. Inner row 1 starts at (1 + 2) *
  // 81 + 3 = 246.
  return shot.substr(row * 81 + 3, 73);
}

// Fills a text with blanks to the width of a window row, so it can be compared with a whole row
// including its empty tail. A text longer than n is cut, not reported; the width test covers that
// for the topic pages.
std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Screen, scripted keyboard and console wired together for one test. The script is taken by value
// and moved in, so each test needs its own.
struct Fixture {
  explicit Fixture(platform::ScriptKeyboard script)
      : keys(screen, std::move(script)), console(screen, keys) {
    // Sets up the window bookkeeping before a test opens its first window.
    InitWindows(console);
  }
  // The order of the members matters: they are built from top to bottom, keys refers to screen,
  // and console refers to both. Moving screen down would hand out references to an object that is
  // not built yet.
  platform::Screen screen;
  TestKeyboard keys;
  Console console;
};

TEST(HelpText, TitlesAndPageCounts) {
  struct Case {
    HelpTopicId id;
    const char* title;
    // A changed page count also changes how many Enters a script needs to reach the end of the
    // topic, since every page is followed by a prompt.
    std::size_t pages;
  } cases[] = {
      {HelpTopicId::kAbout, " PYROMA help ", 2},
      {HelpTopicId::kSetup, " Setup help ", 3},
      {HelpTopicId::kUtilities, " Utilities help ", 3},
      {HelpTopicId::kDatabase, " Data base help ", 4},
      {HelpTopicId::kCalculation, " Calculation help ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    HelpTopic t = HelpTopicText(c.id, "cal");
    // The blanks around the title are part of the comparison.
    EXPECT_EQ(t.title, c.title);
    EXPECT_EQ(t.pages.size(), c.pages);
  }
}

TEST(HelpText, EveryPageFitsTheWindowAndHeadingsAreUnderlined) {
  // Both units are tried because they change the row widths: the cal/K.mol row of the database
  // topic is longer than its J/K.mol twin.
  for (const char* unit : {"cal", "J"}) {
    for (HelpTopicId id : kAllTopics) {
      HelpTopic t = HelpTopicText(id, unit);
      for (std::size_t p = 0; p < t.pages.size(); ++p) {
        const HelpPage& page = t.pages[p];
        SCOPED_TRACE(t.title + " page " + std::to_string(p + 1) + " " + unit);
        // 16 page rows, the empty row above, the empty row below and the prompt make up the 19
        // inner rows. One row more would push the prompt out of the window.
        EXPECT_LE(page.size(), static_cast<std::size_t>(kHelpPageRows));
        for (std::size_t i = 0; i < page.size(); ++i) {
          SCOPED_TRACE(page[i]);
          EXPECT_LE(page[i].size(), static_cast<std::size_t>(kHelpColumns));
          // A row counts as a rule when everything from its third character on is a minus sign.
          // The size test keeps empty rows out, for which a search starting at index 2 finds
          // nothing as well. The first two characters are left out here and checked below, so a
          // rule that is not indented is still caught.
          bool isRule =
              page[i].size() > 2 && page[i].find_first_not_of('-', 2) == std::string::npos;
          if (isRule) {
            // Must be an ASSERT: the checks below read page[i - 1], which does not exist for the
            // first row.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(page[i].substr(0, 2), "  ");
            // Both rows carry the same two blanks, so equal sizes mean that the rule is exactly as
            // long as its title.
            EXPECT_EQ(page[i].size(), page[i - 1].size());
            EXPECT_EQ(page[i - 1].back(), ':');
          }
        }
      }
    }
  }
}

// The lines every topic must hold word for word, with the page they stand on.
TEST(HelpText, FixedLinesStandOnTheirPages) {
  // Rows that do not depend on the unit, so asking for "cal" alone is enough. Each must match in
  // full, with its leading and trailing blanks, punctuation and spelling; its place within the
  // page is free.
  struct Case {
    HelpTopicId id;
    std::size_t page;  // 1-based
    const char* line;
  } cases[] = {
      {HelpTopicId::kAbout, 1, "                         PROGRAM PYROMA "},
      {HelpTopicId::kAbout, 1,
       "  PYROMA requires a EGA or VGA graphics monitor/adapter; for dumping"},
      {HelpTopicId::kAbout, 1, "      the screen graphics to a printer, DOS 5.0 is recommended."},
      {HelpTopicId::kAbout, 2, "  The concept of the adiabatic temperature, T(ad) :"},
      {HelpTopicId::kSetup, 1, "  Reaction equation balance checking :"},
      {HelpTopicId::kSetup, 1, "  Strict use of cp(m) :"},
      {HelpTopicId::kSetup, 1,
       "  product. If you set strict to false, the program uses the cp of the"},
      {HelpTopicId::kSetup, 1, "  solid for the unknown cp(m) to obtain an approximate solution."},
      {HelpTopicId::kSetup, 2, "  Demo equation on :"},
      {HelpTopicId::kSetup, 2, "  Energy units :"},
      {HelpTopicId::kSetup, 2,
       "  The thermodynamic data can be entered in units based on J/mol or on"},
      {HelpTopicId::kSetup, 2,
       "  cal/mol. You can select either, conversion is done automatically"},
      {HelpTopicId::kSetup, 2, "  The data entry panel will show the correct units as a reminder"},
      {HelpTopicId::kSetup, 3, "  Reset to default :"},
      {HelpTopicId::kSetup, 3, "  Default settings are :  Demo equation  OFF"},
      {HelpTopicId::kSetup, 3, "                          Balance check  ON"},
      {HelpTopicId::kSetup, 3, "                          Use of cp(m)   STRICT"},
      {HelpTopicId::kSetup, 3, "                          Energy units   cal/mol"},
      {HelpTopicId::kUtilities, 1, "  Formula weight calculation :"},
      {HelpTopicId::kUtilities, 1, "  Limitations :"},
      {HelpTopicId::kUtilities, 1, "     A) The formula cannot exceed 10 characters in length"},
      {HelpTopicId::kUtilities, 1,
       "     B) Any subscripts must be integers and in the range of 1 to 9"},
      {HelpTopicId::kUtilities, 1,
       "     C) Any element symbol must be valid and in upper/lower case"},
      {HelpTopicId::kUtilities, 2, "  Thermodynamic data base file printing or converting :"},
      {HelpTopicId::kUtilities, 3, "  Sorting the data base :"},
      {HelpTopicId::kCalculation, 1, "  Reaction equation :"},
      {HelpTopicId::kCalculation, 1,
       "     Stoichiometric coefficient, formula, operator (repeated)"},
      {HelpTopicId::kCalculation, 1, "     Allowed operators : +,-,="},
      {HelpTopicId::kCalculation, 1, "     Coefficients : real or integer"},
      {HelpTopicId::kCalculation, 1, "     A formula must comply with following rules :"},
      {HelpTopicId::kCalculation, 1,
       "     C) Any element symbol must be valid and in upper/lower case"},
      {HelpTopicId::kCalculation, 1,
       "  A recursive parser checks syntax, balance and formula validity."},
      {HelpTopicId::kCalculation, 2, "  Diluent (filler) entry :"},
      {HelpTopicId::kCalculation, 2,
       "  Inert diluents must be entered on both sides of the equations and are"},
      {HelpTopicId::kCalculation, 2,
       "  automatically recognized as such. In case of more than one diluent"},
      {HelpTopicId::kCalculation, 2,
       "  the diluent vs. temperature plot is created for the FIRST diluent only"},
      {HelpTopicId::kCalculation, 2,
       "  (rearrange the equation to obtain plots for the other diluents)"},
      {HelpTopicId::kCalculation, 2, "  Data required :"},
      {HelpTopicId::kCalculation, 3, "  Data ploting :"},
      {HelpTopicId::kDatabase, 1, "  Input of thermodynamic data :"},
      {HelpTopicId::kDatabase, 1,
       "     B) Any subscripts must be integers and in the range of 1 to 9"},
      {HelpTopicId::kDatabase, 2, "  Input data fields :"},
      {HelpTopicId::kDatabase, 2, "  1) the chemical formula as described above"},
      {HelpTopicId::kDatabase, 2, "     cp(T) = a + b.T + c/T^2 +d.T^2"},
      {HelpTopicId::kDatabase, 2, "  4) the melting temperature in K"},
      {HelpTopicId::kDatabase, 3, "  Editing of thermo data :"},
      {HelpTopicId::kDatabase, 3, "  Printing and listing of data on screen:"},
      {HelpTopicId::kDatabase, 4, "  List of thermodynamic data files :"},
      {HelpTopicId::kDatabase, 4, "  Changing the thermo data file :"},
      {HelpTopicId::kDatabase, 4, "  The default file is THERMO.TRD, which is loaded"},
      {HelpTopicId::kDatabase, 4, "  automatically when the program starts."},
  };
  for (const Case& c : cases) {
    HelpTopic t = HelpTopicText(c.id, "cal");
    SCOPED_TRACE(t.title + " page " + std::to_string(c.page) + ": " + c.line);
    // Stops this test before the index below can run past the last page.
    ASSERT_LE(c.page, t.pages.size());
    const HelpPage& page = t.pages[c.page - 1];
    // std::find compares each std::string with the const char* by content, not by address.
    EXPECT_NE(std::find(page.begin(), page.end(), c.line), page.end());
  }
}

TEST(HelpText, FragmentsWithinLines) {
  // Here only the given words must stand together on one row; the rest of the row may be reworded.
  struct Case {
    HelpTopicId id;
    std::size_t page;
    const char* fragment;
  } cases[] = {
      {HelpTopicId::kUtilities, 2, "after terminating PYROMA"},
      {HelpTopicId::kDatabase, 3, "The cursor keys move to the next item, <esc> clears"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fragment);
    // The page is copied on purpose. HelpTopicText returns a temporary, and a reference to one of
    // its pages would dangle after this statement.
    HelpPage page = HelpTopicText(c.id, "cal").pages[c.page - 1];
    bool found = false;
    for (const std::string& l : page) found = found || l.find(c.fragment) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

TEST(HelpText, DatabaseTopicFollowsTheUnit) {
  // The same six rows in both units. Heats carry the prefix k (kcal, kJ), heat capacities do not
  // (cal, J). The number -44.0 stays the same in both, as it shows the change of sign and not a
  // conversion.
  struct Case {
    const char* unit;
    std::vector<std::string> lines;
  } cases[] = {
      {"cal",
       {"  2) the standard heat of formation in kcal/mol (0 for elements)",
        "     as -dHf, its sign reversed: for dHf = -44.0 kcal/mol enter 44.0",
        "     a in  cal/K.mol, b in cal/K^2.mol.10^3, c in 10^5.cal.K/mol",
        "     d in  cal/K^3.mol.10^6", "  5) the heat of fusion in kcal/mol (positive)",
        "  6) the cp of the melt in cal/K.mol (see setup help for strict use)"}},
      {"J",
       {"  2) the standard heat of formation in kJ/mol (0 for elements)",
        "     as -dHf, its sign reversed: for dHf = -44.0 kJ/mol enter 44.0",
        "     a in  J/K.mol, b in J/K^2.mol.10^3, c in 10^5.J.K/mol", "     d in  J/K^3.mol.10^6",
        "  5) the heat of fusion in kJ/mol (positive)",
        "  6) the cp of the melt in J/K.mol (see setup help for strict use)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    // Index 1 is the second page, the one with the input fields. It is a copy, as the topic itself
    // is a temporary.
    HelpPage page = HelpTopicText(HelpTopicId::kDatabase, c.unit).pages[1];
    for (const std::string& l : c.lines) {
      SCOPED_TRACE(l);
      EXPECT_NE(std::find(page.begin(), page.end(), l), page.end());
    }
  }
}

TEST(PageBreak, IgnoresOtherKeysUntilEnterOrEsc) {
  struct Case {
    int last;
    bool leave;
  } cases[] = {{kEnterKey, false}, {EscKey, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.last);
    platform::ScriptKeyboard script;
    // Four codes to be ignored come first: a letter, a blank, code 10, which must not pass for
    // Enter, and an extended key. Only the last key may end the wait.
    script.Text("x ").Key(10).Ext(platform::scan::kDown).Key(k.last);
    Fixture f(std::move(script));
    OpenWindow(f.console, 3, 3, 77, 23, " Test ");
    SetColours(f.console, kGreen, kWhite, true);
    // Leaves row 1 empty as in a topic window, so the text stands on row 2 and the cursor on row 3
    // when PageBreak starts.
    WriteLn(f.console);
    WriteLn(f.console, "  some text");
    EXPECT_EQ(PageBreak(f.console), k.leave);
    EXPECT_EQ(f.keys.Remaining(), 0u);
    // The first screen text is taken at the first key read, when the prompt is already up.
    // PageBreak ends the empty row 3 and writes the prompt on row 4.
    const std::string& shot = f.keys.shots.front();
    EXPECT_EQ(TopicRow(shot, 3), Pad("", 73));
    EXPECT_EQ(TopicRow(shot, 4), Pad(" --- hit <enter> for more, <esc> to return --- ", 73));
    if (!k.leave) {  // cleared, one empty row, cursor at the start of row 2
      EXPECT_EQ(TopicRow(f.screen.Text(), 2), Pad("", 73));
      EXPECT_EQ(f.screen.WhereY(), 2);
      EXPECT_EQ(f.screen.WhereX(), 1);
    }
  }
}

TEST(HelpTopicWindow, ShowsEveryPageAndClosesAfterTheLast) {
  platform::ScriptKeyboard script;
  // Three Enters for three pages: the third answers the prompt after the last page and closes the
  // window.
  script.Enter().Enter().Enter();
  Fixture f(std::move(script));
  const std::string before = f.screen.Text();
  SetupHelp(f.console, "cal");
  EXPECT_EQ(f.keys.Remaining(), 0u);
  // Equal screen texts show that closing the window brought back what it had covered.
  EXPECT_EQ(f.screen.Text(), before);
  EXPECT_EQ(f.console.windows.count, 0);

  HelpTopic t = HelpTopicText(HelpTopicId::kSetup, "cal");
  // Guards the index into shots in the loop below.
  ASSERT_EQ(f.keys.shots.size(), 3u);
  for (std::size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p + 1);
    const std::string& shot = f.keys.shots[p];
    EXPECT_NE(shot.substr(2 * 81, 80).find(" Setup help "), std::string::npos);
    EXPECT_EQ(TopicRow(shot, 1), Pad("", 73));
    const HelpPage& page = t.pages[p];
    for (std::size_t i = 0; i < page.size(); ++i)
      EXPECT_EQ(TopicRow(shot, static_cast<int>(i) + 2), Pad(page[i], 73));
    // Row 1 is empty, the page fills rows 2 to n + 1, row n + 2 is empty and the prompt follows on
    // row n + 3. The first setup page has 12 rows, so its prompt stands on row 15; a full page of
    // 16 rows puts it on row 19, the last one.
    int prompt = static_cast<int>(page.size()) + 3;
    EXPECT_EQ(TopicRow(shot, prompt - 1), Pad("", 73));
    EXPECT_EQ(TopicRow(shot, prompt), Pad(" --- hit <enter> for more, <esc> to return --- ", 73));
  }
}

TEST(HelpTopicWindow, EscAtTheFirstPageBreakClosesAtOnce) {
  platform::ScriptKeyboard script;
  script.Esc();
  Fixture f(std::move(script));
  const std::string before = f.screen.Text();
  // The topic has four pages, but the single Esc at the first prompt must be enough to leave.
  DatabaseHelp(f.console, "J");
  EXPECT_EQ(f.keys.Remaining(), 0u);
  EXPECT_EQ(f.screen.Text(), before);
}

TEST(HelpTopicWindow, TextIsWhiteOnGreen) {
  platform::Screen screen;
  TestKeyboard keys(screen);
  keys.Esc();
  // No attribute has the value -1, so the test also fails if the hook never runs.
  int attr = -1;
  // inner column 3, row 2: the banner's blanks
  keys.onRead = [&attr](const platform::Screen& s) { attr = s.GetCell(6, 5).attr; };
  Console console(screen, keys);
  InitWindows(console);
  AboutHelp(console);
  // The cell is sampled during the key read because the window is gone once AboutHelp returns.
  // 0x2F is background 2 (green) with foreground 15 (bright white).
  EXPECT_EQ(attr, 0x2F);
}

TEST(HelpMenu, LowerCaseKeysOpenTopicsOthersAreIgnored) {
  platform::ScriptKeyboard script;
  // Four keys without a topic, then two topics, each left with Esc at its first prompt, and a last
  // Esc for the menu itself. The menu shows its letters in upper case, the script types them in
  // lower case.
  script.Text("qx1").Key(13).Text("d").Esc().Text("c").Esc().Esc();
  Fixture f(std::move(script));
  const std::string before = f.screen.Text();
  HelpMenu(f.console, "J");
  EXPECT_EQ(f.keys.Remaining(), 0u);
  EXPECT_EQ(f.screen.Text(), before);

  // shots: q x 1 Enter d | database page 1 | c | calculation page 1 | Esc
  ASSERT_EQ(f.keys.shots.size(), 9u);
  const std::string& menu = f.keys.shots[0];
  // The menu's left border is in column 16, so its inner area starts at index 16 and is 47 columns
  // wide, up to column 63.
  auto menuRow = [&](int r) { return menu.substr(static_cast<std::size_t>(r + 2) * 81 + 16, 47); };
  EXPECT_NE(menu.substr(2 * 81, 80).find(" Help menu "), std::string::npos);
  EXPECT_EQ(menuRow(1), Pad("", 47));
  EXPECT_EQ(menuRow(2), Pad("  HELP is available on following topics :", 47));
  EXPECT_EQ(menuRow(3), Pad("", 47));
  EXPECT_EQ(menuRow(4), Pad(" (A)  About PYROMA", 47));
  EXPECT_EQ(menuRow(5), Pad(" (S)  Program setup", 47));
  EXPECT_EQ(menuRow(6), Pad(" (U)  Program utilities", 47));
  EXPECT_EQ(menuRow(7), Pad(" (D)  Data entry and data base management", 47));
  EXPECT_EQ(menuRow(8), Pad(" (C)  Calculation of adiabatic temperature", 47));
  EXPECT_EQ(menuRow(10), Pad("  Press a white key to select topic or", 47));
  EXPECT_EQ(menuRow(11), Pad("  hit <Esc> key to return to main menu ", 47));
  // Shots 1 to 4 were taken after q, x, 1 and Enter, so equality with the first shot shows that
  // none of these keys changed the screen.
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(f.keys.shots[static_cast<std::size_t>(i)], menu);

  EXPECT_NE(f.keys.shots[5].substr(2 * 81, 80).find(" Data base help "), std::string::npos);
  EXPECT_EQ(TopicRow(f.keys.shots[5], 2), Pad("  Input of thermodynamic data :", 73));
  EXPECT_EQ(f.keys.shots[6], menu);  // drawn again after the topic
  EXPECT_NE(f.keys.shots[7].substr(2 * 81, 80).find(" Calculation help "), std::string::npos);
}

}  // namespace
}  // namespace ui
