// The heat-content formulas as the searches evaluate them, shared by the
// heat content and the fast searches so that both compute the very same bits.
#pragma once

#include <array>

#include "calc/heat_content.h"
#include "core/real6.h"

namespace calc::heat_terms {

using LD = long double;

inline double R6(LD v) {
  return core::RoundReal6(v);
}

// T, T*T, (T*T)*T and 1/T, formed once for every product evaluated at T.
struct Powers {
  explicit Powers(LD at) : t(at), t2(at * at), t3(t2 * at), inv(1.0L / at) {}
  LD t, t2, t3, inv;
};

// -Hs(T) of one mole, in the order the formula is written.
inline LD NegativeSolidHeat(const ProductTerm& p, const Powers& w, const InitialPowers& ip) {
  return -static_cast<LD>(p.heatLinear) * (w.t - ip.t0) -
         static_cast<LD>(p.heatSquare) * (w.t2 - ip.t0Square) +
         static_cast<LD>(p.heatReciprocal) * (w.inv - ip.t0Reciprocal) -
         static_cast<LD>(p.heatCube) * (w.t3 - ip.t0Cube);
}
inline LD NegativeSolidHeat(const ProductTerm& p, LD t, const InitialPowers& ip) {
  return NegativeSolidHeat(p, Powers(t), ip);
}

// S(T) for one search: the molten fractions cannot change while it runs, so
// the first two steps of every molten branch are taken once, up front.  Each
// evaluation then gives exactly what MeltModelHeat gives.
class MeltHeat {
 public:
  MeltHeat(const ProductTable& products, const InitialPowers& ip) : pt_(products), ip_(ip) {
    for (int j = 0; j < pt_.count; ++j) {
      int i = pt_.meltOrder[j];
      const auto& p = pt_.terms[i];
      double v = R6(NegativeSolidHeat(p, p.meltTemperature, ip));
      atMelt_[j] = R6(static_cast<LD>(v) - static_cast<LD>(pt_.moltenFraction[i]) * p.fusionHeat);
    }
  }

  double operator()(double t) const {
    const Powers w(t);
    double sum = 0;
    for (int j = 0; j < pt_.count; ++j) {
      const auto& p = pt_.terms[pt_.meltOrder[j]];
      double v = t >= p.meltTemperature
                     ? R6(static_cast<LD>(atMelt_[j]) -
                          static_cast<LD>(p.meltCp) * (static_cast<LD>(t) - p.meltTemperature))
                     : R6(NegativeSolidHeat(p, w, ip_));
      // v and the sum are Real6 values already: times 1, or added to 0, they stay as they are.
      double term = p.amount == 1 ? v : R6(static_cast<LD>(v) * p.amount);
      sum = j == 0 ? term : R6(static_cast<LD>(sum) + term);
    }
    return sum;
  }

  const ProductTable& products() const { return pt_; }
  const InitialPowers& powers() const { return ip_; }
  // The molten branch at tm of the j-th product in melting order.
  double atMelt(int j) const { return atMelt_[j]; }

 private:
  const ProductTable& pt_;
  const InitialPowers& ip_;
  std::array<double, chem::kMaxTerms> atMelt_{};
};

}  // namespace calc::heat_terms
