/*
 * Ends the process on a fatal error, through two replaceable callbacks kept in function-local
 * statics. FatalIoError tries the handler first; ExitWithMessage then runs the restore hook before
 * printing, so the line reaches a terminal already given back.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// The one process-wide hook pair: the fatal path can be taken from any depth,
// where no object of the program can be reached.
FatalHandler& Handler() {
  static FatalHandler h;
  return h;
}
RestoreHook& Restore() {
  static RestoreHook h;
  return h;
}

}  // namespace

std::string FatalMessage(int errnum, std::string_view context) {
  std::string msg =
      "PYROMA: I/O error " + std::to_string(errnum) + " (" + std::strerror(errnum) + ")";
  if (!context.empty()) {
    msg += ": ";
    msg += context;
  }
  return msg;
}

void FatalIoError(int errnum, std::string_view context) {
  // A handler that throws leaves from here, so neither the restore hook nor the exit runs. If it
  // returns, the process still ends below.
  if (Handler()) Handler()(errnum, context);
  ExitWithMessage(FatalMessage(errnum, context), kFatalExitCode);
}

void ExitWithMessage(std::string_view line, int exitCode) {
  RunRestoreHook();
  // The precision bounds the output, as a string_view need not end in a zero byte.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stderr);
  std::_Exit(exitCode);
}

FatalHandler SetFatalHandler(FatalHandler handler) {
  FatalHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

ScopedThrowingFatalHandler::ScopedThrowingFatalHandler() {
  previous_ = SetFatalHandler(
      [](int e, std::string_view ctx) { throw FatalIoException(e, FatalMessage(e, ctx)); });
}

ScopedThrowingFatalHandler::~ScopedThrowingFatalHandler() {
  SetFatalHandler(std::move(previous_));
}

RestoreHook SetRestoreHook(RestoreHook hook) {
  RestoreHook old = std::move(Restore());
  Restore() = std::move(hook);
  return old;
}

void RunRestoreHook() {
  RestoreHook hook = std::move(Restore());
  // Cleared before the call, so the hook runs at most once per installation, even if it gets back
  // here itself.
  Restore() = nullptr;
  if (hook) hook();
}

}  // namespace platform
