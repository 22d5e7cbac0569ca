/*
 * Drives a Screen without a terminal and checks window-relative writing, scrolling, clearing and
 * colours through its cell and cursor getters. Each test builds its own Screen, so none depends on
 * another.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Screen, WrapsAtRightEdgeAndScrollsAtBottom) {
  Screen s;
  s.SetWindow(Rect{10, 5, 14, 6});  // 5 columns, 2 rows
  s.Write("abcdefg");
  EXPECT_EQ(s.RowText(5).substr(9, 5), "abcde");
  EXPECT_EQ(s.RowText(6).substr(9, 5), "fg   ");
  EXPECT_EQ(s.WhereX(), 3);
  s.Write("hijkl");  // fills row 2, wraps past the bottom: scroll
  EXPECT_EQ(s.RowText(5).substr(9, 5), "fghij");
  EXPECT_EQ(s.RowText(6).substr(9, 5), "kl   ");
  EXPECT_EQ(s.RowText(4).substr(9, 5), "     ");
  // Column 9, just left of the window: the scroll must move only columns 10 to 14.
  EXPECT_EQ(s.RowText(5).substr(8, 1), " ");  // outside untouched
}

TEST(Screen, ClearUsesCurrentAttributeAndHomesCursor) {
  Screen s;
  s.SetWindow(Rect{2, 2, 4, 3});
  s.GotoXY(2, 2);
  s.SetTextAttr(0x1E);
  s.ClrScr();
  EXPECT_EQ(s.GetCell(2, 2), (Cell{' ', 0x1E}));
  EXPECT_EQ(s.GetCell(5, 2).attr, 0x07);
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
  s.GotoXY(9, 9);  // outside: ignored
  EXPECT_EQ(s.WhereX(), 1);
}

TEST(Screen, WriteLnAndBackgroundReduction) {
  Screen s;
  s.WriteLn("x");
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 2);
  s.SetTextBackground(13);
  s.SetTextColor(14);
  // The background keeps three bits: 13 & 7 is 5, and 5 * 16 + 14 gives 0x5E.
  EXPECT_EQ(s.TextAttr(), 0x5E);
}

}  // namespace
}  // namespace platform
