// Reaction data: the initial temperature, the order and texts of the
// refusals, the heat of reaction from net amounts, the scaled coefficients
// and the melting order.
#include "calc/reaction_data.h"

#include <gtest/gtest.h>

#include "calc/test_support.h"
#include "chem/balance.h"
#include "chem/equation.h"
#include "core/real6.h"

namespace calc {
namespace {

using fixture::Assemble;
using fixture::MapLookup;
using fixture::Prepared;
using fixture::SampleData;

// Covers both rules for T0: values below 1 become 10, and halves go to the even neighbour, so
// 298.5 gives 298 but 299.5 gives 300. The inputs pass through RoundReal6 first because the field
// stores its value in six bytes.
TEST(ReactionData, InitialTemperatureRounding) {
  const double cases[][2] = {{298.15, 298}, {0.5, 10}, {0.99, 10}, {1, 1},         {298.5, 298},
                             {299.5, 300},  {1.5, 2},  {2.5, 2},   {1000.49, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    EXPECT_EQ(RoundInitialTemperature(core::RoundReal6(c[0])), c[1]);
  }
  // Checks that the assembly builds the powers from the rounded temperature, not from the typed
  // one.
  EXPECT_EQ(Prepared("1 Ti + 2 Si = 1 TiSi2").powers.t0, 298);
}

struct Refusal {
  const char* equation;
  CalcError expected;
};

// Several equations carry two faults at once, and the expected error tells which check has to
// speak first. Reordering the loops in AssembleReactionData shows up here.
TEST(ReactionData, RefusalsInTheirOrder) {
  using K = CalcError::Kind;
  // The sample data plus species that lack one item each.
  fixture::SpeciesTable data = SampleData(true);
  // The values start with minusDHf, then a, b, c, d and the melting temperature.
  data["NoAbcd"] = {10, 0, 0, 0, 0, 1500, 5, 5, "hand"};
  data["NegC"] = {10, 1, 0, -1.00005, 0, 1500, 5, 5, "hand"};  // a+b+c+d below 0.0001
  data["NoTm"] = {10, 5, 1, 0, 0, 0, 5, 5, "hand"};
  // Endo takes up 50 and NoAbcd gives off 10, so Ti = Endo + NoAbcd comes to 50 - 10 = +40, the
  // heat the refusal carries.
  data["Endo"] = {-50, 5, 1, 0, 0, 1500, 5, 5, "hand"};
  const Refusal cases[] = {
      // A missing reactant comes first, even with missing products.
      {"1 Xx + 1 Ti = 1 Yy", {K::kNoReactantData, "Xx", "", 0, 0}},
      {"1 Ti + 1 Xx + 1 Zz = 1 Yy", {K::kNoReactantData, "Xx", "", 0, 0}},
      {"1 Ti = 1 Yy + 1 Zz", {K::kNoProductData, "Yy", "not found", 0, 0}},
      // The heat of reaction is looked at before the products' data.
      {"1 Ti = 1 Endo + 1 NoAbcd", {K::kNotExothermic, "", "", 40, 0}},
      {"1 Ti + 2 Si = 1 NoTm + 1 NoAbcd", {K::kNoProductData, "NoAbcd", "no a,b,c,d", 0, 0}},
      {"1 Ti + 2 Si = 1 NegC", {K::kNoProductData, "NegC", "no a,b,c,d", 0, 0}},
      {"1 Ti + 2 Si = 1 NoTm + 1 TiSi2", {K::kNoProductData, "NoTm", "no T(melt)", 0, 0}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.equation);
    chem::EquationParse parse = chem::ParseEquation(c.equation);
    ASSERT_TRUE(parse.ok);
    // This has to run before the assembly, which reads the negated coefficients and diluentOf but
    // does not work them out.
    chem::FindDiluents(parse.reaction);
    AssembleOutcome out = AssembleReactionData(parse.reaction, 298.15, MapLookup(data));
    // An ASSERT, because the next line dereferences the optional. It also ends the test, so later
    // equations are not tried after a failure here.
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(*out.error, c.expected);
  }
}

TEST(ReactionData, ZeroHeatOfReactionPasses) {
  // Only a diluent: nothing is formed, nothing released.
  AssembleOutcome out = Assemble("1 TiSi2 = 1 TiSi2");
  // The reactant is skipped for its negative coefficient and the product's net amount is 1 - 1 =
  // 0, so the heat is exactly 0. The check refuses only heats above 0.
  EXPECT_FALSE(out.error.has_value());
  EXPECT_EQ(out.data.standardHeat, 0);
  EXPECT_EQ(out.data.reactionHeat, 0);
}

TEST(ReactionData, HeatOfReactionFromNetAmounts) {
  fixture::SpeciesTable data;
  // X, Y and P have minusDHf of 8, 0 and 20, so the heats can be summed by hand: 2 X + 1 Y = 1 P +
  // 3 X gives -20 from P and -8 from the one X formed, together -28.
  data["X"] = {8, 5, 0, 0, 0, 1500, 5, 5, "hand"};
  data["Y"] = {0, 5, 0, 0, 0, 1500, 5, 5, "hand"};
  data["P"] = {20, 5, 0, 0, 0, 1500, 5, 5, "hand"};
  struct Case {
    const char* equation;
    double standardHeat;
  };
  const Case cases[] = {
      {"1 Y = 1 P", -20},
      {"2 X + 1 Y = 1 P + 3 X", -28},  // diluent X: 1 X formed
      {"-1 X + 1 Y = 1 P", -20},       // a negative reactant is left out
      {"1 X + 1 Y = 1 P + 1 X", -20},  // typed on both sides in the same amount
      {"0.5 Y = 0.25 P", -5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    chem::EquationParse parse = chem::ParseEquation(c.equation);
    ASSERT_TRUE(parse.ok);
    chem::FindDiluents(parse.reaction);
    AssembleOutcome out = AssembleReactionData(parse.reaction, 298.15, MapLookup(data));
    ASSERT_FALSE(out.error.has_value());
    EXPECT_EQ(out.data.standardHeat, c.standardHeat);
    // The heats are small whole numbers, which the six-byte rounding leaves unchanged, so an exact
    // comparison holds.
    EXPECT_EQ(out.data.reactionHeat, c.standardHeat * 1000);
  }
}

TEST(ReactionData, TheDemoEquationLeavesTheDiluentOutOfTheHeat) {
  // The expected value below follows the order of the code, reactants first and then products in
  // term order, because rounding after every step makes the grouping matter.
  ReactionData d = Prepared(core::kDemoEquation);
  // 201.5 (WO3) - 400.4 (Al2O3) - 9.69 (WC), each partial result a Real6.
  double expected = core::RoundReal6(core::RoundReal6(201.5L - core::RoundReal6(400.4)) -
                                     static_cast<long double>(core::RoundReal6(9.69)));
  EXPECT_EQ(d.standardHeat, expected);
  // Exact arithmetic would give -208590. The literal pins the trace that the six-byte rounding
  // leaves in the product with 1000.
  EXPECT_EQ(d.reactionHeat, -208589.99999976158);
  // ZrB2 is the diluent: its reactant carries -1 and its product keeps 1, so the net is 0 and its
  // heat of formation is absent from the expected sum.
  EXPECT_EQ(d.reaction.products[0].formula, "ZrB2");
  EXPECT_EQ(d.reaction.products[0].coefficient, 1);  // kept for the heat content
  EXPECT_EQ(d.reaction.reactants[0].coefficient, -1);
}

TEST(ReactionData, ProductCoefficientsAreScaledReactantsKeptAsRead) {
  ReactionData d = Prepared("1 Ti + 2 Si = 1 TiSi2");
  const ProductTerm& p = d.products[0];
  EXPECT_EQ(p.formula, "TiSi2");
  EXPECT_EQ(p.amount, 1);
  EXPECT_EQ(p.heatLinear, core::RoundReal6(16.0));
  // The inner rounding is that of the stored species value, the outer one that of the scaling.
  // Both are needed to match to the last bit; the result is about 0.0016.
  EXPECT_EQ(p.heatSquare, core::RoundReal6(core::RoundReal6(3.2) * 0.0005L));
  EXPECT_EQ(p.heatReciprocal, core::RoundReal6(core::RoundReal6(-1.8) * 100000.0L));
  EXPECT_EQ(p.heatCube, core::RoundReal6(core::RoundReal6(0.2) * 3.333e-7L));  // not 1e-6/3
  // Guards the factor itself: 3.333e-7 and a third of 1e-6 differ by about one part in ten
  // thousand, far more than the rounding does.
  EXPECT_NE(p.heatCube, core::RoundReal6(core::RoundReal6(0.2) * (1e-6L / 3)));
  EXPECT_EQ(p.fusionHeat, core::RoundReal6(20.0) * 1000);  // kcal to cal
  // The species' data stay as the lookup gave them.
  EXPECT_EQ(d.productData[0].b, core::RoundReal6(3.2));
  EXPECT_EQ(d.productData[0].dHm, core::RoundReal6(20.0));
  EXPECT_EQ(d.reactantData[0].b, core::RoundReal6(2.52));
  EXPECT_EQ(d.productData[0].source, "sample.TRD");
  // With a single product of amount 1 the sums are simply its negated coefficients.
  EXPECT_EQ(d.sums.sa, -p.heatLinear);
  EXPECT_EQ(d.sums.sc, -p.heatReciprocal);
}

// The assembly has no notion of units. The species data arrive in kJ, and the same steps then
// yield kJ and J: -32.1 kcal becomes about -134.3 kJ.
TEST(ReactionData, JouleUnitsGiveTheHeatInJoules) {
  ReactionData d = Prepared("1 Ti + 2 Si = 1 TiSi2", false);
  double kj =
      core::RoundReal6(core::RoundReal6(-32.1) * static_cast<long double>(core::RoundReal6(4.184)));
  EXPECT_EQ(d.standardHeat, kj);
  EXPECT_EQ(d.reactionHeat, core::RoundReal6(kj * 1000.0L));
}

TEST(ReactionData, MeltOrderByRisingTmKeepsTies) {
  fixture::SpeciesTable data;
  data["R"] = {0, 5, 0, 0, 0, 500, 5, 5, "hand"};
  const double tms[] = {2000, 1000, 1500, 1000, 3000};
  const char* names[] = {"P1", "P2", "P3", "P4", "P5"};
  // The products give off heat against R's 0 and have a coefficient and a melting temperature, so
  // no refusal comes before the sorting. P2 and P4 share 1000 K to form the tie.
  for (int i = 0; i < 5; ++i) data[names[i]] = {10, 5, 0, 0, 0, tms[i], 5, 5, "hand"};
  struct Case {
    const char* equation;
    std::array<int, 5> order;
    int count;
  };
  // The indices count positions in the equation, not the digits in the names, so P4 + P2 with
  // equal melting points is expected as 0, 1.
  const Case cases[] = {
      {"1 R = 1 P1 + 1 P2 + 1 P3", {1, 2, 0}, 3},
      {"1 R = 1 P1 + 1 P2 + 1 P3 + 1 P4 + 1 P5", {1, 3, 2, 0, 4}, 5},
      {"1 R = 1 P4 + 1 P2", {0, 1}, 2},
      {"1 R = 1 P5", {0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    chem::EquationParse parse = chem::ParseEquation(c.equation);
    ASSERT_TRUE(parse.ok);
    AssembleOutcome out = AssembleReactionData(parse.reaction, 298.15, MapLookup(data));
    ASSERT_FALSE(out.error.has_value());
    // Only the first count slots are compared. The rest of c.order is zero-filled, while meltOrder
    // holds each index itself there.
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(out.data.meltOrder[i], c.order[i]) << i;
  }
}

TEST(ReactionData, ErrorWindowRows) {
  const std::string cal = "cal";
  const std::string joule = "J";
  // The errors are built by hand here, so the texts are tested without an assembly. The unit name
  // cal turns into kcal in the row.
  core::ErrorText w = DescribeError({CalcError::Kind::kNotExothermic, "", "", 12.5, 0}, cal);
  EXPECT_EQ(w.title, " No exothermic reaction ");
  EXPECT_EQ(w.rows, (std::vector<std::string>{
                        " This reaction does not seem to be exothermic", " (dho= +  12.500 kcal)",
                        " Your options are : ", " A) Check the reaction equation",
                        " B) Check the sign of the heat(s) of formation"}));
  // The heat is shown with three decimals, and 0.0005 comes out as 0.001 rather than 0.000.
  EXPECT_EQ(DescribeError({CalcError::Kind::kNotExothermic, "", "", 0.0005, 0}, joule).rows[1],
            " (dho= +   0.001 kJ)");

  w = DescribeError({CalcError::Kind::kNoReactantData, "Xy", "", 0, 0}, cal);
  EXPECT_EQ(w.title, " No data for reactant ");
  EXPECT_EQ(w.rows, (std::vector<std::string>{" There were no data found for reactant Xy",
                                              " Your options are : ", " A) Enter another reaction",
                                              " B) Enter thermodynamic data for Xy"}));

  w = DescribeError({CalcError::Kind::kNoProductData, "TiSi2", "no T(melt)", 0, 0}, cal);
  EXPECT_EQ(w.title, " No data for product ");
  EXPECT_EQ(w.rows, (std::vector<std::string>{" There are no or unsufficient data for",
                                              " product TiSi2 (no T(melt))",
                                              " Your options are : ", " A) Enter another reaction",
                                              " B) Enter adequate data for TiSi2"}));

  // Two separate numbers meet in this window: the row takes 20100 from the error's temperature,
  // where the search stopped, while the 20000 stands in the reason text.
  w = DescribeError({CalcError::Kind::kOutOfRange, "", "T above 20000 K", 0, 20100}, cal);
  EXPECT_EQ(w.title, " Temperature out of range ");
  EXPECT_EQ(w.rows[0], " The temperature search stopped at 20100 K");
  EXPECT_EQ(w.rows[1], " (T above 20000 K)");
}

// The refused value never reads as one the range allows, nor runs to hundreds of digits.
TEST(ReactionData, RefusedInitialTemperatureRow) {
  // With two fixed decimals 297.999 would read 298.00, a value the range allows, so further
  // decimals appear when they are needed. Short values still get two, and very large ones switch
  // to an exponent.
  struct Case {
    double typed;
    const char* shown;
  } cases[] = {{1, "1.00"},
               {297.9, "297.90"},
               {297.999, "297.999"},
               {297.99999, "297.99999"},
               {297.9999999, "297.9999999"},
               {6000.004, "6000.004"},
               {6000.5, "6000.50"},
               {-5, "-5.00"},
               {1e300, "1e+300"},
               {-1e20, "-1e+20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Besides guarding the dereference, this shows that the limits have no tolerance: 6000.004 and
    // 297.9999999 are refused.
    ASSERT_TRUE(CheckInitialTemperature(c.typed).has_value());
    core::ErrorText w = DescribeError(*CheckInitialTemperature(c.typed), "cal");
    EXPECT_EQ(w.title, " Initial temperature out of range ");
    EXPECT_EQ(w.rows[0], std::string(" Initial temperature ") + c.shown + " K refused :");
  }
  // The field's stored value (six bytes) of 297.999 keeps its three decimals.
  EXPECT_EQ(DescribeError(*CheckInitialTemperature(core::RoundReal6(297.999)), "cal").rows[0],
            " Initial temperature 297.999 K refused :");
}

}  // namespace
}  // namespace calc
