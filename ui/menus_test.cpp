#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_keyboards.h"
#include "ui/console.h"

namespace ui {
namespace {

using platform::scan::kDown;
using platform::scan::kF1;
using platform::scan::kUp;

class MenusTest : public ::testing::Test {
 protected:
  MenusTest() : console(screen, keys) { InitWindows(console); }

  // The low four bits of a cell attribute hold the text colour, and bits 4 to 6 the background.
  std::uint8_t Fg(int x, int y) const { return screen.GetCell(x, y).attr & 0x0F; }
  std::uint8_t Bg(int x, int y) const { return (screen.GetCell(x, y).attr >> 4) & 0x07; }

  platform::Screen screen;
  platform::TestKeyboard keys{screen};
  Console console;
};

TEST_F(MenusTest, MenuLineLayoutAndColours) {
  OpenWindow(console, 13, 4, 67, 17, " Database menu ");
  SetColours(console, kMagenta, kLightGrey, true);
  MenuLine(console, 17, "Delete a thermodynamic data record");
  // Inner area starts at column 14, row 5.
  EXPECT_EQ(screen.RowText(5).substr(13, 40), " (Y)  Delete a thermodynamic data record");
  // MenuLine writes "(" before its first colour change, so this cell keeps the light grey passed
  // to SetColours.
  EXPECT_EQ(Fg(15, 5), kLightGrey);  // "(" in the colour in effect
  EXPECT_EQ(Fg(16, 5), kWhite);      // the hot key
  EXPECT_EQ(Fg(17, 5), kYellow);
  EXPECT_EQ(Fg(20, 5), kYellow);
  EXPECT_EQ(Bg(16, 5), kMagenta);
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 2);
  // The yellow outlasts the call, so whatever is written next inherits it unless the caller sets
  // another colour.
  EXPECT_EQ(screen.TextAttr() & 0x0F, kYellow);
}

// Position 9 is the "s" of "setup". It appears as S between the brackets, while the text itself
// keeps its small letter.
TEST_F(MenusTest, MenuLineUpperCasesTheHotKeyOnly) {
  OpenWindow(console, 10, 4, 55, 16, " Setup menu ");
  MenuLine(console, 9, "Program setup menu");
  EXPECT_EQ(screen.RowText(5).substr(10, 25), " (S)  Program setup menu ");
}

TEST_F(MenusTest, MenuLineWithoutEndLineLeavesTheCursorBehindTheText) {
  OpenWindow(console, 10, 4, 55, 16, "");
  MenuLine(console, 1, "Balance", false);
  EXPECT_EQ(screen.WhereX(), 14);  // " (B)  Balance" is 13 columns
  EXPECT_EQ(screen.WhereY(), 1);
  Write(console, "on");
  EXPECT_EQ(screen.RowText(5).substr(10, 15), " (B)  Balanceon");
}

TEST_F(MenusTest, SelectPrompt) {
  OpenWindow(console, 10, 4, 55, 16, "");
  SetColours(console, kMagenta, kYellow, true);
  MenuLine(console, 1, "Help");
  SelectPrompt(console, "option");
  // MenuLine has already ended row 5, so the line break that opens SelectPrompt leaves row 6 blank
  // and puts the prompt on rows 7 and 8.
  EXPECT_EQ(screen.RowText(6).substr(10, 44), std::string(44, ' '));
  EXPECT_EQ(screen.RowText(7).substr(10, 39), "  Press a white key to select option or");
  EXPECT_EQ(screen.RowText(8).substr(10, 39), "  hit <Esc> key to return to main menu ");
  // The ten characters of "  Press a " fill columns 11 to 20, which puts "white" in columns 21 to
  // 25. The checks look at both sides of each colour change.
  EXPECT_EQ(Fg(20, 7), kYellow);
  EXPECT_EQ(Fg(21, 7), kWhite);
  EXPECT_EQ(Fg(25, 7), kWhite);
  EXPECT_EQ(Fg(26, 7), kYellow);
  // The last prompt line has 39 characters and no line break, so the cursor waits in column 40,
  // counted inside the window.
  EXPECT_EQ(screen.WhereX(), 40);
  EXPECT_EQ(screen.WhereY(), 4);
}

// Only the low three bits of the background count: 13 gives 5, 10 gives 2, and both 12 and 4 give
// 4. The probed cell lies mid-screen, where only the clear could have coloured it.
TEST_F(MenusTest, SetColoursReducesTheBackground) {
  const struct {
    int background, expected;
  } cases[] = {{13, kMagenta}, {10, kGreen}, {11, kCyan}, {12, kRed}, {4, kRed}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.background);
    SetColours(console, k.background, kWhite, true);
    EXPECT_EQ(Bg(40, 12), k.expected);
    EXPECT_EQ(Fg(40, 12), kWhite);
  }
}

TEST_F(MenusTest, SetColoursWithoutClearKeepsTheScreen) {
  Write(console, "keep");
  SetColours(console, kGreen, kYellow, false);
  EXPECT_EQ(screen.RowText(1).substr(0, 4), "keep");
  EXPECT_EQ(screen.WhereX(), 5);
}

TEST_F(MenusTest, ErrorWindowClosesOnlyOnEsc) {
  Write(console, "underneath");
  std::string before = screen.Text();
  keys.Enter().Text(" x").Ext(kUp).Ext(kDown).Esc();
  // The window must be on screen while it waits: check from the keyboard's side.
  struct {
    std::vector<std::string> rows;
    std::vector<int> attrs;
  } spy;
  keys.onRead = [&spy](const platform::Screen& s) {
    spy.rows.push_back(s.RowText(18) + "|" + s.RowText(20));
    spy.attrs.push_back(s.GetCell(22, 18).attr);
  };
  ErrorWindow(console, 20, 16, 68, 22, " Bad formula ", {" Cannot read it"}, true);
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_FALSE(spy.rows.empty());
  EXPECT_EQ(spy.rows.front().substr(20, 16), " Cannot read it ");
  EXPECT_EQ(spy.rows.front().substr(81 + 20, 22), " Hit <esc> to resume  ");
  EXPECT_EQ(spy.rows.size(), 8u);  // every key was read with the window up
  EXPECT_EQ(spy.rows.back(), spy.rows.front());
  EXPECT_EQ(spy.attrs.front(), 0x4E);  // yellow on red
  EXPECT_EQ(screen.Text(), before);
}

TEST_F(MenusTest, ErrorWindowWithoutEmptyRowBeforePrompt) {
  keys.Esc();
  std::string row;
  keys.onRead = [&row](const platform::Screen& s) { row = s.RowText(20); };
  ErrorWindow(console, 20, 16, 68, 22, " Bad formula ", {" one", " two"}, false);
  EXPECT_EQ(row.substr(20, 21), " Hit <esc> to resume ");
}

TEST_F(MenusTest, ReadEditKeyTranslation) {
  using namespace platform::scan;
  const struct {
    int scanCode;
    std::vector<int> codes;
  } cases[] = {
      {kUp, {5}},
      {kDown, {24}},
      {kLeft, {19}},
      {kRight, {4}},
      {kPgUp, {18}},
      {kPgDn, {3}},
      {kIns, {22}},
      {kDel, {7}},
      {kCtrlLeft, {1}},
      {kCtrlRight, {6}},
      {kHome, {17, 19}},
      {kEnd, {17, 4}},
      {kCtrlPgUp, {17, 18}},
      {kCtrlPgDn, {17, 3}},
      {kCtrlHome, {17, 5}},
      {kCtrlEnd, {17, 24}},
      {kF1, {0}},
      {kF10, {0}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.scanCode);
    platform::ScriptKeyboard script;
    script.Ext(k.scanCode);
    Console c(screen, script);
    for (int expected : k.codes) EXPECT_EQ(ReadEditKey(c), expected);
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_EQ(c.pendingEditCode, 0);
  }
}

TEST_F(MenusTest, PendingCodeComesWithoutReadingTheKeyboard) {
  keys.Ext(platform::scan::kHome);
  EXPECT_EQ(ReadEditKey(console), 17);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(ReadEditKey(console), 19);  // an empty script would throw if it were read
}

TEST_F(MenusTest, ReadEditKeyPassesOrdinaryCodes) {
  keys.Keys({13, 8, 27, 'a', 25, 250});
  // The braces around 'a' make it an int, since a braced list in a range-for needs a single
  // element type. The letter comes back in lower case because ReadEditKey does not fold it.
  for (int expected : {13, 8, 27, int{'a'}, 25, 250}) EXPECT_EQ(ReadEditKey(console), expected);
}

// A 0 with no scan code behind it must not trigger a second read, which would find the script
// empty.
TEST_F(MenusTest, LoneZeroIsReturnedWithoutWaiting) {
  keys.Key(0);
  EXPECT_EQ(ReadEditKey(console), 0);
}

// Only a to z change. 0xE4 lies outside ASCII and passes through, as do digits, Esc and 0.
TEST_F(MenusTest, UpperKey) {
  const struct {
    int code, expected;
  } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'1', '1'}, {27, 27}, {0, 0}, {0xE4, 0xE4}};
  for (const auto& k : cases) EXPECT_EQ(UpperKey(k.code), k.expected) << k.code;
}

TEST_F(MenusTest, MenuKeysIgnoreScanCodesAndOtherKeys) {
  // Up is 0,72: its scan code must not pass for "H".
  keys.Ext(kUp).Text("qh");
  EXPECT_EQ(WaitForMenuKey(console, "HSX"), 'H');
  // Z is not among the accepted letters and is skipped; Esc is not listed either but still ends
  // the wait.
  keys.Text("z").Esc();
  EXPECT_EQ(WaitForMenuKey(console, "HSX"), EscKey);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(MenusTest, WaitForEscIgnoresEverythingElse) {
  keys.Enter().Text(" ").Ext(kDown).Esc().Text("x");
  WaitForEsc(console);
  // The x typed after Esc must stay queued for whoever reads next.
  EXPECT_EQ(keys.Remaining(), 1u);
}

}  // namespace
}  // namespace ui
