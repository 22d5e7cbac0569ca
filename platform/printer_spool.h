// The printer port "LPT1" on Linux: the system's print spooler in raw mode,
// so that control codes and form feeds reach the printer unchanged.  The
// listing bytes go to the standard input of `lp -o raw`, or of `lpr -l` where
// only that exists; the command is started with fork and execv by its
// absolute path and an argument list, never through a shell, with its output
// sent to /dev/null so that it cannot write over the screen.
//
// Only absolute PATH entries are searched: an empty or relative entry names
// the current folder, where anybody may have left a program called lp.
//
// The printer counts as not online when neither command is found, when the
// command ends with a failure (no default printer, job refused) or when it has
// not taken the job within the wait.  Ctrl+C, SIGTERM and SIGHUP end the wait
// at once: the spooler is stopped and the signal is raised again once the
// process's own handlers are back, so the program ends as it does for a break
// anywhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SpoolerCommand {
  std::string path;               // absolute, as found on PATH
  std::vector<std::string> argv;  // {"lp", "-o", "raw"} or {"lpr", "-l"}
};

// The spooler to use, looked up on the PATH of the process; nullopt when
// there is none.
std::optional<SpoolerCommand> FindSpooler();

enum class SpoolResult {
  kTaken,        // the command ended with status 0
  kRefused,      // it failed, died, or quit before reading the whole job
  kTimedOut,     // it was still running at the end of the wait and was stopped
  kInterrupted,  // a break signal came during the wait (raised again on return)
};

// A spooler hands the job to its queue and ends; one still running after
// this long is taken to hang.
inline constexpr int kSpoolerWaitMs = 30000;

// Hands bytes to the command as one job and waits at most waitMs for it to
// end.  A spooler still running at the end (or at a break) is killed with its
// process group.
SpoolResult SubmitToSpooler(const SpoolerCommand& command, std::string_view bytes,
                            int waitMs = kSpoolerWaitMs);

}  // namespace platform
