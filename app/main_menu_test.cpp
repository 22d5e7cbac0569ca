/*
 * Runs the menus on a scripted keyboard and compares what stood on the screen whenever a key was
 * read. The fixture keeps one text shot per read, so the index of a shot follows from counting the
 * reads before it, and a script has to end with a key that leaves the main menu. Where a test asks
 * only whether a task starts, a counter replaces the task, so it takes no keys from the script.
 * The sub-menus are reached through MainMenu, while the functions that only build text are called
 * directly.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/test_support.h"
#include "platform/test_temp_dir.h"

namespace app {
namespace {

using testing::Cut;
using testing::Pad;
using testing::ProgramFixture;

// Inner row r of the main window (1,1)-(80,25).
std::string MainRow(const std::string& shot, int r) {
  // The frame takes screen row 1 and columns 1 and 80, so inner row 1 is screen row 2 and a row is
  // the 78 characters of columns 2 to 79. Expected texts are padded to that width, so stray
  // characters behind them fail too.
  return Cut(shot, r + 1, 2, 79);
}

// Inner row 12, which is screen row 13. The low-memory window has its frame from screen row 12 on
// and covers part of this line, so the text also serves to show that the main window is whole
// again.
constexpr const char* kPromptRow = "      Press a highlighted key to select task  ";

TEST(MainMenu, DrawsTheMainWindow) {
  ProgramFixture f(platform::ScriptKeyboard("X"));
  EXPECT_EQ(MainMenu(f.program), 0);
  ASSERT_EQ(f.keys.shots.size(), 1u);
  const std::string& shot = f.keys.shots[0];

  // The title has 50 characters; centred on 80 columns it leaves 15 on either side and so fills
  // columns 16 to 65.
  EXPECT_EQ(Cut(shot, 1, 16, 65), kMainTitle);
  // The cast matters where char is signed: the byte 201 would otherwise compare as -55.
  EXPECT_EQ(static_cast<unsigned char>(shot[0]), 201);
  const char* rows[] = {
      "",
      "      Current thermo data file is THERMO.TRD, units based on cal/mol",
      "",
      " (S)  Program setup menu",
      " (U)  Program utilities",
      " (D)  Data entry and data base management",
      " (C)  Calculation of adiabatic temperature",
      " (H)  Help menu",
      " (X)  Exit program",
      "",
      "",
      kPromptRow,
  };
  for (int r = 1; r <= 12; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(MainRow(shot, r), Pad(rows[r - 1], 78));
  }
  for (int r = 13; r <= 21; ++r) EXPECT_EQ(MainRow(shot, r), Pad("", 78));
  // The fixture gives a fixed memory figure and clock, which is what allows the row to be compared
  // whole.
  EXPECT_EQ(
      MainRow(shot, 22),
      Pad("  123456 Bytes memory available                    Time 09:05  Date 03/03/24", 78));
  EXPECT_EQ(MainRow(shot, 23), Pad("", 78));
  EXPECT_EQ(f.loadedFiles, std::vector<std::string>{"THERMO.TRD"});
}

// An attribute holds the background in its high digit and the text colour in its low one: 0x1F is
// white on blue, 0x1E yellow on blue. The colours must be taken while the key is read, because the
// window is closed by the time MainMenu returns.
TEST(MainMenu, HotKeysAndHighlightAreWhiteOnBlue) {
  ProgramFixture f(platform::ScriptKeyboard("X"));
  std::vector<int> hot, plain;
  // No cell can hold -1, so the checks fail if the screen was never looked at.
  int highlighted = -1, press = -1;
  // Looks at the live screen when the key is read.
  f.keys.onRead = [&](const platform::Screen& screen) {
    // Screen rows 5 to 10 are inner rows 4 to 9, the six menu lines. In " (S)  Program" the key
    // letter is the third inner character, column 4, and column 9 is the second letter of the
    // text.
    for (int y = 5; y <= 10; ++y) {
      hot.push_back(screen.GetCell(4, y).attr);    // the letter in the parentheses
      plain.push_back(screen.GetCell(9, y).attr);  // the text
    }
    // Six blanks and "Press a " come before the word, so it starts at inner column 15, screen
    // column 16.
    highlighted = screen.GetCell(16, 13).attr;  // "highlighted"
    press = screen.GetCell(8, 13).attr;         // "Press a "
  };
  EXPECT_EQ(MainMenu(f.program), 0);
  EXPECT_EQ(hot, std::vector<int>(6, 0x1F));
  EXPECT_EQ(plain, std::vector<int>(6, 0x1E));
  EXPECT_EQ(highlighted, 0x1F);
  EXPECT_EQ(press, 0x1E);
}

TEST(MainMenu, ExitKeysRestoreTheScreen) {
  // The braces turn the characters into int, so that the list has a single element type.
  for (int key : {int{'X'}, int{'x'}, ui::EscKey}) {
    SCOPED_TRACE(key);
    platform::ScriptKeyboard script;
    script.Key(key);
    ProgramFixture f(std::move(script));
    // Text and an unusual cursor position are set first; on a blank screen with the cursor at
    // home, a restore that did nothing could pass unnoticed.
    f.screen.Write("before the start");
    f.screen.GotoXY(5, 7);
    const std::string before = f.screen.Text();
    EXPECT_EQ(MainMenu(f.program), 0);
    EXPECT_EQ(f.screen.Text(), before);
    EXPECT_EQ(f.screen.WhereX(), 5);
    EXPECT_EQ(f.screen.WhereY(), 7);
    EXPECT_EQ(f.program.console.windows.count, 0);
  }
}

// Besides letters of no main-menu choice, the script has extended keys, whose scan codes can equal
// letters. F10, for one, has scan code 68, the code of D.
TEST(MainMenu, KeysNotOfferedDoNothing) {
  platform::ScriptKeyboard script;
  // Up and Del have the scan codes of H and S: they must not open anything.
  script.Text("Yyq1 ")
      .Key(13)
      .Ext(platform::scan::kUp)
      .Ext(platform::scan::kDel)
      .Ext(platform::scan::kF1 + 9);
  script.Text("x");
  ProgramFixture f(std::move(script));
  EXPECT_EQ(MainMenu(f.program), 0);
  // The final x must be the key that ends the menu: had an earlier one ended it, keys would remain
  // unread.
  EXPECT_EQ(f.keys.Remaining(), 0u);
  for (const std::string& shot : f.keys.shots) EXPECT_EQ(shot, f.keys.shots[0]);
}

TEST(MainMenu, EveryKeyStartsItsTaskAndTheWindowIsDrawnAfresh) {
  // The letters mix both cases, as the menu has to accept either.
  ProgramFixture f(platform::ScriptKeyboard("sCuDhX"));
  // Indexed by the key letter itself, hence the size 'Z' + 1.
  int runs['Z' + 1] = {};
  for (int key : {'S', 'C', 'U', 'D', 'H'}) f.CountRuns(f.program.mainMenu, key, runs[key]);
  EXPECT_EQ(MainMenu(f.program), 0);
  for (int key : {'S', 'C', 'U', 'D', 'H'}) {
    SCOPED_TRACE(static_cast<char>(key));
    EXPECT_EQ(runs[key], 1);
  }
  ASSERT_EQ(f.keys.shots.size(), 6u);
  for (const std::string& shot : f.keys.shots) EXPECT_EQ(shot, f.keys.shots[0]);
  EXPECT_EQ(f.loadedFiles.size(), 1u);  // loaded once: nothing asked for it again
}

// The seven shots are s, u, Esc, s, r, Esc and x, so the main window is seen at 0, 3 and 6.
// Changing the unit loads nothing; the reset puts the default file name back and makes a second
// load due.
TEST(MainMenu, StatusLineFollowsTheSetupAndResetReloadsTheIndex) {
  platform::ScriptKeyboard script;
  script.Text("su").Esc();  // joule units
  script.Text("sr").Esc();  // reset
  script.Text("x");
  ProgramFixture f(std::move(script));
  f.program.settings.dataFileName = "OTHER.TRD";
  EXPECT_EQ(MainMenu(f.program), 0);
  ASSERT_EQ(f.keys.shots.size(), 7u);
  EXPECT_EQ(MainRow(f.keys.shots[0], 2),
            Pad("      Current thermo data file is OTHER.TRD, units based on cal/mol", 78));
  EXPECT_EQ(MainRow(f.keys.shots[3], 2),
            Pad("      Current thermo data file is OTHER.TRD, units based on J/mol", 78));
  EXPECT_EQ(MainRow(f.keys.shots[6], 2),
            Pad("      Current thermo data file is THERMO.TRD, units based on cal/mol", 78));
  EXPECT_EQ(f.loadedFiles, (std::vector<std::string>{"OTHER.TRD", "THERMO.TRD"}));
}

TEST(MainMenu, DefaultLoaderReadsTheCurrentDataFile) {
  platform::TempDir temp;
  const std::filesystem::path& dir = temp.dir();
  ProgramFixture f(platform::ScriptKeyboard("x"));
  // Replaces the fixture's loader, which only notes the file names, by the one that reads the
  // disk.
  f.program.loadIndex = DefaultIndexLoader();
  f.program.settings.dataFileName = (dir / "NEW.TRD").string();
  EXPECT_EQ(MainMenu(f.program), 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "NEW.TRD"));  // a missing file is created empty
  EXPECT_FALSE(f.program.settings.reloadIndex);
  EXPECT_EQ(f.program.index.count(), 0);
}

// A data file that could be neither read nor created takes the status
// line until a load succeeds; the temporary files removed at start are
// counted once, under it.
TEST(MainMenu, FileNoticesUnderTheTitle) {
  ProgramFixture f(platform::ScriptKeyboard("dX"));
  int runs = 0;
  // The counter returns at once, so d serves just to have the main window drawn again and the load
  // tried a second time.
  f.CountRuns(f.program.mainMenu, 'D', runs);
  f.program.leftoversRemoved = 2;
  // The first call fails and leaves reloadIndex set, which makes the menu call again at the next
  // drawing; the second call succeeds and clears both the error and the flag.
  f.program.loadIndex = [&f](core::Settings& s, db::CompoundIndex& index) {
    f.loadedFiles.push_back(s.dataFileName);
    if (f.loadedFiles.size() == 1) {
      index.loadError = "Cannot create THERMO.TRD: Permission denied";
      return;  // the reload stays due
    }
    index.loadError.clear();
    s.reloadIndex = false;
  };
  EXPECT_EQ(MainMenu(f.program), 0);
  ASSERT_EQ(f.keys.shots.size(), 2u);
  EXPECT_EQ(MainRow(f.keys.shots[0], 2),
            Pad("      Cannot create THERMO.TRD: Permission denied", 78));
  EXPECT_EQ(MainRow(f.keys.shots[0], 3),
            Pad("      2 temporary files of an ended program removed", 78));
  EXPECT_EQ(MainRow(f.keys.shots[1], 2),
            Pad("      Current thermo data file is THERMO.TRD, units based on cal/mol", 78));
  // The count of removed files has been shown once and is gone, although nothing in the test reset
  // it.
  EXPECT_EQ(MainRow(f.keys.shots[1], 3), Pad("", 78));
  EXPECT_EQ(f.loadedFiles.size(), 2u);
  EXPECT_EQ(runs, 1);
}

TEST(MainMenu, MemoryWarningThreshold) {
  struct Case {
    std::uint64_t freeBytes;
    // 99999 and 100000 lie on either side of MinFreeMemory: the limit itself does not warn.
    bool warns;
  } cases[] = {{99999, true}, {100000, false}, {0, true}, {1u << 30, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freeBytes);
    platform::ScriptKeyboard script;
    // Enter and x reach the warning and must be ignored by it. If x got through to the main menu,
    // the program would end early and leave keys unread.
    if (c.warns) script.Enter().Text("x").Esc();  // only Esc closes the warning
    script.Text("x");
    ProgramFixture f(std::move(script), c.freeBytes);
    EXPECT_EQ(MainMenu(f.program), 0);
    EXPECT_EQ(f.keys.Remaining(), 0u);
    const std::string& first = f.keys.shots[0];
    bool shown = Cut(first, 12, 15, 63).find(" Not enough memory ") != std::string::npos;
    EXPECT_EQ(shown, c.warns);
    if (c.warns) {
      // The main window is whole again once the warning is gone.
      EXPECT_EQ(MainRow(f.keys.shots.back(), 12), Pad(kPromptRow, 78));
      EXPECT_EQ(Cut(f.keys.shots.back(), 12, 15, 63).find("Not enough"), std::string::npos);
    }
  }
}

TEST(MainMenu, MemoryWarningWindowAndItsComingBack) {
  platform::ScriptKeyboard script;
  // The first Esc closes the warning, h opens the help and the next Esc closes it. The main window
  // is then drawn afresh, so the warning returns as shot 3 and needs an Esc of its own before x.
  script.Esc().Text("h").Esc().Esc().Text("x");
  ProgramFixture f(std::move(script), 99999);
  EXPECT_EQ(MainMenu(f.program), 0);
  ASSERT_EQ(f.keys.shots.size(), 5u);
  auto inner = [&](const std::string& shot, int r) { return Cut(shot, 12 + r, 16, 62); };
  for (std::size_t i : {0u, 3u}) {
    SCOPED_TRACE(i);
    const std::string& shot = f.keys.shots[i];
    const char* rows[] = {
        "",
        " There are only 97 kBytes memory for data",
        " collection available. Not all data can be",
        " saved in memory. Remove some memory resident",
        " pograms and try again .........",
        "",
        " Hit <esc> to return to main menu ",
    };
    for (int r = 1; r <= 7; ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(inner(shot, r), Pad(rows[r - 1], 47));
    }
    // The title has 19 characters in a window 49 wide, which leaves 15 before it.
    EXPECT_EQ(Cut(shot, 12, 15, 63).find(" Not enough memory "), 15u);
  }
  // This cell lies inside both windows, so it has the starting colours again only when both are
  // closed.
  EXPECT_EQ(f.screen.GetCell(16, 14).attr, 0x07);  // all closed again
}

// The fields are year, month, day, hour, minute. The year keeps its last two digits, so 2105 gives
// 05, and the day comes before the month.
TEST(TimeDateText, TwoDigitFields) {
  struct Case {
    platform::LocalTime t;
    const char* time;
    const char* date;
  } cases[] = {
      {{2024, 3, 3, 9, 5}, "09:05", "03/03/24"},
      {{1999, 12, 31, 23, 59}, "23:59", "31/12/99"},
      {{2000, 1, 1, 0, 0}, "00:00", "01/01/00"},
      {{2105, 10, 9, 12, 30}, "12:30", "09/10/05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    TimeDate td = TimeDateText(c.t);
    EXPECT_EQ(td.time, c.time);
    EXPECT_EQ(td.date, c.date);
  }
}

// With seven digits the row is 7 + 23 + 20 + 25 = 75 characters. From there on the gap gives up
// one blank per further digit: eight digits leave 19, and the largest 64-bit figure, with 20
// digits, leaves 7.
TEST(MemoryRow, KeepsItsGapUntilTheFigureNeedsTheRoom) {
  const TimeDate td{"09:05", "03/03/24"};
  struct Case {
    std::uint64_t bytes;
    std::size_t gap;
  } cases[] = {{0, 20},        {99999, 20},          {1234567, 20},
               {12345678, 19}, {17179869184ull, 16}, {18446744073709551615ull, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::string row = MemoryRow(c.bytes, td);
    std::string head = std::to_string(c.bytes) + " Bytes memory available";
    EXPECT_EQ(row, head + std::string(c.gap, ' ') + "Time 09:05  Date 03/03/24");
    EXPECT_LE(row.size(), 75u);  // from column 3, short of the last column
  }
}

TEST(StatusLine, LongFileNamesShowTheirEnd) {
  core::Settings s;
  EXPECT_EQ(StatusLine(s), "      Current thermo data file is THERMO.TRD, units based on cal/mol");
  s.dataFileName = "/home/someone/thermodynamics/DATA.TRD";
  std::string line = StatusLine(s);
  // The name of 37 characters is cut to 19, three dots and its last 16, which brings the row to 34
  // + 19 + 24 = 77.
  EXPECT_EQ(line, "      Current thermo data file is ...ynamics/DATA.TRD, units based on cal/mol");
  EXPECT_EQ(line.size(), 77u);
  core::SetUnitsCal(s, false);
  // "J" is two characters shorter than "cal", and the name gets those two, so the length stays the
  // same.
  EXPECT_EQ(StatusLine(s).size(), 77u);
  // A name of exactly the given width is not shortened; the dots count towards the width, so 5
  // leaves room for two letters.
  EXPECT_EQ(FitName("ABC", 3), "ABC");
  EXPECT_EQ(FitName("ABCDEFG", 5), "...FG");
}

// --- Sub-menus -------------------------------------------------------------

// Inner row r of a window whose frame is at (x1,y1)-(x2,y2).
std::string Inner(const std::string& shot, int x1, int y1, int x2, int r) {
  return Cut(shot, y1 + r, x1 + 1, x2 - 1);
}

TEST(UtilitiesMenu, RowsKeysAndHelp) {
  // Fifteen keys give sixteen shots, because the extended key Up is read in two steps. So h is
  // read at shot 12, and the help window stands in shot 13.
  platform::ScriptKeyboard script("ufpsFPSqx1");
  script.Ext(platform::scan::kUp).Text("h").Esc().Esc().Text("x");
  ProgramFixture f(std::move(script));
  int runs['Z' + 1] = {};
  for (int key : {'F', 'P', 'S'}) f.CountRuns(f.program.utilitiesMenu, key, runs[key]);
  // A second program that only starts and ends supplies the main window to compare with after the
  // sub-menu is closed.
  const std::string main = [&] {
    ProgramFixture g(platform::ScriptKeyboard("x"));
    MainMenu(g.program);
    return g.keys.shots[0];
  }();
  EXPECT_EQ(MainMenu(f.program), 0);
  EXPECT_EQ(f.keys.Remaining(), 0u);
  for (int key : {'F', 'P', 'S'}) EXPECT_EQ(runs[key], 2);

  ASSERT_EQ(f.keys.shots.size(), 16u);
  const std::string& menu = f.keys.shots[1];
  // A title of 16 characters in a window 45 wide leaves 29, of which the smaller half, 14, goes
  // before it.
  EXPECT_EQ(Cut(menu, 4, 10, 54).find(" Utilities menu "), 14u);
  const char* rows[] = {
      "",
      "  Available utilities :",
      "",
      " (F)  Formula weight calculation",
      " (P)  Print/convert thermo data file",
      " (S)  Sort data base",
      " (H)  Help on utilities",
      "",
      "  Press a white key to select task or",
      "  hit <Esc> key to return to main menu ",
      "",
  };
  for (int r = 1; r <= 11; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Inner(menu, 10, 4, 54, r), Pad(rows[r - 1], 43));
  }
  for (std::size_t i = 2; i <= 12; ++i) EXPECT_EQ(f.keys.shots[i], menu);  // tasks, ignored keys
  EXPECT_NE(Cut(f.keys.shots[13], 3, 3, 77).find(" Utilities help "), std::string::npos);
  EXPECT_EQ(f.keys.shots[14], menu);  // back from the help
  EXPECT_EQ(f.keys.shots[15], main);  // back in the main window
}

TEST(DatabaseMenu, RowsKeysAndHelp) {
  // The first d opens the menu from the main window; the later d and D choose the directory inside
  // it. x is no choice here and must not end anything.
  platform::ScriptKeyboard script("dieyldcIEYLDCqx");
  script.Text("h").Enter().Esc().Esc().Text("x");
  ProgramFixture f(std::move(script));
  // Joules are not the default, so a help text that ignored the setting would show the wrong unit.
  core::SetUnitsCal(f.program.settings, false);
  int runs['Z' + 1] = {};
  for (int key : {'I', 'E', 'Y', 'L', 'D', 'C'})
    f.CountRuns(f.program.databaseMenu, key, runs[key]);
  EXPECT_EQ(MainMenu(f.program), 0);
  EXPECT_EQ(f.keys.Remaining(), 0u);
  for (int key : {'I', 'E', 'Y', 'L', 'D', 'C'}) {
    SCOPED_TRACE(static_cast<char>(key));
    EXPECT_EQ(runs[key], 2);
  }
  ASSERT_EQ(f.keys.shots.size(), 20u);
  const std::string& menu = f.keys.shots[1];
  EXPECT_EQ(Cut(menu, 4, 13, 67).find(" Database menu "), 20u);
  const char* rows[] = {
      "",
      " (I)  Input of a thermodynamic data record",
      " (E)  Edit or view a thermodynamic data record",
      " (Y)  Delete a thermodynamic data record",
      " (L)  List of available data records on screen",
      " (D)  Directory of *.TRD thermodynamic data files",
      " (C)  Change current thermo data file : THERMO.TRD",
      " (H)  Help on data entry and on database",
      "",
      "  Press a white key to select task or",
      "  hit <Esc> key to return to main menu ",
      "",
  };
  for (int r = 1; r <= 12; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Inner(menu, 13, 4, 67, r), Pad(rows[r - 1], 53));
  }
  for (std::size_t i = 2; i <= 15; ++i) EXPECT_EQ(f.keys.shots[i], menu);
  // The database topic opens directly, in the current unit.
  EXPECT_NE(Cut(f.keys.shots[16], 3, 3, 77).find(" Data base help "), std::string::npos);
  // Shot 16 is the help as Enter is read, shot 17 what Enter leads to.
  EXPECT_NE(f.keys.shots[17].find("heat of formation in kJ/mol"), std::string::npos);
  EXPECT_EQ(f.keys.shots[18], menu);
}

TEST(DatabaseMenu, RedrawnWithTheFileATaskChose) {
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"NEW.TRD", " (C)  Change current thermo data file : NEW.TRD"},
      {"SAMPLE01.TRD", " (C)  Change current thermo data file : SAMPLE01.TRD"},
      {"THERMODATA1.TRD", " (C)  Change current thermo data file : ...DATA1.TRD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScriptKeyboard script("dc");
    script.Esc().Esc();
    ProgramFixture f(std::move(script));
    std::string name = c.name;
    // FindChoice points into the program's own table, so the assignment changes what the menu
    // starts.
    FindChoice(f.program.databaseMenu, 'C')->task = [name](Program& p) {
      p.settings.dataFileName = name;
    };
    EXPECT_EQ(MainMenu(f.program), 0);
    ASSERT_EQ(f.keys.shots.size(), 4u);
    EXPECT_EQ(Inner(f.keys.shots[2], 13, 4, 67, 7), Pad(c.shown, 53));
    // The next row must still be in its place: a name that wrapped would have pushed it down.
    EXPECT_EQ(Inner(f.keys.shots[2], 13, 4, 67, 8),
              Pad(" (H)  Help on data entry and on database", 53));
  }
}

}  // namespace
}  // namespace app
