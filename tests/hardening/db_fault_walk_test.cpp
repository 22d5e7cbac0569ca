// Every file operation of the index load, the sort, the delete, a new
// record, an edit, the record list, the listing and the command line's
// import, made to fail in turn (plain, on a full disk, as torn writes and
// with partial transfers):
// afterwards the data file is the complete old or the complete new version,
// and the user was told, by the fatal message with the error number or by
// the dialog's own message.  The fatal path itself gives the terminal back
// before the message is printed (death tests at the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "core/real6.h"
#include "core/settings.h"
#include "db/record_csv.h"
#include "db/thermo_file.h"
#include "db/thermo_record.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "tasks/db_tasks.h"
#include "tests/hardening/fault_walk.h"
#include "ui/console.h"

namespace hardening {
namespace {

using platform::ScriptKeyboard;

std::vector<db::ThermoRecord> StarterRecords() {
  db::CsvImport csv = db::RecordsFromCsv(FileBytes(PYROMA_SOURCE_DIR "/data/thermo.csv"));
  if (!csv.ok()) throw std::runtime_error("data/thermo.csv: " + csv.error->message);
  return csv.records;
}

std::string TrdBytes(const std::vector<db::ThermoRecord>& records) {
  std::string out;
  for (const db::ThermoRecord& r : records) {
    db::RecordBytes b = db::EncodeRecord(r).value();
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
  }
  return out;
}

std::span<const std::uint8_t> BytesOf(const std::string& bytes) {
  return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::vector<std::string> FormulasOf(const std::string& bytes) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at + db::kRecordSize <= bytes.size(); at += db::kRecordSize)
    out.push_back(db::DecodeRecord(db::RecordAt(BytesOf(bytes), at)).formula);
  return out;
}

// Keys behind a task's own: a failure the task reports in a window takes
// Esc, and the dialog it returns to is left with Esc or an empty Enter.
ScriptKeyboard& WithWayOut(ScriptKeyboard& k) {
  for (int i = 0; i < 3; ++i) k.Esc().Esc().Enter();
  return k;
}

// One run of a task on a fresh screen and keyboard.
struct TaskRun {
  TaskRun(const std::string& dataFile, ScriptKeyboard script)
      : keys(screen, std::move(WithWayOut(script))), console(screen, keys) {
    ui::InitWindows(console);
    settings.dataFileName = dataFile;
  }
  platform::Screen screen;
  platform::TestKeyboard keys;
  ui::Console console;
  core::Settings settings;
  db::CompoundIndex index;
  int exitCode = 0;  // what a command-line task returned
};

struct Scenario {
  std::string name;
  std::function<ScriptKeyboard()> keys;
  // Runs the task; the index was loaded from the old file before (as the
  // main loop leaves it), unless the scenario is the load itself.
  std::function<void(TaskRun&)> task;
  bool loadFirst = true;
  // The text of the dialog's own message for a failure it reports itself.
  std::string dialogMessage;
  // Extra complete versions the data file may be left in (besides old and
  // new), given the old and the new bytes.
  std::function<std::vector<std::string>(const std::string&, const std::string&)> between;
  // The other file a task writes whole (the listing): absent or complete.
  std::string outputName;
  // Index loads the task runs (the changing tasks end with one).
  int indexLoads = 1;
  // Files the task puts in place by a rename.  A full disk at the directory
  // sync after the rename passes silently: the new file is there, and a
  // message that it could not be written would be false.
  int replaces = 0;
  // The task writes one record over its old bytes in the data file.
  bool writesInPlace = false;
  // Checks that the run without a fault did the task's work, so that a walk
  // never walks a script that went astray.
  std::function<void(const std::string& old, const std::string& fresh, const TaskRun&)> verify;
};

struct WalkTotals {
  int points = 0, fatal = 0, dialog = 0, absorbed = 0;
};

class FaultWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records_ = StarterRecords();
    std::reverse(records_.begin(), records_.end());  // so that the sort has work to do
    old_ = TrdBytes(records_);
  }

  std::string Data() const { return dir_.Path("THERMO.TRD"); }

  void ResetFiles() {
    for (const std::string& n : dir_.Names()) std::remove(dir_.Path(n).c_str());
    WriteBytes(Data(), old_);
  }

  // Sets up the files, runs the scenario with the n-th operation failing.
  FaultRun Run(const Scenario& sc, int n, const FaultMode& mode, TaskRun** out = nullptr) {
    ResetFiles();
    run_ = std::make_unique<TaskRun>(Data(), sc.keys());
    if (sc.loadFirst) db::LoadCompoundIndex(run_->settings, run_->index);
    if (out) *out = run_.get();
    return RunWithFault([&] { sc.task(*run_); }, n, mode);
  }

  WalkTotals Walk(const Scenario& sc, const FaultMode& mode) {
    const FaultRun reference = Run(sc, 0, mode);
    EXPECT_FALSE(reference.fatal) << sc.name << ": " << reference.fatalMessage;
    const std::string fresh = FileBytes(Data());
    const std::vector<std::string> freshIndex = run_->index.entries;
    if (sc.loadFirst || sc.indexLoads > 0) {
      EXPECT_EQ(freshIndex, FormulasOf(fresh)) << sc.name;
    }
    if (sc.verify) {
      SCOPED_TRACE(sc.name + ", run without a fault");
      sc.verify(old_, fresh, *run_);
    }
    const std::string output = sc.outputName.empty() ? "" : FileBytes(dir_.Path(sc.outputName));
    std::vector<std::string> allowed = {old_, fresh};
    if (sc.between) {
      for (const std::string& b : sc.between(old_, fresh)) allowed.push_back(b);
    }

    WalkTotals totals;
    for (int n = 1; n <= reference.operations; ++n) {
      SCOPED_TRACE(sc.name + ": operation " + std::to_string(n) + " of " +
                   std::to_string(reference.operations) + " fails with errno " +
                   std::to_string(mode.errnum) + (mode.persistent ? ", and every one after" : "") +
                   (mode.torn ? ", writes torn" : "") +
                   (mode.maxTransfer ? ", partial transfers" : ""));
      const FaultRun run = Run(sc, n, mode);
      ++totals.points;
      EXPECT_GE(run.failures, 1);
      const std::string now = FileBytes(Data());
      // A torn append leaves a tail shorter than a record behind the old
      // records; such a tail is never read, and the next append overwrites it.
      const bool tornTail = mode.torn && now.size() > old_.size() &&
                            now.size() - old_.size() < db::kRecordSize &&
                            now.compare(0, old_.size(), old_) == 0;
      EXPECT_TRUE(tornTail || std::find(allowed.begin(), allowed.end(), now) != allowed.end())
          << "the data file is neither the old nor the new version: " << now.size() << " bytes, "
          << "old " << old_.size() << ", new " << fresh.size();
      EXPECT_FALSE(platform::HasReplaceTempFile(Data())) << "a temporary file was left behind";
      // The backup, when there is one, is a complete earlier version.
      const std::string backup = dir_.Path("THERMO.BAK");
      if (Exists(backup)) {
        const std::string b = FileBytes(backup);
        EXPECT_TRUE(b == old_ || std::find(allowed.begin() + 2, allowed.end(), b) != allowed.end())
            << "THERMO.BAK is no complete earlier version: " << b.size() << " bytes";
      }
      if (!sc.outputName.empty()) {
        const std::string path = dir_.Path(sc.outputName);
        if (Exists(path)) {
          EXPECT_EQ(FileBytes(path), output) << sc.outputName << " is incomplete";
        }
      }
      if (run.fatal) {
        ++totals.fatal;
        EXPECT_EQ(run.fatalErrnum, mode.errnum);
        EXPECT_NE(run.fatalMessage.find("I/O error " + std::to_string(mode.errnum) + " ("),
                  std::string::npos)
            << run.fatalMessage;
      } else if (run_->exitCode != 0) {
        // The command line reports it with its exit code; the rename is the
        // last step, so the file is one version or the other.
        ++totals.dialog;
        EXPECT_EQ(run_->exitCode, 2);
        EXPECT_TRUE(now == old_ || now == fresh);
      } else if ((!sc.dialogMessage.empty() && Showed(run_->keys, sc.dialogMessage)) ||
                 Showed(run_->keys, " File error ")) {
        ++totals.dialog;
        EXPECT_EQ(now, old_);
      } else if (!run_->index.loadError.empty()) {
        // The index could not be loaded again after the task: the main menu
        // says so in the status line; the file is complete all the same.
        ++totals.dialog;
      } else {
        // The failure was absorbed: then the task must have done all of its work.
        ++totals.absorbed;
        EXPECT_EQ(now, fresh);
        EXPECT_EQ(run_->index.entries, freshIndex);
      }
    }
    return totals;
  }

  // The fatal path as the program takes it: the n-th operation fails with
  // the default handler, which must give the terminal back before the
  // message and end with exit code 2.
  void DiesWithTerminalBack(const Scenario& sc, int n) {
    ResetFiles();
    auto dying = [&] {
      TaskRun run(Data(), sc.keys());
      if (sc.loadFirst) db::LoadCompoundIndex(run.settings, run.index);
      platform::SetRestoreHook([] { std::fputs("terminal given back\n", stderr); });
      platform::FaultPlan plan;
      plan.FailNthAny(n, EIO);
      platform::ScopedFaultPlan scope(plan);
      sc.task(run);
      std::fputs("the task ended normally\n", stderr);
      std::_Exit(0);
    };
    EXPECT_EXIT(dying(), ::testing::ExitedWithCode(platform::kFatalExitCode),
                "terminal given back\nPYROMA: I/O error 5 \\(Input/output error\\): ")
        << sc.name << ", operation " << n;
  }

  std::vector<db::ThermoRecord> records_;
  std::string old_;
  TempDir dir_;
  std::unique_ptr<TaskRun> run_;
};

// The old file with the record of `formula` in the new file put in at
// `position` (1-based), replacing it when `replace`.
std::string Spliced(const std::string& old, const std::string& fresh, const std::string& formula,
                    std::size_t position, bool replace) {
  const std::vector<std::string> formulas = FormulasOf(fresh);
  const auto it = std::find(formulas.begin(), formulas.end(), formula);
  if (it == formulas.end()) return {};
  const std::string rec = fresh.substr(
      static_cast<std::size_t>(it - formulas.begin()) * db::kRecordSize, db::kRecordSize);
  std::string out = old;
  const std::size_t at = (position - 1) * db::kRecordSize;
  if (replace) {
    out.replace(at, db::kRecordSize, rec);
  } else {
    out.insert(at, rec);
  }
  return out;
}

std::size_t PositionOf(const std::string& bytes, const std::string& formula) {
  const std::vector<std::string> f = FormulasOf(bytes);
  return static_cast<std::size_t>(std::find(f.begin(), f.end(), formula) - f.begin()) + 1;
}

ScriptKeyboard NoKeys() {
  return ScriptKeyboard();
}

Scenario Make(std::string name, std::function<ScriptKeyboard()> keys,
              std::function<void(TaskRun&)> task) {
  Scenario sc;
  sc.name = std::move(name);
  sc.keys = std::move(keys);
  sc.task = std::move(task);
  return sc;
}

std::vector<Scenario> Scenarios() {
  std::vector<Scenario> s;
  Scenario load =
      Make("index load", NoKeys, [](TaskRun& r) { db::LoadCompoundIndex(r.settings, r.index); });
  load.loadFirst = false;
  load.verify = [](const std::string& old, const std::string&, const TaskRun& r) {
    EXPECT_EQ(r.index.entries, FormulasOf(old));
  };
  s.push_back(load);

  Scenario sort =
      Make("sort", NoKeys, [](TaskRun& r) { db::SortDatabase(r.console, r.settings, r.index); });
  sort.verify = [](const std::string& old, const std::string& fresh, const TaskRun&) {
    EXPECT_EQ(fresh.size(), old.size());
    EXPECT_NE(fresh, old);
    const std::vector<std::string> f = FormulasOf(fresh);
    EXPECT_EQ(f.front(), "Ag");
  };
  sort.replaces = 2;
  s.push_back(sort);

  Scenario del = Make(
      "delete",
      [] {
        ScriptKeyboard k("Fe2O3");
        k.Enter().Esc().Esc().Enter();  // delete, continue, clear the prompt, end
        return k;
      },
      [](TaskRun& r) { db::DeleteRecord(r.console, r.settings, r.index); });
  del.verify = [](const std::string& old, const std::string& fresh, const TaskRun&) {
    EXPECT_EQ(fresh.size(), old.size() - db::kRecordSize);
    const std::vector<std::string> f = FormulasOf(fresh);
    EXPECT_EQ(std::count(f.begin(), f.end(), "Fe2O3"), 0);
  };
  del.replaces = 2;
  s.push_back(del);

  Scenario add = Make(
      "new record",
      [] {
        ScriptKeyboard k;
        k.Enter().Text("Ti3Al").Enter();
        for (const char* v : {"34.5", "22.1", "5.2", "1.5", "0.25", "1623", "12.3", "30.1"})
          k.Text(v).Enter();
        k.Text("fault walk").Enter();
        return k;
      },
      [](TaskRun& r) { db::EnterNewRecord(r.console, r.settings, r.index); });
  add.verify = [](const std::string& old, const std::string& fresh, const TaskRun&) {
    EXPECT_EQ(fresh.size(), old.size() + db::kRecordSize);
    const std::size_t k = PositionOf(fresh, "Ti3Al");
    ASSERT_LE(k * db::kRecordSize, fresh.size());
    const db::ThermoRecord r =
        db::DecodeRecord(db::RecordAt(BytesOf(fresh), (k - 1) * db::kRecordSize));
    EXPECT_EQ(r.minusDHf, core::RoundReal6(34.5));
    EXPECT_EQ(r.cpm, core::RoundReal6(30.1));
    EXPECT_EQ(r.comment, "fault walk");
  };
  add.between = [](const std::string& old, const std::string& fresh) {  // appended, not yet sorted
    return std::vector<std::string>{
        Spliced(old, fresh, "Ti3Al", old.size() / db::kRecordSize + 1, false)};
  };
  add.replaces = 2;
  s.push_back(add);

  Scenario overwrite = Make(
      "new record over an old one",
      [] {
        ScriptKeyboard k;
        k.Enter().Text("Ti").Enter();
        for (const char* v : {"0", "6.5", "1.5", "0", "0", "1941", "3.7", "11"}) k.Text(v).Enter();
        k.Text("replaced").Enter().Text("Y");
        return k;
      },
      [](TaskRun& r) { db::EnterNewRecord(r.console, r.settings, r.index); });
  overwrite.verify = [](const std::string& old, const std::string& fresh, const TaskRun&) {
    EXPECT_EQ(fresh.size(), old.size());
    const std::size_t k = PositionOf(fresh, "Ti");
    const db::ThermoRecord r =
        db::DecodeRecord(db::RecordAt(BytesOf(fresh), (k - 1) * db::kRecordSize));
    EXPECT_EQ(r.comment, "replaced");
  };
  overwrite.between = [](const std::string& old,
                         const std::string& fresh) {  // in place, not yet sorted
    return std::vector<std::string>{Spliced(old, fresh, "Ti", PositionOf(old, "Ti"), true)};
  };
  overwrite.writesInPlace = true;
  overwrite.replaces = 2;
  s.push_back(overwrite);

  Scenario edit = Make(
      "edit",
      [] {
        ScriptKeyboard k("Al2O3");
        k.Enter().Enter().Enter().Esc().Text("401.25").Enter();
        for (int i = 0; i < 8; ++i) k.Enter();
        return k;
      },
      [](TaskRun& r) { db::ViewEditRecord(r.console, r.settings, r.index); });
  edit.verify = [](const std::string& old, const std::string& fresh, const TaskRun&) {
    EXPECT_EQ(FormulasOf(fresh), FormulasOf(old));
    const std::size_t k = PositionOf(fresh, "Al2O3");
    const db::ThermoRecord r =
        db::DecodeRecord(db::RecordAt(BytesOf(fresh), (k - 1) * db::kRecordSize));
    EXPECT_EQ(r.minusDHf, 401.25);
  };
  edit.writesInPlace = true;
  edit.replaces = 1;
  s.push_back(edit);

  Scenario rename = Make(
      "edit with a new formula",
      [] {
        ScriptKeyboard k("Al2O3");
        k.Enter().Enter().Esc().Text("AlO2").Enter();
        for (int i = 0; i < 9; ++i) k.Enter();
        return k;
      },
      [](TaskRun& r) { db::ViewEditRecord(r.console, r.settings, r.index); });
  rename.verify = [](const std::string& old, const std::string& fresh, const TaskRun&) {
    EXPECT_EQ(fresh.size(), old.size());
    const std::vector<std::string> f = FormulasOf(fresh);
    EXPECT_EQ(std::count(f.begin(), f.end(), "AlO2"), 1);
    EXPECT_EQ(std::count(f.begin(), f.end(), "Al2O3"), 0);
  };
  rename.between = [](const std::string& old,
                      const std::string& fresh) {  // in place, not yet sorted
    return std::vector<std::string>{Spliced(old, fresh, "AlO2", PositionOf(old, "Al2O3"), true)};
  };
  rename.writesInPlace = true;
  rename.replaces = 2;
  s.push_back(rename);

  Scenario list = Make(
      "record list",
      [] {
        ScriptKeyboard k;
        // A page of records per Enter, to the end of the starter data.
        for (std::size_t n = StarterRecords().size() / db::kListPageSize; n > 0; --n) k.Enter();
        k.Esc().Esc();
        return k;
      },
      [](TaskRun& r) { db::ListRecords(r.console, r.settings, r.index); });
  list.verify = [](const std::string& old, const std::string& fresh, const TaskRun& r) {
    EXPECT_EQ(fresh, old);
    EXPECT_TRUE(Showed(r.keys, " --- no more entries - hit <esc> to resume ---"));
  };
  list.dialogMessage = " Could not open file ";
  list.indexLoads = 0;
  s.push_back(list);

  Scenario listing = Make(
      "listing to a file",
      [] {
        ScriptKeyboard k("4");
        k.Esc().Esc();
        return k;
      },
      [](TaskRun& r) { db::PrintDataFile(r.console, r.settings); });
  listing.verify = [](const std::string& old, const std::string& fresh, const TaskRun& r) {
    EXPECT_EQ(fresh, old);
    const std::string prn =
        FileBytes(r.settings.dataFileName.substr(0, r.settings.dataFileName.size() - 4) + ".PRN");
    EXPECT_NE(prn.find("Al2O3"), std::string::npos);
  };
  listing.dialogMessage = " Could not open file ";
  listing.outputName = "THERMO.PRN";
  listing.indexLoads = 0;
  listing.replaces = 1;
  s.push_back(listing);

  Scenario imported = Make("db import", NoKeys, [](TaskRun& r) {
    std::ostringstream out, err;
    r.exitCode =
        app::RunCommandLine({"pyroma", "db", "import", "--force",
                             PYROMA_SOURCE_DIR "/data/thermo.csv", r.settings.dataFileName},
                            out, err);
  });
  imported.loadFirst = false;
  imported.indexLoads = 0;
  imported.verify = [](const std::string& old, const std::string& fresh, const TaskRun& r) {
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(fresh.size(), old.size());
    EXPECT_EQ(FormulasOf(fresh).front(), "Ag");  // sorted as it was imported
  };
  imported.replaces = 1;
  s.push_back(imported);
  return s;
}

TEST_F(FaultWalkTest, EveryFailurePointLeavesACompleteFileAndTellsTheUser) {
  const std::vector<FaultMode> modes = {{EIO, false, false}, {ENOSPC, true, false}};
  int total = 0;
  for (const Scenario& sc : Scenarios()) {
    for (const FaultMode& mode : modes) {
      const WalkTotals t = Walk(sc, mode);
      EXPECT_GT(t.points, 0) << sc.name;
      total += t.points;
      std::printf(
          "[ walk     ] %-24s errno %-2d%s: %2d failure points, %2d fatal, %d dialog, %d "
          "absorbed\n",
          sc.name.c_str(), mode.errnum, mode.persistent ? " (persistent)" : "             ",
          t.points, t.fatal, t.dialog, t.absorbed);
    }
  }
  std::printf("[ walk     ] %d failure points injected\n", total);
}

TEST_F(FaultWalkTest, TornWritesLeaveACompleteFileToo) {
  // A failing write that got half of its bytes out, as a full disk or a
  // crash can leave it.
  for (const Scenario& sc : Scenarios()) {
    if (!sc.writesInPlace) Walk(sc, FaultMode{EIO, false, true});
  }
}

// A record written over its old bytes (an edit, or a new record answered Y
// to the overwrite question) goes through the atomic replace, as the sort and
// the delete do, so a torn write never leaves a record half new, half old.
TEST_F(FaultWalkTest, TornWritesInPlaceLeaveACompleteRecord) {
  for (const Scenario& sc : Scenarios()) {
    if (sc.writesInPlace) Walk(sc, FaultMode{EIO, false, true});
  }
}

// Reads and writes that move at most 1000 bytes a call (the loops that
// finish a transfer), on a full disk whose failing write got half out.
TEST_F(FaultWalkTest, PartialTransfersOnAFullDisk) {
  for (const Scenario& sc : Scenarios()) {
    const WalkTotals t = Walk(sc, FaultMode{ENOSPC, false, true, 1000});
    EXPECT_EQ(t.absorbed, sc.indexLoads + sc.replaces) << sc.name;
  }
}

TEST_F(FaultWalkTest, OnlyTheFirstOpenOfAnIndexLoadPassesSilently) {
  // An index load that cannot open the data file for reading opens (or
  // creates) it for writing instead; no other failure may pass unreported.
  for (const Scenario& sc : Scenarios()) {
    const WalkTotals t = Walk(sc, FaultMode{EIO, false, false});
    EXPECT_EQ(t.absorbed, sc.indexLoads) << sc.name;
  }
}

TEST_F(FaultWalkTest, FatalPathGivesTheTerminalBackBeforeTheMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Scenario& sc : Scenarios()) {
    const FaultRun reference = Run(sc, 0, FaultMode{});
    // The last operation: after everything the task has written.
    const int n = reference.operations;
    const FaultRun probe = Run(sc, n, FaultMode{});
    if (!probe.fatal) continue;  // reported by a dialog instead
    DiesWithTerminalBack(sc, n);
    std::printf("[ death    ] %-26s operation %d fails: terminal given back, then the message\n",
                sc.name.c_str(), n);
  }
}

}  // namespace
}  // namespace hardening
