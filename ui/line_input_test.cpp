#include "ui/line_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen.h"
#include "platform/test_keyboards.h"

namespace ui {
namespace {

class LineInputTest : public ::testing::Test {
 protected:
  platform::Screen screen;
  platform::TestKeyboard keys{screen};
  Console console{screen, keys};
};

// The text at column x of row y, as long as the expected text.
#define EXPECT_COLS(s, x, y, text)                                \
  do {                                                            \
    const std::string want_ = (text);                             \
    EXPECT_EQ((s).RowText(y).substr((x)-1, want_.size()), want_); \
  } while (0)

TEST_F(LineInputTest, LineEditing) {
  OpenWindow(console, 12, 7, 77, 12, " t ");
  GotoXY(console, 5, 2);
  keys.Text("abc").Ext(platform::scan::kLeft).Ext(platform::scan::kLeft).Text("X");
  keys.Ext(platform::scan::kHome).Text("1").Ext(platform::scan::kEnd).Text("2");
  keys.Key(8).Ext(platform::scan::kDel).Ext(platform::scan::kHome).Ext(platform::scan::kRight);
  keys.Ext(platform::scan::kDel).Snap().Enter();
  EXPECT_EQ(ReadLineInput(console, 255), "1Xbc");
  EXPECT_COLS(keys.snaps[0], 17, 9, "1Xbc ");
  EXPECT_EQ(screen.WhereX(), 1);
  EXPECT_EQ(screen.WhereY(), 3);

  keys.Text("abcdefg").Esc().Text("xyz123").Enter();
  EXPECT_EQ(ReadLineInput(console, 5), "xyz12");
}

TEST_F(LineInputTest, ALongNameNeverScrollsTheWindow) {
  OpenWindow(console, 12, 7, 77, 12, " t ");
  GotoXY(console, 51, 2);
  const std::string typed(255, 'q');
  keys.Text(typed + "zz").Snap().Enter();
  EXPECT_EQ(ReadLineInput(console, 255), typed);
  const platform::Screen& s = keys.snaps[0];
  EXPECT_COLS(s, 13, 8, std::string(64, ' '));  // the row above the input is untouched
  EXPECT_COLS(s, 63, 9, std::string(14, 'q'));
  EXPECT_COLS(s, 13, 11, std::string(63, 'q') + " ");  // the cursor cell stays free
}

}  // namespace
}  // namespace ui
