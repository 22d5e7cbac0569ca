#include "platform/printer_spool.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>

namespace platform {
namespace {

constexpr std::array<int, 3> kBreakSignals = {SIGINT, SIGTERM, SIGHUP};
// How often the wait looks whether the spooler has ended.
constexpr int kTickMs = 20;
// A spooler stopped with SIGTERM gets this long before SIGKILL.
constexpr int kGraceMs = 500;

// Set by the handler that stands in for the program's own during the wait.
volatile std::sig_atomic_t gSpoolBreak = 0;

extern "C" void OnSpoolBreak(int sig) {
  if (gSpoolBreak == 0) gSpoolBreak = sig;
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::optional<std::string> OnPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/bin:/usr/bin";  // what execvp assumes without PATH
  std::size_t at = 0;
  for (;;) {
    std::size_t end = path.find(':', at);
    std::string dir = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!dir.empty() && dir.front() == '/') {
      std::string candidate = dir + (dir.back() == '/' ? "" : "/") + name;
      struct stat st {};
      if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          ::access(candidate.c_str(), X_OK) == 0) {
        return candidate;
      }
    }
    if (end == std::string::npos) return std::nullopt;
    at = end + 1;
  }
}

// The break signals caught by OnSpoolBreak while it lives (held off between
// looks at the flag; the waits let them in), the previous state put back after.
class BreakGuard {
 public:
  BreakGuard() {
    gSpoolBreak = 0;
    sigset_t block;
    sigemptyset(&block);
    for (int s : kBreakSignals) sigaddset(&block, s);
    ::sigprocmask(SIG_BLOCK, &block, &oldMask_);
    waitMask_ = oldMask_;
    for (int s : kBreakSignals) sigdelset(&waitMask_, s);
    struct sigaction sa {};
    sa.sa_handler = OnSpoolBreak;
    sigemptyset(&sa.sa_mask);
    for (std::size_t i = 0; i < kBreakSignals.size(); ++i)
      ::sigaction(kBreakSignals[i], &sa, &previous_[i]);
    // A spooler that quits before reading everything must not end the
    // program with SIGPIPE; the write fails with EPIPE instead.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipe_);
  }
  ~BreakGuard() {
    ::sigaction(SIGPIPE, &previousPipe_, nullptr);
    for (std::size_t i = 0; i < kBreakSignals.size(); ++i)
      ::sigaction(kBreakSignals[i], &previous_[i], nullptr);
    ::sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
    // Now the program's own handler (or the default action) sees it.
    if (gSpoolBreak != 0) ::raise(gSpoolBreak);
  }
  BreakGuard(const BreakGuard&) = delete;
  BreakGuard& operator=(const BreakGuard&) = delete;

  const sigset_t& oldMask() const { return oldMask_; }
  const sigset_t* waitMask() const { return &waitMask_; }
  const struct sigaction& previousPipe() const { return previousPipe_; }

 private:
  sigset_t oldMask_{}, waitMask_{};
  struct sigaction previous_[kBreakSignals.size()] = {};
  struct sigaction previousPipe_ {};
};

// Waits up to ms for a signal (or for fd, when given, to take more bytes).
void Pause(const BreakGuard& guard, int fd, int ms) {
  pollfd p{fd, POLLOUT, 0};
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  ::ppoll(&p, fd >= 0 ? 1 : 0, &ts, guard.waitMask());
}

// True once pid has ended (its status in *status).
bool Ended(pid_t pid, int* status) {
  for (;;) {
    pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) return true;
    if (r < 0 && errno == EINTR) continue;
    return r < 0;  // ECHILD: nothing left to wait for
  }
}

void Stop(const BreakGuard& guard, pid_t pid, int* status) {
  ::kill(-pid, SIGTERM);
  const std::int64_t until = NowMs() + kGraceMs;
  while (!Ended(pid, status)) {
    if (NowMs() >= until) {
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    Pause(guard, -1, kTickMs);
  }
}

}  // namespace

std::optional<SpoolerCommand> FindSpooler() {
  if (std::optional<std::string> lp = OnPath("lp")) return SpoolerCommand{*lp, {"lp", "-o", "raw"}};
  if (std::optional<std::string> lpr = OnPath("lpr")) return SpoolerCommand{*lpr, {"lpr", "-l"}};
  return std::nullopt;
}

SpoolResult SubmitToSpooler(const SpoolerCommand& command, std::string_view bytes, int waitMs) {
  if (command.argv.empty() || command.path.empty() || command.path.front() != '/')
    return SpoolResult::kRefused;
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  BreakGuard guard;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return SpoolResult::kRefused;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return SpoolResult::kRefused;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.  A group of its own, so
    // that a Ctrl+C at the terminal reaches the program, which decides, and a
    // hanging spooler can be stopped with everything it started.
    ::setpgid(0, 0);
    ::sigaction(SIGPIPE, &guard.previousPipe(), nullptr);
    ::sigprocmask(SIG_SETMASK, &guard.oldMask(), nullptr);
    ::dup2(pipeFds[0], STDIN_FILENO);
    int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    ::execv(command.path.c_str(), argv.data());
    ::_exit(127);
  }
  ::setpgid(pid, pid);  // either side may come first
  ::close(pipeFds[0]);
  int out = pipeFds[1];
  ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) | O_NONBLOCK);

  const std::int64_t deadline = NowMs() + waitMs;
  bool sent = true;
  int status = 0;
  std::size_t at = 0;
  if (bytes.empty()) {
    ::close(out);
    out = -1;
  }
  for (;;) {
    if (gSpoolBreak != 0) {
      if (out >= 0) ::close(out);
      Stop(guard, pid, &status);
      return SpoolResult::kInterrupted;
    }
    if (out >= 0) {
      ssize_t n = ::write(out, bytes.data() + at, bytes.size() - at);
      if (n > 0) at += static_cast<std::size_t>(n);
      if (n < 0 && errno != EINTR && errno != EAGAIN) sent = false;  // EPIPE: it quit early
      if (!sent || at == bytes.size()) {
        ::close(out);  // the end of the job
        out = -1;
      }
    }
    if (Ended(pid, &status)) break;
    const std::int64_t left = deadline - NowMs();
    if (left <= 0) {
      if (out >= 0) ::close(out);
      Stop(guard, pid, &status);
      return SpoolResult::kTimedOut;
    }
    Pause(guard, out, static_cast<int>(std::min<std::int64_t>(left, kTickMs)));
  }
  if (out >= 0) ::close(out);
  const bool ok = sent && at == bytes.size() && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return ok ? SpoolResult::kTaken : SpoolResult::kRefused;
}

}  // namespace platform
