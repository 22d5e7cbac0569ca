// The two series: first points, stop rules, the melting plateaus, the
// 1024-point limit, the plot text and what reaches the plot screen.
#include "calc/series.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "calc/test_support.h"
#include "core/real6.h"

namespace calc {
namespace {

// minusDHf, a, b, c, d, tm, dHm (kcal), cpm; a-only heat capacities.
fixture::SpeciesTable HandData() {
  return {
      {"R", {0, 5, 0, 0, 0, 500, 1, 5, "hand"}},
      {"D", {0, 10, 0, 0, 0, 5000, 1, 10, "hand"}},
      {"P", {10, 10, 0, 0, 0, 5000, 1, 10, "hand"}},
      {"Weak", {4, 10, 0, 0, 0, 5000, 1, 10, "hand"}},
      {"Late", {10, 10, 0, 0, 0, 1000, 0, 10, "hand"}},  // melts only once the filler is gone
      {"Hot", {30, 10, 0, 0, 0, 3500, 0, 10, "hand"}},   // melts only in the heat series
      {"HotNoCp", {30, 10, 0, 0, 0, 3500, 1, 0, "hand"}},
      {"Faint", {0.0059494, 10, 0, 0, 0, 302, 1, 10, "hand"}},  // T_ad a kelvin above T0
      {"FaintHigh", {0.0059494, 10, 0, 0, 0, 5000, 1, 10, "hand"}},
      // Melting points between two kelvin steps:
      {"Frac", {30, 10, 0, 0, 0, 1000.5, 30, 10, "hand"}},     // 76.6 % molten at x = 0
      {"Edge", {30.002, 10, 0, 0, 0, 3298.5, 1, 10, "hand"}},  // x = 0: the heat ends at 3298.2 K
      {"Mid", {10, 10, 0, 0, 0, 305.5, 1, 10, "hand"}},  // point 3 of the heat series: 305.67 K
      {"Low", {10, 10, 0, 0, 0, 302.5, 1, 10, "hand"}},  // point 2: 302.33 K, point 3: 305.67 K
  };
}

ReactionData Prepare(const std::string& equation) {
  AssembleOutcome out = fixture::Assemble(equation, HandData());
  EXPECT_FALSE(out.error.has_value()) << equation;
  return out.data;
}

CalcSettings Model(bool strictCpm, const std::string& equation = "") {
  CalcSettings s;
  s.strictCpm = strictCpm;
  s.equationText = equation;
  return s;
}

TEST(FillerSeries, FromNoFillerUntilTheTemperatureFallsTo700K) {
  // 10000 cal into 10 cal/K of P plus 10 cal/K per mol of D.
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    std::vector<SeriesPoint> shown;
    SeriesResult r = RunFillerSeries(Prepare("1 R + 1 D = 1 P + 1 D"), Model(strict),
                                     [&](const SeriesPoint& p) { shown.push_back(p); });
    ASSERT_FALSE(r.error.has_value());
    // The first estimate still holds the typed mol of D: 298 + 10000/20.
    EXPECT_EQ(r.firstEstimate, 798);
    // 1.48 mol still give 702 K (701 K); 1.50 mol give 698 K (697 K in the melting model).
    ASSERT_EQ(r.stored, 76);
    EXPECT_TRUE(r.plotted);
    EXPECT_EQ(r.plot.count, 75);
    EXPECT_EQ(r.plot.seriesX[0], 0);
    EXPECT_EQ(r.plot.seriesT[0], strict ? 1297 : 1298);
    EXPECT_NEAR(r.plot.seriesX[75], 1.5, 1e-9);
    EXPECT_EQ(r.plot.seriesT[75], strict ? 697 : 698);  // the point that breaks the limit is kept
    EXPECT_EQ(r.plot.seriesT[74], strict ? 701 : 702);
    ASSERT_EQ(shown.size(), 76u);
    EXPECT_EQ(shown[75].index, 76);
    EXPECT_EQ(shown[75].temperature, r.plot.seriesT[75]);
    EXPECT_EQ(shown[75].x, r.plot.seriesX[75]);
  }
}

TEST(FillerSeries, OnePointAt700KOrBelowMeansNoPlot) {
  SeriesResult r = RunFillerSeries(Prepare("1 R + 1 D = 1 Weak + 1 D"), Model(false));
  ASSERT_FALSE(r.error.has_value());
  EXPECT_EQ(r.stored, 1);
  EXPECT_FALSE(r.plotted);
  EXPECT_EQ(r.plot.count, 0);
  EXPECT_EQ(r.plot.seriesT, std::vector<double>{698});
}

TEST(FillerSeries, AMeltingPointCrossedOnlyWithoutTheFillerNeedsItsData) {
  // The estimate (798 K, with the typed filler) stays below 1000 K; the first
  // point, without filler, does not.
  SeriesResult r = RunFillerSeries(Prepare("1 R + 1 D = 1 Late + 1 D"), Model(false));
  ASSERT_TRUE(r.error.has_value());
  EXPECT_EQ(*r.error,
            (CalcError{CalcError::Kind::kNoProductData, "Late", "no Heat of fusion", 0, 0}));
  EXPECT_EQ(r.stored, 0);
  EXPECT_FALSE(r.plotted);
}

TEST(FillerSeries, AMeltingPointBetweenTwoKelvinStepsAtTheFirstPoint) {
  // Melting model: the search down ends at 1001 K, but the heat melts only
  // part of Frac at 1000.5 K.
  SeriesResult r = RunFillerSeries(Prepare("1 R + 1 D = 1 Frac + 1 D"), Model(true));
  ASSERT_FALSE(r.error.has_value());
  EXPECT_EQ(r.plot.seriesT[0], 1000.5);
  EXPECT_EQ(r.plot.legendPercent[0], core::RoundReal6(100.0L * core::RoundReal6(22975.0L / 30000)));
  // Solid model: the search ends at 3299 K, above the melting point, but the
  // heat runs out at 3298.2 K: nothing melts, and T stays where the search ended.
  r = RunFillerSeries(Prepare("1 R + 1 D = 1 Edge + 1 D"), Model(false));
  ASSERT_FALSE(r.error.has_value());
  EXPECT_EQ(r.plot.seriesT[0], 3299);
  EXPECT_EQ(r.plot.legendPercent[0], 0);
}

TEST(FillerSeries, PlotText) {
  struct Case {
    const char* equation;
    const char* text;
  };
  const Case cases[] = {
      {core::kDemoEquation, "x ZrB2 + 2 Al + 1 WO3 + 1 C = x ZrB2 + 1 Al2O3 + 1 WC"},
      {"1 R + 2 D = 1 P + 3 D", " 1 R +x D =  1 P +1.0+x D"},
      {"0.5 R + 1.05 D = 10 P + 1.05 D", "0.5 R +x D = 10 P +x D"},
      // A second diluent is not varied: shown rounded, a half away from zero.
      {"1 R + 1 D + 2.5 P = 1 D + 2.5 P", " 1 R +x D + 3 P = x D +2.5 P"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    bool demo = std::string(c.equation) == core::kDemoEquation;
    ReactionData data = demo ? fixture::Prepared(c.equation) : Prepare(c.equation);
    CalcState s = StartCalculation(data, false, Mode::kFiller);
    double net = 0;
    int filler = PrepareFiller(s, net);
    ASSERT_GE(filler, 0);
    EXPECT_EQ(BuildFillerText(s, filler, net), c.text);
  }
}

TEST(FillerSeries, PrepareFillerTakesTheFirstDiluentProduct) {
  CalcState s = StartCalculation(Prepare("1 R + 2 D + 1 P = 3 D + 1 P"), false, Mode::kFiller);
  double net = -1;
  EXPECT_EQ(PrepareFiller(s, net), 0);
  EXPECT_EQ(net, 1);
  EXPECT_EQ(s.products.terms[0].amount, 1);
  EXPECT_EQ(s.products.terms[1].amount, 1);  // the second diluent keeps its amount
  CalcState none = StartCalculation(Prepare("1 R = 1 P"), false, Mode::kFiller);
  EXPECT_EQ(PrepareFiller(none, net), -1);
}

TEST(HeatSeries, FirstPointAtTenCalories) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    SeriesResult r = RunHeatSeries(Prepare("1 R = 1 P"), Model(strict, "1 R = 1 P"));
    ASSERT_FALSE(r.error.has_value());
    EXPECT_EQ(r.plot.seriesX[0], core::RoundReal6(0.01));
    EXPECT_EQ(r.plot.seriesT[0], strict ? 298 : 299);
    EXPECT_EQ(r.plot.kind, 2);
    EXPECT_EQ(r.plot.name, "QRUN");
    EXPECT_EQ(r.plot.text, "1 R = 1 P");
    EXPECT_EQ(r.plot.adiabaticT, strict ? 1297 : 1298);
    EXPECT_EQ(r.plot.adiabaticHeat, -10);
    // Ends at the first point at or above 1.35 times the adiabatic temperature.
    double limit = 1.35 * r.plot.adiabaticT;
    EXPECT_GE(r.plot.seriesT.back(), limit);
    EXPECT_LT(r.plot.seriesT[r.stored - 2], limit);
    EXPECT_EQ(r.plot.count, r.stored - 1);
  }
}

// Points of the demo series standing at a melting temperature, and the
// heat taken up from one of them to the next.
TEST(HeatSeries, PlateausOf25And50PointsAtEachMeltingTemperature) {
  ReactionData demo = fixture::Prepared(core::kDemoEquation);
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    SeriesResult r = RunHeatSeries(demo, Model(strict, core::kDemoEquation));
    ASSERT_FALSE(r.error.has_value());
    const std::vector<double>& t = r.plot.seriesT;
    const std::vector<double>& x = r.plot.seriesX;
    const int expected = strict ? 50 : 25;
    const double fusion[] = {26, 20, 25};  // kcal: Al2O3, WC, ZrB2, each 1 mol
    const double tms[] = {2327, 3058, 3518};
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(tms[m]);
      auto first = std::find(t.begin(), t.end(), tms[m]);
      ASSERT_NE(first, t.end());
      std::size_t i = first - t.begin();
      EXPECT_LT(t[i - 1], tms[m]);
      for (int k = 1; k < expected; ++k) {
        EXPECT_EQ(t[i + k], tms[m]);
        EXPECT_NEAR(x[i + k] - x[i + k - 1], (strict ? 0.02 : 0.04) * fusion[m], 1e-6);
      }
      // The point after the plateau repeats its last heat; with the heat of
      // fusion taken up it may stand at the melting point itself.
      EXPECT_EQ(x[i + expected], x[i + expected - 1]);
      EXPECT_GE(t[i + expected], tms[m]);
      EXPECT_GT(t[i + expected + 1], tms[m]);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r.plot.legendPercent[i], 100);
  }
}

TEST(HeatSeries, APlateauBetweenTwoKelvinStepsBeginsAtTheFirstHeatThatReachesIt) {
  // 10 cal/K of product and 33.33 cal a step: point 2 heats to 302.33 K,
  // point 3 to 305.67 K.  Mid (305.5 K) is passed by point 3, where the
  // melting model's search ends below it, at 305 K.  Low (302.5 K) lies
  // inside the solid search's last kelvin step at point 2 (it lands on
  // 303 K) but the heat ends below it.  In both models both plateaus begin
  // with point 3's heat.
  for (const char* product : {"Mid", "Low"}) {
    const double tm = HandData().at(product).tm;
    for (bool strict : {false, true}) {
      SCOPED_TRACE(std::string(product) + (strict ? " melting model" : " solid model"));
      std::vector<SeriesPoint> shown;
      SeriesResult r = RunHeatSeries(Prepare(std::string("1 R = 1 ") + product), Model(strict),
                                     [&](const SeriesPoint& p) { shown.push_back(p); });
      ASSERT_FALSE(r.error.has_value());
      ASSERT_GT(shown.size(), 3u);
      const double heatStep = core::RoundReal6(-10000.0L / 300);
      const double second = core::RoundReal6(-10.0L + heatStep);
      EXPECT_EQ(shown[1].heat, second);
      EXPECT_NE(shown[1].temperature, tm);
      EXPECT_EQ(shown[2].temperature, tm);
      const double third = core::RoundReal6(static_cast<long double>(second) + heatStep);
      const double step = strict ? 20 : 40;  // the fraction step of 1000 cal of fusion heat
      EXPECT_EQ(shown[2].heat, core::RoundReal6(static_cast<long double>(third) - step));
    }
  }
}

TEST(HeatSeries, StopsAtThe1024thPointAlsoInsideAPlateau) {
  // 5.9 cal of reaction heat: 1.35 times T_ad = 299 K is 1024 points away.
  SeriesResult r = RunHeatSeries(Prepare("1 R = 1 FaintHigh"), Model(false));
  ASSERT_FALSE(r.error.has_value());
  EXPECT_EQ(r.stored, 1024);
  EXPECT_EQ(r.plot.count, 1023);
  EXPECT_LT(r.plot.seriesT.back(), 1.35 * 299);

  // The same heat with a melting point at 302 K: the plateau begins near the
  // end and the 1024th point lies inside it.
  r = RunHeatSeries(Prepare("1 R = 1 Faint"), Model(false));
  ASSERT_FALSE(r.error.has_value());
  EXPECT_EQ(r.stored, 1024);
  const std::vector<double>& t = r.plot.seriesT;
  auto first = std::find(t.begin(), t.end(), 302.0);
  ASSERT_NE(first, t.end());
  long start = first - t.begin() + 1;
  EXPECT_GT(start, 1000);
  EXPECT_TRUE(std::all_of(first, t.end(), [](double v) { return v == 302; }));
  // Not below the temperature at the plotted count: the legend shows the
  // fraction molten when the series stopped.
  EXPECT_NEAR(r.plot.legendPercent[0], 100.0 * 0.04 * static_cast<double>(1024 - start + 1), 1e-6);
}

TEST(HeatSeries, AMeltingPointAboveTheAdiabaticTemperatureNeedsItsData) {
  struct Case {
    const char* equation;
    bool strict;
    const char* formula;
    const char* reason;
  };
  const Case cases[] = {
      {"1 R = 1 Hot", false, "Hot", "no Heat of fusion"},
      {"1 R = 1 Hot", true, "Hot", "no Heat of fusion"},
      {"1 R = 1 HotNoCp", true, "HotNoCp", "no cp of melt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.equation << " " << c.strict);
    SeriesResult r = RunHeatSeries(Prepare(c.equation), Model(c.strict));
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(*r.error, (CalcError{CalcError::Kind::kNoProductData, c.formula, c.reason, 0, 0}));
    EXPECT_GT(r.stored, 1);  // the points before it were shown
  }
  EXPECT_FALSE(RunHeatSeries(Prepare("1 R = 1 HotNoCp"), Model(false)).error.has_value());
}

TEST(InitialSeries, EachPointIsASolveFromItsOwnInitialTemperature) {
  // 10000 cal into 10 cal/K of P: T0 + 1000 K (the melting model ends 1 K lower).
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    std::vector<SeriesPoint> shown;
    SeriesResult r = RunInitialTemperatureSeries(Prepare("1 R = 1 P"), Model(strict, "1 R = 1 P"),
                                                 InitialRange{298.15, 500, 50.5},
                                                 [&](const SeriesPoint& p) { shown.push_back(p); });
    ASSERT_FALSE(r.error.has_value());
    // 298.15, 348.65, 399.15, 449.65, 500.15 > 500: four points, each T0 rounded.
    EXPECT_EQ(r.plot.seriesX, (std::vector<double>{298, 349, 399, 450}));
    const double offset = strict ? 999 : 1000;
    EXPECT_EQ(r.plot.seriesT,
              (std::vector<double>{298 + offset, 349 + offset, 399 + offset, 450 + offset}));
    EXPECT_EQ(r.stored, 4);
    EXPECT_EQ(r.plot.count, 3);
    EXPECT_TRUE(r.plotted);
    EXPECT_EQ(r.plot.kind, 3);
    EXPECT_EQ(r.plot.text, "1 R = 1 P");
    EXPECT_EQ(r.plot.xWord, "T0");
    EXPECT_EQ(r.plot.markTemperature, 1800);
    EXPECT_EQ(r.plot.legendLines, std::vector<std::string>{"To =   298 to  450 K"});
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].x, 450);
  }
}

TEST(InitialSeries, RangeChecks) {
  struct Case {
    InitialRange range;
    int points;  // -1: not a count to speak of
    const char* problem;
  };
  const Case cases[] = {
      {{298, 1000, 10}, 71, ""},
      {{298, 298, 10}, 1, ""},
      {{298, 998, 7}, 101, ""},  // the end is hit exactly
      {{298, 1000, 0}, -1, "the step of T0 must be above 0 K"},
      {{298, 1000, -5}, -1, "the step of T0 must be above 0 K"},
      {{500, 400, 10}, 0, "the last T0 lies below the first"},
      {{298, 6001, 10}, 571, "the last T0 lies above 6000 K"},
      {{298, 1321, 1}, 1024, ""},
      {{298, 1322, 1}, 1025, "the T0 range makes more than 1024 points"},
      {{298, 1e300, 1e-300}, 1025, "the last T0 lies above 6000 K"},
      {{298, NAN, 1}, -1, "the initial temperatures must be numbers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.range.from << " " << c.range.to << " " << c.range.step);
    EXPECT_EQ(InitialRangeProblem(c.range), c.problem);
    if (c.points >= 0) {
      EXPECT_EQ(InitialRangePoints(c.range), c.points);
    }
  }
}

TEST(InitialSeries, AStopKeepsThePointsBeforeIt) {
  // Late melts at 1000 K without a heat of fusion: from T0 = 298 K the
  // adiabatic temperature (1298 K) passes it already.
  SeriesResult r = RunInitialTemperatureSeries(Prepare("1 R = 1 Late"), Model(false),
                                               InitialRange{298.15, 400, 10});
  ASSERT_TRUE(r.error.has_value());
  EXPECT_EQ(*r.error,
            (CalcError{CalcError::Kind::kNoProductData, "Late", "no Heat of fusion", 0, 0}));
  EXPECT_EQ(r.stored, 0);
  EXPECT_FALSE(r.plotted);
}

}  // namespace
}  // namespace calc
