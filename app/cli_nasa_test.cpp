// pyroma db import-nasa run in process: the records it writes, the report,
// and its refusals, each of which leaves every file as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "db/thermo_record.h"
#include "platform/test_temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// The database in the source tree, so the figures expected below are those of that file.
const char* kNasaFile = PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp";

using platform::FileBytes;

// Runs the command in process, with a temporary folder for its files, and keeps what the last run
// printed for the checks.
class NasaImportCli : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return temp_.Path(name); }
  // Replaces out_ and err_ at each call, so a test must check one run's output before it starts
  // the next.
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"pyroma", "db", "import-nasa"});
    std::ostringstream o, e;
    const int code = RunCommandLine(args, o, e);
    out_ = o.str();
    err_ = e.str();
    return code;
  }
  // The formulas in the order of the file, which lets a test check the sorting. A tail shorter
  // than a record is passed over.
  std::vector<std::string> Formulas(const std::string& trd) const {
    // Must live as long as the span below, which only points into it.
    const std::string bytes = FileBytes(Path(trd));
    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                            bytes.size());
    std::vector<std::string> f;
    for (std::size_t at = 0; at + db::kRecordSize <= bytes.size(); at += db::kRecordSize) {
      f.push_back(db::DecodeFormula(db::RecordAt(all, at)));
    }
    return f;
  }
  platform::TempDir temp_;
  std::string out_, err_;
};

TEST_F(NasaImportCli, NamedSpeciesAreWrittenSortedWithTheirFits) {
  // The names come out of order and in two --species options, so this covers both the joining of
  // the lists and the sorting.
  ASSERT_EQ(Run({"--file", kNasaFile, "--species", "Fe,Al2O3", "--species", "Ti", "--report",
                 Path("fit.csv"), Path("MINE.TRD")}),
            0)
      << err_;
  // The program's order: by the first element's symbol.
  EXPECT_EQ(Formulas("MINE.TRD"), (std::vector<std::string>{"Al2O3", "Fe", "Ti"}));
  EXPECT_NE(out_.find("3 records written to " + Path("MINE.TRD")), std::string::npos) << out_;
  EXPECT_NE(out_.find("Fe         298-1809 K  Cp max"), std::string::npos) << out_;
  const std::string report = FileBytes(Path("fit.csv"));
  // Four line ends: the header and one row for each of the three species.
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 4);
  // The note of iron's report row names the changes between its solid phases, with their
  // temperatures and heats.
  EXPECT_NE(report.find("Fe(a)>Fe(c) 1184 K 0.215 kcal; Fe(c)>Fe(d) 1665 K 0.200 kcal"),
            std::string::npos)
      << report;
}

// - as OUT.TRD: the data file on the standard output, what is said on
// standard error; the fit report cannot share the standard output with it.
TEST_F(NasaImportCli, ADashWritesTheDataFileToTheStandardOutput) {
  // The same import into a file gives the bytes that the standard output must match.
  ASSERT_EQ(Run({"--file", kNasaFile, "--species", "Fe,Ti", Path("A.TRD")}), 0) << err_;
  ASSERT_EQ(Run({"--file", kNasaFile, "--species", "Fe,Ti", "-"}), 0) << err_;
  EXPECT_TRUE(out_ == FileBytes(Path("A.TRD")));
  EXPECT_TRUE(err_.starts_with("2 records written to the standard output\n")) << err_;
  // The dash must not be taken for the name of a file in the current folder.
  EXPECT_FALSE(fs::exists("-"));
  EXPECT_EQ(Run({"--file", kNasaFile, "--species", "Fe", "--report", "-", "-"}), 1);
  EXPECT_EQ(err_,
            "pyroma: the data file and the fit report cannot both go to the standard output\n");
  EXPECT_EQ(out_, "");
}

TEST_F(NasaImportCli, WholeFileReportsEveryFamilyLeftOut) {
  ASSERT_EQ(Run({"--file", kNasaFile, "--report", Path("fit.csv"), Path("ALL.TRD")}), 0) << err_;
  const std::vector<std::string> formulas = Formulas("ALL.TRD");
  // A lower bound and not the exact number, which depends on how many families can be fitted.
  EXPECT_GE(formulas.size(), 300u);
  const std::string report = FileBytes(Path("fit.csv"));
  // Wuestite (Fe0.95O in the formula field) has no whole subscripts.
  EXPECT_NE(report.find("left out: amount 0.95 of Fe is not a whole number 1 to 9"),
            std::string::npos);
}

TEST_F(NasaImportCli, RefusalsWriteNothing) {
  // OLD.TRD stands for a file already there; bad.inp goes wrong on its fourth line, the second
  // line of its one species, and the message must name that line.
  std::ofstream(Path("OLD.TRD")) << "old";
  std::ofstream(Path("bad.inp")) << "thermo\n    200.00   1000.00   6000.00  20000.   9/8/2021\n"
                                    "AL(cr)            x\n 1 x 1/26 AL  1.00\n";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--file", kNasaFile, "--species", "Fe", Path("OLD.TRD")}, "exists; give --force"},
      {{"--file", kNasaFile, "--species", "Fe,Xe9Q", Path("NEW.TRD")}, "Xe9Q: no such species in"},
      {{"--file", Path("bad.inp"), Path("NEW.TRD")}, "bad.inp:4: "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // With a report asked for in each case, the check for fit.csv shows that a refusal leaves no
    // report either.
    args.insert(args.begin(), {"--report", Path("fit.csv")});
    EXPECT_EQ(Run(args), 1) << c.message;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_FALSE(fs::exists(Path("NEW.TRD")));
    EXPECT_FALSE(fs::exists(Path("fit.csv")));
    EXPECT_EQ(FileBytes(Path("OLD.TRD")), "old");
  }
  // The same file that was refused above is replaced once --force is given.
  EXPECT_EQ(Run({"--file", kNasaFile, "--species", "Fe", "--force", Path("OLD.TRD")}), 0) << err_;
  EXPECT_EQ(Formulas("OLD.TRD"), std::vector<std::string>{"Fe"});
}

}  // namespace
}  // namespace app
