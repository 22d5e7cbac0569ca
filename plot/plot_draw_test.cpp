/*
 * Checks the plot drawing from single numbers up to whole pictures. The rounding, tick and label
 * rules are compared with tables and need no raster. The geometry and redraw tests build a series,
 * take a PlotState from StartState, pass both through DrawFull and then look for pixels and texts
 * on the Raster. DrawFull writes the plot's size and scales into the state, so positions are
 * worked out from it only afterwards. They add 58, the left edge of the plot area, and count rows
 * from the top. ExpectPicture finally holds two first drawings against stored pictures and
 * checksums.
 */
#include "plot/plot_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/real6.h"
#include "platform/png_writer.h"
#include "plot/test_series.h"

namespace plot {
namespace {

using platform::Raster;

// Rnd differs from std::round at the halves: 2.5 gives 2 and 290.5 gives 290, where std::round
// gives 3 and 291.
TEST(PlotNumbers, RndTakesHalvesToEvenAndNumbersAreCutToTheirField) {
  const std::pair<double, double> rnd[] = {{0.5, 0},   {1.5, 2},     {2.5, 2},      {-1.5, -2},
                                           {-2.5, -2}, {290.5, 290}, {377.65, 378}, {43.2, 43}};
  for (auto [v, expected] : rnd) {
    SCOPED_TRACE(v);
    EXPECT_EQ(Rnd(v), expected);
  }
  // The results serve as int positions, so a huge value is held at 1000000000 and a NaN becomes 0;
  // converting either straight to int would be undefined behaviour.
  EXPECT_EQ(RndPixel(1e300), 1000000000);
  EXPECT_EQ(RndPixel(std::nan("")), 0);

  struct Case {
    double v;
    int w, d;
    const char* text;
  };
  // A number is first written with d decimals and padded on the left to w characters, then cut on
  // the right: 1234.5 with two decimals is 1234.50, and its first five characters are "1234.",
  // point included. The cut does not round, and it can take whole digits too: 123456 becomes
  // 12345.
  const Case numbers[] = {
      {2, 5, 2, " 2.00"},        {100, 5, 2, "100.0"},      {1234.5, 5, 2, "1234."},
      {-10, 5, 2, "-10.0"},      {298, 5, 0, "  298"},      {123456, 5, 0, "12345"},
      {-208.59, 6, 1, "-208.6"}, {-1234.5, 6, 1, "-1234."}, {41.5149, 5, 1, " 41.5"}};
  for (const Case& c : numbers) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PlotNumber(c.v, c.w, c.d), c.text);
  }
}

TEST(DrawAxis, SpacingTableByRoundedRange) {
  // The rows come in pairs around each limit: a range of 11 still has the spacing 1, and 12
  // already has 2. The last row shows that a negative range gives the spacing 0.
  const std::pair<double, double> rows[] = {
      {0, 0.2},      {5, 0.2},      {6, 1},         {11, 1},      {12, 2},      {50, 2},
      {51, 5},       {100, 5},      {101, 10},      {180, 10},    {181, 20},    {500, 20},
      {501, 100},    {1250, 100},   {1251, 250},    {5000, 250},  {5001, 1000}, {10000, 1000},
      {10001, 5000}, {30000, 5000}, {30001, 10000}, {1e9, 10000}, {-1, 0}};
  for (auto [range, spacing] : rows) {
    SCOPED_TRACE(range);
    EXPECT_EQ(TickSpacing(range), spacing);
  }
}

std::string Ticks(const AxisLayout& a) {
  std::string s;
  for (const AxisTick& t : a.ticks) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g@%d ", t.value, t.q);
    s += buf;
  }
  return s;
}
std::string Labels(const AxisLayout& a) {
  std::string s;
  for (const AxisLabel& l : a.labels)
    s += "[" + l.text + "]" + std::to_string(l.x) + "," + std::to_string(l.y) + " ";
  return s;
}

TEST(DrawAxis, TicksAndLabelsAsATable) {
  struct Case {
    const char* name;
    double low, high;
    bool horizontal;
    double spacing;
    const char* ticks;
    const char* labels;
  };
  // Tick positions are pixels from the low end. On the first axis a pixel is 20 / 581, so tick 2
  // lies at 58.1, rounded to 58; its label starts 20 pixels further left, at 38, in row 432 + 12 =
  // 444. On the vertical axis 100 of 1000 over 432 rows gives 43.2, rounded to 43, and the label's
  // row is counted from the top: 432 - 43 - 3 = 386. The ends of a range get no tick, as 0 and 20
  // are missing from the first row.
  const Case cases[] = {
      {"range 20 from 0: 2..18, each labelled", 0, 20, true, 2,
       "2@58 4@116 6@174 8@232 10@290 12@349 14@407 16@465 18@523 ",
       "[ 2.00]38,444 [ 4.00]96,444 [ 6.00]154,444 [ 8.00]212,444 [10.00]270,444 [12.00]329,444 "
       "[14.00]387,444 [16.00]445,444 [18.00]503,444 "},
      {"vertical 0..1000: every 100 below the top", 0, 1000, false, 100,
       "100@43 200@86 300@130 400@173 500@216 600@259 700@302 800@346 900@389 ",
       "[  100]-55,386 [  200]-55,343 [  300]-55,299 [  400]-55,256 [  500]-55,213 [  600]-55,170 "
       "[  700]-55,127 [  800]-55,83 [  900]-55,40 "},
      {"12 ticks: every second one, and rnd(13/2) - 1 = 5 labels", 0, 26, true, 2,
       "2@45 4@89 6@134 8@179 10@223 12@268 14@313 16@358 18@402 20@447 22@492 24@536 ",
       "[ 4.00]69,444 [ 8.00]159,444 [12.00]248,444 [16.00]338,444 [20.00]427,444 "},
      {"filler temperatures 1329..4016.25", 1329, 4016.25, false, 250,
       "1500@27 1750@68 2000@108 2250@148 2500@188 2750@228 3000@269 3250@309 3500@349 3750@389 "
       "4000@429 ",
       "[ 1500]-55,402 [ 1750]-55,361 [ 2000]-55,321 [ 2250]-55,281 [ 2500]-55,241 [ 2750]-55,201 "
       "[ 3000]-55,160 [ 3250]-55,120 [ 3500]-55,80 [ 3750]-55,40 [ 4000]-55,0 "},
      {"a multiple below low is left out", 1.3, 3.3, true, 0.2,
       "1.4@29 1.6@87 1.8@145 2@203 2.2@261 2.4@320 2.6@378 2.8@436 3@494 3.2@552 ",
       "[ 1.40]9,444 [ 1.60]67,444 [ 1.80]125,444 [ 2.00]183,444 [ 2.20]241,444 [ 2.40]300,444 "
       "[ 2.60]358,444 [ 2.80]416,444 [ 3.00]474,444 [ 3.20]532,444 "},
      {"above 30000: spacing 10000", 0, 40000, true, 10000, "10000@145 20000@290 30000@436 ",
       "[10000]125,444 [20000]270,444 [30000]416,444 "},
      {"empty range: nothing", 5, 5, true, 0, "", ""},
      {"reversed range: nothing", 5, 4, false, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AxisLayout a = LayoutAxis(c.low, c.high, c.horizontal, 581, 432);
    EXPECT_EQ(a.spacing, c.spacing);
    EXPECT_EQ(Ticks(a), c.ticks);
    EXPECT_EQ(Labels(a), c.labels);
  }
}

TEST(DrawAxis, NeverMoreThan25Ticks) {
  // The spacing of 10000 would put 99 ticks inside this range; the list stops at the 25th, 25 *
  // 10000 = 250000.
  AxisLayout a = LayoutAxis(0, 1e6, true, 581, 432);
  EXPECT_EQ(a.ticks.size(), 25u);
  EXPECT_EQ(a.ticks.back().value, 250000);
  // Near 1e30 neighbouring doubles lie about 1.4e14 apart, so adding 10000 gives the same value
  // again and a tick could never advance.
  EXPECT_TRUE(LayoutAxis(1e30, 2e30, true, 581, 432).ticks.empty());  // steps too small to move
}

TEST(PlotGeometry, VgaAndEgaPlotAreasAndTheFillerLegend) {
  calc::PlotData d = LoadTestSeries("demo_F_solid_model.csv");
  PlotState s = StartState(d);
  EXPECT_EQ(s.yHigh, 3825);
  EXPECT_EQ(s.yLow, 1329);
  EXPECT_EQ(s.xLow, 0);
  EXPECT_EQ(s.xHigh, d.seriesX[500]);
  Raster r;
  DrawFull(r, s, d);
  EXPECT_EQ(s.plotW, 581);
  EXPECT_EQ(s.plotH, 432);
  EXPECT_EQ(s.yTop, 4016.25);
  // The plot area at (58, 0): its frame, and the strips left of and below it.
  // Row of the tick 1500: strip, the tick left of the frame (the dotted grid
  // line starts on it), the frame, the grid line inside.
  EXPECT_EQ(r.DigitTable(52, 405, 59, 405), "87FF7FF7\n");
  EXPECT_EQ(r.ShownColour(300, 432), 15);
  EXPECT_EQ(r.ShownColour(639, 300), 15);
  EXPECT_TRUE(Raster::CloseDotsOn(4, 440));
  EXPECT_EQ(r.ShownColour(4, 440), 13);
  // Legend of kind 1 at (378, 60) of the area, 17 pixels a line, in melting order.
  const int x0 = 58 + 378;
  EXPECT_TRUE(TextShownAt(r, x0, 60, "Diluent : ZrB2"));
  EXPECT_TRUE(TextShownAt(r, x0, 77, "To =   298 K"));
  EXPECT_TRUE(TextShownAt(r, x0, 94, "Al2O3 Tm 2327 K"));
  EXPECT_TRUE(TextShownAt(r, x0, 111, "WC Tm 3058 K"));
  EXPECT_TRUE(TextShownAt(r, x0, 128, "ZrB2 Tm 3518 K"));
  EXPECT_TRUE(
      TextShownAt(r, 58 + 73, 14, "Adiabatic temperature (K) vs diluent concentration (mol)"));
  EXPECT_TRUE(TextShownAt(r, 58 + 73, 27, d.text));
  EXPECT_TRUE(TextShownAt(r, 42, 469, kKeyLine));
  EXPECT_TRUE(TextShownAt(r, 58 - 55, 402, " 1500"));

  // A lower raster changes the height of the plot but not its width. It gets a state of its own,
  // because DrawFull writes the sizes into the state it is given.
  Raster ega(platform::kRasterWidth, platform::kEgaHeight);
  PlotState e = StartState(d);
  DrawFull(ega, e, d);
  EXPECT_EQ(e.plotW, 581);
  EXPECT_EQ(e.plotH, 315);
}

TEST(PlotGeometry, HeatSeriesLegendAndTheArrowTexts) {
  calc::PlotData d = LoadTestSeries("demo_T_melting_model.csv");
  Raster r = DrawFirstPlot(d);
  // Legend at (53, 39) of the area: an empty line for "QRUN", then To and
  // each product with its molten state on the next line.
  const int x0 = 58 + 53;
  EXPECT_TRUE(TextShownAt(r, x0, 73, "To =   298 K"));
  EXPECT_TRUE(TextShownAt(r, x0, 90, "Al2O3 Tm 2327 K is"));
  EXPECT_TRUE(TextShownAt(r, x0, 107, "100.0% molten"));
  EXPECT_TRUE(TextShownAt(r, x0, 124, "WC Tm 3058 K is"));
  EXPECT_TRUE(TextShownAt(r, x0, 141, " 41.5% molten"));  // T(ad) equals its Tm
  EXPECT_TRUE(TextShownAt(r, x0, 158, "ZrB2 Tm 3518 K is"));
  EXPECT_TRUE(TextShownAt(r, x0, 175, "not molten"));
  EXPECT_TRUE(
      TextShownAt(r, 58 + 73, 14, "Reaction temperature (K) vs heat of reaction (-kcal/mol)"));

  PlotState s = StartState(d);
  DrawFull(r, s, d);
  // The x axis carries the heat with its sign turned: the adiabatic heat of -208.59 is found at
  // +208.59. The row is subtracted from plotH because pixels count downwards, and the arrow and
  // its texts are measured from 2 rows below the point.
  const int ax = RndPixel((208.589999999851 - s.xLow) / s.xPerPixel);
  const int ay = s.plotH - RndPixel((3058 - s.yLow) / s.yPerPixel) + 2;
  EXPECT_EQ(r.ShownColour(58 + ax, ay + 15), 15);  // the arrow's shaft
  EXPECT_TRUE(TextShownAt(r, 58 + ax - 3, ay + 25, "T(ad)=  3058 K"));
  EXPECT_TRUE(TextShownAt(r, 58 + ax - 3, ay + 42, "Q(ad)= -208.6 kcal/M"));
  EXPECT_TRUE(TextShownAt(r, 58 + ax - 3, ay + 59, "Molten  41.5 %"));
}

// Five points go with a count of 4, which is the index of the last one. The adiabatic values, 800
// K at a heat of -10, are the second point of the curve, and 800 K is below the product's melting
// point of 1773 K.
calc::PlotData SmallHeatSeries(double moltenPercent) {
  calc::PlotData d;
  d.kind = 2;
  d.count = 4;
  d.seriesT = {300, 800, 1300, 1800, 2300};
  d.seriesX = {0, 10, 20, 30, 40};
  d.name = "QRUN";
  d.text = "1 Ti + 2 Si = 1 TiSi2";
  d.initialTemperature = 298.15;
  d.productCount = 1;
  d.productFormula[0] = "TiSi2";
  d.productTm[0] = 1773;
  d.meltOrder[0] = 1;
  d.legendPercent[0] = 0;
  d.adiabaticT = 800;
  d.adiabaticHeat = -10;
  d.moltenPercent = moltenPercent;
  d.unitName = "J";
  d.title = calc::PlotTitle(2, "J");
  return d;
}

TEST(PlotGeometry, NoMoltenProductLeavesTheLegendShortAndTheMoltenLineOut) {
  for (double molten : {0.0, 100.0, 50.0}) {
    SCOPED_TRACE(molten);
    calc::PlotData d = SmallHeatSeries(molten);
    Raster r = DrawFirstPlot(d);
    PlotState s = StartState(d);
    DrawFull(r, s, d);
    EXPECT_TRUE(TextShownAt(r, 58 + 53, 73, "To =   298 K"));
    // Nothing below the To line at the legend's place.
    EXPECT_EQ(r.DigitTable(58 + 53, 90, 58 + 53 + 150, 97).find('F'), std::string::npos);
    const int ax = RndPixel((10 - s.xLow) / s.xPerPixel) - 3;
    const int ay = s.plotH - RndPixel((800 - s.yLow) / s.yPerPixel) + 2 + 25;
    EXPECT_TRUE(TextShownAt(r, 58 + ax, ay, "T(ad)=   800 K"));
    EXPECT_TRUE(TextShownAt(r, 58 + ax, ay + 17, "Q(ad)=  -10.0 kJ/M"));
    // Compares two truth values, so one line asks for the text at 50 and for its absence at 0 and
    // 100.
    EXPECT_EQ(TextShownAt(r, 58 + ax, ay + 34, "Molten  50.0 %"), molten == 50.0);
    EXPECT_TRUE(
        TextShownAt(r, 58 + 73, 14, "Reaction temperature (K) vs heat of reaction (-kJ/mol)"));
  }
}

// A preheating series of three points, T0 300, 600 and 900 K.
calc::PlotData PreheatSeries(std::vector<double> temperatures) {
  calc::PlotData d;
  d.kind = 3;
  d.count = 2;
  d.seriesX = {300, 600, 900};
  d.seriesT = std::move(temperatures);
  d.name = "QRUN";
  d.text = "1 Ti + 1 C = 1 TiC";
  d.title = calc::PlotTitle(3, "cal");
  return d;
}

TEST(PlotGeometry, PreheatPlotHasItsOwnTextsAndADottedLineAt1800K) {
  calc::PlotData d = PreheatSeries({1500, 1900, 2300});
  d.markTemperature = 1800;
  d.markText = "1800 K";
  d.legendLines = {"To =   300 to  900 K"};
  Raster r = DrawFirstPlot(d);
  PlotState s = StartState(d);
  DrawFull(r, s, d);
  EXPECT_EQ(s.yLow, 1500);  // the temperature rises along the series
  EXPECT_TRUE(TextShownAt(r, 58 + 73, 14, "Adiabatic temperature (K) vs initial temperature (K)"));
  EXPECT_TRUE(TextShownAt(r, 58 + 53, 73, "To =   300 to  900 K"));  // top left, as a heat plot's
  // 1800 K: (1800 - 1500) / ((1900 * 1.05 - 1500) / 432) pixels above the bottom.
  const int y = s.plotH - RndPixel(300 / s.yPerPixel);
  // The top, 1995, is 1900 * 1.05. A pixel is then 495 / 432 = 1.1458 K, so 300 K take 261.8
  // pixels, rounded to 262, and the line is in row 432 - 262 = 170. The scale goes through
  // RoundReal6 before the division, so that both sides round alike.
  EXPECT_EQ(y, 432 - RndPixel(300 / core::RoundReal6((1995.0 - 1500) / 432)));
  EXPECT_TRUE(TextShownAt(r, 58 + 8, y - 10, "1800 K", 14));
  // Dotted, in yellow, across the area.
  const std::string row = r.DigitTable(58 + 100, y, 58 + 131, y);
  // DigitTable writes one hexadecimal digit for a pixel, so E is colour 14. The sample is 32
  // pixels wide: a solid line would count 32 and a missing one 0, and both fall outside the limits
  // of 8 and 24.
  const auto yellow = std::count(row.begin(), row.end(), 'E');
  EXPECT_GE(yellow, 8) << row;
  EXPECT_LE(yellow, 24) << row;
  // Without a mark temperature there is no line.
  d.markTemperature = 0;
  Raster plain = DrawFirstPlot(d);
  EXPECT_EQ(plain.DigitTable(58 + 100, y, 58 + 131, y).find('E'), std::string::npos);
}

TEST(PlotGeometry, AFlatPreheatSeriesIsDrawnInsideTheFrameNotOnItsEdge) {
  // Every point on TiC's melting plateau at 3290 K.
  calc::PlotData d = PreheatSeries({3290, 3290, 3290});
  PlotState s = StartState(d);
  Raster r;
  DrawFull(r, s, d);
  // 5 % below and above: 3125.5 to 3454.5 K, the line half way up the 432 rows.
  EXPECT_NEAR(s.yLow, 3125.5, 1e-6);
  EXPECT_NEAR(s.yTop, 3454.5, 1e-6);
  const int y = s.plotH - RndPixel((3290 - s.yLow) / s.yPerPixel);
  EXPECT_EQ(y, 216);
  const std::string row = r.DigitTable(58 + 100, y, 58 + 131, y);
  EXPECT_EQ(std::count(row.begin(), row.end(), 'F'), 32) << row;  // the curve, in white
  // A heat series keeps its range from the first point, flat or not.
  calc::PlotData heat = SmallHeatSeries(0);
  heat.seriesT.assign(heat.seriesT.size(), 900);
  EXPECT_EQ(StartState(heat).yLow, 900);
}

// Positions are found by dividing by the scales, so a range of zero width must not reach them.
// Here both points share one x and one temperature: the x range 5 to 5 becomes 5 to 6, and the top
// must end up above 900.
TEST(PlotGeometry, EmptyRangesAreWidenedNotDividedBy) {
  calc::PlotData d = SmallHeatSeries(0);
  d.count = 1;
  d.seriesX = {5, 5};
  d.seriesT = {900, 900};
  PlotState s = StartState(d);
  EXPECT_EQ(s.xLow, 5);
  EXPECT_EQ(s.xHigh, 6);
  Raster r;
  DrawFull(r, s, d);
  EXPECT_GT(s.yTop, s.yLow);
  EXPECT_GT(s.xPerPixel, 0);
  d.seriesX = {5, 7};
  EXPECT_EQ(StartState(d).xHigh, 7);  // the last stored point gives the range
}

TEST(PlotRedraw, GTwiceGivesBackTheSamePictureAndLeavesTheOutsideAlone) {
  calc::PlotData d = LoadTestSeries("demo_F_solid_model.csv");
  Raster r;
  PlotState s = StartState(d);
  DrawFull(r, s, d);
  const Raster first = r;
  s.gridOn = false;
  DrawPartial(r, s, d);
  EXPECT_NE(r.Checksum(), first.Checksum());
  for (int y = 0; y < r.Height(); ++y)
    for (int x = 0; x < r.Width(); ++x)
      if (x < 58 || y > 432) {
        ASSERT_EQ(r.Pixel(x, y), first.Pixel(x, y)) << x << "," << y;
      }
  EXPECT_EQ(r.ShownColour(58 + 100, 200), 8);  // no grid dot where one was
  s.gridOn = true;
  DrawPartial(r, s, d);
  // Equal pixels show that DrawPartial also clears the area and puts back the curve and the texts,
  // not just the grid dots.
  EXPECT_EQ(r.Pixels(), first.Pixels());
}

TEST(PlotRedraw, PointModeShowsThePointsWithoutTheLine) {
  calc::PlotData d = SmallHeatSeries(0);
  Raster r;
  PlotState s = StartState(d);
  DrawFull(r, s, d);
  s.pointsOn = true;
  DrawPartial(r, s, d);
  // The middle of the second segment was line; in point mode it is gone.
  const int xp = RndPixel(15 / s.xPerPixel), yp = s.plotH - RndPixel((1050 - 300) / s.yPerPixel);
  // The place checked is halfway between the points (10, 800) and (20, 1300), which is (15, 1050).
  // The second of these points is checked next and must stay visible.
  EXPECT_NE(r.ShownColour(58 + xp, yp), 15);
  const int x2 = RndPixel(20 / s.xPerPixel), y2 = s.plotH - RndPixel((1300 - 300) / s.yPerPixel);
  EXPECT_EQ(r.ShownColour(58 + x2, y2), 15);
}

// Whole plots against reviewed pictures.  On a mismatch the actual picture
// and a difference picture (red where they differ) go to the build folder.
void ExpectPicture(const Raster& r, const std::string& golden, std::uint64_t checksum) {
  platform::RgbImage actual = platform::ToRgb(r), expected;
  std::string error;
  const std::string goldenPath = std::string(PYROMA_SOURCE_DIR) + "/plot/testdata/" + golden;
  bool read = platform::ReadPng(goldenPath, expected, error);
  // The sizes are compared as well as the bytes, since two pictures of different shape can hold
  // the same number of bytes.
  bool same = read && expected.width == actual.width && expected.height == actual.height &&
              expected.rgb == actual.rgb;
  if (!same) {
    const std::string out = std::string(PYROMA_PLOT_OUT_DIR) + "/";
    platform::WriteRgbPng(actual, out + "actual_" + golden, error);
    // The loop reads both buffers with one index, so they must be equally long. Without a readable
    // reference just the actual picture is written.
    if (read && expected.rgb.size() == actual.rgb.size()) {
      platform::RgbImage diff = actual;
      for (std::size_t i = 0; i + 2 < diff.rgb.size(); i += 3) {
        bool differs = actual.rgb[i] != expected.rgb[i] ||
                       actual.rgb[i + 1] != expected.rgb[i + 1] ||
                       actual.rgb[i + 2] != expected.rgb[i + 2];
        // A wrong pixel becomes pure red, and a matching one is dimmed to a quarter, say from 200
        // to 50, so that the red stands out.
        diff.rgb[i] = differs ? 255 : actual.rgb[i] / 4;
        diff.rgb[i + 1] = differs ? 0 : actual.rgb[i + 1] / 4;
        diff.rgb[i + 2] = differs ? 0 : actual.rgb[i + 2] / 4;
      }
      platform::WriteRgbPng(diff, out + "diff_" + golden, error);
    }
    ADD_FAILURE() << golden << " differs (or is missing: " << error << "); see " << out;
  }
  // Taken from the raster itself, so it does not depend on reading the PNG file. A wanted change
  // to the drawing needs a new picture and a new number in the tests below.
  EXPECT_EQ(r.Checksum(), checksum) << std::hex << r.Checksum();
}

TEST(PlotPicture, FillerSeriesFirstDrawing) {
  ExpectPicture(DrawFirstPlot(LoadTestSeries("demo_F_solid_model.csv")), "demo_F_plot.png",
                7008213926999576161ULL);
}

TEST(PlotPicture, HeatSeriesFirstDrawing) {
  ExpectPicture(DrawFirstPlot(LoadTestSeries("demo_T_melting_model.csv")), "demo_T_plot.png",
                1506685264407881174ULL);
}

}  // namespace
}  // namespace plot
