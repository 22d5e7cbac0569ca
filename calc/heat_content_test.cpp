// Heat content and searches on data chosen so that every figure is a short
// binary fraction: the expected values are worked out by hand.
#include "calc/heat_content.h"

#include <gtest/gtest.h>

#include "calc/test_support.h"

namespace calc {
namespace {

using fixture::Term;

// T0 = 256: T0^2, 1/T0 and T0^3 are exact.
const InitialPowers kT0 = MakeInitialPowers(256);

// a = 8, b' = 1/16, c' = 512, d' = 2^-20 (already scaled), n = 2, tm = 512.
// Per mole from 256 to 512 K: 8*256 + 12288 + 1 + 112 = 14449.
ProductTable OneProduct() {
  ProductTable t;
  t.count = 1;
  t.terms[0] = Term("AB", 2, 8, 0.0625, 512, 0x1p-20, 512, 1000, 16);
  return t;
}

TEST(HeatContent, InitialPowersAreTheStoredPowersOfT0) {
  EXPECT_EQ(kT0.t0, 256);
  EXPECT_EQ(kT0.t0Square, 65536);
  EXPECT_EQ(kT0.t0Reciprocal, 1.0 / 256);
  EXPECT_EQ(kT0.t0Cube, 16777216);
}

TEST(HeatContent, TermHeatBranchesByHand) {
  ProductTable t = OneProduct();
  struct Case {
    const char* what;
    double temperature, q;
    bool forceSolid;
    double expected;
  };
  const Case cases[] = {
      {"at T0 nothing is taken up", 256, 0, false, 0},
      {"solid branch below tm", 384, 0, false,
       -2 * (8 * 128 + 0.0625 * 81920 + 512.0 / 768 + 0x1p-20 * 39845888)},
      {"at tm with Q = 0 the molten branch equals the solid one", 512, 0, false, -28898},
      {"forced solid at tm", 512, 0, true, -28898},
      {"at tm half molten", 512, 0.5, false, -2 * (14449 + 500)},
      {"above tm: fusion heat, then cp of the melt", 768, 0.5, false,
       -2 * (14449 + 500 + 16 * 256)},
      {"forced solid above tm ignores Q", 768, 1, true,
       -2 * (8 * 512 + 0.0625 * (589824 - 65536) - 512 * (1.0 / 768 - 1.0 / 256) +
             0x1p-20 * (452984832.0 - 16777216))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    t.moltenFraction[0] = c.q;
    // Thirds are the only figures here a Real6 cannot hold: within its 2^-39.
    EXPECT_NEAR(TermHeat(t, 0, c.temperature, kT0, c.forceSolid), c.expected, 1e-11 * 74563);
  }
  // The exactly representable rows must match to the bit.
  t.moltenFraction[0] = 0.5;
  EXPECT_EQ(TermHeat(t, 0, 768, kT0), -38090);
  t.moltenFraction[0] = 0;
  EXPECT_EQ(TermHeat(t, 0, 512, kT0), -28898);
}

TEST(HeatContent, SumsAndSolidBalanceAgreeWithTheTerms) {
  ProductTable t = OneProduct();
  HeatSums s = SumHeatCoefficients(t);
  EXPECT_EQ(s.sa, -16);
  EXPECT_EQ(s.sb, -0.125);
  EXPECT_EQ(s.sc, -1024);
  EXPECT_EQ(s.sd, -0x1p-19);
  EXPECT_EQ(SolidModelBalance(512, s, kT0, 0), -28898.0L);
  EXPECT_EQ(SolidModelBalance(512, s, kT0, 102), -29000.0L);
  EXPECT_EQ(SolidModelBalance(256, s, kT0, 0), 0.0L);
}

TEST(HeatContent, SumsRunOverEveryProductWithItsAmount) {
  ProductTable t;
  t.count = 3;
  t.terms[0] = Term("A", 1, 30, 0, 0, 0, 1000, 0, 0);
  t.terms[1] = Term("B", 2, 5, 0.25, 4, 0.5, 1000, 0, 0);
  t.terms[2] = Term("C", 0.5, 2, 1, 8, 2, 1000, 0, 0);
  HeatSums s = SumHeatCoefficients(t);
  EXPECT_EQ(s.sa, -(30 + 10 + 1));
  EXPECT_EQ(s.sb, -(0.5 + 0.5));
  EXPECT_EQ(s.sc, -(8 + 4));
  EXPECT_EQ(s.sd, -(1 + 1));
}

// One product, a = 30 only, n = 1, from T0 = 298: heat content 30 (T - 298).
ProductTable AOnly(double tm = 5000) {
  ProductTable t;
  t.count = 1;
  t.terms[0] = Term("A", 1, 30, 0, 0, 0, tm, 10000, 30);
  return t;
}
const InitialPowers k298 = MakeInitialPowers(298);

TEST(HeatContent, SolidSearchEndsOnTheFirstGridPointThatTakesUpTheHeat) {
  HeatSums s = SumHeatCoefficients(AOnly());
  struct Case {
    double hr, start, expected;
  };
  // -30015 balances at 1298.5; -30000 exactly at 1298 (left unchanged there).
  const Case cases[] = {
      {-30015, 1000, 1299}, {-30015, 298, 1299},      {-30015, 299, 1299},     {-30015, 2999, 1299},
      {-30015, 1299, 1299}, {-30015, 1298.5, 1298.5}, {-30015, 100.5, 1298.5}, {-30000, 1298, 1298},
      {-30000, 5000, 1298}, {0, 1000, 298},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hr << " from " << c.start);
    double t = c.start;
    EXPECT_EQ(SearchSolidModel(c.hr, s, k298, 0, t), SearchStatus::kOk);
    EXPECT_EQ(t, c.expected);
  }
  double t = 1000;  // the extra heat K counts like heat taken up
  EXPECT_EQ(SearchSolidModel(-30015, s, k298, 15, t), SearchStatus::kOk);
  EXPECT_EQ(t, 1298);
}

TEST(HeatContent, MeltSearchesEndOneKelvinApartAroundTheBalance) {
  ProductTable t = AOnly();
  for (double start : {298.0, 1000.0, 1298.0, 1299.0, 1310.0, 3000.0}) {
    SCOPED_TRACE(start);
    double up = start, down = start;
    EXPECT_EQ(MeltSearchUp(t, -30015, up, k298), SearchStatus::kOk);
    EXPECT_EQ(MeltSearchDown(t, -30015, down, k298), SearchStatus::kOk);
    EXPECT_EQ(up, 1298);
    EXPECT_EQ(down, 1299);
  }
}

TEST(HeatContent, MeltModelHeatSumsInMeltOrder) {
  ProductTable t;
  t.count = 2;
  t.terms[0] = Term("A", 1, 30, 0, 0, 0, 1000, 10000, 30);
  t.terms[1] = Term("B", 1, 10, 0, 0, 0, 500, 1000, 20);
  t.meltOrder = {1, 0};
  t.moltenFraction = {0, 1};
  // A solid: -30*702; B molten: -(10*202 + 1000 + 20*500).
  EXPECT_EQ(MeltModelHeat(t, 1000, k298), -21060 - 13020);
}

TEST(HeatContent, PartialMeltFractionByHand) {
  ProductTable t;
  t.count = 2;
  t.terms[0] = Term("A", 1, 30, 0, 0, 0, 1000, 10000, 30);
  t.terms[1] = Term("B", 1, 10, 0, 0, 0, 500, 1000, 20);
  t.meltOrder = {1, 0};
  t.moltenFraction = {0.75, 1};
  // With A still solid at its tm the products hold -34080; 5000 are left for A.
  EXPECT_TRUE(PartialMeltFraction(t, 0, -39080, 1000, k298));
  EXPECT_EQ(t.moltenFraction[0], 0.5);
  // Not limited to 0..1.
  EXPECT_TRUE(PartialMeltFraction(t, 0, -54080, 1000, k298));
  EXPECT_EQ(t.moltenFraction[0], 2);
}

TEST(HeatContent, PartialMeltFractionNeverDividesByZero) {
  ProductTable t = AOnly(1000);
  t.terms[0].amount = 0;
  EXPECT_TRUE(PartialMeltFraction(t, 0, -100, 1000, k298));
  EXPECT_EQ(t.moltenFraction[0], 1);  // nothing to melt: molten without heat

  t = AOnly(1000);
  t.terms[0].fusionHeat = 0;
  t.moltenFraction[0] = 0.25;
  EXPECT_FALSE(PartialMeltFraction(t, 0, -100, 1000, k298));
  EXPECT_EQ(t.moltenFraction[0], 0.25);
}

TEST(HeatContent, SearchesStopAtTheRangeGuard) {
  // Heat content falling with temperature: every search runs away.
  ProductTable falling = AOnly();
  falling.terms[0].amount = -1;
  HeatSums s = SumHeatCoefficients(falling);
  double t = 1000;
  EXPECT_EQ(SearchSolidModel(-30000, s, k298, 0, t), SearchStatus::kAboveRange);
  EXPECT_GT(t, kMaxSearchTemperature);
  t = 1000;
  EXPECT_EQ(MeltSearchUp(falling, -30000, t, k298), SearchStatus::kAboveRange);
  // More heat than the products can ever hold below T0 sends the walk down to 0 K.
  HeatSums normal = SumHeatCoefficients(AOnly());
  t = 1000;
  EXPECT_EQ(SearchSolidModel(1e9, normal, k298, 0, t), SearchStatus::kBelowRange);
  EXPECT_LT(t, kMinSearchTemperature);
  t = 1000;
  EXPECT_EQ(MeltSearchDown(AOnly(), 1e9, t, k298), SearchStatus::kBelowRange);
  t = 25000;  // a start outside the range is refused before any evaluation
  EXPECT_EQ(SearchSolidModel(-30000, normal, k298, 0, t), SearchStatus::kAboveRange);
}

}  // namespace
}  // namespace calc
