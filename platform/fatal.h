// The fatal path: an unexpected file or device error ends the program with a
// message that names the error number and its text, after the terminal has
// been given back, with exit code 2.  Tests replace the handler to catch it.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kFatalExitCode = 2;

// "I/O error 28 (No space left on device): writing THERMO.TRD"
std::string FatalMessage(int errnum, std::string_view context);

// Never returns: calls the installed handler (which must not return), or by
// default ends the program with the message and kFatalExitCode (ExitWithMessage).
[[noreturn]] void FatalIoError(int errnum, std::string_view context);

// Gives the terminal back (the restore hook), writes the line to stderr and
// ends the process with exitCode at once, without the exit handlers.
[[noreturn]] void ExitWithMessage(std::string_view line, int exitCode);

// A handler receives the error number and the context.  Returns the previous one.
using FatalHandler = std::function<void(int errnum, std::string_view context)>;
FatalHandler SetFatalHandler(FatalHandler handler);

// Exception thrown by ThrowingFatalHandler, for tests.
class FatalIoException : public std::runtime_error {
 public:
  FatalIoException(int e, std::string msg) : std::runtime_error(std::move(msg)), errnum(e) {}
  int errnum;
};
// Installs a handler that throws FatalIoException while it lives.
class ScopedThrowingFatalHandler {
 public:
  ScopedThrowingFatalHandler();
  ~ScopedThrowingFatalHandler();
  ScopedThrowingFatalHandler(const ScopedThrowingFatalHandler&) = delete;
  ScopedThrowingFatalHandler& operator=(const ScopedThrowingFatalHandler&) = delete;

 private:
  FatalHandler previous_;
};

// Called before the message is printed: the terminal back end restores the
// terminal here.  Returns the previous one.
using RestoreHook = std::function<void()>;
RestoreHook SetRestoreHook(RestoreHook hook);
void RunRestoreHook();

}  // namespace platform
