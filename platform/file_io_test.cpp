#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "pyroma-fileio-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

std::vector<std::uint8_t> Bytes(std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return v;
}

TEST_F(FileIoTest, OpenModes) {
  File f;
  IoStatus s = OpenFile(Path("none"), OpenMode::kRead, &f);
  EXPECT_EQ(s.err, ENOENT);
  EXPECT_STREQ(s.what, "opening");
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(OpenFile(Path("none"), OpenMode::kReadWrite, &f).err, ENOENT);

  ASSERT_TRUE(OpenFile(Path("a"), OpenMode::kOpenOrCreate, &f));
  ASSERT_TRUE(f.WriteAt(0, Bytes(10)));
  ASSERT_TRUE(f.Close());
  // Neither open-or-create nor read-write cuts an existing file; create-truncate does.
  for (OpenMode m : {OpenMode::kOpenOrCreate, OpenMode::kReadWrite, OpenMode::kRead}) {
    ASSERT_TRUE(OpenFile(Path("a"), m, &f));
    std::uint64_t size = 0;
    ASSERT_TRUE(f.Size(&size));
    EXPECT_EQ(size, 10u);
  }
  ASSERT_TRUE(OpenFile(Path("a"), OpenMode::kCreateTruncate, &f));
  std::uint64_t size = 99;
  ASSERT_TRUE(FileSize(Path("a"), &size));
  EXPECT_EQ(size, 0u);
}

TEST_F(FileIoTest, PositionedReadAndWriteWithPartialTransfers) {
  FaultPlan plan;
  plan.SetMaxTransfer(3);  // every system call moves at most 3 bytes
  ScopedFaultPlan scope(plan);
  File f;
  ASSERT_TRUE(OpenFile(Path("p"), OpenMode::kCreateTruncate, &f));
  std::vector<std::uint8_t> data = Bytes(1000);
  ASSERT_TRUE(f.WriteAt(5, data));
  std::vector<std::uint8_t> back(1000);
  ASSERT_TRUE(f.ReadExactAt(5, back));
  EXPECT_EQ(back, data);
  // A read over the end gives what is there; ReadExactAt calls that EIO.
  std::size_t got = 0;
  ASSERT_TRUE(f.ReadAt(900, back, &got));
  EXPECT_EQ(got, 105u);
  EXPECT_EQ(f.ReadExactAt(900, back).err, EIO);
  // The gap before offset 5 reads as zero bytes.
  std::vector<std::uint8_t> head(5, 0xFF);
  ASSERT_TRUE(f.ReadExactAt(0, head));
  EXPECT_EQ(head, std::vector<std::uint8_t>(5, 0));
  EXPECT_EQ(plan.count(FileOp::kWrite), 1);
  EXPECT_EQ(plan.count(FileOp::kRead), 4);
}

TEST_F(FileIoTest, ReadWholeFileInBlocks) {
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200001}}) {
    SCOPED_TRACE(n);
    std::vector<std::uint8_t> data = Bytes(n);
    ASSERT_TRUE(ReplaceFile(Path("w"), data));
    std::vector<std::uint8_t> back{1, 2};
    ASSERT_TRUE(ReadWholeFile(Path("w"), &back));
    EXPECT_EQ(back, data);
  }
  std::vector<std::uint8_t> back;
  EXPECT_EQ(ReadWholeFile(Path("missing"), &back).err, ENOENT);
}

TEST_F(FileIoTest, RenameRemoveExistsAndListing) {
  ASSERT_TRUE(ReplaceFile(Path("b.TRD"), Bytes(210)));
  ASSERT_TRUE(ReplaceFile(Path("a.TRD"), Bytes(3)));
  fs::create_directory(dir_ / "sub");
  std::vector<DirEntry> list;
  ASSERT_TRUE(ListDirectory(dir_.string(), &list));
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "a.TRD");
  EXPECT_EQ(list[0].size, 3u);
  EXPECT_TRUE(list[0].isRegular);
  EXPECT_GT(list[0].mtime, 0);
  EXPECT_EQ(list[1].name, "b.TRD");
  EXPECT_EQ(list[1].size, 210u);
  EXPECT_EQ(list[2].name, "sub");
  EXPECT_TRUE(list[2].isDirectory);
  EXPECT_EQ(ListDirectory(Path("nodir"), &list).err, ENOENT);

  ASSERT_TRUE(RenameFile(Path("b.TRD"), Path("c.TRD")));
  bool exists = true;
  ASSERT_TRUE(PathExists(Path("b.TRD"), &exists));
  EXPECT_FALSE(exists);
  ASSERT_TRUE(PathExists(Path("c.TRD"), &exists));
  EXPECT_TRUE(exists);
  ASSERT_TRUE(RemoveFile(Path("c.TRD")));
  EXPECT_EQ(RemoveFile(Path("c.TRD")).err, ENOENT);
  EXPECT_EQ(RenameFile(Path("c.TRD"), Path("d")).err, ENOENT);
}

TEST(FileIoNames, DirectoryOfAndContext) {
  EXPECT_EQ(DirectoryOf("THERMO.TRD"), ".");
  EXPECT_EQ(DirectoryOf("data/THERMO.TRD"), "data");
  EXPECT_EQ(DirectoryOf("/THERMO.TRD"), "/");
  EXPECT_EQ(IoContext(IoStatus::Fail(28, "writing"), "THERMO.TRD"), "writing THERMO.TRD");
}

TEST_F(FileIoTest, FaultPlanCountsAndFailsTheNthOperation) {
  FaultPlan plan;
  plan.FailNth(FileOp::kWrite, 2, ENOSPC);
  ScopedFaultPlan scope(plan);
  File f;
  ASSERT_TRUE(OpenFile(Path("f"), OpenMode::kCreateTruncate, &f));
  EXPECT_TRUE(f.WriteAt(0, Bytes(4)));
  IoStatus s = f.WriteAt(4, Bytes(4));
  EXPECT_EQ(s.err, ENOSPC);
  EXPECT_STREQ(s.what, "writing");
  EXPECT_TRUE(f.WriteAt(4, Bytes(4)));  // not persistent: the third goes through
  EXPECT_TRUE(f.Sync());
  EXPECT_EQ(plan.count(FileOp::kOpen), 1);
  EXPECT_EQ(plan.count(FileOp::kWrite), 3);
  EXPECT_EQ(plan.count(FileOp::kSync), 1);
  EXPECT_EQ(plan.total(), 5);
  EXPECT_EQ(plan.failures(), 1);
}

TEST_F(FileIoTest, FaultPlanPersistentAndTorn) {
  FaultPlan plan;
  plan.FailNthAny(2, EIO, /*persistent=*/true);
  plan.SetTornWrites(true);
  File f;
  {
    ScopedFaultPlan scope(plan);
    ASSERT_TRUE(OpenFile(Path("t"), OpenMode::kCreateTruncate, &f));
    EXPECT_EQ(f.WriteAt(0, Bytes(10)).err, EIO);
    EXPECT_EQ(f.Sync().err, EIO);
  }
  EXPECT_TRUE(f.Sync());  // the plan is gone with its scope
  std::uint64_t size = 0;
  ASSERT_TRUE(f.Size(&size));
  EXPECT_EQ(size, 5u);  // the torn write left half its bytes
}

// Walks a failure over every operation of an atomic replace: each time the
// target is the complete old version, and no temporary file is left behind.
TEST_F(FileIoTest, ReplaceFileIsAllOrNothing) {
  const std::string target = Path("THERMO.TRD");
  const std::vector<std::uint8_t> oldData = Bytes(300), newData(200000, 0xAB);
  ASSERT_TRUE(ReplaceFile(target, oldData));
  FaultPlan counter;
  {
    ScopedFaultPlan scope(counter);
    ASSERT_TRUE(ReplaceFile(Path("probe"), newData));
  }
  ASSERT_GE(counter.total(), 6);  // open, writes, sync, rename, directory sync
  for (int n = 1; n <= counter.total(); ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(ReplaceFile(target, oldData));
    FaultPlan plan;
    plan.FailNthAny(n, EIO);
    plan.SetTornWrites(true);
    IoStatus s;
    {
      ScopedFaultPlan scope(plan);
      s = ReplaceFile(target, newData);
    }
    EXPECT_EQ(s.err, EIO);
    std::vector<std::uint8_t> now;
    ASSERT_TRUE(ReadWholeFile(target, &now));
    // Only the directory sync comes after the rename: then the new version is in place.
    EXPECT_TRUE(now == (n == counter.total() ? newData : oldData));
    bool exists = true;
    ASSERT_TRUE(PathExists(ReplaceTempName(target), &exists));
    EXPECT_FALSE(exists);
  }
}

TEST_F(FileIoTest, ReplaceFileKeepsPermissions) {
  const std::string target = Path("perm");
  ASSERT_TRUE(ReplaceFile(target, Bytes(1)));
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(ReplaceFile(target, Bytes(2)));
  EXPECT_EQ(fs::status(target).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Through a symbolic link the file it names gets the new version, as an
// in-place write through the link would; the link itself stays.
TEST_F(FileIoTest, ReplaceFileThroughASymbolicLinkReplacesTheFileItNames) {
  const std::string real = Path("shared.TRD"), link = Path("THERMO.TRD");
  ASSERT_TRUE(ReplaceFile(real, Bytes(3)));
  fs::create_symlink("shared.TRD", link);
  ASSERT_TRUE(ReplaceFile(link, Bytes(5)));
  EXPECT_TRUE(fs::is_symlink(link));
  std::vector<std::uint8_t> now;
  ASSERT_TRUE(ReadWholeFile(real, &now));
  EXPECT_EQ(now, Bytes(5));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// A file its user may not write is refused, as an in-place write to it is;
// the rename would otherwise replace it behind its owner's back.  Root may
// write every file, so the replace runs in a child without those rights.
TEST_F(FileIoTest, ReplaceFileRefusesAFileThatMayNotBeWritten) {
  const std::string target = Path("THERMO.TRD");
  ASSERT_TRUE(ReplaceFile(target, Bytes(3)));
  fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_, fs::perms::all);  // the directory stays writable for everyone
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    IoStatus s = ReplaceFile(target, Bytes(5));
    ::_exit(s.err == EACCES ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::vector<std::uint8_t> now;
  ASSERT_TRUE(ReadWholeFile(target, &now));
  EXPECT_EQ(now, Bytes(3));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace platform
