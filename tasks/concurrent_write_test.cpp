// Another program changes the data file while a dialog works on it: the
// dialog acts on the record the user named in the file as it is then, and
// loses nothing the other program wrote.  The change comes through the
// file layer's hook between the task's backup and its rename, or before the
// task starts (the index shown is then stale).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>

#include "db/file_rewrite.h"
#include "db/formula_sort.h"
#include "platform/file_io.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "tasks/db_tasks.h"
#include "tasks/db_tasks_test_util.h"
#include "ui/console.h"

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

// The index shown does not have it, the file as it is now does.
TEST_F(ConcurrentWriteTest, DeleteFindsARecordAnotherProgramAdded) {
  WriteTrd("THERMO.TRD", {Rec("TiN", 1), Rec("ZrC", 3)});
  Load();
  ReplacedBy({Rec("TiN", 1), Rec("TiC", 2), Rec("ZrC", 3)})();
  keys.Text("TiC").Enter().Esc().Esc().Enter();
  DeleteRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_TRUE(Showed("Record 2 (entry TiC) deleted"));
  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"TiN", "ZrC"}));
  EXPECT_EQ(index.entries, (std::vector<std::string>{"TiN", "ZrC"}));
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

// The keys of one program in the race: its script, and Esc for the notice
// that the other program changed the file, whenever that comes.
class RacingKeyboard : public platform::Keyboard {
 public:
  RacingKeyboard(const platform::Screen& screen, platform::ScriptKeyboard script)
      : screen_(screen), script_(std::move(script)) {}
  int ReadKeyCode() override {
    const std::string text = screen_.Text();
    last = text;
    if (text.find("is being changed by another program") != std::string::npos) busy = true;
    if (text.find("was changed by another program;") != std::string::npos) return 27;
    return script_.ReadKeyCode();
  }
  bool KeyPressed() override { return script_.KeyPressed(); }
  bool busy = false;
  std::string last;

 private:
  const platform::Screen& screen_;
  platform::ScriptKeyboard script_;
};

// Runs rounds of one dialog in a child process over the data file; the exit
// code says whether every round did its work.
pid_t Racer(
    int rounds,
    const std::function<void(ui::Console&, core::Settings&, CompoundIndex&, int round)>& task,
    const std::function<platform::ScriptKeyboard(int round)>& keysFor) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  int code = 0;
  try {
    DialogWriterWaitMs() = 60000;  // the other one never holds it that long
    core::Settings settings;
    settings.dataFileName = "THERMO.TRD";
    CompoundIndex index;
    LoadCompoundIndex(settings, index);
    for (int round = 0; round < rounds && code == 0; ++round) {
      platform::Screen screen;
      RacingKeyboard keys(screen, keysFor(round));
      ui::Console console(screen, keys);
      ui::InitWindows(console);
      try {
        task(console, settings, index, round);
      } catch (...) {
        std::fprintf(stderr, "round %d ran out of keys at:\n%s\n", round, keys.last.c_str());
        throw;
      }
      if (keys.busy) code = 3;
    }
  } catch (...) {
    code = 4;  // a dialog asked for keys it was not meant to
  }
  ::_exit(code);
}

// Two programs on one large file, one adding records while the other
// deletes others, round after round: every add and every delete is in the
// file at the end, nothing else is lost, and neither is ever refused.
TEST_F(ConcurrentWriteTest, TwoProgramsAddingAndDeletingLoseNothing) {
  constexpr int kRounds = 60, kFiller = 4000;
  // Counts of one digit: "Ni2Al5".
  auto named = [](const char* a, int round, const char* b) {
    return a + std::to_string(2 + round / 8) + b + std::to_string(2 + round % 8);
  };
  auto added = [&](int round) { return named("Ni", round, "Al"); };
  auto deleted = [&](int round) { return named("Fe", round, "O"); };
  std::vector<ThermoRecord> start;
  std::set<std::string> expected;
  for (int i = 0; i < kFiller; ++i) start.push_back(Rec("Zr" + std::to_string(i + 2), i));
  for (int i = 0; i < kRounds; ++i) start.push_back(Rec(deleted(i), i));
  for (const ThermoRecord& r : start) expected.insert(r.formula);
  WriteTrd("THERMO.TRD", start);

  const pid_t adder = Racer(
      kRounds,
      [](ui::Console& c, core::Settings& s, CompoundIndex& i, int) { EnterNewRecord(c, s, i); },
      [&](int round) {
        platform::ScriptKeyboard k;
        k.Enter();
        for (const std::string& v :
             {added(round), std::string("1"), std::string("2"), std::string("0"), std::string("0"),
              std::string("0"), std::string("0"), std::string("0"), std::string("0"),
              std::string("racing")}) {
          k.Esc().Text(v).Enter();
        }
        return k;
      });
  const pid_t deleter = Racer(
      kRounds,
      [](ui::Console& c, core::Settings& s, CompoundIndex& i, int) { DeleteRecord(c, s, i); },
      [&](int round) {
        platform::ScriptKeyboard k;
        k.Text(deleted(round)).Enter().Esc().Esc().Enter();  // "deleted", the prompt left
        return k;
      });
  for (pid_t child : {adder, deleter}) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << (child == adder ? "adder" : "deleter");
  }
  for (int round = 0; round < kRounds; ++round) {
    expected.erase(deleted(round));
    expected.insert(added(round));
  }
  const std::vector<std::string> now = FormulasOf("THERMO.TRD");
  EXPECT_EQ(now.size(), expected.size());
  EXPECT_EQ(std::set<std::string>(now.begin(), now.end()), expected);
  EXPECT_TRUE(
      std::is_sorted(now.begin(), now.end(),
                     [](const std::string& a, const std::string& b) { return FormulaLess(a, b); }))
      << "an add sorts the file, a delete keeps its order";
  EXPECT_FALSE(platform::HasReplaceTempFile("THERMO.TRD"));
}

}  // namespace
}  // namespace db
