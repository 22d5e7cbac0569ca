#include "platform/file_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/test_temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class FileIoTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return temp_.Path(name); }

  TempDir temp_;
  const fs::path dir_ = temp_.dir();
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
    EXPECT_FALSE(HasReplaceTempFile(target));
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

// What a replace does to each kind of target: a regular file, a missing name
// or a link (to its file) is replaced; a device or a FIFO with a reader is
// written through and stays what it was; a directory, a FIFO without a
// reader and a block device are refused at once.  Nothing else is touched.
TEST_F(FileIoTest, ReplaceTargetTable) {
  const std::vector<std::uint8_t> content = Bytes(300);
  const std::string expected(content.begin(), content.end());
  std::ofstream(Path("victim")) << "victim";
  struct Row {
    const char* name;
    std::function<void(const std::string&)> make;
    int err;            // 0: replaced or written
    bool staysRegular;  // afterwards a regular file with the content
  };
  const std::vector<Row> rows = {
      {"regular", [](const std::string& p) { std::ofstream(p) << "old"; }, 0, true},
      {"missing", [](const std::string&) {}, 0, true},
      {"link",
       [&](const std::string& p) {
         std::ofstream(Path("linked")) << "old";
         fs::create_symlink(Path("linked"), p);
       },
       0, false},
      {"dangling link", [&](const std::string& p) { fs::create_symlink(Path("nowhere"), p); }, 0,
       true},
      {"directory", [](const std::string& p) { fs::create_directory(p); }, kNotRegularFile, false},
      {"FIFO without reader", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       ENXIO, false},
      {"/dev/null", nullptr, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string target = row.make ? Path(std::string("t-") + row.name) : row.name;
    if (row.make) row.make(target);
    const IoStatus s = ReplaceFile(target, content);
    EXPECT_EQ(s.err, row.err) << ReasonText(s);
    if (row.staysRegular) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
      EXPECT_EQ(FileBytes(target), expected);
    }
    if (std::string(row.name) == "link") {
      EXPECT_TRUE(fs::is_symlink(target));
      EXPECT_EQ(FileBytes(Path("linked")), expected);
    }
    if (std::string(row.name) == "/dev/null") {
      EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
    EXPECT_FALSE(HasReplaceTempFile(target));
  }
  EXPECT_EQ(FileBytes(Path("victim")), "victim");
}

TEST_F(FileIoTest, AFifoWithAReaderIsWrittenThrough) {
  const std::string fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = FileBytes(fifo); });
  // The reader must have the FIFO open before the writer looks for one.
  IoStatus s;
  for (int i = 0; i < 200; ++i) {
    s = ReplaceFile(fifo, Bytes(100000));
    if (s.err != ENXIO) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  reader.join();
  EXPECT_TRUE(s) << ReasonText(s);
  const std::vector<std::uint8_t> want = Bytes(100000);
  EXPECT_EQ(got, std::string(want.begin(), want.end()));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// /dev/stdout of a command in a pipe links to a descriptor, not to a path: the
// pipe behind it is written through, and the link is never replaced by a
// regular file (which, as root, would take /dev/stdout from every program).
TEST_F(FileIoTest, ALinkToAPipeIsWrittenThroughNotReplaced) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string link = Path("stdout");
  fs::create_symlink("/proc/self/fd/" + std::to_string(fds[1]), link);
  const IoStatus s = ReplaceFile(link, Bytes(300));
  ::close(fds[1]);
  std::string got(1000, '\0');
  const ssize_t n = ::read(fds[0], got.data(), got.size());
  ::close(fds[0]);
  EXPECT_TRUE(s) << ReasonText(s);
  got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::vector<std::uint8_t> want = Bytes(300);
  EXPECT_EQ(got, std::string(want.begin(), want.end()));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_FALSE(HasReplaceTempFile(link));
}

// A link planted under the name of a temporary file is never followed: the
// name is unpredictable, and the file is created exclusively without links.
TEST_F(FileIoTest, APlantedLinkAtATemporaryNameLeavesItsVictimAlone) {
  std::ofstream(Path("victim")) << "victim";
  const std::string target = Path("THERMO.TRD");
  // The one name of the old scheme, and guesses under the new one.
  fs::create_symlink(Path("victim"), target + ".~" + std::to_string(::getpid()));
  for (char c : std::string("0123456789abcdef")) {
    fs::create_symlink(Path("victim"),
                       target + ".~" + std::to_string(::getpid()) + "." + std::string(16, c));
  }
  ASSERT_TRUE(ReplaceFile(target, Bytes(10)));
  EXPECT_EQ(FileBytes(Path("victim")), "victim");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
}

// The backup is the program's own name: a link planted there is replaced,
// not followed.
TEST_F(FileIoTest, WithoutFollowingLinksTheLinkItselfIsReplaced) {
  std::ofstream(Path("victim")) << "victim";
  const std::string bak = Path("THERMO.BAK");
  fs::create_symlink(Path("victim"), bak);
  ReplaceOptions o;
  o.followLinks = false;
  o.writeThroughDevices = false;
  ASSERT_TRUE(ReplaceFile(bak, Bytes(10), o));
  EXPECT_EQ(FileBytes(Path("victim")), "victim");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(bak)));
  ASSERT_EQ(::mkfifo(Path("fifo.BAK").c_str(), 0600), 0);
  EXPECT_EQ(ReplaceFile(Path("fifo.BAK"), Bytes(10), o).err, kNotRegularFile);
}

TEST_F(FileIoTest, TemporaryFilesAreCreatedPrivateAndGetTheUsualMode) {
  const std::string target = Path("new.TRD");
  mode_t seen = 0;
  ReplaceHook previous = SetReplaceHook([&](std::string_view) {
    for (const auto& e : fs::directory_iterator(dir_)) {
      long pid = 0;
      if (IsReplaceTempName(e.path().filename().string(), &pid)) {
        struct stat st {};
        ::stat(e.path().c_str(), &st);
        seen = st.st_mode & 0777;
        EXPECT_EQ(pid, ::getpid());
      }
    }
  });
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(ReplaceFile(target, Bytes(3)));
  ::umask(mask);
  SetReplaceHook(previous);
  EXPECT_EQ(seen, 0644u);  // already given its final mode, just before the rename
  EXPECT_EQ(fs::status(target).permissions(), static_cast<fs::perms>(0644));
}

TEST_F(FileIoTest, AReplaceIsRefusedWhenTheTargetChangedMeanwhile) {
  const std::string target = Path("THERMO.TRD");
  ASSERT_TRUE(ReplaceFile(target, Bytes(105)));
  FileStamp before;
  ASSERT_TRUE(StampOf(target, &before));
  ReplaceHook previous =
      SetReplaceHook([&](std::string_view) { std::ofstream(target, std::ios::app) << "x"; });
  ReplaceOptions o;
  o.unchangedFrom = &before;
  EXPECT_EQ(ReplaceFile(target, Bytes(210), o).err, kChangedMeanwhile);
  SetReplaceHook(previous);
  EXPECT_EQ(FileBytes(target).size(), 106u);
  EXPECT_FALSE(HasReplaceTempFile(target));
}

TEST_F(FileIoTest, NoReplaceLeavesAFileSomeoneWroteFirst) {
  const std::string target = Path("OUT.TRD");
  ReplaceOptions o;
  o.noReplace = true;
  ReplaceHook previous =
      SetReplaceHook([&](std::string_view) { std::ofstream(target) << "first"; });
  EXPECT_EQ(ReplaceFile(target, Bytes(10), o).err, EEXIST);
  SetReplaceHook(previous);
  EXPECT_EQ(FileBytes(target), "first");
  EXPECT_FALSE(HasReplaceTempFile(target));
  ASSERT_TRUE(fs::remove(target));
  EXPECT_TRUE(ReplaceFile(target, Bytes(10), o));
  EXPECT_EQ(FileBytes(target).size(), 10u);
}

TEST_F(FileIoTest, NamesThatAreNoRegularFileAreRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  fs::create_directory(Path("dir"));
  for (const std::string& p : {Path("fifo"), Path("dir"), std::string("/dev/zero")}) {
    SCOPED_TRACE(p);
    File f;
    IoStatus s = OpenFile(p, OpenMode::kRead, &f);
    EXPECT_EQ(s.err, kNotRegularFile);
    EXPECT_FALSE(f.isOpen());
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(ReadWholeFile(p, &bytes).err, kNotRegularFile);
  }
  File f;
  EXPECT_EQ(ReasonText(OpenFile(Path("fifo"), OpenMode::kRead, &f)),
            "it is a FIFO, not a regular file");
}

TEST_F(FileIoTest, TheLockIsExclusiveAndWaitsOnlyAMoment) {
  const std::string target = Path("THERMO.TRD");
  ASSERT_TRUE(ReplaceFile(target, Bytes(105)));
  File first;
  ASSERT_TRUE(LockFileExclusive(target, 0, &first));
  File second;
  EXPECT_EQ(LockFileExclusive(target, 50, &second).err, EWOULDBLOCK);
  EXPECT_FALSE(second.isOpen());
  ASSERT_TRUE(first.Close());
  EXPECT_TRUE(LockFileExclusive(target, 0, &second));
}

// A waiter whose file was replaced by the holder locks the new file, not
// the old one that nobody reads any more.
TEST_F(FileIoTest, TheLockFollowsAFileReplacedWhileWaiting) {
  const std::string target = Path("THERMO.TRD");
  ASSERT_TRUE(ReplaceFile(target, Bytes(105)));
  File holder;
  ASSERT_TRUE(LockFileExclusive(target, 0, &holder));
  std::thread replacer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(ReplaceFile(target, Bytes(210)));
    holder = File();
  });
  File waiter;
  ASSERT_TRUE(LockFileExclusive(target, 5000, &waiter));
  replacer.join();
  std::uint64_t size = 0;
  ASSERT_TRUE(waiter.Size(&size));
  EXPECT_EQ(size, 210u);
}

TEST_F(FileIoTest, LeftoversOfDeadProcessesAreRemovedLiveOnesKept) {
  const std::string target = Path("THERMO.TRD");
  std::ofstream(target) << "";
  const pid_t dead = ::fork();
  ASSERT_GE(dead, 0);
  if (dead == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::string deadTemp = target + ".~" + std::to_string(dead) + ".0123456789abcdef";
  const std::string deadOld = Path("THERMO.BAK.~") + std::to_string(dead);
  const std::string live = target + ".~" + std::to_string(::getppid()) + ".0123456789abcdef";
  const std::string other = Path("notes.~1x");
  for (const std::string& p : {deadTemp, deadOld, live, other}) std::ofstream(p) << "x";
  EXPECT_EQ(RemoveLeftoverTempFiles(target), 2);
  EXPECT_FALSE(fs::exists(deadTemp));
  EXPECT_FALSE(fs::exists(deadOld));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
}

}  // namespace
}  // namespace platform
