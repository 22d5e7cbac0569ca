/*
 * Runs a routine under a fault plan and turns the outcome, a fatal I/O error included, into a
 * FaultRun. CountOperations is the run with n = 0, and its total is the upper limit for n in a
 * walk. The remaining helpers prepare files and search the recorded screens.
 */
#include "tests/hardening/fault_walk.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/fatal.h"

namespace hardening {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
  return fs::exists(path);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool Showed(const platform::TestKeyboard& keys, std::string_view text) {
  return std::any_of(keys.shots.begin(), keys.shots.end(),
                     [&](const std::string& s) { return s.find(text) != std::string::npos; });
}

FaultRun RunWithFault(const std::function<void()>& routine, int n, const FaultMode& mode) {
  FaultRun run;
  run.n = n;
  run.errnum = mode.errnum;
  platform::FaultPlan plan;
  // With n = 0 no failure is planned, but the torn and transfer settings below still apply.
  if (n > 0) plan.FailNthAny(n, mode.errnum, mode.persistent);
  plan.SetTornWrites(mode.torn);
  plan.SetMaxTransfer(mode.maxTransfer);
  platform::ScopedFaultPlan scope(plan);
  // Turns the fatal exit into an exception; other exception types pass through to the caller.
  platform::ScopedThrowingFatalHandler fatal;
  try {
    routine();
  } catch (const platform::FatalIoException& e) {
    run.fatal = true;
    run.fatalErrnum = e.errnum;
    run.fatalMessage = e.what();
  }
  // After a fatal error this counts only the operations up to the point where the routine was
  // left.
  run.operations = plan.total();
  run.failures = plan.failures();
  return run;
}

int CountOperations(const std::function<void()>& routine) {
  FaultRun run = RunWithFault(routine, 0, FaultMode{});
  if (run.fatal)
    throw std::runtime_error("the routine failed without a fault: " + run.fatalMessage);
  return run.operations;
}

}  // namespace hardening
