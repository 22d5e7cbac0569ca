/*
 * Decides whether an equation balances by adding the element amounts of both sides into one list,
 * reactants positive and products negative, and testing each sum against the size of what was
 * added. It also marks diluents by negating reactant coefficients. That would flip their sign in
 * the sums, so the balance check has to run before the marking.
 */
#include "chem/balance.h"

#include <cmath>

namespace chem {

bool ElementSumIsZero(double sum, double magnitude) {
  // An amount beyond the 6-byte range is infinite, and so is its scale:
  // inf <= inf must not pass for a zero sum.
  return std::isfinite(sum) && std::isfinite(magnitude) &&
         std::fabs(sum) <= kBalanceTolerance * magnitude;
}

BalanceCheck CheckElementBalance(const Reaction& reaction) {
  BalanceCheck check;
  ElementCounts counts;
  // Returning false ends the check at the first formula that does not scan, with that scan kept
  // for the message.
  auto add = [&](const ReactionTerm& term, double factor) {
    FormulaScan scan = ScanFormula(term.formula, factor, &counts);
    if (scan.ok) return true;
    check.outcome = BalanceCheck::Outcome::kBadFormula;
    check.badFormula = std::move(scan);
    return false;
  };
  for (int i = 0; i < reaction.reactantCount; ++i)
    if (!add(reaction.reactants[i], reaction.reactants[i].coefficient)) return check;
  for (int k = 0; k < reaction.productCount; ++k)
    if (!add(reaction.products[k], -reaction.products[k].coefficient)) return check;

  for (int e = 0; e < counts.count; ++e) {
    if (!ElementSumIsZero(counts.amounts[e], counts.magnitudes[e])) {
      check.outcome = BalanceCheck::Outcome::kUnbalanced;
      check.symbol = counts.symbols[e];
      check.sum = counts.amounts[e];
      return check;
    }
  }
  return check;
}

void FindDiluents(Reaction& reaction) {
  reaction.diluentOf.fill(0);
  reaction.hasDiluent = false;
  for (int i = 0; i < reaction.reactantCount; ++i) {
    for (int k = 0; k < reaction.productCount; ++k) {
      if (reaction.reactants[i].formula == reaction.products[k].formula) {
        reaction.reactants[i].coefficient = -reaction.reactants[i].coefficient;
        // Stored one-based, because 0 means that the product is no diluent.
        reaction.diluentOf[k] = i + 1;
        reaction.hasDiluent = true;
      }
    }
  }
}

}  // namespace chem
