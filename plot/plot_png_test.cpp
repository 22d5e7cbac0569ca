#include "plot/plot_png.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/png_writer.h"
#include "platform/test_temp_dir.h"
#include "plot/plot_draw.h"
#include "plot/test_series.h"

namespace plot {
namespace {

TEST(WritePlotPng, WritesTheFirstDrawingAndReportsFailures) {
  // A folder of its own: a fixed name would be shared with a test run of
  // another build running at the same time.
  const platform::TempDir temp;
  const std::filesystem::path& dir = temp.dir();
  calc::PlotData d = LoadTestSeries("demo_T_melting_model.csv");
  std::string error;
  ASSERT_TRUE(WritePlotPng(d, (dir / "t.png").string(), error)) << error;
  platform::RgbImage back;
  ASSERT_TRUE(platform::ReadPng((dir / "t.png").string(), back, error)) << error;
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  EXPECT_EQ(back.rgb, platform::ToRgb(DrawFirstPlot(d)).rgb);

  EXPECT_FALSE(WritePlotPng(d, (dir / "missing" / "t.png").string(), error));
  EXPECT_NE(error.find("missing/t.png"), std::string::npos) << error;
  d.seriesT.resize(1);
  EXPECT_FALSE(WritePlotPng(d, (dir / "short.png").string(), error));
  EXPECT_EQ(error, "the series has fewer than two points");
}

}  // namespace
}  // namespace plot
