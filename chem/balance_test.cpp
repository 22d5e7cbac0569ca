/*
 * Checks the outcome of the element balance with the symbol and sum it reports, the tolerance at
 * its edges, and the marking of diluents. Reactions are written as equation text and go through
 * the real parser, so a case also relies on its text being accepted. The balance check gets them
 * straight from the parser, before any coefficient is negated.
 */
#include "chem/balance.h"

#include <gtest/gtest.h>

#include "chem/equation.h"
#include "core/fixed_text.h"

namespace chem {
namespace {

// A failed parse is recorded and the reaction returned all the same, since the fatal ASSERT macros
// cannot be used in a function that returns a value.
Reaction Parsed(const char* text) {
  EquationParse p = ParseEquation(text);
  EXPECT_TRUE(p.ok) << text << ": " << p.message;
  return p.reaction;
}

TEST(CheckElementBalance, Outcomes) {
  using Outcome = BalanceCheck::Outcome;
  const struct {
    const char* equation;
    Outcome outcome;
    const char* detail;   // unbalanced: symbol; bad formula: the window's message row
    const char* sumText;  // unbalanced: the sum as the window shows it
  } cases[] = {
      {"1 Ti + 2 Si = 1 TiSi2", Outcome::kBalanced, "", ""},
      {"0.5 Ti + 1 Si = 0.5 TiSi2", Outcome::kBalanced, "", ""},
      {"2 Ti + 2 Si = 1 TiSi2 + 1 Ti", Outcome::kBalanced, "", ""},
      {"1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC", Outcome::kBalanced, "", ""},
      // Real6 sums of 0.2 and 1 do not cancel exactly; the tolerance lets them pass.
      {"1 Ti + 1 C + 0.2 TiSi2 = 1 TiC + 0.2 TiSi2", Outcome::kBalanced, "", ""},
      {"0.1 Ti + 0.2 Ti2 + 0.3 Ti3 = 1.4 Ti", Outcome::kBalanced, "", ""},
      {"1 Fe0 = 1 O0", Outcome::kBalanced, "", ""},
      {"1 Ti + 1 Si = 1 TiSi2", Outcome::kUnbalanced, "Si", "-1.00"},
      {"1 Ti + 2.5 Si = 1 TiSi2", Outcome::kUnbalanced, "Si", " 0.50"},
      {"2 Ti + 1 Si = 1 TiSi2", Outcome::kUnbalanced, "Ti", " 1.00"},  // list order: Ti first
      {"1 Ti = 1 TiC", Outcome::kUnbalanced, "C", "-1.00"},
      {"1 Ti + 1e-6 C = 1 Ti", Outcome::kUnbalanced, "C", " 0.00"},  // real, if tiny, imbalance
      {"1 Xy + 1 Ab = 1 XyAb", Outcome::kBadFormula, "Element does not exist : Xy", ""},
      {"1 Ti = 1 Ti + 1 h2", Outcome::kBadFormula, "Upper case letter expected  : h", ""},
      {"1 Ti = 2", Outcome::kBadFormula, "Chemical formula is empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equation);
    BalanceCheck check = CheckElementBalance(Parsed(c.equation));
    EXPECT_EQ(check.outcome, c.outcome);
    if (c.outcome == Outcome::kUnbalanced) {
      EXPECT_EQ(check.symbol, c.detail);
      // With 2.5 Si against the 2 in TiSi2 the sum is 0.5, padded to five places as " 0.50". The
      // 1e-6 C case prints as zero yet is unbalanced, so the outcome cannot be judged from this
      // text.
      EXPECT_EQ(core::FixedText(check.sum, 5, 2), c.sumText);
    } else if (c.outcome == Outcome::kBadFormula) {
      EXPECT_EQ(check.badFormula.Text(), c.detail);
    }
  }
}

TEST(CheckElementBalance, ToleranceIsRelativeToTheAmountsAdded) {
  EXPECT_TRUE(ElementSumIsZero(0, 0));
  // The limit is 1e-9 * 2 = 2e-9 and the bound itself still passes. Doubling is exact in binary,
  // so the comparison does not hang on rounding.
  EXPECT_TRUE(ElementSumIsZero(2e-9, 2.0));
  EXPECT_FALSE(ElementSumIsZero(3e-9, 2.0));
  // With magnitude 0 the limit is 0 too, so a non-zero sum of either sign fails.
  EXPECT_FALSE(ElementSumIsZero(-1e-12, 0));
}

TEST(FindDiluents, MarksReactantsThatStandOnBothSides) {
  Reaction r = Parsed("2 Ti + 2 Si = 1 TiSi2 + 1 Ti");
  FindDiluents(r);
  EXPECT_TRUE(r.hasDiluent);
  EXPECT_EQ(r.reactants[0].coefficient, -2);
  EXPECT_EQ(r.reactants[1].coefficient, 2);
  EXPECT_EQ(r.products[1].coefficient, 1);
  // Ti is the second product and the first reactant, so entry 1 holds the one-based number 1.
  EXPECT_EQ(r.diluentOf, (std::array<int, kMaxTerms>{0, 1, 0, 0, 0}));

  Reaction demo = Parsed("1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC");
  FindDiluents(demo);
  EXPECT_EQ(demo.diluentOf, (std::array<int, kMaxTerms>{1, 0, 0, 0, 0}));
  EXPECT_EQ(demo.reactants[0].coefficient, -1);
}

TEST(FindDiluents, CaseMattersAndStaleMarksAreCleared) {
  Reaction r = Parsed("1 Co + 1 O = 1 CO + 1 CoO");
  // Marks are planted in every entry, because FindDiluents has to clear the array and the flag
  // even when it finds no pair.
  r.diluentOf = {3, 3, 3, 3, 3};
  r.hasDiluent = true;
  FindDiluents(r);
  EXPECT_FALSE(r.hasDiluent);
  EXPECT_EQ(r.diluentOf, (std::array<int, kMaxTerms>{}));
  EXPECT_EQ(r.reactants[0].coefficient, 1);
}

}  // namespace
}  // namespace chem
