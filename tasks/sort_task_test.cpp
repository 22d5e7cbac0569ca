/*
 * Runs SortDatabase on small data files and checks the data file, the backup, the index and the
 * screen. The tests write THERMO.TRD, call Load and only then sort, so the index starts from the
 * same file the sort reads. The sort's window is gone when the call returns; its messages are
 * therefore looked up in screen copies taken by a hook. The last two tests make the second write
 * fail and expect the old data file to survive, once with the program ending and once with a
 * message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/fatal.h"
#include "platform/file_io.h"
#include "tasks/db_tasks.h"
#include "tasks/db_tasks_test_util.h"

namespace db {
namespace {

using testing::Cols;
using testing::FileBytes;
using testing::FormulasOf;
using testing::Rec;
using testing::WriteTrd;

// Window 17,12 - 74,18: inner column 2 is screen column 19, inner row r is screen row 12 + r.
class SortTest : public testing::DialogTest {
 protected:
  // Copies of the screen at every write, so the window can be read after it has closed.
  void RecordScreens() {
    // The copies pile up in seen until a test clears it, and the hook captures this, so it is tied
    // to the running fixture.
    screen.SetOperationHook([this] { seen.push_back(screen); });
  }
  // Compares just text.size() columns from x, so whatever follows on the row is ignored, and one
  // matching copy is enough.
  bool SawRow(int y, const std::string& text, int x = 19) const {
    return std::any_of(seen.begin(), seen.end(), [&](const platform::Screen& s) {
      return Cols(s, x, y, static_cast<int>(text.size())) == text;
    });
  }
  std::vector<platform::Screen> seen;
};

// A tail shorter than kRecordSize is dropped, since a record is taken only when it fits
// completely.
std::vector<std::string> RecordsOf(const std::string& bytes) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize)
    out.push_back(bytes.substr(at, kRecordSize));
  return out;
}

TEST_F(SortTest, SampleFileComesOutInTheReferenceOrderWithTheOldFileAsBackup) {
  const std::string original = FileBytes(PYROMA_REFERENCE_DIR "/sample.TRD");
  testing::WriteBytes("THERMO.TRD", original);
  Load();
  RecordScreens();
  const std::string before = screen.Text();

  SortDatabase(console, settings, index);

  std::ifstream in(PYROMA_REFERENCE_DIR "/sort_order.txt");
  std::vector<std::string> want;
  for (std::string line; std::getline(in, line);) want.push_back(line);
  EXPECT_EQ(FormulasOf("THERMO.TRD"), want);
  // The sort has to refresh the index too; the entries Load put there are in the old order.
  EXPECT_EQ(index.entries, want);
  EXPECT_EQ(FileBytes("THERMO.BAK"), original);
  // Whole records moved, byte for byte.
  std::vector<std::string> a = RecordsOf(original), b = RecordsOf(FileBytes("THERMO.TRD"));
  // Sorting both lists takes the order out of the comparison, while a lost, doubled or altered
  // record still shows.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);

  EXPECT_EQ(screen.Text(), before);  // closed without waiting for a key
  EXPECT_EQ(console.windows.count, 0);
  EXPECT_TRUE(SawRow(14, "Backing up database THERMO.TRD into THERMO.BAK "));
  // This message takes the row of the previous one, so no single copy could show both.
  EXPECT_TRUE(SawRow(14, "16 records backed up from THERMO.TRD to THERMO.BAK "));
  EXPECT_TRUE(SawRow(15, "Processing record  16"));
  const platform::Screen& last = seen.back();
  // The count 16 fills columns 19 and 20 and a blank follows, so the text starts at column 22.
  EXPECT_EQ(last.GetCell(19, 14).attr, 0x2F);  // the count in white on green
  EXPECT_EQ(last.GetCell(22, 14).attr, 0x2E);  // the text in yellow
}

TEST_F(SortTest, SmallFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> in, out;
    bool shortLine;
  };
  // Plain character codes would put NB first, as B is 66 and b is 98; the expected order is Nb,
  // then NB. A formula that begins another comes before it, as C before CaO.
  const Case cases[] = {
      {"NB then Nb", {"NB", "Nb"}, {"Nb", "NB"}, false},
      {"empty", {}, {}, true},
      {"one record", {"Zz"}, {"Zz"}, true},
      {"prefix first", {"TiB2", "Ti", "CaO", "C"}, {"C", "CaO", "Ti", "TiB2"}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<ThermoRecord> recs;
    for (const std::string& f : k.in) recs.push_back(Rec(f, 1.5));
    WriteTrd("THERMO.TRD", recs);
    const std::string original = FileBytes("THERMO.TRD");
    Load();
    // Without this, the "n < 2" row from "one record" would still be found in "prefix first",
    // which expects none.
    seen.clear();
    RecordScreens();
    SortDatabase(console, settings, index);
    EXPECT_EQ(FormulasOf("THERMO.TRD"), k.out);
    EXPECT_EQ(FileBytes("THERMO.BAK"), original);
    // At the cursor, the start of the row below "Sorting records ....".
    EXPECT_EQ(SawRow(16, "<string_heap_sort>: n < 2", 18), k.shortLine);
    if (k.in.size() < 2) {
      EXPECT_EQ(FileBytes("THERMO.TRD"), original);
    }
  }
}

TEST_F(SortTest, AFormulaThatOccursTwiceKeepsBothRecords) {
  // The values 1 to 5 tell the records apart, as three of them share the formula CO.
  WriteTrd("THERMO.TRD", {Rec("CO", 1), Rec("Al", 2), Rec("CO", 3), Rec("B", 4), Rec("CO", 5)});
  Load();
  SortDatabase(console, settings, index);
  std::vector<ThermoRecord> out = testing::ReadTrd("THERMO.TRD");
  ASSERT_EQ(out.size(), 5u);
  std::vector<std::string> formulas;
  std::vector<double> values;
  for (const ThermoRecord& r : out) {
    formulas.push_back(r.formula);
    values.push_back(r.minusDHf);
  }
  EXPECT_EQ(formulas, (std::vector<std::string>{"Al", "B", "CO", "CO", "CO"}));
  // The order among equal formulas is left open, so only the three CO values are sorted; 2 for Al
  // and 4 for B must already be in place.
  std::sort(values.begin() + 2, values.end());
  EXPECT_EQ(values, (std::vector<double>{2, 4, 1, 3, 5}));
}

TEST_F(SortTest, FormulasOutsideThePrintableCodesSortTheSameWhateverTheirOrder) {
  // The seven formulas all differ, so a consistent ordering leaves no ties and both input orders
  // must give one result.
  const std::vector<std::string> odd = {"", "\x01", "\xff", "A", "\x7f", "a", " "};
  std::vector<std::vector<std::string>> results;
  for (bool reversed : {false, true}) {
    std::vector<ThermoRecord> recs;
    for (const std::string& f : odd) recs.push_back(Rec(f));
    if (reversed) std::reverse(recs.begin(), recs.end());
    WriteTrd("THERMO.TRD", recs);
    Load();
    SortDatabase(console, settings, index);
    results.push_back(FormulasOf("THERMO.TRD"));
  }
  EXPECT_EQ(results[0], results[1]);
  EXPECT_EQ(results[0].size(), odd.size());
  EXPECT_EQ(results[0].front(), "");
}

TEST_F(SortTest, AnEioEndsTheProgramAfterTheTerminalIsRestored) {
  WriteTrd("THERMO.TRD", {Rec("Ti"), Rec("Al")});
  const std::string original = FileBytes("THERMO.TRD");
  Load();
  // The statement runs in a child process: its hook and fault plan never reach this one, but its
  // file changes do, which the check after it relies on. The pattern wants the restore text ahead
  // of the error.
  EXPECT_EXIT(
      {
        platform::SetRestoreHook([] { std::fputs("terminal restored\n", stderr); });
        platform::FaultPlan plan;
        plan.FailNth(platform::FileOp::kWrite, 2, EIO,
                     true);  // the backup is written, then the disk fails
        platform::ScopedFaultPlan scoped(plan);
        SortDatabase(console, settings, index);
      },
      ::testing::ExitedWithCode(platform::kFatalExitCode),
      "terminal restored\n.*I/O error 5 .*THERMO.TRD");
  EXPECT_EQ(FileBytes("THERMO.TRD"), original);
}

// A full disk after the backup: the user reads the file and the reason, the
// data file and the index stay as they were, and the menu comes back.
TEST_F(SortTest, AFullDiskIsToldAndChangesNothing) {
  WriteTrd("THERMO.TRD", {Rec("Ti"), Rec("Al")});
  const std::string original = FileBytes("THERMO.TRD");
  Load();
  keys.Esc();
  platform::FaultPlan plan;
  plan.FailNth(platform::FileOp::kWrite, 2, ENOSPC, true);
  {
    // The plan is in force only inside this block, so the checks below read the files without
    // faults.
    platform::ScopedFaultPlan scoped(plan);
    SortDatabase(console, settings, index);
  }
  // The queued Esc was used up, so the sort did wait for a key after the failure.
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_FALSE(keys.shots.empty());
  EXPECT_NE(keys.shots.back().find(" Cannot write THERMO.TRD: No space left on device"),
            std::string::npos)
      << keys.shots.back();
  EXPECT_EQ(FileBytes("THERMO.TRD"), original);
  EXPECT_EQ(FileBytes("THERMO.BAK"), original);
  EXPECT_EQ(index.entries, (std::vector<std::string>{"Ti", "Al"}));
}

}  // namespace
}  // namespace db
