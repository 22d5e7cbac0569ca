#include "platform/printer_spool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace platform {
namespace {

bool OnPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/bin:/usr/bin";  // what execvp assumes without PATH
  std::size_t at = 0;
  for (;;) {
    std::size_t end = path.find(':', at);
    std::string dir = path.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    if (end == std::string::npos) return false;
    at = end + 1;
  }
}

}  // namespace

std::optional<SpoolerCommand> FindSpooler() {
  if (OnPath("lp")) return SpoolerCommand{{"lp", "-o", "raw"}};
  if (OnPath("lpr")) return SpoolerCommand{{"lpr", "-l"}};
  return std::nullopt;
}

bool SubmitToSpooler(const SpoolerCommand& command, std::string_view bytes) {
  if (command.argv.empty()) return false;
  std::vector<char*> argv;
  for (const std::string& a : command.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return false;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec.
    ::dup2(pipeFds[0], STDIN_FILENO);
    int devNull = ::open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
      ::dup2(devNull, STDOUT_FILENO);
      ::dup2(devNull, STDERR_FILENO);
    }
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[0]);

  // A spooler that quits before reading everything must not end the program
  // with SIGPIPE; the write then fails with EPIPE and the job counts as refused.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous);
  bool sent = true;
  for (std::size_t at = 0; at < bytes.size();) {
    ssize_t n = ::write(pipeFds[1], bytes.data() + at, bytes.size() - at);
    if (n < 0) {
      if (errno == EINTR) continue;
      sent = false;
      break;
    }
    at += static_cast<std::size_t>(n);
  }
  ::close(pipeFds[1]);
  ::sigaction(SIGPIPE, &previous, nullptr);

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return sent && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
