// The printer port "LPT1" on Linux: the system's print spooler in raw mode,
// so that control codes and form feeds reach the printer unchanged.  The
// listing bytes go to the standard input of `lp -o raw`, or of `lpr -l` where
// only that exists; the command is started with fork and execvp and an
// argument list, never through a shell, with its output sent to /dev/null so
// that it cannot write over the screen.
//
// The printer counts as not online when neither command is on PATH, or when
// the command ends with a failure (no default printer, job refused).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SpoolerCommand {
  std::vector<std::string> argv;  // {"lp", "-o", "raw"} or {"lpr", "-l"}
};

// The spooler to use, looked up on the PATH of the process; nullopt when
// there is none.
std::optional<SpoolerCommand> FindSpooler();

// Hands bytes to the command as one job.  True when it took the job (ended
// with status 0).
bool SubmitToSpooler(const SpoolerCommand& command, std::string_view bytes);

}  // namespace platform
