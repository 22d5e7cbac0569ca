// Test support for the menu tests: a Program on a virtual screen with
// scripted keys, a fixed clock and memory figure, the screen kept at every
// key read, and an index loader that only records that it ran.  For the
// command-line tests: the command line run in process, its output caught.
#pragma once

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli.h"
#include "app/program.h"
#include "platform/test_keyboards.h"

namespace app::testing {

using platform::TestKeyboard;

// 9:05 on 3 March 2024.
inline constexpr platform::LocalTime kMorning{2024, 3, 3, 9, 5};

struct ProgramFixture {
  explicit ProgramFixture(platform::ScriptKeyboard script, std::uint64_t freeBytes = 123456)
      : keys(screen, std::move(script)),
        system(kMorning, freeBytes),
        program(screen, keys, system) {
    ui::InitWindows(program.console);
    program.loadIndex = [this](core::Settings& s, db::CompoundIndex&) {
      loadedFiles.push_back(s.dataFileName);
      s.reloadIndex = false;
    };
  }
  // Replaces the task of a key with one that counts its runs.
  void CountRuns(MenuTable& table, int key, int& runs) {
    FindChoice(table, key)->task = [&runs](Program&) { ++runs; };
  }

  platform::Screen screen;
  TestKeyboard keys;
  platform::FixedSystemInfo system;
  Program program;
  std::vector<std::string> loadedFiles;
};

// Row y (1-based) of a screen text, columns x1..x2 (1-based, inclusive).
inline std::string Cut(const std::string& shot, int y, int x1, int x2) {
  return shot.substr(static_cast<std::size_t>(y - 1) * 81 + static_cast<std::size_t>(x1 - 1),
                     static_cast<std::size_t>(x2 - x1 + 1));
}

inline std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// What a command line run in process ended with.
struct Outcome {
  int code = -1;
  std::string out, err;
};

// pyroma with these arguments.
inline Outcome RunPyroma(std::vector<std::string> args) {
  args.insert(args.begin(), "pyroma");
  std::ostringstream out, err;
  Outcome o;
  o.code = RunCommandLine(args, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

}  // namespace app::testing
