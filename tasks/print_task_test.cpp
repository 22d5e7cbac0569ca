/*
 * Runs PrintDataFile from the key press to the bytes that come out: the .PRN file for choice 4, or
 * the job received by a shell script called lp or lpr for choices 1 to 3. The fixture points PATH
 * at the test's own bin directory, so the scripts a test puts there decide which spooler is found,
 * and an empty directory means not online. The scripts append to args and job.bin, so a job handed
 * over twice would show as extra bytes. Keys, with Snap to keep a copy of the screen between them,
 * must be queued before the call; zero keys remaining shows that each one was asked for.
 */
#include <gtest/gtest.h>
#include <utime.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "tasks/db_tasks.h"
#include "tasks/db_tasks_test_util.h"

namespace db {
namespace {

using testing::FileBytes;
using testing::Rec;
using testing::WithCrLf;
using testing::WriteTrd;

// The print window 12,9 - 77,15: inner column x, row y at screen column 12 + x, row 9 + y.
// Printing goes to a spooler script of the test's own, first (or alone) on PATH.
class PrintTest : public testing::DialogTest {
 protected:
  // The old PATH is copied into a string, because the pointer from getenv need not survive the
  // setenv below.
  PrintTest() {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    std::filesystem::create_directory("bin");
    bin_ = dir + "/bin";
    ::setenv("PATH", bin_.c_str(), 1);
    settings.dataFileName = "LIST.TRD";
  }
  ~PrintTest() override { ::setenv("PATH", oldPath_.c_str(), 1); }

  // A spooler named `name` that stores its arguments and the bytes it gets;
  // with failFirst it refuses the first job.
  void Spooler(const std::string& name, bool failFirst = false, bool failAlways = false) {
    // The scripts call cat by its full path, since PATH names nothing but bin_. A refusing script
    // still reads the whole job first, so the refusal shows in its exit code and not as a broken
    // pipe.
    std::string script = "#!/bin/sh\n";
    if (failAlways) script += "/bin/cat > /dev/null\nexit 1\n";
    // The file once is the script's memory: the first run creates it and exits with 1, storing
    // nothing; later runs find it and go on to store the job.
    if (failFirst)
      script += "if [ ! -f '" + dir + "/once' ]; then : > '" + dir +
                "/once'; /bin/cat > /dev/null; exit 1; fi\n";
    // printf repeats its format for each argument, so the arguments -o raw are stored as two
    // lines.
    script += "printf '%s\\n' \"$@\" >> '" + dir + "/args'\n/bin/cat >> '" + dir + "/job.bin'\n";
    const std::string path = bin_ + "/" + name;
    testing::WriteBytes(path, script);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }

  // The listing's head shows the size and date of the file, so the expected texts depend on
  // exactly these records: four of them make 420 bytes, 105 each. The stamp has to come after the
  // write, which sets a new date.
  void ListFixture(bool withBadFormula = true) {
    std::vector<ThermoRecord> recs = {Rec("Al2O3", 400.4, 27.49, 2.82, -8.38, 0, 2327, 26, 34.6),
                                      Rec("TiC", 44.1, 11.83, 0.80, -3.58, 0, 3340, 17, 15),
                                      Rec("O2", 0, 0, 0, 0, 0, 0, 0, 0, "")};
    if (withBadFormula) recs.push_back(Rec("Xx", 1.5, 1, -1, 0, 0, 0, 0, 0, "bad formula"));
    WriteTrd("LIST.TRD", recs);
    Stamp("LIST.TRD");
  }
  // Last changed on 5 March 1995, local time.
  static void Stamp(const std::string& path) {
    // Years count from 1900 and months from 0, so 95 and 2 are March 1995. With tm_isdst at -1
    // mktime finds out about summer time itself. HeadOf converts back with localtime_r, so the day
    // comes out the same in any time zone.
    std::tm t{};
    t.tm_year = 95;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    utimbuf times{std::mktime(&t), std::mktime(&t)};
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
  }
  static std::string Expected(const char* file) {
    return FileBytes(std::string(PYROMA_SOURCE_DIR "/db/testdata/") + file);
  }

  std::string bin_;

 private:
  std::string oldPath_;
};

TEST_F(PrintTest, AsciiListingIsTheHandWrittenFileInBothUnits) {
  for (bool cal : {true, false}) {
    SCOPED_TRACE(cal ? "cal" : "joule");
    core::SetUnitsCal(settings, cal);
    ListFixture();
    // A file already there must be replaced as a whole; text left over from it would break the
    // comparison below.
    testing::WriteBytes("LIST.PRN", "an old listing");
    keys.Key('4').Snap().Esc().Snap().Esc();  // the choice, the " Bad formula " window, the end
    PrintDataFile(console, settings);
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(FileBytes("LIST.PRN"), Expected(cal ? "listing_cal.txt" : "listing_joule.txt"));
    ASSERT_EQ(keys.snaps.size(), 2u);
    EXPECT_NE(keys.snaps[0].Text().find("Element does not exist : Xx"), std::string::npos);
    const platform::Screen& s = keys.snaps[1];
    EXPECT_ROW(s, 14, 11, "Binary data file LIST.TRD sent to ASCII file LIST.PRN ");
    EXPECT_ROW(s, 13, 12, " Hit <esc> to resume  ");
    // Snapshots pile up in the keyboard, and the next round expects its own two at 0 and 1.
    keys.snaps.clear();
  }
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(PrintTest, AsciiListingFileIsUtf8) {
  // The text is CP437, where F8 is the degree sign and 8F is Å. The literal is split after \xF8
  // because the C that follows is a hex digit and would be read as part of the escape.
  WriteTrd("LIST.TRD", {Rec("Al2O3", 400.4, 27.49, 2.82, -8.38, 0, 2327, 26, 34.6,
                            "m.p. 2054 \xF8"
                            "C, d = 3.95 \x8F")});
  keys.Key('4').Esc();
  PrintDataFile(console, settings);
  const std::string listing = FileBytes("LIST.PRN");
  EXPECT_NE(listing.find("m.p. 2054 \u00B0C, d = 3.95 \u00C5\n"), std::string::npos);
  // F8 cannot occur in valid UTF-8, so finding it would mean a byte was copied unconverted.
  EXPECT_EQ(listing.find('\xF8'), std::string::npos);
}

// A foreign file's many bad records are reported in one window at the end,
// not one window each.
TEST_F(PrintTest, BadFormulasAreReportedInOneWindowAfterTheListing) {
  // Records 2, 4 and 5 are refused, so the window must count 3 and quote record 2 with its
  // message.
  WriteTrd("LIST.TRD", {Rec("Al"), Rec("x,y"), Rec("TiC"), Rec("Qq"), Rec("abc")});
  keys.Key('4').Snap().Esc().Snap().Esc();
  PrintDataFile(console, settings);
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_EQ(keys.snaps.size(), 2u);
  const std::string text = keys.snaps[0].Text();
  for (const char* row : {" Bad formula ", " 3 records hold a formula that cannot be interpreted,",
                          " listed with _ as its molecular weight. The first, record 2 :",
                          " Cannot interpret chemical formula x,y"}) {
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
  const std::string listing = FileBytes("LIST.PRN");
  EXPECT_NE(listing.find("_"), std::string::npos);
  EXPECT_NE(keys.snaps[1].Text().find("sent to ASCII file LIST.PRN"), std::string::npos);
}

TEST_F(PrintTest, PrinterStreamsOfTheThreeKinds) {
  ListFixture();
  Spooler("lp");
  Spooler("lpr");  // lp is taken when both exist
  struct Case {
    int key;
    std::string start, mode, name;
  };
  // The job is expected as start, mode, listing with CR LF, and start again; the 132 character
  // printer gets no mode string. ESC and E are separate literals because E is a hex digit.
  const Case cases[] = {{'1', "\x1b@", "\x0f", "Matrix 80 char"},
                        {'2', "\x1b@", "", "Matrix 132 char"},
                        {'3',
                         "\x1b"
                         "E",
                         "\x1b(s16.66H", "Laserjet II"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The scripts append, so the files of the previous printer have to go first.
    std::filesystem::remove("job.bin");
    std::filesystem::remove("args");
    testing::TestKeyboard script(screen);
    ui::Console con(screen, script);
    ui::InitWindows(con);
    // One Esc is enough: a printer run has no closing question, unlike the ASCII file.
    script.Key(k.key).Snap().Esc();  // the " Bad formula " window
    PrintDataFile(con, settings);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(FileBytes("job.bin"),
              k.start + k.mode + WithCrLf(Expected("listing_cal.txt")) + k.start);
    EXPECT_EQ(FileBytes("args"), "-o\nraw\n");
    // Taken while the bad formula window is open, which comes before the job is handed over; the
    // Printing row is already there by then.
    const platform::Screen& s = script.snaps.at(0);
    EXPECT_ROW(s, 14, 11, "Sending binary data file LIST.TRD to " + k.name + " ");
    EXPECT_ROW(s, 14, 12, "Printing.............. ");
  }
  EXPECT_FALSE(testing::Exists("LIST.PRN"));
}

TEST_F(PrintTest, LprWhereThereIsNoLp) {
  WriteTrd("LIST.TRD", {});
  Spooler("lpr");
  // No further key: there are no bad formulas to report, and the job is taken at once.
  keys.Key('2');
  PrintDataFile(console, settings);
  EXPECT_EQ(FileBytes("args"), "-l\n");
  EXPECT_EQ(FileBytes("job.bin").substr(0, 2), "\x1b@");
}

TEST_F(PrintTest, EmptyFileAndExactlyNineteenRecordsOnAPrinter) {
  Spooler("lp");
  WriteTrd("LIST.TRD", {});
  Stamp("LIST.TRD");
  keys.Key('2');
  PrintDataFile(console, settings);
  const std::string listing = Expected("listing_cal.txt");
  // Everything before record 1 is the head. With no records, the job is that head alone, with the
  // size changed, between the two printer strings.
  std::string head = listing.substr(0, listing.find("  1     Al2O3"));
  const std::string size0 = "LIST.TRD, 420 bytes";
  head.replace(head.find(size0), size0.size(), "LIST.TRD, 0 bytes");
  EXPECT_EQ(FileBytes("job.bin"), "\x1b@" + WithCrLf(head) + "\x1b@");

  // Without this the second job would be appended to the first, and the count of form feeds and
  // the searches below would cover both.
  std::filesystem::remove("job.bin");
  WriteTrd("LIST.TRD", std::vector<ThermoRecord>(19, Rec("TiC", 44.1)));
  keys.Key('2');
  PrintDataFile(console, settings);
  const std::string job = FileBytes("job.bin");
  const std::string rule = std::string(132, '-') + "\r\n";
  // The page break follows record 19 even though no record 20 comes, so a page with just the head
  // and the closing rule is printed.
  const std::string tail = "\r\n\f" + rule;  // the empty line of record 19, then the page break
  const std::size_t brk = job.rfind(tail);
  ASSERT_NE(brk, std::string::npos);
  EXPECT_NE(job.rfind(" 19       TiC", brk), std::string::npos);
  const std::string after = job.substr(brk + tail.size());
  EXPECT_EQ(after.substr(0, 53), " Program PYROMA V 5.1 - ASCII listing of binary file ");
  // The last 2 bytes are the closing printer string, with the rule and its line end directly
  // before it.
  EXPECT_EQ(after.substr(after.size() - rule.size() - 2), rule + "\x1b@");
  EXPECT_EQ(std::count(job.begin(), job.end(), '\f'), 1);
}

TEST_F(PrintTest, NoSpoolerMeansNotOnline) {
  ListFixture(false);
  // Enter looks for a spooler again, finds none and brings the same question back; Esc then gives
  // up before a listing is written.
  keys.Key('1').Snap().Enter().Snap().Esc();
  PrintDataFile(console, settings);
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_EQ(keys.snaps.size(), 2u);
  for (const platform::Screen& s : keys.snaps) {
    EXPECT_ROW(s, 14, 11, "ERROR : LPT1: not online ");
    EXPECT_ROW(s, 13, 12, " Hit <enter> to retry, <esc> to exit  ");
    // The high digit is the cyan background, 3; the low digit is the text colour, 14 for yellow
    // and 15 for white.
    EXPECT_EQ(s.GetCell(14, 12).attr, 0x3E);  // the question in yellow
    EXPECT_EQ(s.GetCell(14, 11).attr, 0x3F);
  }
  EXPECT_FALSE(testing::Exists("job.bin"));
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(PrintTest, ARefusedJobIsNotOnlineAndEnterHandsItOverAgain) {
  ListFixture(false);
  Spooler("lp", true);
  keys.Key('3').Snap().Enter();
  PrintDataFile(console, settings);
  EXPECT_ROW(keys.snaps.at(0), 14, 11, "ERROR : LPT1: not online");
  const std::string job = FileBytes("job.bin");
  // Two bytes of start and nine of mode make 11.
  EXPECT_EQ(job.substr(0, 11),
            "\x1b"
            "E"
            "\x1b(s16.66H");
  EXPECT_EQ(job.substr(job.size() - 2),
            "\x1b"
            "E");
  // The search begins behind the opening string, so the next match must be the closing one. A
  // second copy of the job would give an earlier match.
  EXPECT_EQ(job.find("\x1b"
                     "E",
                     2),
            job.size() - 2);  // handed over once
}

TEST_F(PrintTest, ARefusedJobGivenUpWithEsc) {
  ListFixture(false);
  Spooler("lp", false, true);
  keys.Key('1').Esc();
  PrintDataFile(console, settings);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(console.windows.count, 0);
}

// A handler may interrupt the program anywhere, so it does no more than store into a volatile
// sig_atomic_t.
volatile std::sig_atomic_t gSignalSeen = 0;
extern "C" void NoteSignal(int sig) {
  gSignalSeen = sig;
}

// A spooler that hangs: SIGTERM at the program ends the wait, with no
// question, and the job is not handed over again.
TEST_F(PrintTest, ABreakDuringTheHandOverEndsIt) {
  ListFixture(false);
  // The empty braces zero the flags too, so SA_RESTART is not set and a blocking call can return
  // early with EINTR. The previous handler is kept in old and put back after the run.
  struct sigaction sa {
  }, old{};
  sa.sa_handler = NoteSignal;
  sigemptyset(&sa.sa_mask);
  ASSERT_EQ(::sigaction(SIGTERM, &sa, &old), 0);
  // The script stores the whole job before it signals its parent, so the break falls into the wait
  // and job.bin is complete. exec lets sleep take over the shell's process, leaving no second one
  // beneath it.
  testing::WriteBytes(bin_ + "/lp", "#!/bin/sh\n/bin/cat >> '" + dir +
                                        "/job.bin'\nkill -TERM $PPID\nexec /bin/sleep 1000\n");
  std::filesystem::permissions(bin_ + "/lp", std::filesystem::perms::owner_all);
  // Just the printer choice: a not-online question would want another key.
  keys.Key('1');
  PrintDataFile(console, settings);
  ::sigaction(SIGTERM, &old, nullptr);
  EXPECT_EQ(gSignalSeen, SIGTERM);
  EXPECT_EQ(keys.Remaining(), 0u);
  const std::string job = FileBytes("job.bin");
  EXPECT_EQ(job.find("\x1b@", 2), job.size() - 2);  // one job
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(PrintTest, MissingDataFile) {
  settings.dataFileName = "NOPE.TRD";
  keys.Snap().Esc();
  PrintDataFile(console, settings);
  const platform::Screen& s = keys.snaps.at(0);
  // Titles are centred: the window covers columns 20 to 68, 49 wide, and the title has 16
  // characters, so it starts at 20 + (49 - 16) / 2 = 36.
  EXPECT_ROW(s, 36, 16, " File not found ");
  EXPECT_ROW(s, 21, 18, " Could not find file NOPE.TRD ");
  EXPECT_ROW(s, 21, 20, " Hit <esc> to resume ");
  EXPECT_EQ(console.windows.count, 0);
}

// The printer choice 16,11 - 75,23: inner column x, row y at screen column 16 + x, row 11 + y.
TEST_F(PrintTest, PrinterChoiceAndEsc) {
  ListFixture();
  // Keys outside 1 to 4 and Esc make SelectPrinter write its menu again, so the snapshot shows the
  // menu after two refused keys.
  keys.Key('5').Key('x').Snap().Esc();
  PrintDataFile(console, settings);
  EXPECT_EQ(keys.Remaining(), 0u);
  const platform::Screen& s = keys.snaps.at(0);
  EXPECT_ROW(s, 38, 11, " Select printer ");
  // The menu begins with an empty line; between the borders at 16 and 75 there are 58 columns.
  EXPECT_ROW(s, 17, 12, std::string(58, ' '));
  EXPECT_ROW(s, 17, 13, "  Select one of the following printer options : ");
  EXPECT_ROW(s, 17, 15, "  (1) Epson/IBM compatible matrix printer, 80 char wide");
  EXPECT_ROW(s, 17, 16, "  (2) Epson/IBM compatible matrix printer, 132 char wide");
  EXPECT_ROW(s, 17, 17, "  (3) HP Laserjet series printer");
  EXPECT_ROW(s, 17, 18, "  (4) Write ASCII file only and print later from DOS");
  EXPECT_ROW(s, 17, 20, "  Press number to select a print option or ");
  EXPECT_ROW(s, 17, 21, "  hit <Esc> key to return to main menu  ");
  EXPECT_EQ(s.GetCell(20, 13).attr, 0x2E);
  // Esc returns before the listing is built, so no file is written.
  EXPECT_FALSE(testing::Exists("LIST.PRN"));
  EXPECT_EQ(console.windows.count, 0);
}

}  // namespace
}  // namespace db
