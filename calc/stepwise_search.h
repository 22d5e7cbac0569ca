// The whole-kelvin searches as the rules state them, one evaluation per grid
// step: the reference the fast searches must equal bit for bit.
#pragma once

#include "calc/heat_content.h"

namespace calc::stepwise {

SearchStatus SearchSolidModel(double hr, const HeatSums& s, const InitialPowers& p, double k,
                              double& t);
SearchStatus MeltSearchUp(const ProductTable& products, double hr, double& t,
                          const InitialPowers& p);
SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& p);
SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& p, double checkAt, double& heatAtCheck);

bool WalkMoltenFraction(long double atMelt, double fusionHeat, double amount, double hr, double& q);

// While one lives, the solver and the series search step by step.
class ScopedStepwiseSearches {
 public:
  ScopedStepwiseSearches();
  ~ScopedStepwiseSearches();
  ScopedStepwiseSearches(const ScopedStepwiseSearches&) = delete;
  ScopedStepwiseSearches& operator=(const ScopedStepwiseSearches&) = delete;
};

}  // namespace calc::stepwise
