/*
 * Runs the plot screen on scripted keys and judges its pictures by checksum or by the text found
 * in the raster, so no display is needed. Recording builds the starter handed to GraphicsMode; it
 * counts starts and returns a presenter that adds one checksum per Show to the same Record. The
 * number of checksums thus tells how many drawings were shown, and the number of starts how often
 * graphics mode was entered. Starter and presenter hold references to the Record, so it must
 * outlive their use.
 */
#include "tasks/plot_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "plot/plot_draw.h"
#include "plot/test_series.h"
#include "tasks/graphchk.h"

namespace plot {
namespace {

// A presenter that notes a fingerprint of every picture it is shown.
struct Record {
  int starts = 0;
  std::vector<std::uint64_t> shown;
};
class RecordingPresenter : public platform::Presenter {
 public:
  explicit RecordingPresenter(Record& r) : record_(r) {}
  void Show(const platform::Raster& raster) override { record_.shown.push_back(raster.Checksum()); }

 private:
  Record& record_;
};
platform::GraphicsMode::Starter Recording(Record& r) {
  return [&r](std::string&) -> std::unique_ptr<platform::Presenter> {
    ++r.starts;
    return std::make_unique<RecordingPresenter>(r);
  };
}

class PlotScreenTest : public ::testing::Test {
 protected:
  PlotScreenTest() : console(screen, keys) { ui::InitWindows(console); }
  platform::Screen screen;
  platform::ScriptKeyboard keys;
  ui::Console console;
  Record record;
  calc::PlotData filler = LoadTestSeries("demo_F_solid_model.csv");
};

TEST_F(PlotScreenTest, GAndLPressedTwiceGiveBackTheSamePicture) {
  for (const char* script : {"gG\x1b", "lL\x1b"}) {
    SCOPED_TRACE(script);
    // A fresh Record for each script, or the second round would count the pictures of the first.
    Record r;
    keys.Text(script);
    platform::GraphicsMode mode(Recording(r));
    PlotScreen(console, filler, mode);
    // The first drawing and one after each of the two letters; Esc draws nothing.
    ASSERT_EQ(r.shown.size(), 3u);
    EXPECT_NE(r.shown[1], r.shown[0]);
    EXPECT_EQ(r.shown[2], r.shown[0]);
    EXPECT_EQ(r.starts, 1);  // L and G stay in graphics mode
    EXPECT_FALSE(mode.Active());
  }
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(PlotScreenTest, ExtendedKeysAndOtherLettersDoNothing) {
  // Home and Ins come as 0 and the scan codes 71 and 82: the codes of G and R.
  keys.Keys({0, platform::scan::kHome, 0, platform::scan::kIns, 'x', ' ', 13, 27});
  platform::GraphicsMode mode(Recording(record));
  PlotScreen(console, filler, mode);
  // ReadPlotKey skips these keys in its own loop, so PlotScreen never gets back to its drawing
  // step.
  EXPECT_EQ(record.shown.size(), 1u);
  EXPECT_EQ(record.starts, 1);
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(PlotScreenTest, RescaleLeavesGraphicsModeAndRedrawsWithTheEnteredRanges) {
  const std::string textBefore = screen.Text();
  // The dialog takes low and high of y, then of x, each ended by Enter; the last key leaves the
  // plot.
  keys.Text("r1000\r2000\r0\r5\r\x1b");
  platform::GraphicsMode mode(Recording(record));
  PlotScreen(console, filler, mode);
  // R leaves graphics mode for the dialog, so the new drawing has to start a presenter again.
  EXPECT_EQ(record.starts, 2);
  ASSERT_EQ(record.shown.size(), 2u);
  EXPECT_EQ(screen.Text(), textBefore);
  const platform::Raster& r = mode.raster();
  // T 1000..2000 with the top at 2000 itself: ticks every 100 from 1100;
  // n 0..5: every 0.2, so every second one is labelled, 0.40 first.
  EXPECT_TRUE(TextShownAt(r, 58 - 55, 432 - 43 - 3, " 1100"));
  EXPECT_TRUE(TextShownAt(r, 58 - 55, 432 - 389 - 3, " 1900"));
  EXPECT_TRUE(TextShownAt(r, 58 + 46 - 20, 444, " 0.40"));
  EXPECT_NE(record.shown[1], record.shown[0]);
}

TEST_F(PlotScreenTest, ASeriesTooShortDrawsNothing) {
  calc::PlotData d = filler;
  // No usable data, so PlotScreen returns before it touches the graphics mode.
  d.count = 0;
  platform::GraphicsMode mode(Recording(record));
  PlotScreen(console, d, mode);  // reads no key: the script is empty
  EXPECT_EQ(record.starts, 0);
}

TEST_F(PlotScreenTest, WithoutATerminalTheChosenModeDrawsInMemory) {
  // This overload reads the variable itself when called, so it must be set first; it is removed
  // below to keep it from other tests.
  setenv("PYROMA_GRAPHICS", "window", 1);
  keys.Esc();
  PlotScreen(console, filler);
  EXPECT_EQ(keys.Remaining(), 0u);
  unsetenv("PYROMA_GRAPHICS");
}

TEST_F(PlotScreenTest, APresenterThatCannotStartEndsTheProgramWithExitCode1) {
  platform::GraphicsMode mode([](std::string& error) -> std::unique_ptr<platform::Presenter> {
    error = "cannot open a graphics window: no display";
    return nullptr;
  });
  // The call runs in a child process, so its exit does not end the test run.
  EXPECT_EXIT(PlotScreen(console, filler, mode), ::testing::ExitedWithCode(1),
              "^ EGA/VGA: cannot open a graphics window: no display\n$");
}

}  // namespace
}  // namespace plot
