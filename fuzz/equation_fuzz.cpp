// The equation parser on arbitrary text, followed on a successful parse by
// the balance check and the diluent step, as a calculation runs them.
//
// Invariants: a parse that succeeds has 1 to 5 terms a side, formulas of at
// most 10 characters, finite 6-byte-real coefficients and no formula twice
// on one side; a failure has one of the parser's messages and marks a column
// of the text with " ;" appended.  The balance names a failing scan or an
// element, and passes no equation whose element sums are not finite zeros;
// the diluent step pairs only equal formulas and negates each
// paired reactant once.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "chem/balance.h"
#include "chem/elements.h"
#include "chem/equation.h"
#include "core/real6.h"
#include "fuzz/fuzz_support.h"

namespace {

bool IsMessage(std::string_view m) {
  return m == chem::kTooManyReactants || m == chem::kInvalidCoefficient ||
         m == chem::kInvalidOperator || m == chem::kMissingProducts || m == chem::kRepeatedFormula;
}

void CheckSide(const std::array<chem::ReactionTerm, chem::kMaxTerms>& terms, int count) {
  FUZZ_CHECK(count >= 1 && count <= chem::kMaxTerms);
  for (int k = 0; k < count; ++k) {
    FUZZ_CHECK(terms[k].formula.size() <= chem::kMaxFormulaLength);
    FUZZ_CHECK(std::isfinite(terms[k].coefficient));
    FUZZ_CHECK(core::RoundReal6(terms[k].coefficient) == terms[k].coefficient);
    for (int j = 0; j < k; ++j) FUZZ_CHECK(terms[k].formula != terms[j].formula);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const chem::EquationParse parse = chem::ParseEquation(text);
  if (!parse.ok) {
    FUZZ_CHECK(IsMessage(parse.message));
    FUZZ_CHECK(parse.markedColumn >= 1);
    FUZZ_CHECK(static_cast<std::size_t>(parse.markedColumn) <= text.size() + 2);
    return 0;
  }
  FUZZ_CHECK(parse.message.empty());
  const chem::Reaction& parsed = parse.reaction;
  CheckSide(parsed.reactants, parsed.reactantCount);
  CheckSide(parsed.products, parsed.productCount);
  FUZZ_CHECK(!parsed.hasDiluent);
  for (int d : parsed.diluentOf) FUZZ_CHECK(d == 0);

  const chem::BalanceCheck balance = chem::CheckElementBalance(parsed);
  switch (balance.outcome) {
    case chem::BalanceCheck::Outcome::kBalanced: {
      // Every element sums to zero within its scale, and both are finite.
      chem::ElementCounts counts;
      for (int r = 0; r < parsed.reactantCount; ++r)
        FUZZ_CHECK(
            chem::ScanFormula(parsed.reactants[r].formula, parsed.reactants[r].coefficient, &counts)
                .ok);
      for (int p = 0; p < parsed.productCount; ++p)
        FUZZ_CHECK(
            chem::ScanFormula(parsed.products[p].formula, -parsed.products[p].coefficient, &counts)
                .ok);
      for (int e = 0; e < counts.count; ++e) {
        FUZZ_CHECK(std::isfinite(counts.amounts[e]) && std::isfinite(counts.magnitudes[e]));
        FUZZ_CHECK(chem::ElementSumIsZero(counts.amounts[e], counts.magnitudes[e]));
      }
      break;
    }
    case chem::BalanceCheck::Outcome::kBadFormula:
      FUZZ_CHECK(!balance.badFormula.ok);
      FUZZ_CHECK(!balance.badFormula.message.empty());
      break;
    case chem::BalanceCheck::Outcome::kUnbalanced:
      FUZZ_CHECK(chem::FindElement(balance.symbol) <= chem::kElementCount);
      FUZZ_CHECK(balance.sum != 0);  // NaN (amounts beyond the range) included
      break;
  }

  chem::Reaction reaction = parsed;
  chem::FindDiluents(reaction);
  FUZZ_CHECK(reaction.reactantCount == parsed.reactantCount);
  FUZZ_CHECK(reaction.productCount == parsed.productCount);
  bool any = false;
  for (int p = 0; p < reaction.productCount; ++p) {
    const int r = reaction.diluentOf[p];
    FUZZ_CHECK(r >= 0 && r <= reaction.reactantCount);
    FUZZ_CHECK(reaction.products[p].coefficient == parsed.products[p].coefficient);
    if (r == 0) continue;
    any = true;
    FUZZ_CHECK(reaction.reactants[r - 1].formula == reaction.products[p].formula);
    FUZZ_CHECK(reaction.reactants[r - 1].coefficient == -parsed.reactants[r - 1].coefficient);
  }
  for (int p = reaction.productCount; p < chem::kMaxTerms; ++p)
    FUZZ_CHECK(reaction.diluentOf[p] == 0);
  FUZZ_CHECK(reaction.hasDiluent == any);
  for (int r = 0; r < reaction.reactantCount; ++r) {
    bool paired = false;
    for (int p = 0; p < reaction.productCount; ++p) paired |= reaction.diluentOf[p] == r + 1;
    FUZZ_CHECK(reaction.reactants[r].coefficient ==
               (paired ? -parsed.reactants[r].coefficient : parsed.reactants[r].coefficient));
  }
  return 0;
}
