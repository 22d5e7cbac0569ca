// What the changing dialogs tell the user about the file itself: stray bytes
// behind the last record, and failures a user can mend (rights, a read-only
// or full disk, a quota, a size limit).  Every case checks the data file, the
// backup and where the dialog comes back to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/file_io.h"
#include "tasks/db_tasks.h"
#include "tasks/db_tasks_test_util.h"

namespace db {
namespace {

using testing::Exists;
using testing::FileBytes;
using testing::FormulasOf;
using testing::Rec;
using testing::TestKeyboard;
using testing::WriteTrd;

const std::vector<std::string> kNewTiB2 = {"TiB2", "77", "1", "0", "0",
                                           "0",    "0",  "0", "0", "typed here"};

// The mask after the search: the formula field with formulaKeys added, a
// typed over, the other fields kept.
void EditA(TestKeyboard& k, const std::string& formulaKeys, const std::string& a) {
  k.Enter().Text(formulaKeys).Enter().Enter().Esc().Text(a).Enter();
  for (int i = 0; i < 7; ++i) k.Enter();
}

class FileNoticesTest : public testing::DialogTest {
 protected:
  bool Showed(std::string_view text) const {
    return std::any_of(keys.shots.begin(), keys.shots.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  void Start(const std::string& tail = "") {
    WriteTrd("THERMO.TRD", {Rec("Ti", 1), Rec("CO", 2), Rec("Al", 3)});
    testing::WriteBytes("THERMO.TRD", FileBytes("THERMO.TRD") + tail);
    ::unlink("THERMO.BAK");
    Load();
    keys.shots.clear();
    keys.snaps.clear();
  }
};

// A tail of 50 bytes that is no whole record (left by some other program).
// Every task that rewrites the file says once how many there are and keeps
// them in the backup, which is the file the task started from; an edit in
// place leaves them where they are.
TEST_F(FileNoticesTest, StrayBytesAreKeptInTheBackupAndToldOnce) {
  const std::string tail(50, '\x7f');
  struct Case {
    const char* name;
    std::function<void()> run;  // keys and task
    std::vector<std::string> data;
    std::vector<std::string> backup;  // empty: no backup is made
    bool told;
  };
  const std::vector<Case> cases = {
      {"sort",
       [&] {
         keys.Esc();  // the notice
         SortDatabase(console, settings, index);
       },
       {"Al", "CO", "Ti"},
       {"Ti", "CO", "Al"},
       true},
      {"delete",
       [&] {
         keys.Text("CO").Enter().Esc().Esc().Esc().Enter();  // notice, "deleted", the prompt
         DeleteRecord(console, settings, index);
       },
       {"Ti", "Al"},
       {"Ti", "CO", "Al"},
       true},
      {"new record",
       [&] {
         keys.Enter().Mask(kNewTiB2).Esc();
         EnterNewRecord(console, settings, index);
       },
       {"Al", "CO", "Ti", "TiB2"},
       {"Ti", "CO", "Al", "TiB2"},
       true},
      {"edit with a new formula",
       [&] {
         keys.Text("CO").Enter();
         EditA(keys, "2", "1");
         keys.Esc();
         ViewEditRecord(console, settings, index);
       },
       {"Al", "CO2", "Ti"},
       {"Ti", "CO2", "Al"},
       true},
      {"edit in place",
       [&] {
         keys.Text("CO").Enter();
         EditA(keys, "", "7.5");
         ViewEditRecord(console, settings, index);
       },
       {"Ti", "CO", "Al"},
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(tail);
    const std::string original = FileBytes("THERMO.TRD");
    c.run();
    EXPECT_EQ(keys.Remaining(), 0u);
    EXPECT_EQ(Showed("THERMO.TRD ends with 50 bytes that are no whole record"), c.told);
    EXPECT_EQ(FormulasOf("THERMO.TRD"), c.data);
    EXPECT_EQ(index.entries, c.data);
    const std::string now = FileBytes("THERMO.TRD");
    EXPECT_EQ(now.size(), c.data.size() * kRecordSize + (c.backup.empty() ? tail.size() : 0));
    if (c.backup.empty()) {
      EXPECT_FALSE(Exists("THERMO.BAK"));
      EXPECT_EQ(now.substr(now.size() - tail.size()), tail);
      continue;
    }
    const std::string backup = FileBytes("THERMO.BAK");
    EXPECT_EQ(FormulasOf("THERMO.BAK"), c.backup);
    ASSERT_EQ(backup.size(), c.backup.size() * kRecordSize + tail.size());
    EXPECT_EQ(backup.substr(backup.size() - tail.size()), tail);
    // Where the records are the ones the file had, the backup is its byte copy.
    if (c.backup == std::vector<std::string>{"Ti", "CO", "Al"}) {
      EXPECT_EQ(backup, original);
    }
  }
}

// A step fails for a reason the user can mend: a window names the file and
// the reason, nothing is changed, and the dialog is back where the user was
// (the mask with the values typed).
TEST_F(FileNoticesTest, WhatAUserCanMendIsToldAndChangesNothing) {
  struct Task {
    const char* name;
    std::function<void()> run;  // keys and task; the failure's window takes one Esc
    const char* file;           // the file whose write fails first
    std::vector<const char*> maskShows;
  };
  const std::vector<Task> tasks = {
      {"sort",
       [&] {
         keys.Esc();
         SortDatabase(console, settings, index);
       },
       "THERMO.BAK",
       {}},
      {"delete",
       [&] {
         keys.Text("CO").Enter().Esc().Esc().Enter();  // the window; the prompt again, left
         DeleteRecord(console, settings, index);
       },
       "THERMO.BAK",
       {}},
      {"new record",
       [&] {
         keys.Enter().Mask(kNewTiB2).Esc().Snap().Esc();
         EnterNewRecord(console, settings, index);
       },
       "THERMO.BAK",
       {"TiB2", "typed here"}},
      {"edit in place",
       [&] {
         keys.Text("CO").Enter();
         EditA(keys, "", "7.25");
         keys.Esc().Snap().Esc();
         ViewEditRecord(console, settings, index);
       },
       "THERMO.TRD",
       {"7.250"}},
      {"edit with a new formula",
       [&] {
         keys.Text("CO").Enter();
         EditA(keys, "2", "7.25");
         keys.Esc().Snap().Esc();
         ViewEditRecord(console, settings, index);
       },
       "THERMO.BAK",
       {"CO2", "7.250"}},
  };
  for (int err : {EACCES, EROFS, ENOSPC, EDQUOT, EFBIG}) {
    for (const Task& t : tasks) {
      SCOPED_TRACE(std::string(t.name) + ": " + std::strerror(err));
      Start();
      const std::string original = FileBytes("THERMO.TRD");
      platform::FaultPlan plan;
      plan.FailNth(platform::FileOp::kWrite, 1, err, true);
      {
        platform::ScopedFaultPlan scoped(plan);
        t.run();
      }
      EXPECT_EQ(keys.Remaining(), 0u);
      EXPECT_TRUE(Showed(" Cannot write " + std::string(t.file) + ": " + std::strerror(err)));
      EXPECT_EQ(FileBytes("THERMO.TRD"), original);
      EXPECT_FALSE(Exists("THERMO.BAK"));
      EXPECT_FALSE(platform::HasReplaceTempFile("THERMO.TRD"));
      EXPECT_FALSE(platform::HasReplaceTempFile("THERMO.BAK"));
      EXPECT_EQ(index.entries, (std::vector<std::string>{"Ti", "CO", "Al"}));
      EXPECT_EQ(console.windows.count, 0);
      for (const char* text : t.maskShows) {
        ASSERT_FALSE(keys.snaps.empty());
        EXPECT_NE(keys.snaps.back().Text().find(text), std::string::npos)
            << text << "\n"
            << keys.snaps.back().Text();
      }
    }
  }
}

// Another program removed the data file after the index was loaded: a new
// record makes it again, with the one record.
TEST_F(FileNoticesTest, ANewRecordGoesIntoADataFileRemovedMeanwhile) {
  Start();
  ASSERT_EQ(::unlink("THERMO.TRD"), 0);
  keys.Enter().Mask(kNewTiB2).Esc();  // the notice that the file changed
  EnterNewRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Showed("was changed by another program"));
  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"TiB2"}));
  EXPECT_EQ(index.entries, (std::vector<std::string>{"TiB2"}));
}

// A link planted under the backup's name: the backup takes its place as a
// file of its own, and what the link pointed to is never written.
TEST_F(FileNoticesTest, ALinkAtTheBackupsNameIsReplacedNotFollowed) {
  Start();
  const std::string original = FileBytes("THERMO.TRD");
  testing::WriteBytes("victim", "not to be written");
  ASSERT_EQ(::symlink("victim", "THERMO.BAK"), 0);
  keys.Text("CO").Enter().Esc().Esc().Enter();
  DeleteRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(FileBytes("victim"), "not to be written");
  struct stat st {};
  ASSERT_EQ(::lstat("THERMO.BAK", &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(FileBytes("THERMO.BAK"), original);
  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"Ti", "Al"}));
}

// The listing into a file in a folder the user may not write: the reason,
// then the menu again.
TEST_F(FileNoticesTest, AListingThatCannotBeCreatedIsTold) {
  Start();
  platform::FaultPlan plan;
  plan.FailNth(platform::FileOp::kOpen, 2, EACCES, true);  // the data file opens, the listing not
  keys.Key('4').Esc();
  {
    platform::ScopedFaultPlan scoped(plan);
    PrintDataFile(console, settings);
  }
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Showed(" Cannot create THERMO.PRN: Permission denied"));
  EXPECT_FALSE(Exists("THERMO.PRN"));
  EXPECT_EQ(console.windows.count, 0);
}

}  // namespace
}  // namespace db
