// Another program changes the data file while a dialog works on it: the
// dialog acts on the record the user named in the file as it is then, and
// loses nothing the other program wrote.  The change comes through the
// file layer's hook between the task's backup and its rename, or before the
// task starts (the index shown is then stale).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "db/db_tasks_test_util.h"
#include "db/file_rewrite.h"
#include "platform/file_io.h"
#include "tasks/db_tasks.h"

namespace db {
namespace {

using testing::FileBytes;
using testing::FormulasOf;
using testing::ReadTrd;
using testing::Rec;
using testing::WriteTrd;

std::vector<std::uint8_t> TrdBytes(const std::vector<ThermoRecord>& records) {
  std::vector<std::uint8_t> out;
  for (const ThermoRecord& r : records) {
    const RecordBytes b = EncodeRecord(r).value();
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// What another program does to THERMO.TRD.
using Change = std::function<void()>;

// Replaced whole, as our own writers and an import do it.
Change ReplacedBy(std::vector<ThermoRecord> records) {
  return [records] { ASSERT_TRUE(platform::ReplaceFile("THERMO.TRD", TrdBytes(records))); };
}

// A record added at the end in place, as a program that appends does it.
Change Appended(ThermoRecord r) {
  return [r] {
    const RecordBytes b = EncodeRecord(r).value();
    const int fd = ::open("THERMO.TRD", O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, b.data(), b.size()), static_cast<ssize_t>(b.size()));
    ::close(fd);
  };
}

class ConcurrentWriteTest : public testing::DialogTest {
 protected:
  ~ConcurrentWriteTest() override {
    platform::SetReplaceHook({});
    DialogWriterWaitMs() = kWriterWaitMs;
  }

  // The change is made once, inside the first replace the task makes (the
  // backup, or the data file where there is none), before its rename.
  void ChangeBetweenBackupAndRename(Change change) {
    platform::SetReplaceHook([change, done = false](std::string_view) mutable {
      if (done) return;
      done = true;  // before the change: its own replace comes through here too
      change();
    });
  }

  bool Showed(std::string_view text) const {
    return std::any_of(keys.shots.begin(), keys.shots.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
};

struct DeleteCase {
  const char* name;
  bool beforeTheTask;  // else between the backup and the rename
  Change change;
  std::vector<std::string> left;
};

TEST_F(ConcurrentWriteTest, DeleteRemovesTheRecordNamedWhereverItIsNow) {
  const std::vector<ThermoRecord> start = {Rec("TiN", 1), Rec("TiC", 2), Rec("ZrC", 3)};
  const std::vector<DeleteCase> cases = {
      {"record 1 deleted before", true, ReplacedBy({Rec("TiC", 2), Rec("ZrC", 3)}), {"ZrC"}},
      {"record 1 deleted meanwhile", false, ReplacedBy({Rec("TiC", 2), Rec("ZrC", 3)}), {"ZrC"}},
      {"reordered meanwhile",
       false,
       ReplacedBy({Rec("ZrC", 3), Rec("TiC", 2), Rec("TiN", 1)}),
       {"ZrC", "TiN"}},
      {"appended meanwhile", false, Appended(Rec("X", 9)), {"TiN", "ZrC", "X"}},
  };
  for (const DeleteCase& tc : cases) {
    SCOPED_TRACE(tc.name);
    WriteTrd("THERMO.TRD", start);
    Load();
    keys.shots.clear();
    if (tc.beforeTheTask) {
      tc.change();
    } else {
      ChangeBetweenBackupAndRename(tc.change);
    }
    // The notice takes one Esc, the message "deleted" another.
    keys.Text("TiC").Enter().Esc().Esc().Esc().Enter();
    DeleteRecord(console, settings, index);
    platform::SetReplaceHook({});
    EXPECT_EQ(FormulasOf("THERMO.TRD"), tc.left);
    EXPECT_EQ(index.entries, tc.left);
    EXPECT_TRUE(Showed("was changed by another program"));
    EXPECT_TRUE(Showed("(entry TiC) deleted"));
    EXPECT_EQ(keys.Remaining(), 0u);
  }
}

TEST_F(ConcurrentWriteTest, AnEditChangesOnlyTheRecordNamedAfterAnImportReorderedTheFile) {
  WriteTrd("THERMO.TRD", {Rec("ZrN", 50, 1), Rec("ZrC", 40, 2)});
  Load();
  ChangeBetweenBackupAndRename(ReplacedBy({Rec("ZrC", 40, 2), Rec("ZrN", 50, 1)}));
  // Search ZrC, edit mode, keep the formula, -dHf 401.25, keep the rest.
  keys.Text("ZrC").Enter().Enter().Enter().Esc().Text("401.25").Enter();
  for (int i = 0; i < 8; ++i) keys.Enter();
  keys.Esc();  // the notice
  ViewEditRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  const std::vector<ThermoRecord> now = ReadTrd("THERMO.TRD");
  ASSERT_EQ(now.size(), 2u);
  ThermoRecord edited = Rec("ZrC", 401.25, 2);
  EXPECT_EQ(now[0], testing::Stored(edited));
  EXPECT_EQ(now[1], Rec("ZrN", 50, 1));
  EXPECT_TRUE(Showed("was changed by another program"));
}

TEST_F(ConcurrentWriteTest, ASortKeepsARecordAppendedMeanwhile) {
  WriteTrd("THERMO.TRD", {Rec("B", 2), Rec("A", 1)});
  Load();
  ChangeBetweenBackupAndRename(Appended(Rec("X", 9)));
  keys.Esc();  // the notice
  SortDatabase(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Showed("was changed by another program"));
  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"A", "B", "X"}));
  EXPECT_EQ(index.entries, (std::vector<std::string>{"A", "B", "X"}));
  // The backup is the version the sort was made from.
  EXPECT_EQ(FormulasOf("THERMO.BAK"), (std::vector<std::string>{"B", "A", "X"}));
}

// Another writer holds the lock: every changing dialog says so, changes
// nothing, and stays open (the keys after the notice are the dialog's own).
TEST_F(ConcurrentWriteTest, WhileAnotherWriterHoldsTheLockNothingIsChanged) {
  WriteTrd("THERMO.TRD", {Rec("TiC", 2), Rec("Al", 1)});
  const std::string original = FileBytes("THERMO.TRD");
  DialogWriterWaitMs() = 50;
  const int holder = ::open("THERMO.TRD", O_RDONLY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  const std::vector<std::pair<const char*, std::function<void()>>> tasks = {
      {"sort",
       [&] {
         keys.Esc();  // the notice
         SortDatabase(console, settings, index);
       }},
      {"delete",
       [&] {
         // The notice, then the prompt again: cleared and left empty.
         keys.Text("TiC").Enter().Esc().Esc().Enter();
         DeleteRecord(console, settings, index);
       }},
      {"new record",
       [&] {
         keys.Enter().Text("TiB2").Enter();
         for (int i = 0; i < 8; ++i) keys.Text("1").Enter();
         keys.Text("typed").Enter();
         keys.Esc().Snap().Esc();  // the notice; the mask again, then left
         EnterNewRecord(console, settings, index);
         // The mask came back with what was typed.
         ASSERT_FALSE(keys.snaps.empty());
         const std::string mask = keys.snaps.back().Text();
         EXPECT_NE(mask.find("TiB2"), std::string::npos);
         EXPECT_NE(mask.find("typed"), std::string::npos);
       }},
      {"edit",
       [&] {
         keys.Text("TiC").Enter().Enter().Enter().Esc().Text("7").Enter();
         for (int i = 0; i < 8; ++i) keys.Enter();
         keys.Esc().Esc();  // the notice; the mask again, then left
         ViewEditRecord(console, settings, index);
       }},
  };
  for (const auto& [name, run] : tasks) {
    SCOPED_TRACE(name);
    Load();
    keys.shots.clear();
    run();
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_TRUE(Showed("THERMO.TRD is being changed by another program."));
    EXPECT_EQ(FileBytes("THERMO.TRD"), original);
    EXPECT_FALSE(testing::Exists("THERMO.BAK"));
  }
  ::close(holder);
}

}  // namespace
}  // namespace db
