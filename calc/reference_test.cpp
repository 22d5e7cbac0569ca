// The independently computed reference cases: the mode S rows in both models
// and both units, and every stored point of the two series, compared exactly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "calc/series.h"
#include "calc/solver.h"
#include "calc/test_support.h"

namespace calc {
namespace {

using fixture::Fields;
using fixture::kSingleStepReferences;
using fixture::Lines;
using fixture::Prepared;
using fixture::ReadText;
using fixture::SingleStepReference;
using fixture::TestDataPath;

// Text without a leading number gives 0 and no error. The values are compared with == later, so
// the files must hold enough digits to read back as the same double.
double Num(const std::string& s) {
  return std::strtod(s.c_str(), nullptr);
}

TEST(ReferenceCases, SingleStepRowsMatchExactly) {
  for (const SingleStepReference& c : kSingleStepReferences) {
    SCOPED_TRACE(c.file);
    CalcSettings settings;
    settings.strictCpm = c.strictCpm;
    settings.unitName = c.unitsCal ? "cal" : "J";
    SingleStepResult r = RunSingleStep(Prepared(c.equation, c.unitsCal), settings);
    ASSERT_FALSE(r.error.has_value());
    // Whole output lines are compared, so a change of spacing or decimals fails just as a changed
    // number does.
    EXPECT_EQ(r.lines, Lines(ReadText(TestDataPath(c.file))));
  }
}

// option selects the run: 'T' takes RunHeatSeries, and another letter takes RunFillerSeries.
struct SeriesCase {
  const char* file;
  char option;
  bool strictCpm;
};

TEST(ReferenceCases, SeriesHandOverAndEveryPointMatchExactly) {
  const SeriesCase cases[] = {
      {"demo_T_melting_model.csv", 'T', true},
      {"demo_F_solid_model.csv", 'F', false},
  };
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> lines = Lines(ReadText(TestDataPath(c.file)));
    // A file opens with rows of a name and one or more values, one value per product for rows such
    // as formulas. They are kept here under their name until the point header.
    std::map<std::string, std::vector<std::string>> head;
    std::size_t at = 0;
    // rfind with position 0 can match only at the start of the line, which makes this a
    // starts-with test.
    for (; at < lines.size() && lines[at].rfind("point,", 0) != 0; ++at) {
      std::vector<std::string> f = Fields(lines[at]);
      head[f[0]] = std::vector<std::string>(f.begin() + 1, f.end());
    }
    ++at;  // the point header

    CalcSettings settings;
    settings.strictCpm = c.strictCpm;
    settings.equationText = core::kDemoEquation;
    ReactionData data = Prepared(core::kDemoEquation);
    SeriesResult r =
        c.option == 'T' ? RunHeatSeries(data, settings) : RunFillerSeries(data, settings);
    ASSERT_FALSE(r.error.has_value());
    const PlotData& p = r.plot;
    EXPECT_EQ(p.kind, std::atoi(head["kind"][0].c_str()));
    EXPECT_EQ(r.stored, std::atoi(head["stored"][0].c_str()));
    EXPECT_EQ(p.count, std::atoi(head["count"][0].c_str()));
    EXPECT_EQ(r.plotted, head["plotted"][0] == "1");
    EXPECT_EQ(p.name, head["name"][0]);
    EXPECT_EQ(p.text, head["text"][0]);
    EXPECT_EQ(p.initialTemperature, Num(head["T0"][0]));
    EXPECT_EQ(r.firstEstimate, Num(head["firstEstimate"][0]));
    EXPECT_EQ(data.reactionHeat, Num(head["reactionHeat"][0]));
    EXPECT_EQ(p.adiabaticT, Num(head["adiabaticT"][0]));
    EXPECT_EQ(p.adiabaticHeat, Num(head["adiabaticHeat"][0]));
    EXPECT_EQ(p.moltenPercent, Num(head["moltenPercent"][0]));
    // The loop below indexes the head rows by product, so a differing count has to stop the test
    // here.
    ASSERT_EQ(p.productCount, static_cast<int>(head["formulas"].size()));
    for (int i = 0; i < p.productCount; ++i) {
      SCOPED_TRACE(i);
      // These are 1-based product numbers, unlike the 0-based meltOrder of ReactionData, because
      // the plot data add 1.
      EXPECT_EQ(p.meltOrder[i], std::atoi(head["meltOrder"][i].c_str()));
      EXPECT_EQ(p.productFormula[i], head["formulas"][i]);
      EXPECT_EQ(p.legendPercent[i], Num(head["legendPercent"][i]));
    }
    ASSERT_EQ(p.seriesT.size(), static_cast<std::size_t>(r.stored));
    int mismatches = 0;
    for (int k = 0; at + k < lines.size(); ++k) {
      std::vector<std::string> f = Fields(lines[at + k]);
      ASSERT_EQ(std::atoi(f[0].c_str()), k + 1);
      // Keeps the index inside the stored points when the file has more rows than the series.
      ASSERT_LT(k, r.stored);
      // The points are compared without tolerance, so a changed rounding step anywhere in the
      // solver shows up.
      if (p.seriesT[k] != Num(f[1]) || p.seriesX[k] != Num(f[2])) {
        // The first five mismatches are printed in full. Later ones are only counted, and the
        // total fails after the loop.
        if (++mismatches <= 5)
          ADD_FAILURE() << "point " << k + 1 << ": " << p.seriesT[k] << "," << p.seriesX[k]
                        << " expected " << f[1] << "," << f[2];
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
}  // namespace calc
