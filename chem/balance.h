// The element balance of a parsed equation and the recognition of diluents.
// Both are pure: the balance check returns what is wrong (a formula the
// scanner refuses, or the first element that does not balance) and the
// dialogs (reaction_tasks.h) show it.
#pragma once

#include <string>

#include "chem/formula.h"
#include "chem/reaction.h"

namespace chem {

// An element balances when |sum| <= kBalanceTolerance * (sum of |addend|).
// The amounts stay Real6 values, but Real6 sums of amounts like 0.2 that
// cancel need not cancel exactly; a relative tolerance lets them pass while a
// real imbalance (any visible sum) is still refused.
inline constexpr double kBalanceTolerance = 1e-9;

struct BalanceCheck {
  enum class Outcome { kBalanced, kBadFormula, kUnbalanced };
  Outcome outcome = Outcome::kBalanced;
  FormulaScan badFormula;  // kBadFormula: the first failing scan (reactants, then products)
  std::string symbol;      // kUnbalanced: the first element in list order that fails
  double sum = 0;          // kUnbalanced: reactant side minus product side, a Real6 value
  bool Ok() const { return outcome == Outcome::kBalanced; }
};

// Scans every reactant with its coefficient and every product with minus its
// coefficient into one ElementCounts, then looks for a non-zero sum.
BalanceCheck CheckElementBalance(const Reaction& reaction);

bool ElementSumIsZero(double sum, double magnitude);

// Pairs every reactant with each product of the same formula (whole,
// case-sensitive): the reactant's coefficient is negated, the product's
// diluentOf names it, hasDiluent is set.  Run on a freshly parsed reaction
// (the parser refuses a formula repeated on one side, so no reactant is
// negated twice).
void FindDiluents(Reaction& reaction);

}  // namespace chem
