#include "db/file_rewrite.h"

#include <gtest/gtest.h>

#include "db/db_tasks_test_util.h"

namespace db {
namespace {

using testing::FileBytes;
using testing::Rec;
using testing::WriteTrd;

class FileRewriteTest : public testing::DialogTest {};

TEST_F(FileRewriteTest, BackupCopiesWholeRecordsAndOverwritesAnOldBackup) {
  WriteTrd("D.TRD", {Rec("Ti"), Rec("Al")});
  const std::string records = FileBytes("D.TRD");
  testing::WriteBytes("D.TRD", records + std::string(50, 'x'));  // a torn tail
  testing::WriteBytes("D.BAK", std::string(1000, 'o'));
  EXPECT_EQ(BackupDataFile("D.TRD", "D.BAK"), (std::vector<std::string>{"Ti", "Al"}));
  EXPECT_EQ(FileBytes("D.BAK"), records);
}

TEST_F(FileRewriteTest, RewriteTakesTheBackupRecordsInTheGivenOrder) {
  WriteTrd("D.BAK", {Rec("A", 1), Rec("B", 2), Rec("C", 3)});
  WriteTrd("D.TRD", {Rec("old")});
  std::vector<std::size_t> seen;
  RewriteFromBackup("D.TRD", "D.BAK", std::vector<std::size_t>{2, 0},
                    [&](std::size_t j) { seen.push_back(j); });
  EXPECT_EQ(testing::ReadTrd("D.TRD"), (std::vector<ThermoRecord>{Rec("C", 3), Rec("A", 1)}));
  EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2}));
  RewriteFromBackup("D.TRD", "D.BAK", {});
  EXPECT_EQ(FileBytes("D.TRD"), "");
}

}  // namespace
}  // namespace db
