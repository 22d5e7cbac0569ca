// The real pyroma binary run with arguments, in a working folder of its own:
// the default data file, exit codes as a shell sees them, the starter data
// imported as scripts/run.sh imports it, and a standard output that fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/test_temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNasaFile = PYROMA_SOURCE_DIR "/data/nasa-glenn/thermo.inp";
// Runs the built program as a child process and checks what a shell would see: exit code, both
// output streams and the files left behind. The fixture gives each test a fresh temporary folder,
// and Run starts the binary there and returns an Outcome. Tests that need data first copy or
// import a THERMO.TRD into that folder, because the commands look for it in the working directory.
constexpr const char* kDemo = "1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC";

using platform::FileBytes;

fs::path TestData(const std::string& name) {
  return fs::path(PYROMA_REFERENCE_DIR) / name;
}

struct Outcome {
  // Stays -1 when the child could not be started or did not exit by itself; a real exit status
  // lies between 0 and 255.
  int code = -1;
  std::string out, err;
};

class CliBinaryTest : public ::testing::Test {
 protected:
  // Runs the binary in dir_; stdoutPath empty: captured in a file of dir_;
  // stdinPath empty: the test's own standard input.
  Outcome Run(const std::vector<std::string>& args, const std::string& stdoutPath = {},
              const std::string& stdinPath = {}) {
    const fs::path out = stdoutPath.empty() ? dir_ / ".out" : fs::path(stdoutPath);
    const fs::path err = dir_ / ".err";
    std::vector<std::string> argvText = {asNobody_ ? NobodysBinary() : PYROMA_BINARY};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText;
    // The NASA boiling points a run keeps go to the test's own folder.
    for (char** v = environ; *v != nullptr; ++v)
      if (!std::string_view(*v).starts_with("XDG_CACHE_HOME=")) envText.emplace_back(*v);
    envText.push_back("XDG_CACHE_HOME=" + cacheDir_.Path("cache"));
    if (asNobody_) envText.push_back("PYROMA_NASA_DATA=" + NobodysNasaData());
    std::vector<char*> envp;
    for (std::string& v : envText) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (o < 0 || e < 0) ::_exit(127);
      if (asNobody_ && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        ::_exit(127);
      if (fileSizeLimit_ > 0) {
        const rlimit limit{fileSizeLimit_, fileSizeLimit_};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
      }
      if (::chdir(dir_.c_str()) != 0) ::_exit(127);
      if (!stdinPath.empty()) {
        int i = ::open(stdinPath.c_str(), O_RDONLY);
        if (i < 0) ::_exit(127);
        ::dup2(i, 0);
      }
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    Outcome r;
    int status = 0;
    if (pid < 0 || !Reap(pid, &status) || !WIFEXITED(status)) return r;
    r.code = WEXITSTATUS(status);
    if (stdoutPath.empty()) r.out = FileBytes(out);
    r.err = FileBytes(err);
    fs::remove(err);
    if (stdoutPath.empty()) fs::remove(out);
    return r;
  }

  // The ordinary user may not reach the build tree (a checkout in a folder
  // only its owner may enter): that run starts a copy of the program in dir_,
  // which it may, and reads a copy of the NASA data there.
  std::string NobodysCopy(const fs::path& from, const char* name) const {
    const fs::path copy = dir_ / name;
    if (!fs::exists(copy)) {
      fs::copy_file(from, copy);
      fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    }
    return copy.string();
  }
  std::string NobodysBinary() const { return NobodysCopy(PYROMA_BINARY, ".pyroma"); }
  std::string NobodysNasaData() const { return NobodysCopy(PYROMA_NASA_SOURCE, ".thermo.inp"); }

  // Waits for the child; with answerBound_ set, only that long: a command
  // that has not ended by then is killed and counts as no answer (false).
  bool Reap(pid_t pid, int* status) const {
    if (answerBound_.count() == 0) return ::waitpid(pid, status, 0) == pid;
    const auto deadline = std::chrono::steady_clock::now() + answerBound_;
    while (std::chrono::steady_clock::now() < deadline) {
      if (::waitpid(pid, status, WNOHANG) == pid) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, status, 0);
    return false;
  }

  platform::TempDir temp_;
  const fs::path dir_ = temp_.dir();
  const platform::TempDir cacheDir_;
  std::chrono::milliseconds answerBound_{0};
  rlim_t fileSizeLimit_ = 0;  // RLIMIT_FSIZE of the command in bytes; 0: none
  // Run as an ordinary user, who may not create files in /dev: root may
  // write everywhere and so hides where a command puts its files.
  bool asNobody_ = false;
};

TEST_F(CliBinaryTest, CalcReadsThermoTrdOfTheWorkingFolder) {
  fs::copy_file(TestData("sample.TRD"), dir_ / "THERMO.TRD");
  Outcome o = Run({"calc", kDemo});
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.out, FileBytes(TestData("demo_S_melting_model.txt")));

  Outcome bad = Run({"calc", "1 Ti + 2 Si = 1 TiSi2 +"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            "pyroma: Bad reaction equation\n"
            "  1 Ti + 2 Si = 1 TiSi2 +\n"
            "                          ^invalid coefficient\n");
}

TEST_F(CliBinaryTest, AMissingDataFileIsAnIoErrorAndIsNotCreated) {
  Outcome o = Run({"calc", kDemo});
  EXPECT_EQ(o.code, 2);
  EXPECT_EQ(o.err, "pyroma: Could not open file THERMO.TRD: No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir_ / "THERMO.TRD"));
  // db list reaches the file by another route than calc, so it is checked separately for not
  // creating it.
  EXPECT_EQ(Run({"db", "list"}).code, 2);
  EXPECT_FALSE(fs::exists(dir_ / "THERMO.TRD"));
}

TEST_F(CliBinaryTest, AStandardOutputThatCannotBeWrittenIsAnIoError) {
  fs::copy_file(TestData("sample.TRD"), dir_ / "THERMO.TRD");
  const std::vector<std::string> cases[] = {
      {"series", "heat", kDemo},  {"db", "list"}, {"db", "export"},
      {"weight", "TiC"},          {"--help"},     {"--version"},
      {"db", "import", "--help"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    Outcome o = Run(args, "/dev/full");
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "pyroma: cannot write the standard output\n");
  }
}

// A data file of many records: the sample's records over and over.
void WriteManyRecords(const fs::path& path, int copies) {
  const std::string one = FileBytes(TestData("sample.TRD"));
  std::ofstream out(path, std::ios::binary);
  for (int i = 0; i < copies; ++i) out << one;
}

TEST_F(CliBinaryTest, ADashNamesTheStandardOutput) {
  WriteManyRecords(dir_ / "THERMO.TRD", 1);
  const std::string csv = Run({"db", "export"}).out;
  ASSERT_TRUE(csv.starts_with("formula,")) << csv;
  Outcome dash = Run({"db", "export", "--csv", "-"});
  EXPECT_EQ(dash.code, 0) << dash.err;
  EXPECT_EQ(dash.out, csv);
  // The data file of an import too; the count then goes to standard error.
  Outcome imported = Run({"db", "import", TestData("sample.csv").string(), "-"});
  EXPECT_EQ(imported.code, 0) << imported.err;
  ASSERT_EQ(Run({"db", "import", TestData("sample.csv").string(), "A.TRD"}).code, 0);
  EXPECT_TRUE(imported.out == FileBytes(dir_ / "A.TRD"));
  EXPECT_EQ(imported.err, "16 records written to the standard output\n");
  Outcome series = Run({"series", "heat", "--csv", "-", kDemo});
  EXPECT_EQ(series.code, 0) << series.err;
  EXPECT_TRUE(series.out.starts_with("point,temperature_K,heat_kcal\n")) << series.out;
  // The picture too, when nothing else goes there.
  Outcome picture = Run({"series", "heat", "--csv", "c.csv", "--png", "-", kDemo});
  EXPECT_EQ(picture.code, 0) << picture.err;
  ASSERT_EQ(Run({"series", "heat", "--csv", "c.csv", "--png", "p.png", kDemo}).code, 0);
  EXPECT_TRUE(picture.out.starts_with("\x89PNG"));
  EXPECT_TRUE(picture.out == FileBytes(dir_ / "p.png"));
  for (const std::vector<std::string>& shared :
       {std::vector<std::string>{"series", "heat", "--png", "-", kDemo},
        {"series", "heat", "--csv", "-", "--png", "-", kDemo},
        {"series", "heat", "--json", "--csv", "c.csv", "--png", "-", kDemo}}) {
    Outcome refused = Run(shared);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.starts_with("pyroma: --png - needs the standard output"))
        << refused.err;
    EXPECT_EQ(refused.out, "");
  }
  EXPECT_FALSE(fs::exists(dir_ / "-"));
}

// Every output named as a FIFO that nobody reads is refused, not waited
// for; the bound only tells a refusal from a hang (import-nasa reads the
// whole NASA file before it writes).
TEST_F(CliBinaryTest, OutputsIntoAFifoWithoutAReaderAreRefused) {
  fs::copy_file(TestData("sample.TRD"), dir_ / "THERMO.TRD");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  const std::vector<std::string> commands[] = {
      {"db", "export", "--csv", "pipe"},
      {"db", "import", "--force", TestData("sample.csv").string(), "pipe"},
      {"series", "heat", "--csv", "pipe", kDemo},
      {"series", "heat", "--csv", "c.csv", "--png", "pipe", kDemo},
      {"db", "import-nasa", "--file", kNasaFile, "--species", "Fe", "--report", "pipe", "OUT.TRD"},
  };
  answerBound_ = std::chrono::seconds(10);
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2] + " " + args[3]);
    Outcome o = Run(args);
    ASSERT_NE(o.code, -1) << "no answer";
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("pyroma: Could not open file pipe: it is a FIFO that no program reads"),
              std::string::npos)
        << o.err;
    EXPECT_TRUE(fs::is_fifo(dir_ / "pipe"));
  }
}

// pyroma ... | head: the reader goes away after a few bytes; the command ends
// without a word, also when its parent had SIGPIPE ignored.
TEST_F(CliBinaryTest, AClosedPipeEndsTheCommandQuietly) {
  WriteManyRecords(dir_ / "THERMO.TRD", 3000);
  const std::vector<std::string> commands[] = {
      {"db", "export"}, {"db", "export", "--csv", "-"}, {"db", "list"}};
  for (bool ignored : {false, true}) {
    for (const std::vector<std::string>& args : commands) {
      SCOPED_TRACE(args.back() + (ignored ? ", SIGPIPE ignored" : ""));
      int fds[2];
      ASSERT_EQ(::pipe(fds), 0);
      std::vector<std::string> argvText = {PYROMA_BINARY};
      argvText.insert(argvText.end(), args.begin(), args.end());
      std::vector<char*> argv;
      for (std::string& a : argvText) argv.push_back(a.data());
      argv.push_back(nullptr);
      const fs::path err = dir_ / ".err";
      pid_t pid = ::fork();
      if (pid == 0) {
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (e < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(127);
        ::dup2(fds[1], 1);
        ::dup2(e, 2);
        ::close(fds[0]);
        ::signal(SIGPIPE, ignored ? SIG_IGN : SIG_DFL);
        ::execv(argv[0], argv.data());
        ::_exit(127);
      }
      ::close(fds[1]);
      char head[100];
      ASSERT_GT(::read(fds[0], head, sizeof head), 0);
      ::close(fds[0]);
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) ||
                  (WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << status;
      EXPECT_EQ(FileBytes(err), "");
    }
  }
}

// A FIFO named for the CSV is written through and stays a FIFO.
TEST_F(CliBinaryTest, ExportIntoAFifoWritesThrough) {
  WriteManyRecords(dir_ / "THERMO.TRD", 1000);
  const std::string csv = Run({"db", "export"}).out;
  const fs::path fifo = dir_ / "out.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path got = dir_ / "got.csv";
  // The reader is there before the command starts: a FIFO without one is
  // refused at once.  Until the first bytes come, an end of file only means
  // that no writer has opened it yet.
  const int in = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(in, 0);
  pid_t reader = ::fork();
  if (reader == 0) {
    ::fcntl(in, F_SETFL, 0);
    int out = ::open(got.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buf[4096];
    bool started = false;
    for (;;) {
      ssize_t n = ::read(in, buf, sizeof buf);
      if (n < 0) ::_exit(1);
      if (n == 0 && started) ::_exit(0);
      if (n == 0) {
        ::usleep(1000);
        continue;
      }
      started = true;
      if (::write(out, buf, static_cast<std::size_t>(n)) != n) ::_exit(1);
    }
  }
  ::close(in);
  Outcome o = Run({"db", "export", "--csv", "out.fifo"});
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(FileBytes(got) == csv);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A device named as the data file of an import is written through; the
// records wait in the temporary folder meanwhile, not in the device's.
TEST_F(CliBinaryTest, AnImportIntoADeviceWritesThroughIt) {
  fs::copy_file(TestData("sample.csv"), dir_ / "in.csv");
  fs::permissions(dir_, fs::perms::all);
  asNobody_ = true;
  Outcome o = Run({"db", "import", "--force", "in.csv", "/dev/null"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "16 records written to /dev/null\n");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  Outcome refused = Run({"db", "import", "in.csv", "/dev/null"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err, "pyroma: /dev/null exists; give --force to replace it\n");
}

// A data file, CSV or NASA file that is no regular file would block (a FIFO
// without a writer) or never end (/dev/zero): every command that reads one
// refuses it at once, naming its kind, with exit 2 and nothing written.  The
// bound is no speed goal: a refusal takes milliseconds, a hang for ever.
TEST_F(CliBinaryTest, InputsThatAreNoFilesAreRefusedAtOnce) {
  fs::copy_file(TestData("sample.TRD"), dir_ / "THERMO.TRD");
  std::ofstream(dir_ / "cases.txt") << "1 Ti + 1 C = 1 TiC\n";
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir_ / "folder");
  const std::string eq = "1 Ti + 1 C = 1 TiC";
  // BAD stands for the name that is no file.
  const std::vector<std::string> commands[] = {
      {"calc", "--data", "BAD", eq},
      {"calc", "--data", "BAD", "--batch", "cases.txt"},
      {"series", "heat", "--data", "BAD", eq},
      {"series", "filler", "--data", "BAD", eq},
      {"series", "t0", "--data", "BAD", eq},
      {"db", "list", "--data", "BAD"},
      {"db", "export", "--data", "BAD", "--csv", "OUT.csv"},
      {"db", "import", "BAD", "OUT.TRD"},
      {"db", "import-nasa", "--file", "BAD", "OUT.TRD"},
      {"calc", "--model", "phases", "--nasa", "BAD", eq},
      {"calc", "--model", "phases", "--nasa", "BAD", "--batch", "cases.txt"},
      {"series", "heat", "--model", "phases", "--nasa", "BAD", eq},
  };
  const struct {
    std::string name, kind;
  } inputs[] = {{"pipe", "a FIFO"}, {"folder", "a directory"}, {"/dev/zero", "a character device"}};
  answerBound_ = std::chrono::seconds(1);
  for (const auto& input : inputs) {
    for (std::vector<std::string> args : commands) {
      std::replace(args.begin(), args.end(), std::string("BAD"), input.name);
      SCOPED_TRACE(input.name + ": " + args[0] + " " + args[1] + " " + args[2]);
      Outcome o = Run(args);
      ASSERT_NE(o.code, -1) << "no answer";
      EXPECT_EQ(o.code, 2);
      EXPECT_EQ(o.err, "pyroma: Could not open file " + input.name + ": it is " + input.kind +
                           ", not a regular file\n");
      EXPECT_EQ(o.out, "");
      EXPECT_FALSE(fs::exists(dir_ / "OUT.TRD"));
      EXPECT_FALSE(fs::exists(dir_ / "OUT.csv"));
    }
  }
}

// The batch reads FIFOs and terminals as they are written; a named device
// that is neither (its line would never end) is refused at once.  Standard
// input is read whatever it is: /dev/null there is an empty batch.
TEST_F(CliBinaryTest, ABatchFileThatIsADeviceIsRefusedAtOnce) {
  fs::copy_file(TestData("sample.TRD"), dir_ / "THERMO.TRD");
  answerBound_ = std::chrono::seconds(1);
  for (const char* device : {"/dev/zero", "/dev/urandom"}) {
    SCOPED_TRACE(device);
    Outcome o = Run({"calc", "--batch", device});
    ASSERT_NE(o.code, -1) << "no answer";
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.err, "pyroma: Could not open file " + std::string(device) +
                         ": it is a character device, not a regular file\n");
    EXPECT_EQ(o.out, "");
  }
  Outcome empty = Run({"calc", "--batch", "-"}, {}, "/dev/null");
  EXPECT_EQ(empty.code, 0) << empty.err;
  EXPECT_EQ(empty.out,
            "line,equation,t0_K,adiabatic_temperature_K,state,heat_of_reaction_kcal,molten_"
            "fractions,message\n");
}

// The phases model needs the data file only for what the NASA data lack.
// One that cannot be read changes nothing where nothing is needed from it;
// where a species is, the refusal names the file and why, not "no data"
// alone.  Run as an ordinary user, for whom a mode 000 file is unreadable.
TEST_F(CliBinaryTest, PhasesModelSaysWhyTheDataFileWasNotRead) {
  fs::copy_file(TestData("sample.TRD"), dir_ / "THERMO.TRD");
  ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  fs::permissions(dir_ / "pipe", fs::perms::all);  // for the ordinary user too
  fs::create_directory(dir_ / "folder");
  fs::copy_file(TestData("sample.TRD"), dir_ / "locked.TRD");
  fs::permissions(dir_ / "locked.TRD", fs::perms::none);
  fs::permissions(dir_, fs::perms::all);
  asNobody_ = true;
  std::ofstream(dir_ / "needs.txt") << "1 Ti + 2 Si = 1 TiSi2\n";
  std::ofstream(dir_ / "nasa.txt") << "1 Ti + 2 B = 1 TiB2\n";
  const struct {
    std::string name, why;
  } files[] = {{"absent.TRD", "No such file or directory"},
               {"pipe", "it is a FIFO, not a regular file"},
               {"folder", "it is a directory, not a regular file"},
               {"locked.TRD", "Permission denied"}};
  // TiSi2 is in the sample data file only; TiB2 in the NASA data.
  const std::vector<std::string> needing[] = {
      {"calc", "1 Ti + 2 Si = 1 TiSi2"},
      {"series", "heat", "1 Ti + 2 Si = 1 TiSi2"},
      {"series", "t0", "--to", "400", "1 Ti + 2 Si = 1 TiSi2"},
  };
  const std::vector<std::string> notNeeding[] = {
      {"calc", "1 Ti + 2 B = 1 TiB2"},
      {"series", "heat", "1 Ti + 2 B = 1 TiB2"},
      {"calc", "--batch", "nasa.txt"},
  };
  // The options after the command's name(s).
  auto with = [](std::vector<std::string> args, const std::vector<std::string>& options) {
    args.insert(args.begin() + (args[0] == "series" ? 2 : 1), options.begin(), options.end());
    return args;
  };
  answerBound_ = std::chrono::seconds(5);
  for (const auto& f : files) {
    const std::string refusal =
        "No data for species\n"
        " There were no data found for TiSi2\n"
        " (not in the NASA data, and the data file\n"
        "  could not be read)\n"
        " Could not open file " +
        f.name + ": " + f.why +
        "\n"
        " Your options are : \n"
        " A) Enter another reaction\n"
        " B) Name a data file that holds TiSi2 with --data FILE\n"
        " C) Name a NASA Glenn file that holds TiSi2 with --nasa FILE\n";
    for (const std::vector<std::string>& command : needing) {
      const std::vector<std::string> args = with(command, {"--model", "phases", "--data", f.name});
      SCOPED_TRACE(f.name + ": " + args[0] + " " + args[1]);
      Outcome o = Run(args);
      EXPECT_EQ(o.code, 1);
      EXPECT_EQ(o.err, "pyroma: " + refusal);
      EXPECT_EQ(o.out, "");
    }
    {
      SCOPED_TRACE(f.name + ": calc --batch");
      Outcome o = Run({"calc", "--model", "phases", "--data", f.name, "--batch", "needs.txt"});
      EXPECT_EQ(o.code, 1);
      EXPECT_NE(o.out.find("\"" + refusal.substr(0, refusal.size() - 1) + "\"\n"),
                std::string::npos)
          << o.out;
    }
    // Nothing needed from the file: the output as with a readable one.
    for (const std::vector<std::string>& command : notNeeding) {
      SCOPED_TRACE(f.name + ": " + command[0] + " " + command[1]);
      const Outcome expected = Run(with(command, {"--model", "phases"}));
      ASSERT_EQ(expected.code, 0) << expected.err;
      Outcome o = Run(with(command, {"--model", "phases", "--data", f.name}));
      EXPECT_EQ(o.code, 0);
      EXPECT_EQ(o.err, "");
      EXPECT_EQ(o.out, expected.out);
    }
  }
}

// A file size limit (ulimit -f) makes every write beyond it fail: the
// command says "File too large" and ends with exit 2 instead of being killed
// by the signal, the file it would have replaced is as it was, and no
// temporary file is left.
TEST_F(CliBinaryTest, AFileSizeLimitIsReportedAndLeavesEverythingAsItWas) {
  ASSERT_EQ(Run({"db", "import", PYROMA_SOURCE_DIR "/data/thermo.csv", "THERMO.TRD"}).code, 0);
  fs::copy_file(PYROMA_SOURCE_DIR "/data/thermo.csv", dir_ / "in.csv");
  const std::vector<std::string> commands[] = {
      {"db", "import", "--force", "in.csv", "OLD.TRD"},
      {"db", "import-nasa", "--file", kNasaFile, "--force", "OLD.TRD"},
      {"db", "export", "--csv", "OLD.csv"},
      {"series", "heat", "--csv", "OLD.csv", kDemo},
      {"series", "heat", "--csv", "/dev/null", "--png", "OLD.png", kDemo},
  };
  for (const char* name : {"OLD.TRD", "OLD.csv", "OLD.png"}) std::ofstream(dir_ / name) << "old";
  std::vector<fs::path> before;
  for (const auto& e : fs::directory_iterator(dir_)) before.push_back(e.path());
  std::sort(before.begin(), before.end());
  fileSizeLimit_ = 8192;  // every output here is larger, the messages smaller
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0] + " " + args[1] + " " + args.back());
    Outcome o = Run(args);
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("File too large"), std::string::npos) << o.err;
    for (const char* name : {"OLD.TRD", "OLD.csv", "OLD.png"}) {
      EXPECT_EQ(FileBytes(dir_ / name), "old") << name;
    }
    std::vector<fs::path> after;
    for (const auto& e : fs::directory_iterator(dir_)) after.push_back(e.path());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
  }
}

TEST_F(CliBinaryTest, BatchFromStandardInput) {
  fs::copy_file(TestData("sample.TRD"), dir_ / "THERMO.TRD");
  std::ofstream(dir_ / "in.txt") << "1 Ti + 2 B = 1 TiB2\n1 Ti + 1 C = 1 TiC\n";
  Outcome o = Run({"calc", "--batch", "-"}, {}, (dir_ / "in.txt").string());
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.err, "");
  std::istringstream rows(o.out);
  std::string header, first, second, more;
  std::getline(rows, header);
  std::getline(rows, first);
  std::getline(rows, second);
  EXPECT_EQ(header,
            "line,equation,t0_K,adiabatic_temperature_K,state,heat_of_reaction_kcal,"
            "molten_fractions,message");
  EXPECT_TRUE(first.starts_with("1,1 Ti + 2 B = 1 TiB2,298,")) << first;
  EXPECT_TRUE(second.starts_with("2,1 Ti + 1 C = 1 TiC,298,")) << second;
  EXPECT_FALSE(std::getline(rows, more));

  Outcome full = Run({"calc", "--batch", "in.txt"}, "/dev/full");
  EXPECT_EQ(full.code, 2);
  EXPECT_EQ(full.err, "pyroma: cannot write the standard output\n");
}

TEST_F(CliBinaryTest, VersionAndHelp) {
  Outcome v = Run({"--version"});
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.out, "pyroma " PYROMA_VERSION "\n");
  Outcome h = Run({"series", "filler", "--help"});
  EXPECT_EQ(h.code, 0);
  EXPECT_NE(h.out.find("--png"), std::string::npos);
  // An unknown option has a CLI11 code of its own, which must come out as 1.
  EXPECT_EQ(Run({"calc", "--nonsense", kDemo}).code, 1);
}

// Checked before the screen starts, so the refusal needs no terminal.
TEST_F(CliBinaryTest, AGraphicsSettingThatCannotWorkIsRefusedAtStart) {
  struct Case {
    const char* value;
    const char* start;
  } cases[] = {
      {"sixels", "pyroma: PYROMA_GRAPHICS=sixels is not known: use window, kitty, sixel, cells"},
      {"window", "pyroma: PYROMA_GRAPHICS=window, but cannot open a graphics window: no display"},
  };
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ::setenv("PYROMA_GRAPHICS", c.value, 1);
    Outcome o = Run({}, {}, "/dev/null");
    ::unsetenv("PYROMA_GRAPHICS");
    EXPECT_EQ(o.code, 1);
    EXPECT_TRUE(o.err.starts_with(c.start)) << o.err;
    EXPECT_EQ(o.err.find("terminal"), std::string::npos) << o.err;  // before the terminal check
  }
}

TEST_F(CliBinaryTest, TheStarterDatabaseWorksAsRunShBuildsIt) {
  const std::string starter = std::string(PYROMA_SOURCE_DIR) + "/data/thermo.csv";
  Outcome imported = Run({"db", "import", starter, "THERMO.TRD"});
  ASSERT_EQ(imported.code, 0) << imported.err;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"calc", kDemo},
        std::vector<std::string>{"calc", "--solid-model", kDemo}}) {
    SCOPED_TRACE(args[1]);
    Outcome o = Run(args);
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.out.find(" Combustion product partially molten -  Adiabatic temperature  3058 K"),
              std::string::npos)
        << o.out;
  }
  // The shipped file exports to the same records it was built from.
  ASSERT_EQ(Run({"db", "export", "--csv", "back.csv"}).code, 0);
  ASSERT_EQ(Run({"db", "import", "back.csv", "AGAIN.TRD"}).code, 0);
  EXPECT_EQ(FileBytes(dir_ / "AGAIN.TRD"), FileBytes(dir_ / "THERMO.TRD"));
}

TEST_F(CliBinaryTest, SeriesWritesCsvAndPicture) {
  fs::copy_file(TestData("sample.TRD"), dir_ / "THERMO.TRD");
  Outcome o = Run({"series", "heat", "--csv", "heat.csv", "--png", "heat.png", kDemo});
  const std::string csv = FileBytes(dir_ / "heat.csv");
  EXPECT_TRUE(csv.starts_with("point,temperature_K,heat_kcal\n1,298,0.010000000000005116\n"));
  EXPECT_TRUE(csv.ends_with("\n516,4131,324.79450000356883\n"));
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(FileBytes(dir_ / "heat.png").starts_with("\x89PNG\r\n\x1a\n"));
}

}  // namespace
