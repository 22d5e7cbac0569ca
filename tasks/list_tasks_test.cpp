/*
 * Runs the list, directory, change and warning dialogs against real files with scripted keys. Each
 * test writes its files first, queues the keys, calls the dialog, and then compares snapshots,
 * settings and index. Many also check that no key is left over and no window is still open, which
 * catches a dialog that asks too little or returns by a path that skips closing. The two pure name
 * functions are tested through tables without any dialog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tasks/db_tasks.h"
#include "tasks/db_tasks_test_util.h"

namespace db {
namespace {

using testing::Rec;
using testing::WriteTrd;

class ListTest : public testing::DialogTest {};

// The list window 3,3 - 77,23: inner column x, row y at screen column 3 + x, row 3 + y.
TEST_F(ListTest, HeaderLinesAndEndInBothUnits) {
  // TiC fills the columns, TiB2 has a heat of formation alone, and X has 1 and -1 for a and b. X
  // still lists dashes there, while its zero heat prints as 0.00 and its 1 under Tm as 1.0.
  WriteTrd("THERMO.TRD", {Rec("TiC", 44.1, 11.83, 0.80, -3.58, 0, 3340, 17, 15), Rec("TiB2", 77.4),
                          Rec("X", 0, 1, -1, 0, 0, 1)});
  for (bool cal : {true, false}) {
    SCOPED_TRACE(cal ? "cal" : "joule");
    // The file is the same in both rounds and holds kilocalories; the joule rows are those values
    // times 4.184, such as 44.1 to 184.51 and 15 to 62.760. The temperature stays 3340.0.
    core::SetUnitsCal(settings, cal);
    keys.Snap().Esc();
    ListRecords(console, settings, index);
    const platform::Screen& s = keys.snaps.back();
    EXPECT_ROW(s, 21, 3, " Available data records in THERMO.TRD ");
    EXPECT_ROW(s, 4, 4, " Rec   Formula   -dHf     a      b      c        Tm      dHm    cp(m)  ");
    EXPECT_ROW(s, 4, 5,
               cal ? " Nr.    Name     kcal/M        *10^-3  *10^5      K    kcal/M   cal/MK "
                   : " Nr.    Name     kJ/M          *10^-3  *10^5      K     kJ/M     J/MK ");
    EXPECT_ROW(s, 4, 6, std::string(71, '-') + "  ");
    EXPECT_ROW(s, 4, 7,
               cal ? "  1       TiC   44.10   11.83   0.80  -3.58   3340.0    17.00   15.000"
                   : "  1       TiC  184.51   49.50   3.35 -14.98   3340.0    71.13   62.760");
    EXPECT_ROW(
        s, 4, 8,
        cal ? "  2      TiB2   77.40     -      -      -  " : "  2      TiB2  323.84     -  ");
    EXPECT_ROW(s, 4, 9, "  3         X    0.00     -      -      -        1.0      -        -  ");
    EXPECT_ROW(s, 4, 10, " --- no more entries - hit <esc> to resume --- ");
    EXPECT_EQ(s.GetCell(10, 7).attr, 0x3F);  // white on cyan
  }
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(ListTest, FortyFourKilocaloriesListAs184Point10InJoules) {
  core::SetUnitsCal(settings, false);
  // 44.0 x 4.184 is 184.096, which must round up to 184.10 and not be cut to 184.09.
  WriteTrd("THERMO.TRD", {Rec("CO", 44.0)});
  keys.Snap().Esc();
  ListRecords(console, settings, index);
  EXPECT_ROW(keys.snaps[0], 4, 7, "  1        CO  184.10");
}

TEST_F(ListTest, PagesOfFifteen) {
  std::vector<ThermoRecord> recs;
  // Exactly one page: the records fill screen rows 7 to 21 and the prompt comes on row 22,
  // although nothing follows.
  for (int k = 1; k <= 15; ++k) recs.push_back(Rec("C" + std::to_string(k)));
  WriteTrd("THERMO.TRD", recs);
  keys.Snap().Enter().Snap().Esc();
  ListRecords(console, settings, index);
  ASSERT_EQ(keys.snaps.size(), 2u);
  const platform::Screen& page = keys.snaps[0];
  EXPECT_ROW(page, 4, 21, " 15       C15");
  EXPECT_ROW(page, 4, 22, " --- hit <enter> for more, <esc> to exit ---  ");
  const platform::Screen& end = keys.snaps[1];
  EXPECT_ROW(end, 4, 4, " Rec   Formula");
  // The second page has no records, so the end line stands directly under the repeated header.
  EXPECT_ROW(end, 4, 7, " --- no more entries - hit <esc> to resume --- ");
  EXPECT_ROW(end, 4, 8, std::string(73, ' '));
}

TEST_F(ListTest, EscAtThePagePromptEndsTheList) {
  // One record more than a page, so that Esc really cuts the list short.
  std::vector<ThermoRecord> recs(16, Rec("Fe"));
  WriteTrd("THERMO.TRD", recs);
  // The x must be passed over by the prompt. A single Esc is queued, so a list that went on to its
  // end line would find no key for it.
  keys.Key('x').Esc();
  ListRecords(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(ListTest, EmptyFileShowsTheEndLineAtOnce) {
  WriteTrd("THERMO.TRD", {});
  keys.Snap().Esc();
  ListRecords(console, settings, index);
  // Row 7 is where the first record would stand.
  EXPECT_ROW(keys.snaps[0], 4, 7, " --- no more entries - hit <esc> to resume --- ");
}

TEST_F(ListTest, AFileThatCannotBeOpenedIsReported) {
  settings.dataFileName = "NOPE.TRD";
  // One Esc is enough: it closes the error window, and the list window closes without waiting.
  keys.Snap().Esc();
  ListRecords(console, settings, index);
  const platform::Screen& s = keys.snaps[0];
  EXPECT_ROW(s, 35, 16, " Cannot open file ");
  EXPECT_ROW(s, 21, 18, " Could not open file NOPE.TRD ");
  EXPECT_ROW(s, 21, 20, " Hit <esc> to resume ");
  // Looking at a missing file must not create it.
  EXPECT_FALSE(testing::Exists("NOPE.TRD"));
  EXPECT_EQ(console.windows.count, 0);
}

// --- Directory --------------------------------------------------------

TEST(MatchesPattern, Rows) {
  struct Row {
    const char* name;
    const char* pattern;
    bool match;
  };
  // A.TRDX and A.TRD.BAK fail because the star gives up character after character until the name
  // is used up with part of .TRD still unmatched. The empty name matches * because stars left over
  // at the end of the pattern are skipped.
  const Row rows[] = {
      {"THERMO.TRD", "*.TRD", true},
      {"thermo.trd", "*.TRD", true},  // any case: the file system keeps it
      {"X.Trd", "*.TRD", true},
      {"A.TRDX", "*.TRD", false},
      {"A.TRD.BAK", "*.TRD", false},
      {".TRD", "*.TRD", true},
      {"A.B.TRD", "*.TRD", true},
      {"AB", "A?", true},
      {"A", "A?", false},
      {"ABC", "*", true},
      {"", "*", true},
      {"ab", "a*b*", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " ~ " + r.pattern);
    EXPECT_EQ(MatchesPattern(r.name, r.pattern), r.match);
  }
}

// The directory window 45,6 - 74,23: inner column x, row y at screen column 45 + x, row 6 + y.
TEST_F(ListTest, DirectoryOfExactlyTwelveFiles) {
  // Twelve files fill one page, with sizes from 105 to 12 x 105 = 1260 bytes to show the
  // right-aligned column.
  for (int k = 1; k <= 12; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TRD", k);
    testing::WriteBytes(name, std::string(static_cast<std::size_t>(k) * 105, '\0'));
  }
  // These two names and the folder below do not match the pattern; if one were listed, the page
  // would break at another place.
  for (const char* other : {"G.TRDX", "H.TRD.BAK"}) testing::WriteBytes(other, "x");
  std::filesystem::create_directory("SUB");
  // The x must not turn the page, and a small c must do so as well as a capital one.
  keys.Snap().Key('x').Key('c').Snap().Esc();
  ShowDataFileDirectory(console, "*.TRD");
  EXPECT_EQ(keys.Remaining(), 0u);
  const platform::Screen& page = keys.snaps.at(0);
  EXPECT_ROW(page, 47, 6, " Directory of data files ");
  EXPECT_ROW(page, 46, 7, std::string(28, ' '));
  EXPECT_ROW(page, 46, 8, "      F01.TRD    105 bytes  ");
  EXPECT_ROW(page, 46, 19, "      F12.TRD   1260 bytes  ");
  EXPECT_ROW(page, 46, 20, std::string(28, ' '));
  EXPECT_ROW(page, 46, 21, "   Hit C to continue        ");
  EXPECT_EQ(page.GetCell(52, 8).attr, 0x3E);  // yellow on cyan
  const platform::Screen& end = keys.snaps.at(1);
  // After a full last page the new one holds just two blank rows and the closing hint.
  EXPECT_ROW(end, 46, 8, std::string(28, ' '));
  EXPECT_ROW(end, 46, 9, "    Hit <esc> to resume     ");
  EXPECT_ROW(end, 46, 10, std::string(28, ' '));
}

TEST_F(ListTest, DirectoryShorterThanAPage) {
  testing::WriteBytes("THERMO.TRD", "");
  testing::WriteBytes("lower.trd", std::string(210, '\0'));
  settings.dataFileName = "elsewhere/OTHER.TRD";  // only the working directory is listed
  keys.Snap().Esc();
  ShowDataFileDirectory(console, "*.TRD");
  // An empty file is listed like the others, and lower.trd below matches the capital pattern.
  EXPECT_ROW(keys.snaps[0], 46, 8, "   THERMO.TRD      0 bytes");
  EXPECT_ROW(keys.snaps[0], 46, 9, "    lower.trd    210 bytes");
  EXPECT_ROW(keys.snaps[0], 46, 11, "    Hit <esc> to resume ");
}

// --- Change of the data file -----------------------------------------

// The change window 12,7 - 77,12: inner column x, row y at screen column 12 + x, row 7 + y.
class ChangeTest : public testing::DialogTest {
 protected:
  // Starts from a loaded file with the single record Al, so a test can tell from the name and the
  // index whether the change took place.
  ChangeTest() {
    settings.dataFileName = "OLD.TRD";
    WriteTrd("OLD.TRD", {Rec("Al")});
    Load();
  }
};

TEST_F(ChangeTest, NameIsUpperCasedWithTheExtensionAppended) {
  WriteTrd("THERMO.TRD", {Rec("Ti"), Rec("Si")});
  // The snapshot comes before Enter, while the name still stands in the input line.
  keys.Text("thermo").Snap().Enter();
  ChangeDataFile(console, settings, index);
  const platform::Screen& s = keys.snaps[0];
  EXPECT_ROW(s, 14, 9, "Name of thermo data file [*.TRD, no extension] > thermo ");
  EXPECT_ROW(s, 14, 10, "(hit <enter> to return to previous menu)");
  EXPECT_EQ(settings.dataFileName, "THERMO.TRD");
  EXPECT_EQ(index.entries, (std::vector<std::string>{"Ti", "Si"}));
}

TEST_F(ChangeTest, MissingFileNotCreatedKeepsTheOldFile) {
  WriteTrd("THERMO.TRD", {Rec("Ti")});
  keys.Text("other").Enter().Snap().Key('n').Snap().Enter();
  // The Enter after the answer is left for whoever reads next.
  ChangeDataFile(console, settings, index);
  const platform::Screen& s = keys.snaps[0];
  // The question shows the completed name, not the typed "other", so the user sees what would be
  // created.
  EXPECT_ROW(s, 13, 10, " Cannot find thermo data file OTHER.TRD, create new (Y/N) :");
  EXPECT_ROW(s, 13, 11, "  ");
  EXPECT_EQ(s.GetCell(13 + 2, 10).attr, 0x3E);  // yellow on cyan
  EXPECT_EQ(settings.dataFileName, "OLD.TRD");
  EXPECT_EQ(index.entries, (std::vector<std::string>{"Al"}));
  EXPECT_FALSE(testing::Exists("OTHER.TRD"));
  // The dialog must stop reading after the n: the second Snap is never reached and the Enter stays
  // in the queue.
  EXPECT_EQ(keys.Remaining(), 1u);
  EXPECT_EQ(keys.snaps.size(), 1u);
}

TEST(DataFileNameFor, Rows) {
  // The files of a case-keeping directory (a directory "folder" is no file).
  const std::vector<std::string> files = {"THERMO.TRD", "mine.trd", "Data.TRD",
                                          "plain",      "x.Trd",    "/home/ann/data/THERMO.TRD",
                                          "runs/B.TRD"};
  // Stands in for the disk, so the rows can use absolute paths without creating anything.
  auto isFile = [&](const std::string& name) {
    return std::find(files.begin(), files.end(), name) != files.end();
  };
  struct Row {
    const char* typed;
    const char* name;
  };
  // "mine" fails as MINE.TRD and is then found as mine.trd; "Data" also fails as Data.trd before
  // Data.TRD fits. "plain" exists as typed and so gets no extension. "runs/b" becomes runs/B.TRD,
  // with the folder left in small letters.
  const Row rows[] = {
      {"thermo", "THERMO.TRD"},      // the rule of old
      {"thermo.trd", "THERMO.TRD"},  // never THERMO.TRD.TRD
      {"THERMO.TRD", "THERMO.TRD"},
      {"mine.trd", "mine.trd"},  // exists as typed
      {"mine", "mine.trd"},      // as the prompt asks: no extension
      {"Data", "Data.TRD"},
      {"plain", "plain"},
      {"x.Trd", "x.Trd"},
      {"new", "NEW.TRD"},  // to be created
      {"new.trd", "NEW.TRD"},
      {"folder", "FOLDER.TRD"},
      // A path: the folders keep their case, the file's name takes the rule.
      {"sub/mine", "sub/MINE.TRD"},
      {"/home/ann/data/thermo", "/home/ann/data/THERMO.TRD"},
      {"/home/ann/data/new.trd", "/home/ann/data/NEW.TRD"},
      {"runs/b", "runs/B.TRD"},
      {"./x", "./X.TRD"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    EXPECT_EQ(DataFileNameFor(r.typed, isFile), r.name);
  }
}

TEST_F(ChangeTest, ALowerCaseFileIsOpenedAsItIsNamed) {
  WriteTrd("mine.trd", {Rec("Ti")});
  // A second file with another record, so that the index shows which of the two was loaded.
  WriteTrd("THERMO.TRD", {Rec("Si")});
  for (const char* typed : {"mine", "mine.trd"}) {
    SCOPED_TRACE(typed);
    // Each round has its own keyboard and console over the shared screen, while settings and index
    // carry over. The second round therefore starts from mine.trd.
    testing::TestKeyboard script(screen);
    ui::Console con(screen, script);
    ui::InitWindows(con);
    script.Text(typed).Enter();
    ChangeDataFile(con, settings, index);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(settings.dataFileName, "mine.trd");
    EXPECT_EQ(index.entries, (std::vector<std::string>{"Ti"}));
  }
  // There is no thermo.trd as typed, so the name in capitals is taken.
  keys.Text("thermo.trd").Enter();
  ChangeDataFile(console, settings, index);
  EXPECT_EQ(settings.dataFileName, "THERMO.TRD");
  EXPECT_EQ(index.entries, (std::vector<std::string>{"Si"}));
}

TEST_F(ChangeTest, MissingFileCreatedOnY) {
  // No Esc is queued: a file just created must bring up neither an error window nor the data file
  // warning.
  keys.Text("new").Enter().Key('y');
  ChangeDataFile(console, settings, index);
  EXPECT_EQ(settings.dataFileName, "NEW.TRD");
  EXPECT_TRUE(index.entries.empty());
  EXPECT_EQ(std::filesystem::file_size("NEW.TRD"), 0u);
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(ChangeTest, AFileInALowerCaseFolderIsFoundAndCreatedThere) {
  std::filesystem::create_directory("runs");
  WriteTrd("runs/TIC.TRD", {Rec("TiC")});
  // The folder is left as typed and only tic takes capitals, which gives the path written above.
  keys.Text("runs/tic").Enter();
  ChangeDataFile(console, settings, index);
  EXPECT_EQ(settings.dataFileName, "runs/TIC.TRD");
  EXPECT_EQ(index.entries, (std::vector<std::string>{"TiC"}));
  keys.Text("runs/new").Enter().Key('y');
  ChangeDataFile(console, settings, index);
  // The missing file must be created inside the folder, not in the working directory.
  EXPECT_EQ(settings.dataFileName, "runs/NEW.TRD");
  EXPECT_TRUE(index.entries.empty());
  EXPECT_EQ(std::filesystem::file_size("runs/NEW.TRD"), 0u);
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(ChangeTest, RefusalsKeepTheOldNameWithItsIndex) {
  std::filesystem::create_directory("BAD.TRD");  // found, but holds no records
  struct Case {
    const char* name;
    const char* typed;
    // What follows the name: 0 means no further key, Esc closes the error window, and Y accepts
    // the creation, after which an Esc closes the error window.
    int answer;
  };
  // An empty name returns at once. "bad" becomes BAD.TRD, which exists as a folder, so there is no
  // question and the open is refused. "nodir/x" is missing, and creating it fails because its
  // folder does not exist.
  const Case cases[] = {
      {"empty input", "", 0},
      {"cannot be opened", "bad", ui::EscKey},
      {"cannot be created", "nodir/x", 'Y'},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    testing::TestKeyboard script(screen);
    ui::Console con(screen, script);
    ui::InitWindows(con);
    script.Text(k.typed).Enter();
    if (k.answer == 'Y') script.Key('Y').Snap().Esc();  // then the error window
    if (k.answer == ui::EscKey) script.Snap().Esc();
    ChangeDataFile(con, settings, index);
    EXPECT_EQ(script.Remaining(), 0u);
    // Both halves are checked, since a new name with the old index, or the reverse, would mix two
    // files.
    EXPECT_EQ(settings.dataFileName, "OLD.TRD");
    EXPECT_EQ(index.entries, (std::vector<std::string>{"Al"}));
    // The empty input takes no snapshot, because it opens no error window.
    if (!script.snaps.empty()) {
      EXPECT_NE(script.snaps[0].Text().find(" Cannot open file "), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace db

namespace db {
namespace {

// A file that is no data file is named at load in one window with its counts.
class DataFileWarningTest : public testing::DialogTest {};

TEST_F(DataFileWarningTest, CountsOfWhatDoesNotFit) {
  // The counts follow from records of 105 bytes: 2 x 105 + 7 = 217, and 105 + 1 = 106. The last
  // case has one of everything, to check the singular forms byte, record and holds.
  struct Case {
    const char* what;
    std::vector<ThermoRecord> records;
    std::string tail;
    std::vector<std::string> rows;  // below " X.TRD does not look like ...", empty: no window
  } cases[] = {
      {"a data file", {Rec("Al"), Rec("TiC")}, "", {}},
      {"an empty file", {}, "", {}},
      {"bytes left over",
       {Rec("Al"), Rec("TiC")},
       "1234567",
       {" 217 bytes: 2 records of 105 bytes and 7 bytes left over"}},
      {"formulas the scanner refuses",
       {Rec("Al"), Rec("formula,mi"), Rec("Xx")},
       "",
       {" 2 of 3 records hold a formula that cannot be interpreted"}},
      {"both, one record",
       {Rec("a,b")},
       "x",
       {" 106 bytes: 1 record of 105 bytes and 1 byte left over",
        " 1 of 1 record holds a formula that cannot be interpreted"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteTrd("X.TRD", c.records);
    // The tail goes behind the whole records, so it changes the size but not the number of
    // records.
    testing::WriteBytes("X.TRD", testing::FileBytes("X.TRD") + c.tail);
    settings.dataFileName = "X.TRD";
    // The warning takes its formulas from the index, so each case must load its own file first.
    Load();
    keys.snaps.clear();
    if (!c.rows.empty()) keys.Snap().Esc();
    WarnIfNotADataFile(console, settings, index);  // no keys: no window may wait for one
    EXPECT_EQ(keys.Remaining(), 0u);
    if (c.rows.empty()) continue;
    ASSERT_EQ(keys.snaps.size(), 1u);
    const std::string text = keys.snaps[0].Text();
    std::vector<std::string> rows = {" Data file warning ",
                                     " X.TRD does not look like a thermo data file :"};
    rows.insert(rows.end(), c.rows.begin(), c.rows.end());
    rows.push_back(" (D)atabase, (C)hange file chooses another one.");
    // Searched for anywhere on the screen, since the height of the window varies with the number
    // of rows.
    for (const std::string& row : rows) EXPECT_NE(text.find(row), std::string::npos) << row;
    EXPECT_EQ(console.windows.count, 0);
  }
}

TEST_F(DataFileWarningTest, ChangingToSuchAFileWarnsOnceAndKeepsItsRecords) {
  // 3 x 105 + 20 = 335 bytes, enough for three whole records however little sense they make.
  testing::WriteBytes("CSV.TRD", std::string(3 * 105 + 20, 'a'));
  // The file exists, so no question comes; the one Esc is for the warning, and a second window
  // would find no key.
  keys.Text("csv").Enter().Snap().Esc();
  ChangeDataFile(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_EQ(keys.snaps.size(), 1u);
  EXPECT_NE(keys.snaps[0].Text().find(" 335 bytes: 3 records of 105 bytes and 20 bytes left over"),
            std::string::npos);
  // The warning does not refuse the file: the new name stands and all three records are in the
  // index.
  EXPECT_EQ(settings.dataFileName, "CSV.TRD");
  EXPECT_EQ(index.entries.size(), 3u);
}

}  // namespace
}  // namespace db
