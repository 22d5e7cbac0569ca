// One input, both front ends: the equation typed into the real dialog with
// scripted keys, and the same equation on the command line.  The rows of the
// window the dialog shows are the rows the command line writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "chem/dialog_test_keyboard.h"
#include "chem/reaction_tasks.h"
#include "ui/console.h"

namespace app {
namespace {

std::string RightTrimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct Frame {
  int x1, y1, x2, y2;
};

// The inner rows of a window, right-trimmed, without empty rows and without
// the closing prompt (the one thing a command line has no use for).
std::vector<std::string> WindowRows(const platform::Screen& s, Frame f) {
  std::vector<std::string> rows;
  for (int y = f.y1 + 1; y < f.y2; ++y) {
    std::string row = RightTrimmed(
        s.RowText(y).substr(static_cast<std::size_t>(f.x1), static_cast<std::size_t>(f.x2 - f.x1 - 1)));
    if (row.empty() || row.find("<esc>") != std::string::npos) continue;
    rows.push_back(row);
  }
  return rows;
}

// "pyroma: Title" then the rows; gives the title and the right-trimmed rows.
std::vector<std::string> MessageRows(const std::string& err, std::string* title) {
  std::vector<std::string> rows;
  std::istringstream in(err);
  std::string line;
  std::getline(in, line);
  *title = line.substr(std::string("pyroma: ").size());
  while (std::getline(in, line)) rows.push_back(RightTrimmed(line));
  return rows;
}

TEST(CommandLineAndDialog, EquationWindowsHaveTheSameRows) {
  struct Case {
    const char* what;
    const char* equation;
    Frame frame;
  };
  const Case cases[] = {
      {"caret under the fault", "1 Ti + 2 Si + = 1 TiSi2", {8, 13, 74, 20}},
      {"missing products", "1 Ti + 2 Si", {8, 13, 74, 20}},
      {"repeated formula", "1 Ti + 1 Ti = 1 TiSi2", {8, 13, 74, 20}},
      {"bad formula", "1 Ti + 2 Xy = 1 TiSi2", {20, 16, 68, 22}},
      {"unbalanced", "1 Ti + 1 Si = 1 TiSi2", {12, 12, 68, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Screen screen;
    chem::testing::SnapshotKeyboard keys(screen);
    ui::Console console(screen, keys);
    ui::InitWindows(console);
    ui::OpenWindow(console, 5, 6, 76, 19, " Reaction equation ");
    core::Settings settings;
    chem::Reaction reaction;
    keys.Text(c.equation).Enter().Snap().Esc();
    EXPECT_EQ(chem::EquationInputPass(console, settings, reaction), chem::InputResult::kLeave);
    ASSERT_EQ(keys.snaps.size(), 1u);

    std::ostringstream out, err;
    // No data file is needed: every one of these stops before the lookup.
    EXPECT_EQ(RunCommandLine({"pyroma", "calc", "--data", "/nonexistent/X.TRD", c.equation}, out, err),
              kExitBadInput);
    std::string title;
    const std::vector<std::string> rows = MessageRows(err.str(), &title);
    EXPECT_GE(rows.size(), 2u);
    EXPECT_EQ(rows, WindowRows(keys.snaps[0], c.frame));
    EXPECT_NE(keys.snaps[0].RowText(c.frame.y1).find(" " + title + " "), std::string::npos)
        << title;
  }
}

}  // namespace
}  // namespace app
