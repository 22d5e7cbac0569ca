#include "platform/printer_spool.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/test_temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

volatile std::sig_atomic_t gSeen = 0;
extern "C" void Record(int sig) {
  gSeen = sig;
}

class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    temp_.Enter();
  }
  void TearDown() override { ::setenv("PATH", oldPath_.c_str(), 1); }
  // An executable script at dir/rel (folders made as needed).
  std::string Script(const std::string& rel, const std::string& body) {
    const fs::path p = dir_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "#!/bin/sh\n" << body;
    fs::permissions(p, fs::perms::owner_all);
    return p.string();
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(dir_ / rel, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // True once the process is gone or a zombie nobody has reaped yet.
  static bool Gone(const std::string& pidText) {
    std::ifstream stat("/proc/" + std::to_string(std::stol(pidText)) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && line.compare(close + 2, 1, "Z") == 0;
  }
  std::string D() const { return dir_.string(); }

  TempDir temp_;
  const fs::path dir_ = temp_.dir();
  std::string oldPath_;
};

// Only absolute entries count; the first one holding lp wins, lpr only
// where there is no lp anywhere.
TEST_F(SpoolerTest, LookedUpOnAbsolutePathEntriesOnly) {
  Script("cwd/lp", "exit 0\n");
  Script("rel/lp", "exit 0\n");
  Script("abs/lp", "exit 0\n");
  Script("other/lpr", "exit 0\n");
  fs::create_directories(dir_ / "dirlp/lp");  // a folder named lp is no program
  Script("noexec/lp", "exit 0\n");
  fs::permissions(dir_ / "noexec/lp", fs::perms::owner_read | fs::perms::owner_write);
  fs::current_path(dir_ / "cwd");
  struct Case {
    std::string path, found;
  };
  const Case cases[] = {
      {"", ""},                                      // empty: the current folder
      {":", ""},                                     // two empty entries
      {".", ""},                                     // relative
      {"../rel", ""},                                // relative
      {"../rel::" + D() + "/abs", D() + "/abs/lp"},  // the absolute one after them
      {D() + "/dirlp:" + D() + "/noexec:" + D() + "/abs/", D() + "/abs/lp"},
      {D() + "/other:" + D() + "/abs", D() + "/abs/lp"},  // lp before lpr
      {D() + "/other:.", D() + "/other/lpr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("PATH=" + c.path);
    ::setenv("PATH", c.path.c_str(), 1);
    const std::optional<SpoolerCommand> s = FindSpooler();
    if (c.found.empty()) {
      EXPECT_FALSE(s.has_value());
      continue;
    }
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->path, c.found);
    EXPECT_EQ(s->argv.front(), fs::path(c.found).filename().string());
  }
}

TEST_F(SpoolerTest, RunByItsAbsolutePathWhateverPathSaysLater) {
  Script("abs/lp", "printf '%s,' \"$@\" > '" + D() + "/args'\n/bin/cat > '" + D() + "/job'\n");
  Script("decoy/lp", "/bin/cat > '" + D() + "/decoy.job'\n");
  ::setenv("PATH", (D() + "/abs").c_str(), 1);
  const std::optional<SpoolerCommand> s = FindSpooler();
  ASSERT_TRUE(s.has_value());
  ::setenv("PATH", (D() + "/decoy").c_str(), 1);
  const std::string job(300000, 'x');  // more than a pipe holds
  EXPECT_EQ(SubmitToSpooler(*s, job), SpoolResult::kTaken);
  EXPECT_TRUE(Read("job") == job);
  EXPECT_EQ(Read("args"), "-o,raw,");
  EXPECT_FALSE(fs::exists(dir_ / "decoy.job"));
}

TEST_F(SpoolerTest, EndingsOfTheSpooler) {
  struct Case {
    const char* name;
    std::string body;
    SpoolResult result;
  };
  const Case cases[] = {
      {"takes it", "cat > /dev/null\n", SpoolResult::kTaken},
      {"refuses it", "cat > /dev/null\nexit 1\n", SpoolResult::kRefused},
      {"quits before reading", "exit 0\n", SpoolResult::kRefused},
      {"dies of a signal", "cat > /dev/null\nkill -KILL $$\n", SpoolResult::kRefused},
      {"never ends", "cat > /dev/null\nexec sleep 1000\n", SpoolResult::kTimedOut},
      {"never reads", "exec sleep 1000\n", SpoolResult::kTimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpoolerCommand cmd{Script("bin/lp", c.body), {"lp"}};
    EXPECT_EQ(SubmitToSpooler(cmd, std::string(200000, 'j'), 300), c.result);
  }
}

// A hanging spooler is stopped together with what it started, even one that
// ignores SIGTERM.
TEST_F(SpoolerTest, AHangingSpoolerIsStoppedWithItsChildren) {
  SpoolerCommand cmd{Script("bin/lp", "trap '' TERM\ncat > /dev/null\nsleep 1000 &\necho $! > '" +
                                          D() + "/child'\necho $$ > '" + D() + "/self'\nwait\n"),
                     {"lp"}};
  EXPECT_EQ(SubmitToSpooler(cmd, "job", 300), SpoolResult::kTimedOut);
  EXPECT_TRUE(Gone(Read("self")));
  // The orphan is reaped by whoever adopts it; give that a moment.
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = Gone(Read("child"));
    if (!gone) ::usleep(20000);
  }
  EXPECT_TRUE(gone);
}

// Each break signal ends the wait at once (the bound here is far beyond
// the test's own timeout), the spooler is stopped, and the signal reaches
// the handler the process had.
TEST_F(SpoolerTest, BreakSignalsEndTheWait) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    gSeen = 0;
    struct sigaction sa {
    }, old{};
    sa.sa_handler = Record;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(::sigaction(sig, &sa, &old), 0);
    SpoolerCommand cmd{
        Script("bin/lp", "trap '' TERM\ncat > /dev/null\necho $$ > '" + D() + "/self'\nkill -" +
                             std::to_string(sig) + " $PPID\nexec sleep 1000\n"),
        {"lp"}};
    EXPECT_EQ(SubmitToSpooler(cmd, "job", 3600 * 1000), SpoolResult::kInterrupted);
    EXPECT_EQ(gSeen, sig);
    EXPECT_TRUE(Gone(Read("self")));
    ::sigaction(sig, &old, nullptr);
  }
}

TEST_F(SpoolerTest, NotAnAbsoluteCommandIsNotRun) {
  Script("lp", "cat > '" + D() + "/ran'\n");
  EXPECT_EQ(SubmitToSpooler(SpoolerCommand{"lp", {"lp"}}, "job"), SpoolResult::kRefused);
  EXPECT_FALSE(fs::exists(dir_ / "ran"));
}

}  // namespace
}  // namespace platform
