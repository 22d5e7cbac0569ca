#include "tasks/rescale_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_keyboards.h"

namespace plot {
namespace {

// Row y (1-based) of a snapshot, the window's inside (columns 17..57).
std::string Inside(const std::string& shot, int y) {
  std::size_t start = 0;
  for (int i = 1; i < y; ++i) start = shot.find('\n', start) + 1;
  return shot.substr(start + 16, 41);
}

TEST(RescaleDialog, RefusalTexts) {
  EXPECT_EQ(RangeRefusal("T", 2000, 1000), "  T(min) is greater than T(max) ....");
  EXPECT_EQ(RangeRefusal("n", 1, 1), "  n(min) is equal to n(max) ....");
  EXPECT_EQ(RangeRefusal("T", 1000, 1000.5), "");
}

TEST(RescaleDialog, PromptsKeepTheirColonInColumn22) {
  EXPECT_EQ(RangePrompt("T", "min", "K"), " Enter T(min) in K   : ");
  EXPECT_EQ(RangePrompt("n", "max", "mol"), " Enter n(max) in mol : ");
  EXPECT_EQ(RangePrompt("T0", "min", "K"), " Enter T0(min) in K  : ");
}

TEST(RescaleDialog, AsksAgainForNonNumbersAndRefusedRanges) {
  platform::Screen screen;
  platform::TestKeyboard keys(
      screen, platform::ScriptKeyboard("1500\r"   // T(min)
                                       "1000\r"   // T(max) below: refused
                                       "1500\r"   // equal: refused
                                       "x2\r"     // not a number: asked again
                                       "2000.\r"  // accepted; the trailing point is dropped
                                       "0\r"      // n(min)
                                       "-1\r"     // refused
                                       "2.5\r"));
  ui::Console c(screen, keys);
  ui::InitWindows(c);
  const std::string before = screen.Text();
  double yLow = 300, yHigh = 4000, xLow = 0, xHigh = 10;
  RescaleDialog(c, yLow, yHigh, xLow, xHigh);
  EXPECT_EQ(yLow, 1500);
  EXPECT_EQ(yHigh, 2000);
  EXPECT_EQ(xLow, 0);
  EXPECT_EQ(xHigh, 2.5);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(screen.Text(), before);  // the window is closed again

  const auto& shots = keys.shots;
  ASSERT_EQ(shots.size(), 33u);
  // The title in the top frame row 5, and the first question on an empty field.
  EXPECT_NE(Inside(shots[0], 5).find(" Rescale plot "), std::string::npos);
  EXPECT_EQ(Inside(shots[0], 7),
            "  Enter T(min) in K   : \xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA     ");
  // After 1500 and 1000: the refusal under the T(max) line, T(max) asked again.
  EXPECT_EQ(Inside(shots[10], 7),
            "  Enter T(min) in K   : 1500\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA     ");
  EXPECT_EQ(Inside(shots[10], 8),
            "  Enter T(max) in K   : \xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA     ");
  EXPECT_EQ(Inside(shots[10], 9), "  T(min) is greater than T(max) ....     ");
  // After 1500 again: equal is refused too.
  EXPECT_EQ(Inside(shots[15], 9), "  T(min) is equal to T(max) ....         ");
  // x2 is no number: the same question again, no message of its own.
  EXPECT_EQ(Inside(shots[18], 8),
            "  Enter T(max) in K   : \xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA     ");
  EXPECT_EQ(Inside(shots[18], 9), "  T(min) is equal to T(max) ....         ");
  // The n(min) question overwrites the old message.
  EXPECT_EQ(Inside(shots[24], 9),
            "  Enter n(min) in mol : \xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA\xFA     ");
  EXPECT_EQ(Inside(shots[29], 11), "  n(min) is greater than n(max) ....     ");
}

}  // namespace
}  // namespace plot
