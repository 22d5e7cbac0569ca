/*
 * Steps a temperature or a molten fraction along a grid, evaluating the heat at each stop, until
 * it crosses the target hr. The temperature searches overshoot in coarse steps and return in 1 K
 * steps, moving the caller's t in place. ScopedStepwiseSearches hands these functions to
 * OverrideSearches as one table and withdraws it when destroyed.
 */
#include "calc/stepwise_search.h"

#include "calc/kelvin_search.h"
#include "core/real6.h"

namespace calc::stepwise {
namespace {

using LD = long double;

double R6(LD v) {
  return core::RoundReal6(v);
}

SearchStatus RangeOf(double t) {
  if (t < kMinSearchTemperature) return SearchStatus::kBelowRange;
  if (t > kMaxSearchTemperature) return SearchStatus::kAboveRange;
  return SearchStatus::kOk;
}

}  // namespace

// Relies on the balance falling as t rises; equality ends each loop. With the balance at 3298.2 K
// and a start at 300 K, t climbs to 3300, drops to 3290 and ends at 3299.
SearchStatus SearchSolidModel(double hr, const HeatSums& s, const InitialPowers& ip, double k,
                              double& t) {
  auto f = [&](double at) { return SolidModelBalance(at, s, ip, k); };
  SearchStatus st = RangeOf(t);
  if (st != SearchStatus::kOk) return st;
  while (f(t) > hr) {
    t = R6(static_cast<LD>(t) + 100);
    // Tested before the next evaluation, so a heat that never crosses hr still ends the loop; t
    // keeps the value that left the range.
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  }
  while (f(t) < hr) {
    t = R6(static_cast<LD>(t) - 10);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  }
  while (f(t) > hr) {
    t = R6(static_cast<LD>(t) + 1);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  }
  return SearchStatus::kOk;
}

// Moves before testing and passes over equality, so t ends strictly below the balance: 3297 for a
// balance at exactly 3298 K.
SearchStatus MeltSearchUp(const ProductTable& products, double hr, double& t,
                          const InitialPowers& ip) {
  auto heat = [&](double at) { return MeltModelHeat(products, at, ip); };
  SearchStatus st;
  do {
    t = R6(static_cast<LD>(t) + 10);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  } while (!(heat(t) < hr));
  do {
    t = R6(static_cast<LD>(t) - 1);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  } while (!(heat(t) > hr));
  return SearchStatus::kOk;
}

// The mirror of MeltSearchUp: t ends strictly above the balance, 1749 for 1748.25 K.
SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& ip) {
  auto heat = [&](double at) { return MeltModelHeat(products, at, ip); };
  SearchStatus st;
  do {
    t = R6(static_cast<LD>(t) - 10);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  } while (!(heat(t) > hr));
  do {
    t = R6(static_cast<LD>(t) + 1);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  } while (!(heat(t) < hr));
  return SearchStatus::kOk;
}

SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& ip, double checkAt, double& heatAtCheck) {
  SearchStatus st = stepwise::MeltSearchDown(products, hr, t, ip);
  // heatAtCheck keeps its old value when the search fails or t ends at or below checkAt.
  if (st == SearchStatus::kOk && checkAt < t) heatAtCheck = MeltModelHeat(products, checkAt, ip);
  return st;
}

// True means q reached 1 with heat still left one step before. With 22980 cal at the melting
// point, 30000 cal of fusion heat and hr = 0, 0.76 leaves 180 and 0.77 leaves -120, so q is 0.77.
bool WalkMoltenFraction(long double atMelt, double fusionHeat, double amount, double hr,
                        double& q) {
  auto balance = [&](double fraction) {
    return atMelt - static_cast<LD>(fraction) * fusionHeat * amount;
  };
  q = 0;
  while (balance(q) > hr) {
    q = R6(static_cast<LD>(q) + 0.01L);
    if (q >= 1) return true;
  }
  return false;
}

namespace {
const SearchOverride kStepwise{&SearchSolidModel, &MeltSearchUp, &MeltSearchDown,
                               &WalkMoltenFraction};
}  // namespace

ScopedStepwiseSearches::ScopedStepwiseSearches() {
  OverrideSearches(&kStepwise);
}
// Passes null instead of restoring an earlier table, so the end of an inner scope also ends the
// override of an outer one.
ScopedStepwiseSearches::~ScopedStepwiseSearches() {
  OverrideSearches(nullptr);
}

}  // namespace calc::stepwise
