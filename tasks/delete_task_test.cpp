/*
 * Plays scripted keys through DeleteRecord on small data files and checks what is shown, which
 * records remain, and the backup or index left behind. Each test loads the index after writing its
 * file and queues the keys first, because the dialog returns only from an empty prompt. After a
 * deletion one Esc dismisses the message, a second clears the field, and Enter leaves.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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

// The window 17,12 - 74,21: inner column 2 is screen column 19, inner row r screen row 12 + r.
class DeleteTest : public testing::DialogTest {};

const std::vector<ThermoRecord> kFive = {Rec("Al", 1), Rec("B", 2), Rec("CO", 3), Rec("Fe", 4),
                                         Rec("Ti", 5)};

TEST_F(DeleteTest, RecordThreeOfFive) {
  WriteTrd("THERMO.TRD", kFive);
  const std::string original = FileBytes("THERMO.TRD");
  Load();
  // Snap copies the screen while the deletion message waits for its Esc.
  keys.Text("CO").Enter().Snap().Esc().Esc().Enter();
  DeleteRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);

  const platform::Screen& s = keys.snaps.at(0);
  EXPECT_ROW(s, 19, 14, "Enter data entry to delete     : CO" + std::string(8, '\xfa') + " ");
  // The six blanks carry the check to column 73, the last inside the frame, so no rest of an
  // earlier line may show.
  EXPECT_ROW(s, 19, 16, "5 records backed up from THERMO.TRD to THERMO.BAK" + std::string(6, ' '));
  // The count is white on green, the words after it yellow.
  EXPECT_EQ(s.GetCell(19, 16).attr, 0x2F);
  EXPECT_EQ(s.GetCell(21, 16).attr, 0x2E);
  EXPECT_ROW(s, 19, 17, "Record 3 (entry CO) deleted ");
  EXPECT_ROW(s, 19, 19, "Hit <esc> to continue  ");

  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"Al", "B", "Fe", "Ti"}));
  // The old fourth record must move up with its values, not just its formula.
  EXPECT_EQ(testing::ReadTrd("THERMO.TRD")[2], Rec("Fe", 4));
  EXPECT_EQ(FileBytes("THERMO.BAK"), original);
  EXPECT_EQ(index.entries, (std::vector<std::string>{"Al", "B", "Fe", "Ti"}));
}

TEST_F(DeleteTest, TheOnlyRecordLeavesAnEmptyFileAndItsBackup) {
  WriteTrd("THERMO.TRD", {Rec("CO", 3)});
  const std::string original = FileBytes("THERMO.TRD");
  Load();
  keys.Text("CO").Enter().Esc().Esc().Enter();
  DeleteRecord(console, settings, index);
  // The file must be emptied, not removed: file_size throws when there is no file.
  EXPECT_EQ(std::filesystem::file_size("THERMO.TRD"), 0u);
  EXPECT_EQ(FileBytes("THERMO.BAK"), original);
  EXPECT_TRUE(index.entries.empty());
}

TEST_F(DeleteTest, NotFoundAsTypedAndAgainAfterADeletion) {
  WriteTrd("THERMO.TRD", {Rec("CO", 3), Rec("Ti")});
  Load();
  // co is not CO; then CO is deleted, and Enter at once searches for it again.
  keys.Text("co").Enter().Snap().Esc();
  // The first Esc clears "co" from the field; the last one dismisses the deletion message.
  keys.Esc().Text("CO").Enter().Esc();
  keys.Enter().Snap().Esc();
  keys.Esc().Enter();
  DeleteRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_EQ(keys.snaps.size(), 2u);
  for (const auto& [s, what] : {std::pair{keys.snaps[0], "co"}, std::pair{keys.snaps[1], "CO"}}) {
    SCOPED_TRACE(what);
    EXPECT_ROW(s, 19, 16,
               std::string("Cannot find entry ") + what + " in data file THERMO.TRD" +
                   std::string(10, ' '));
    // "Cannot find entry " fills columns 19 to 36, so the two letters of the query stand at 37 and
    // 38.
    EXPECT_EQ(s.GetCell(19, 16).attr, 0x2E);
    EXPECT_EQ(s.GetCell(37, 16).attr, 0x2F);  // the query in white
    EXPECT_EQ(s.GetCell(39, 16).attr, 0x2E);
    // This row follows a WriteLn and so starts at inner column 1, screen column 18.
    EXPECT_ROW(s, 18, 17, " Hit <esc> to resume " + std::string(10, ' '));
  }
  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"Ti"}));
}

TEST_F(DeleteTest, BackupGoesBesideADataFileInAnotherDirectory) {
  std::filesystem::create_directory("sub");
  settings.dataFileName = "sub/DATA.TRD";
  WriteTrd("sub/DATA.TRD", kFive);
  const std::string original = FileBytes("sub/DATA.TRD");
  // An older backup is already there and must be replaced whole.
  testing::WriteBytes("sub/DATA.BAK", "old backup");
  Load();
  keys.Text("Al").Enter().Esc().Esc().Enter();
  DeleteRecord(console, settings, index);
  EXPECT_EQ(FileBytes("sub/DATA.BAK"), original);
  EXPECT_EQ(FormulasOf("sub/DATA.TRD"), (std::vector<std::string>{"B", "CO", "Fe", "Ti"}));
  EXPECT_FALSE(testing::Exists("DATA.BAK"));
}

}  // namespace
}  // namespace db
