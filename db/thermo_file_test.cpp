/*
 * Runs the record file routines against real files in a temporary folder and compares the outcome
 * with byte images, a sample table or exact doubles. Most tests write a file with WriteBytes, call
 * one routine under settings_, then read the result back either through the index and record
 * readers or raw through ReadBytes. Error paths are driven by fault plans that make a chosen
 * platform operation fail, while a scoped handler turns the fatal path into an exception the test
 * can catch. The last test needs no file and checks only how a sibling name is derived.
 */
#include "db/thermo_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "core/real6.h"
#include "db/db_test_util.h"
#include "db/record_species.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "platform/test_temp_dir.h"

namespace db {
namespace {

namespace fs = std::filesystem;

const std::string kSampleTrd = PYROMA_REFERENCE_DIR "/sample.TRD";
const std::string kSampleCsv = PYROMA_REFERENCE_DIR "/sample.csv";

// Binary mode keeps bytes from being translated as line ends. A file that cannot be opened gives
// an empty vector, just as an empty file does, so a test that must tell the two apart asks
// fs::exists as well.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes on return, so the bytes are in the file before the
// next routine opens it.
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The value 1.5 has an exact binary form, so it compares equal after storage without rounding.
// Values such as 933.47 do not, and tests that use them round the expected number first.
ThermoRecord Record(std::string formula, double minusDHf, double tm = 0) {
  ThermoRecord r;
  r.formula = std::move(formula);
  r.minusDHf = minusDHf;
  r.a = 1.5;
  r.tm = tm;
  r.comment = "test";
  return r;
}

using testing::TrdBytes;

// GoogleTest builds a new fixture object for each test, so each starts with its own folder and
// default settings. SetUp only names the data file; a test that needs content has to write it, and
// one that does not sees a missing file.
class ThermoFileTest : public ::testing::Test {
 protected:
  void SetUp() override { settings_.dataFileName = Path("THERMO.TRD"); }
  std::string Path(const std::string& name) const { return temp_.Path(name); }

  // Starts from an empty index, so it cannot show whether old entries are dropped. Tests about
  // stale entries fill an index themselves and call LoadCompoundIndex directly.
  CompoundIndex Load() {
    CompoundIndex index;
    LoadCompoundIndex(settings_, index);
    return index;
  }

  // Must stay declared before dir_, whose initializer calls it: members are initialized in order
  // of declaration.
  platform::TempDir temp_;
  const fs::path dir_ = temp_.dir();
  core::Settings settings_;
};

// The sample file against its CSV, read field by field without the CSV codec.
TEST_F(ThermoFileTest, SampleFileMatchesItsTable) {
  fs::copy_file(kSampleTrd, settings_.dataFileName);
  std::ifstream csv(kSampleCsv);
  std::string line;
  std::getline(csv, line);  // header
  std::vector<ThermoRecord> expected;
  while (std::getline(csv, line)) {
    std::stringstream ss(line);
    std::string cell;
    ThermoRecord r;
    std::getline(ss, r.formula, ',');
    // The pointers stand in the column order of the CSV. Each number is rounded to the six-byte
    // format, because the file holds it that way and the comparisons below are exact.
    for (double* f : {&r.minusDHf, &r.a, &r.b, &r.c, &r.d, &r.tm, &r.dHm, &r.cpm}) {
      std::getline(ss, cell, ',');
      *f = core::RoundReal6(std::stod(cell));
    }
    // Without a delimiter the rest of the line is taken, so a comment that contains commas stays
    // whole.
    std::getline(ss, r.comment);
    expected.push_back(r);
  }
  ASSERT_EQ(expected.size(), 16u);

  CompoundIndex index = Load();
  // Has to stop the test on a mismatch, since the loop below uses k - 1 as a subscript into the 16
  // expected records.
  ASSERT_EQ(index.count(), 16);
  EXPECT_FALSE(settings_.reloadIndex);
  for (int k = 1; k <= index.count(); ++k) {
    SCOPED_TRACE(k);
    const ThermoRecord& e = expected[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(index.entries[static_cast<std::size_t>(k - 1)], e.formula);
    // FindCompound returns the first match, so this also requires that no formula occurs twice in
    // the sample.
    EXPECT_EQ(FindCompound(index, e.formula), k);
    EXPECT_EQ(ReadThermoRecord(settings_, k), e);
    chem::SpeciesData d = ReadThermoData(settings_, k);
    // SpeciesDataOf fills its result by position, so comparing all eight numbers in order would
    // show two swapped fields. The extra parentheses keep the commas inside the braces from
    // splitting the macro's arguments.
    EXPECT_EQ((std::array{d.minusDHf, d.a, d.b, d.c, d.d, d.tm, d.dHm, d.cpm}),
              (std::array{e.minusDHf, e.a, e.b, e.c, e.d, e.tm, e.dHm, e.cpm}));
    EXPECT_EQ(d.source, settings_.dataFileName);
  }
  // The loop checked decoding; this checks the other direction, that encoding the table gives the
  // sample file byte for byte.
  EXPECT_EQ(TrdBytes(expected), ReadBytes(kSampleTrd));
}

TEST_F(ThermoFileTest, TruncatedToEveryLength) {
  const std::vector<std::uint8_t> full = ReadBytes(kSampleTrd);
  fs::copy_file(kSampleTrd, Path("full.TRD"));
  settings_.dataFileName = Path("full.TRD");
  const CompoundIndex whole = Load();
  settings_.dataFileName = Path("cut.TRD");
  // Includes both ends, the empty file and the uncut one. With records of 105 bytes, a length of
  // 104 gives count 0, 105 to 209 give 1, and 210 gives 2.
  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    const std::vector<std::uint8_t> cut(full.begin(),
                                        full.begin() + static_cast<std::ptrdiff_t>(len));
    WriteBytes(settings_.dataFileName, cut);
    CompoundIndex index = Load();
    ASSERT_EQ(index.count(), static_cast<int>(len / kRecordSize));
    // The three-iterator form of std::equal reads as many elements from whole as index holds. The
    // count check before it keeps that within bounds.
    ASSERT_TRUE(std::equal(index.entries.begin(), index.entries.end(), whole.entries.begin()));
    ASSERT_EQ(ReadBytes(settings_.dataFileName), cut);  // the tail is left as it was
  }
}

TEST_F(ThermoFileTest, MissingOrEmptyFileGivesCountZero) {
  CompoundIndex index;
  // A leftover entry and a set flag make the load prove that it clears both, even when it has to
  // create the file.
  index.entries = {"stale"};
  settings_.reloadIndex = true;
  LoadCompoundIndex(settings_, index);
  EXPECT_EQ(index.count(), 0);
  EXPECT_FALSE(settings_.reloadIndex);
  ASSERT_TRUE(fs::exists(settings_.dataFileName));
  EXPECT_EQ(fs::file_size(settings_.dataFileName), 0u);
  EXPECT_EQ(FindCompound(index, "stale"), 0);
  EXPECT_EQ(FindCompound(index, ""), 0);
  settings_.reloadIndex = true;
  EXPECT_EQ(Load().count(), 0);  // now empty, no longer missing
  EXPECT_FALSE(settings_.reloadIndex);
}

// The default name is a file of the working directory, in the case given.
TEST_F(ThermoFileTest, DefaultNameInTheWorkingDirectory) {
  // The working directory belongs to the whole process, so it is put back before the checks rather
  // than after them.
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  core::Settings defaults;
  CompoundIndex index;
  LoadCompoundIndex(defaults, index);
  fs::current_path(before);
  EXPECT_TRUE(fs::exists(dir_ / "THERMO.TRD"));
  // Holds only on a file system that distinguishes case; elsewhere both names would find the same
  // file.
  EXPECT_FALSE(fs::exists(dir_ / "thermo.trd"));
}

// A file that cannot be opened for reading is created, but never cut.
TEST_F(ThermoFileTest, FailedReadOpenNeverTruncates) {
  const std::vector<std::uint8_t> bytes = TrdBytes({Record("Al", 0), Record("Fe", 0)});
  WriteBytes(settings_.dataFileName, bytes);
  platform::FaultPlan plan;
  // Only the first open fails. The load then opens again with kOpenOrCreate, which succeeds and
  // must find both records still there.
  plan.FailNth(platform::FileOp::kOpen, 1, EACCES);
  CompoundIndex index;
  {
    platform::ScopedFaultPlan scope(plan);
    LoadCompoundIndex(settings_, index);
  }
  EXPECT_EQ(plan.failures(), 1);
  EXPECT_EQ(index.count(), 2);
  EXPECT_EQ(ReadBytes(settings_.dataFileName), bytes);
}

// What the user can mend (a missing or read-only folder, a FIFO under the
// name) leaves an empty index with the reason for the status line and the
// reload still due; what he cannot (EIO) stays fatal.
TEST_F(ThermoFileTest, AFileThatCannotBeCreatedIsReportedNotFatal) {
  // The read open and the creating open both fail here because the folder is missing. The load
  // returns before the line that clears reloadIndex, which is why the flag is still set.
  settings_.dataFileName = Path("no-such-dir/THERMO.TRD");
  CompoundIndex index;
  index.entries = {"stale"};
  settings_.reloadIndex = true;
  LoadCompoundIndex(settings_, index);
  EXPECT_TRUE(index.entries.empty());
  EXPECT_EQ(index.loadError,
            "Cannot create " + settings_.dataFileName + ": No such file or directory");
  EXPECT_TRUE(settings_.reloadIndex);

  settings_.dataFileName = Path("fifo.TRD");
  // For a name that is not a regular file the load skips the second open and keeps the first
  // error, hence "Cannot open" and not "Cannot create".
  ASSERT_EQ(::mkfifo(settings_.dataFileName.c_str(), 0600), 0);
  LoadCompoundIndex(settings_, index);
  EXPECT_EQ(index.loadError,
            "Cannot open " + settings_.dataFileName + ": it is a FIFO, not a regular file");

  settings_.dataFileName = Path("THERMO.TRD");
  platform::FaultPlan plan;
  // The "creating" text expected below arises only if the second open fails too; a fault on the
  // first open alone would be absorbed by the fallback.
  plan.FailNthAny(1, EIO, true);
  platform::ScopedThrowingFatalHandler fatal;
  platform::ScopedFaultPlan scope(plan);
  try {
    LoadCompoundIndex(settings_, index);
    FAIL() << "no fatal error";
  } catch (const platform::FatalIoException& e) {
    EXPECT_EQ(e.errnum, EIO);
    EXPECT_NE(std::string(e.what()).find("creating " + settings_.dataFileName), std::string::npos);
  }
}

TEST_F(ThermoFileTest, FindCompoundIsExact) {
  CompoundIndex index;
  // "CO" stands at 5 and 7 so that the lookup must choose the first. "Al2O3 " has a trailing
  // blank, which counts as part of the formula, and "C" is a prefix of other entries without
  // matching them.
  index.entries = {"Co", "CO2", "C", "Al2O3 ", "CO", "Ti", "CO"};
  struct Row {
    std::string f;
    int k;
  };
  const Row rows[] = {
      {"CO", 5},     {"Co", 1}, {"co", 0},  {"CO ", 0}, {" CO", 0}, {"Al2O3", 0},
      {"Al2O3 ", 4}, {"C", 3},  {"CO2", 2}, {"", 0},    {"Ti", 6},  {"TiC", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("\"" + row.f + "\"");
    EXPECT_EQ(FindCompound(index, row.f), row.k);
  }
}

TEST_F(ThermoFileTest, IndexHasNoFixedLimit) {
  std::vector<ThermoRecord> records;
  // The index is loaded in blocks of 624 records, so 1500 take three reads of 624, 624 and 252.
  // X1001 falls in the second block and X1500 is the last of the third, which would expose an
  // error at a block boundary.
  for (int i = 1; i <= 1500; ++i) records.push_back(Record("X" + std::to_string(i), i));
  WriteBytes(settings_.dataFileName, TrdBytes(records));
  CompoundIndex index = Load();
  ASSERT_EQ(index.count(), 1500);
  EXPECT_EQ(FindCompound(index, "X1001"), 1001);
  EXPECT_EQ(FindCompound(index, "X1500"), 1500);
  EXPECT_EQ(ReadThermoRecord(settings_, 1500), records.back());
  ASSERT_TRUE(WriteThermoRecord(settings_, 0, Record("Y", 1)));
  EXPECT_EQ(FindCompound(Load(), "Y"), 1501);
}

TEST_F(ThermoFileTest, JouleReadingOf44) {
  WriteBytes(settings_.dataFileName, TrdBytes({Record("CO", 44.0, 1941.0)}));
  core::SetUnitsCal(settings_, false);
  ThermoRecord r = ReadThermoRecord(settings_, 1);
  // 44 times 4.184 is 184.096; the remaining digits come from rounding the product to the six-byte
  // format. The temperature tm is no energy and stays 1941.
  EXPECT_EQ(r.minusDHf, 184.09600000013597);
  EXPECT_EQ(*core::EncodeReal6(r.minusDHf), (core::Real6Bytes{0x88, 0xBD, 0x74, 0x93, 0x18, 0x38}));
  EXPECT_EQ(r.tm, 1941.0);
  EXPECT_EQ(ReadThermoData(settings_, 1).minusDHf, 184.09600000013597);
  core::SetUnitsCal(settings_, true);
  EXPECT_EQ(ReadThermoRecord(settings_, 1).minusDHf, 44.0);
}

// Read in joule and written back unchanged, each energy field goes through
// two roundings; here the last fraction bit of dHm moves, that of minusDHf not.
TEST_F(ThermoFileTest, RecordSpeciesLookupFindsTheFirstRecordInTheUsersUnit) {
  // The two CO records hold different numbers, 44 and 1, so the value returned shows which record
  // was taken.
  WriteBytes(settings_.dataFileName,
             TrdBytes({Record("CO", 44.0, 1941.0), Record("Ti", 0, 1941), Record("CO", 1, 5)}));
  CompoundIndex index;
  LoadCompoundIndex(settings_, index);
  const RecordSpeciesLookup lookup(settings_, index);
  EXPECT_FALSE(lookup.Find("co").has_value());  // byte for byte
  EXPECT_FALSE(lookup.Find("C").has_value());
  std::optional<chem::SpeciesData> co = lookup.Find("CO");
  ASSERT_TRUE(co.has_value());
  EXPECT_EQ(co->minusDHf, 44.0);  // the first of the two
  EXPECT_EQ(co->tm, 1941.0);
  EXPECT_EQ(co->source, settings_.dataFileName);
  // The unit is the one in force at the lookup, not at its making.
  core::SetUnitsCal(settings_, false);
  EXPECT_EQ(lookup.Find("CO")->minusDHf, 184.09600000013597);
}

// Another program changed the file after the index was loaded: the lookup
// gives the formula's own record, never the one now at its old position.
TEST_F(ThermoFileTest, RecordSpeciesLookupReadsTheFileAsItIsNow) {
  struct Case {
    const char* name;
    std::vector<ThermoRecord> now;
    std::optional<double> tiSi2;  // its -dHf, or not there
  };
  // The index puts TiSi2 at record 3. In the first case record 3 is now Ti, so the formula check
  // rejects it and the scan finds TiSi2 at 1. In the others the file has fewer than three records,
  // so the old position is not read at all and the scan alone decides.
  const std::vector<Case> cases = {
      {"reordered", {Record("TiSi2", 32.1), Record("TiO2", 225.5), Record("Ti", 0)}, 32.1},
      {"record before it deleted", {Record("TiO2", 225.5), Record("TiSi2", 32.1)}, 32.1},
      {"it deleted", {Record("Ti", 0), Record("TiO2", 225.5)}, std::nullopt},
      {"file cut short", {Record("Ti", 0)}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(settings_.dataFileName,
               TrdBytes({Record("Ti", 0), Record("TiO2", 225.5), Record("TiSi2", 32.1)}));
    CompoundIndex index;
    LoadCompoundIndex(settings_, index);
    // The index is deliberately not loaded again, so it still describes the earlier content.
    WriteBytes(settings_.dataFileName, TrdBytes(c.now));
    const std::optional<chem::SpeciesData> found =
        RecordSpeciesLookup(settings_, index).Find("TiSi2");
    // Stops on a mismatch, so that *c.tiSi2 below is read only when it holds a value.
    ASSERT_EQ(found.has_value(), c.tiSi2.has_value());
    if (found) {
      EXPECT_EQ(found->minusDHf, core::RoundReal6(*c.tiSi2));
    }
  }
}

TEST_F(ThermoFileTest, JouleWriteBackRoundsTwice) {
  ThermoRecord orig = Record("Al", 44.0, 933.47);
  orig.dHm = 0.97000000000025466;
  WriteBytes(settings_.dataFileName, TrdBytes({orig}));
  core::SetUnitsCal(settings_, false);
  // The record is read, multiplied by 4.184 and rounded, then divided and rounded again on
  // writing.
  ASSERT_TRUE(WriteThermoRecord(settings_, 1, ReadThermoRecord(settings_, 1)));
  core::SetUnitsCal(settings_, true);
  ThermoRecord back = ReadThermoRecord(settings_, 1);
  EXPECT_EQ(back.minusDHf, 44.0);
  EXPECT_EQ(back.tm, core::RoundReal6(933.47));
  // Lower than the starting value by about 9.1e-13, one step of the six-byte format at this
  // magnitude. An exact match with the original would be the wrong expectation here.
  EXPECT_EQ(back.dHm, 0.96999999999934516);
  EXPECT_EQ(back.a, 1.5);
}

TEST_F(ThermoFileTest, WriteInPlaceAndAppend) {
  WriteBytes(settings_.dataFileName, TrdBytes({Record("Al", 0), Record("Fe", 0)}));
  // The edit keeps the file at 210 bytes, so the append that follows lands at offset 210 as record
  // 3.
  ASSERT_TRUE(WriteThermoRecord(settings_, 2, Record("Ni", 1)));
  ASSERT_TRUE(WriteThermoRecord(settings_, 0, Record("Ti", 2)));
  EXPECT_EQ(ReadBytes(settings_.dataFileName),
            TrdBytes({Record("Al", 0), Record("Ni", 1), Record("Ti", 2)}));
}

// An append lands behind the last whole record, over a torn tail, so the
// new record is the one the index then finds.
TEST_F(ThermoFileTest, AppendOverATornTail) {
  std::vector<std::uint8_t> bytes = TrdBytes({Record("Al", 0)});
  // The file is now 145 bytes long. The append goes to 145 / 105 * 105 = 105, and its 105 bytes
  // cover the 40 stray ones completely, as a tail is always shorter than a record.
  bytes.insert(bytes.end(), 40, 0xEE);
  WriteBytes(settings_.dataFileName, bytes);
  ASSERT_TRUE(WriteThermoRecord(settings_, 0, Record("Fe", 3)));
  EXPECT_EQ(ReadBytes(settings_.dataFileName), TrdBytes({Record("Al", 0), Record("Fe", 3)}));
  CompoundIndex index = Load();
  EXPECT_EQ(FindCompound(index, "Fe"), 2);
}

TEST_F(ThermoFileTest, ValueBeyondTheRangeIsNotWritten) {
  const std::vector<std::uint8_t> bytes = TrdBytes({Record("Al", 0)});
  struct Row {
    bool cal;
    double value;
    bool written;
  };
  // The limit of the format lies between 1e38 and 2e38, for either sign. In joule, 5e38 / 4.184 is
  // about 1.2e38 and fits, while 1e39 / 4.184 is about 2.4e38 and does not.
  const Row rows[] = {
      {true, 1e38, true},   {true, 2e38, false}, {true, -2e38, false},
      {false, 1e39, false}, {false, 5e38, true},  // joule: divided by 4.184 before it is stored
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.cal << " " << row.value);
    WriteBytes(settings_.dataFileName, bytes);
    core::SetUnitsCal(settings_, row.cal);
    ThermoRecord r = Record("Fe", 0);
    r.cpm = row.value;
    EXPECT_EQ(WriteThermoRecord(settings_, 0, r), row.written);
    // A value that does not fit is refused during encoding, before the file is opened, so the size
    // stays at one record.
    EXPECT_EQ(fs::file_size(settings_.dataFileName), row.written ? 2 * kRecordSize : kRecordSize);
  }
}

TEST_F(ThermoFileTest, BadRecordNumberOrShortFileIsFatal) {
  WriteBytes(settings_.dataFileName, TrdBytes({Record("Al", 0)}));
  platform::ScopedThrowingFatalHandler fatal;
  struct Row {
    int k;
    int err;
  };
  // Numbers below 1 are refused before the file is opened; 0 means append only when writing.
  // Record 2 would begin at byte 105, the end of this one-record file, so the exact read fails
  // with EIO.
  for (Row row : {Row{0, EINVAL}, Row{-1, EINVAL}, Row{2, EIO}}) {
    SCOPED_TRACE(row.k);
    try {
      ReadThermoRecord(settings_, row.k);
      // ADD_FAILURE lets the remaining rows run, where FAIL would leave the test.
      ADD_FAILURE() << "no fatal error";
    } catch (const platform::FatalIoException& e) {
      EXPECT_EQ(e.errnum, row.err);
    }
  }
}

TEST_F(ThermoFileTest, FailingWriteTakesTheFatalPath) {
  WriteBytes(settings_.dataFileName, TrdBytes({Record("Al", 0)}));
  platform::ScopedThrowingFatalHandler fatal;
  platform::FaultPlan plan;
  plan.FailNth(platform::FileOp::kWrite, 1, ENOSPC);
  platform::ScopedFaultPlan scope(plan);
  try {
    WriteThermoRecord(settings_, 0, Record("Fe", 0));
    FAIL() << "no fatal error";
  } catch (const platform::FatalIoException& e) {
    EXPECT_EQ(e.errnum, ENOSPC);
    // Compares the whole message, so both the verb "writing" and the file name must reach the
    // fatal path.
    EXPECT_EQ(std::string(e.what()),
              platform::FatalMessage(ENOSPC, "writing " + settings_.dataFileName));
  }
}

// A failure at each operation of each record routine in turn: the routine
// takes the fatal path with that error (or, for the first open of the index
// load, falls back to opening without truncation), and the file is the
// complete old or the complete new version.
TEST_F(ThermoFileTest, InjectedFailureAtEveryOperation) {
  const std::vector<std::uint8_t> oldFile = TrdBytes({Record("Al", 0), Record("Fe", 0)});
  const std::vector<std::uint8_t> appended =
      TrdBytes({Record("Al", 0), Record("Fe", 0), Record("Ti", 5)});
  const std::vector<std::uint8_t> edited = TrdBytes({Record("Al", 0), Record("Ti", 5)});
  struct Op {
    const char* name;
    std::function<void()> run;
    // What the file holds after success; for the two operations that only read, that is the old
    // content.
    std::vector<std::uint8_t> newFile;
  };
  const Op ops[] = {
      {"load", [this] { Load(); }, oldFile},
      {"read", [this] { ReadThermoRecord(settings_, 2); }, oldFile},
      {"append", [this] { WriteThermoRecord(settings_, 0, Record("Ti", 5)); }, appended},
      {"edit", [this] { WriteThermoRecord(settings_, 2, Record("Ti", 5)); }, edited},
  };
  platform::ScopedThrowingFatalHandler fatal;
  int points = 0;
  for (const Op& op : ops) {
    // A plan without failures only counts the platform operations of one good run. The loop below
    // takes its bound from it, so a step added to a routine is covered without changing the test.
    platform::FaultPlan counter;
    WriteBytes(settings_.dataFileName, oldFile);
    {
      platform::ScopedFaultPlan scope(counter);
      op.run();
    }
    ASSERT_GT(counter.total(), 0);
    for (int n = 1; n <= counter.total(); ++n, ++points) {
      SCOPED_TRACE(::testing::Message() << op.name << " operation " << n);
      // Written anew for each point, since the run before may have left the new version behind.
      WriteBytes(settings_.dataFileName, oldFile);
      platform::FaultPlan plan;
      plan.FailNthAny(n, EIO);
      bool fatalTaken = false;
      try {
        platform::ScopedFaultPlan scope(plan);
        op.run();
      } catch (const platform::FatalIoException& e) {
        fatalTaken = true;
        EXPECT_EQ(e.errnum, EIO);
      }
      EXPECT_EQ(plan.failures(), 1);
      // Only the first open of a load has a second attempt behind it; every other failure has to
      // end in the exception.
      const bool fallback = std::string(op.name) == "load" && n == 1;
      EXPECT_EQ(fatalTaken, !fallback);
      std::vector<std::uint8_t> now = ReadBytes(settings_.dataFileName);
      // Either version is accepted because it depends on the point of failure: an append whose
      // Sync fails has already written its record, while one whose open fails has written nothing.
      EXPECT_TRUE(now == oldFile || now == op.newFile);
    }
  }
  EXPECT_GE(points, 4);
}

TEST(SiblingFileName, WithAndWithoutDirectories) {
  struct Row {
    const char* name;
    const char* ext;
    const char* expected;
  };
  // The extension starts at the first dot of the base name, so MY.DATA.TRD becomes MY.BAK. Dots in
  // the directory part do not count: the search starts after the last separator, and in
  // /home/u/x.v1/THERMO it finds none, so the extension is simply added. An empty base name, as in
  // data/.TRD, leaves only the new extension.
  const Row rows[] = {
      {"THERMO.TRD", ".BAK", "THERMO.BAK"},
      {"THERMO.TRD", ".PRN", "THERMO.PRN"},
      {"thermo.trd", ".BAK", "thermo.BAK"},
      {"THERMO", ".BAK", "THERMO.BAK"},
      {"MY.DATA.TRD", ".BAK", "MY.BAK"},
      {"data/THERMO.TRD", ".BAK", "data/THERMO.BAK"},
      {"/home/u/x.v1/THERMO", ".BAK", "/home/u/x.v1/THERMO.BAK"},
      {"../a.b/c.TRD", ".PRN", "../a.b/c.PRN"},
      {"C:\\PYRO\\THERMO.TRD", ".BAK", "C:\\PYRO\\THERMO.BAK"},
      {"A:THERMO.TRD", ".BAK", "A:THERMO.BAK"},
      {"data/.TRD", ".BAK", "data/.BAK"},
      {"", ".BAK", ".BAK"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SiblingFileName(row.name, row.ext), row.expected);
  }
}

}  // namespace
}  // namespace db
