// The whole-kelvin searches of heat_content.h without walking every step.
//
// A search walks a grid (start, start + step, ..., every point rounded to
// Real6) and stops at the first point where the balance passes the heat
// released, or where the grid leaves the search range.  Where the balance is
// proven strictly monotone over a stretch of the grid, the point where the
// walk would stop is found by bracketing and bisection instead, around a root
// of the balance; a stretch without that proof is walked.  Either way the
// point, its temperature and the status are the walk's, to the bit.
#pragma once

#include "calc/heat_content.h"

namespace calc {

// t after n steps of the walk t = Real6(t + step), taken at once.
double GridPoint(double start, double step, long n);

// The solid model's walk of a molten fraction: q = 0, then q + 0.01 (each
// step rounded to Real6) while atMelt - q*fusionHeat*amount > hr; true when q
// reaches 1 on the way (the product melts completely).
bool WalkMoltenFraction(long double atMelt, double fusionHeat, double amount, double hr, double& q);

using SolidSearchFunction = SearchStatus (*)(double hr, const HeatSums& s, const InitialPowers& p,
                                             double k, double& t);
using MeltSearchFunction = SearchStatus (*)(const ProductTable& products, double hr, double& t,
                                            const InitialPowers& p);
using MeltDownFunction = SearchStatus (*)(const ProductTable& products, double hr, double& t,
                                          const InitialPowers& p, double checkAt,
                                          double& heatAtCheck);
using FractionWalkFunction = bool (*)(long double atMelt, double fusionHeat, double amount,
                                      double hr, double& q);
struct SearchOverride {
  SolidSearchFunction solid;
  MeltSearchFunction up;
  MeltDownFunction down;
  FractionWalkFunction fraction;
};
// For the tests that compare whole calculations: the solver and the series
// search with these (nullptr: with the fast searches again).  Not thread-safe.
void OverrideSearches(const SearchOverride* searches);

}  // namespace calc
