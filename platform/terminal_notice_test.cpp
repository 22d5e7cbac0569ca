// The notice of a terminal smaller than the screen: its three sentences as
// they are where they fit, broken into rows where they do not, no character
// cut off at the edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal.h"

namespace platform {
namespace {

using Rows = std::vector<std::string>;

TEST(SmallTerminalNotice, SentencesStayWholeWhereTheyFitAndWrapWhereNot) {
  const struct {
    int columns, lines;
    Rows rows;
  } cases[] = {
      {79, 25, {"PYROMA needs 80x25.", "This terminal is 79x25.", "Please enlarge it."}},
      {40, 10, {"PYROMA needs 80x25.", "This terminal is 40x10.", "Please enlarge it."}},
      {22, 5, {"PYROMA needs 80x25.", "This terminal is 22x5.", "Please enlarge it."}},
      {20, 5, {"PYROMA needs 80x25.", "This terminal is", "20x5.", "Please enlarge it."}},
      {12,
       30,
       {"PYROMA needs", "80x25.", "This", "terminal is", "12x30.", "Please", "enlarge it."}},
      {5,
       2,
       {"PYROM", "A", "needs", "80x25", ".", "This", "termi", "nal", "is", "5x2.", "Pleas", "e",
        "enlar", "ge", "it."}},
      {1, 1, {"P", "Y", "R", "O", "M", "A", "n", "e", "e", "d", "s", "8", "0", "x", "2", "5", ".",
              "T", "h", "i", "s", "t", "e", "r", "m", "i", "n", "a", "l", "i", "s", "1", "x", "1",
              ".", "P", "l", "e", "a", "s", "e", "e", "n", "l", "a", "r", "g", "e", "i", "t", "."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.lines));
    EXPECT_EQ(SmallTerminalNotice(c.columns, c.lines), c.rows);
  }
}

// At every width the rows fit and, blanks aside, hold the whole text.
TEST(SmallTerminalNotice, NoRowIsWiderThanTheTerminal) {
  for (int columns = 1; columns < 80; ++columns) {
    SCOPED_TRACE(columns);
    const std::string size = std::to_string(columns) + "x24.";
    std::string shown;
    for (const std::string& row : SmallTerminalNotice(columns, 24)) {
      EXPECT_LE(row.size(), static_cast<std::size_t>(columns)) << row;
      EXPECT_FALSE(row.empty());
      for (char ch : row)
        if (ch != ' ') shown += ch;
    }
    EXPECT_EQ(shown, "PYROMAneeds80x25.Thisterminalis" + size + "Pleaseenlargeit.");
  }
}

}  // namespace
}  // namespace platform
