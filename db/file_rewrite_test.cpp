#include "db/file_rewrite.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "db/db_test_util.h"
#include "platform/test_temp_dir.h"

namespace db {
namespace {

using testing::FileBytes;
using testing::Rec;
using testing::WriteTrd;

// Each test in a fresh working directory of its own.
class FileRewriteTest : public ::testing::Test {
 protected:
  void SetUp() override { temp_.Enter(); }
  platform::TempDir temp_;
};

TEST_F(FileRewriteTest, TheBackupIsAByteCopyAndReplacesAnOldOneWhole) {
  WriteTrd("D.TRD", {Rec("Ti"), Rec("Al")});
  const std::string records = FileBytes("D.TRD");
  testing::WriteBytes("D.TRD", records + std::string(50, 'x'));  // a torn tail
  testing::WriteBytes("D.BAK", std::string(1000, 'o'));
  DataFileWriter w;
  ASSERT_TRUE(w.Begin("D.TRD"));
  ASSERT_TRUE(w.Read());
  EXPECT_EQ(w.Formulas(), (std::vector<std::string>{"Ti", "Al"}));
  EXPECT_EQ(w.strayBytes(), 50u);
  ASSERT_TRUE(w.WriteBackup("D.BAK", w.bytes()));
  EXPECT_EQ(FileBytes("D.BAK"), records + std::string(50, 'x'));
}

TEST_F(FileRewriteTest, RecordsInOrderTakesTheGivenPositions) {
  WriteTrd("D.TRD", {Rec("A", 1), Rec("B", 2), Rec("C", 3)});
  DataFileWriter w;
  ASSERT_TRUE(w.Begin("D.TRD"));
  ASSERT_TRUE(w.Read());
  std::vector<std::size_t> seen;
  const std::vector<std::uint8_t> content = RecordsInOrder(
      w.bytes(), std::vector<std::size_t>{2, 0}, [&](std::size_t j) { seen.push_back(j); });
  ASSERT_TRUE(w.Replace(content));
  EXPECT_EQ(testing::ReadTrd("D.TRD"), (std::vector<ThermoRecord>{Rec("C", 3), Rec("A", 1)}));
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2}));
}

TEST_F(FileRewriteTest, ASecondWriterWaitsAMomentThenHearsTheFileIsBusy) {
  WriteTrd("D.TRD", {Rec("A")});
  DataFileWriter first, second;
  ASSERT_TRUE(first.Begin("D.TRD"));
  EXPECT_EQ(second.Begin("D.TRD", 20).err, EWOULDBLOCK);
  first.End();
  EXPECT_TRUE(second.Begin("D.TRD", 20));
}

// The data file went since the index was loaded: the writer creates it
// empty, as the index load does, and names the step when it cannot.
TEST_F(FileRewriteTest, AMissingDataFileIsCreatedEmptyForTheWriter) {
  DataFileWriter w;
  ASSERT_TRUE(w.Begin("D.TRD"));
  ASSERT_TRUE(w.Read());
  EXPECT_EQ(w.recordCount(), 0u);
  EXPECT_EQ(FileBytes("D.TRD"), "");
  w.End();
  const platform::IoStatus s = w.Begin("no-such-dir/D.TRD");
  EXPECT_EQ(s.err, ENOENT);
  EXPECT_STREQ(s.what, "creating");
}

// A program that does not lock (a copy, an editor) writes the file between
// the reading and the replace: the replace is refused and nothing is lost.
TEST_F(FileRewriteTest, AReplaceAfterSomeoneElseWroteIsRefused) {
  WriteTrd("D.TRD", {Rec("A"), Rec("B")});
  DataFileWriter w;
  ASSERT_TRUE(w.Begin("D.TRD"));
  ASSERT_TRUE(w.Read());
  WriteTrd("D.TRD", {Rec("A"), Rec("B"), Rec("X")});
  EXPECT_EQ(w.Replace(RecordsInOrder(w.bytes(), std::vector<std::size_t>{1})).err,
            platform::kChangedMeanwhile);
  EXPECT_EQ(testing::FormulasOf("D.TRD"), (std::vector<std::string>{"A", "B", "X"}));
}

}  // namespace
}  // namespace db
