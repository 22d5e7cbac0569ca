#include <gtest/gtest.h>

#include <string>

#include "ui/console.h"

namespace ui {
namespace {

using platform::Cell;

class WindowsTest : public ::testing::Test {
 protected:
  WindowsTest() : console(screen, keys) {
    // A screen where every cell differs from its neighbours.
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x)
        screen.SetCell(x, y,
                       Cell{static_cast<std::uint8_t>('A' + (x + y) % 26),
                            static_cast<std::uint8_t>((x * 7 + y) & 0x7F)});
    screen.GotoXY(33, 12);
    InitWindows(console);
  }

  // The current text attribute is not part of the comparison; a test that cares about it has to
  // check it separately.
  struct Snapshot {
    std::vector<Cell> cells;
    int cursorX, cursorY;
    platform::Rect window;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot Take() const {
    Snapshot s{{}, screen.WhereX(), screen.WhereY(), screen.Window()};
    for (int y = 1; y <= 25; ++y)
      for (int x = 1; x <= 80; ++x) s.cells.push_back(screen.GetCell(x, y));
    return s;
  }

  platform::Screen screen;
  platform::ScriptKeyboard keys;
  Console console;
};

TEST_F(WindowsTest, OpenThenCloseRestoresEveryCellAndTheCursor) {
  Snapshot before = Take();
  OpenWindow(console, 10, 5, 50, 15, " Title ");
  Write(console, "some text in the window");
  CloseWindow(console);
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(console.windows.count, 0);
  EXPECT_EQ(screen.TextAttr(), screen.StartupAttr());
}

// A snapshot is taken just before each further window opens, and closing must bring back exactly
// that state, including text and colours written since the lower window was opened.
TEST_F(WindowsTest, ThreeNestedWindowsRestoreEachIntermediateScreen) {
  Snapshot bare = Take();
  OpenWindow(console, 1, 1, 80, 25, " Main ");
  SetColours(console, kBlue, kYellow, true);
  WriteLn(console, "main text");
  Write(console, "ab");
  Snapshot first = Take();
  OpenWindow(console, 5, 3, 60, 20, " Middle ");
  Write(console, "middle text");
  GotoXY(console, 4, 6);
  Snapshot second = Take();
  OpenWindow(console, 20, 10, 70, 24, " Top ");
  Write(console, "top text");
  EXPECT_EQ(console.windows.count, 3);

  CloseWindow(console);
  Snapshot afterTop = Take();
  EXPECT_EQ(afterTop.cells, second.cells);
  // GotoXY left the middle window's cursor at 4,6, and these are coordinates within that window,
  // not on the screen.
  EXPECT_EQ(afterTop.cursorX, 4);
  EXPECT_EQ(afterTop.cursorY, 6);
  EXPECT_EQ(screen.RowText(4).substr(5, 11), "middle text");
  CloseWindow(console);
  Snapshot afterMiddle = Take();
  EXPECT_EQ(afterMiddle.cells, first.cells);
  // After "main text" and its line break, "ab" leaves the cursor in column 3 of row 2.
  EXPECT_EQ(afterMiddle.cursorX, 3);
  EXPECT_EQ(afterMiddle.cursorY, 2);
  CloseWindow(console);
  EXPECT_EQ(Take(), bare);
}

// The last two windows overlap in columns 30 to 40 of rows 5 to 10, so the start screen only
// returns if the later one closes first.
TEST_F(WindowsTest, CloseAllWindowsBringsBackTheStartScreen) {
  Snapshot bare = Take();
  OpenWindow(console, 1, 1, 80, 25, "");
  OpenWindow(console, 3, 3, 40, 10, " a ");
  OpenWindow(console, 30, 5, 79, 24, " b ");
  CloseAllWindows(console);
  EXPECT_EQ(Take(), bare);
  EXPECT_EQ(console.windows.count, 0);
  CloseAllWindows(console);  // a second run (exit handler after a normal close) is harmless
  EXPECT_EQ(Take(), bare);
}

TEST_F(WindowsTest, FrameAndTitleRule) {
  std::string title(50, 'T');
  OpenWindow(console, 1, 1, 80, 25, title);
  std::string top = screen.RowText(1);
  EXPECT_EQ(top.substr(0, 15), "\xC9" + std::string(14, '\xCD'));
  EXPECT_EQ(top.substr(15, 50), title);  // columns 16 to 65
  // Index 65 is column 66: 14 more border cells and the corner complete the 80 columns, matching
  // the 14 cells between the left corner and the title.
  EXPECT_EQ(top.substr(65), std::string(14, '\xCD') + "\xBB");
  EXPECT_EQ(screen.RowText(25), "\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int y = 2; y <= 24; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(screen.GetCell(1, y), (Cell{186, 0x0F}));
    EXPECT_EQ(screen.GetCell(80, y), (Cell{186, 0x0F}));
    // The inner cells are blanks in the startup attribute, not in the frame's 0x0F.
    EXPECT_EQ(screen.GetCell(2, y), (Cell{' ', 0x07}));
  }
  EXPECT_EQ(screen.GetCell(16, 1).attr, 0x0F);
  EXPECT_EQ(screen.Window(), (platform::Rect{2, 2, 79, 24}));
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 1);
}

TEST_F(WindowsTest, EmptyTitleLeavesTheTopRowPlain) {
  OpenWindow(console, 10, 5, 20, 8, "");
  EXPECT_EQ(screen.RowText(5).substr(9, 11), "\xC9" + std::string(9, '\xCD') + "\xBB");
}

TEST_F(WindowsTest, InvalidRectanglesChangeNothing) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{10, 5, 11, 15}, {10, 5, 40, 6},  {0, 5, 40, 15},
                        {10, 0, 40, 15}, {10, 5, 81, 15}, {10, 5, 40, 26}};
  Snapshot before = Take();
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.x1) + "," + std::to_string(k.y1) + "-" + std::to_string(k.x2) +
                 "," + std::to_string(k.y2));
    OpenWindow(console, k.x1, k.y1, k.x2, k.y2, " x ");
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(console.windows.count, 0);
  }
  CloseWindow(console);  // none open
  EXPECT_EQ(Take(), before);
}

TEST_F(WindowsTest, SmallestWindowIsAccepted) {
  OpenWindow(console, 10, 5, 12, 7, "");
  EXPECT_EQ(console.windows.count, 1);
  // A frame of three by three cells leaves a single inner cell, at 11,6.
  EXPECT_EQ(screen.Window(), (platform::Rect{11, 6, 11, 6}));
}

TEST_F(WindowsTest, BottomRightCornerDoesNotScroll) {
  OpenWindow(console, 1, 1, 80, 25, " Main ");
  EXPECT_EQ(screen.GetCell(80, 25), (Cell{188, 0x0F}));
  // Had the screen scrolled after the last corner was drawn, the top left corner would have been
  // pushed out of row 1.
  EXPECT_EQ(screen.GetCell(1, 1), (Cell{201, 0x0F}));
  EXPECT_EQ(screen.GetCell(1, 25), (Cell{200, 0x0F}));
}

TEST_F(WindowsTest, TextWrapsAndScrollsInsideTheFrame) {
  OpenWindow(console, 10, 5, 15, 8, "");  // inner area 4 columns, 2 rows
  Write(console, "abcdefghijkl");
  EXPECT_EQ(screen.RowText(5).substr(9, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  // The text fills rows of four: abcd, efgh, ijkl. Going past the second row scrolls once for ijkl
  // and again after its last letter, so ijkl ends in the upper row with a blank row below.
  EXPECT_EQ(screen.RowText(6).substr(9, 6), "\xBAijkl\xBA");
  EXPECT_EQ(screen.RowText(7).substr(9, 6), "\xBA    \xBA");
  EXPECT_EQ(screen.RowText(8).substr(9, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
  // The cells just left and right of the frame must still show the fixture's pattern.
  EXPECT_EQ(screen.GetCell(9, 6).ch, 'A' + (9 + 6) % 26);
  EXPECT_EQ(screen.GetCell(16, 6).ch, 'A' + (16 + 6) % 26);
}

}  // namespace
}  // namespace ui
