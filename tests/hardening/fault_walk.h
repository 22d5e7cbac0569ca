// Fault walks: run a database routine once to count its file operations,
// then once for every operation n, with the n-th made to fail, and report
// how each run ended, so that a test can check what is on the disk and what
// the user was told after every single failure.
//
// The fatal path is caught with the throwing handler (the program would end
// there); a dialog's own message is found in the screens recorded at every
// key the routine read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "platform/test_keyboards.h"
#include "platform/test_temp_dir.h"

namespace hardening {

using platform::TempDir;

using platform::FileBytes;
bool Exists(const std::string& path);
void WriteBytes(const std::string& path, std::string_view bytes);

// True when some screen shown while the routine waited for a key held text.
bool Showed(const platform::TestKeyboard& keys, std::string_view text);

struct FaultRun {
  int n = 0;           // the operation made to fail (0: none)
  int errnum = 0;      // the errno injected
  bool fatal = false;  // the fatal path was taken
  int fatalErrnum = 0;
  std::string fatalMessage;
  int operations = 0;  // file operations the run made
  int failures = 0;    // operations that failed
};

struct FaultMode {
  int errnum = 5;               // EIO
  bool persistent = false;      // every later operation fails too (a full disk)
  bool torn = false;            // a failing write first writes half of its bytes
  std::size_t maxTransfer = 0;  // every read or write moves at most this many bytes (0: all)
};

// Runs `routine` with the n-th file operation (of any kind, counted from 1)
// failing; n == 0 runs it without a fault.
FaultRun RunWithFault(const std::function<void()>& routine, int n, const FaultMode& mode);

// The operations `routine` makes without a fault.
int CountOperations(const std::function<void()>& routine);

}  // namespace hardening
