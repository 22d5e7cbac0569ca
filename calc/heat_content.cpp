#include "calc/heat_content.h"

#include "core/real6.h"

namespace calc {
namespace {

using LD = long double;

double R6(LD v) { return core::RoundReal6(v); }

SearchStatus RangeOf(double t) {
  if (t < kMinSearchTemperature) return SearchStatus::kBelowRange;
  if (t > kMaxSearchTemperature) return SearchStatus::kAboveRange;
  return SearchStatus::kOk;
}

// -Hs(T) of one mole, in the order the formula is written.
LD NegativeSolidHeat(const chem::ReactionTerm& p, LD t, const InitialPowers& ip) {
  LD t2 = t * t;
  LD t3 = t2 * t;
  LD inv = 1.0L / t;
  return -static_cast<LD>(p.a) * (t - ip.t0) - static_cast<LD>(p.b) * (t2 - ip.t0Square) +
         static_cast<LD>(p.c) * (inv - ip.t0Reciprocal) - static_cast<LD>(p.d) * (t3 - ip.t0Cube);
}

}  // namespace

InitialPowers MakeInitialPowers(double t0) {
  LD t = t0;
  return InitialPowers{t0, R6(t * t), R6(1.0L / t), R6(t * t * t)};
}

HeatSums SumHeatCoefficients(const ProductTable& products) {
  HeatSums s;
  for (int i = 0; i < products.count; ++i) {
    const chem::ReactionTerm& p = products.terms[i];
    LD n = p.coefficient;
    s.sa = R6(s.sa - n * p.a);
    s.sb = R6(s.sb - n * p.b);
    s.sc = R6(s.sc - n * p.c);
    s.sd = R6(s.sd - n * p.d);
  }
  return s;
}

long double SolidModelBalance(double t, const HeatSums& s, const InitialPowers& ip, double k) {
  LD tt = t;
  LD t2 = tt * tt;
  LD t3 = t2 * tt;
  LD inv = 1.0L / tt;
  return static_cast<LD>(s.sa) * (tt - ip.t0) + static_cast<LD>(s.sb) * (t2 - ip.t0Square) -
         static_cast<LD>(s.sc) * (inv - ip.t0Reciprocal) +
         static_cast<LD>(s.sd) * (t3 - ip.t0Cube) - k;
}

SearchStatus SearchSolidModel(double hr, const HeatSums& s, const InitialPowers& ip, double k,
                              double& t) {
  auto f = [&](double at) { return SolidModelBalance(at, s, ip, k); };
  SearchStatus st = RangeOf(t);
  if (st != SearchStatus::kOk) return st;
  while (f(t) > hr) {
    t = R6(static_cast<LD>(t) + 100);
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

double TermHeat(const ProductTable& products, int i, double t, const InitialPowers& ip,
                bool forceSolid) {
  const chem::ReactionTerm& p = products.terms[i];
  double v;
  if (!forceSolid && t >= p.tm) {
    v = R6(NegativeSolidHeat(p, p.tm, ip));
    v = R6(static_cast<LD>(v) - static_cast<LD>(products.moltenFraction[i]) * p.dHm);
    v = R6(static_cast<LD>(v) - static_cast<LD>(p.cpm) * (static_cast<LD>(t) - p.tm));
  } else {
    v = R6(NegativeSolidHeat(p, t, ip));
  }
  return R6(static_cast<LD>(v) * p.coefficient);
}

double MeltModelHeat(const ProductTable& products, double t, const InitialPowers& ip) {
  double sum = 0;
  for (int j = 0; j < products.count; ++j)
    sum = R6(static_cast<LD>(sum) + TermHeat(products, products.meltOrder[j], t, ip));
  return sum;
}

SearchStatus MeltSearchUp(const ProductTable& products, double hr, double& t,
                          const InitialPowers& ip) {
  SearchStatus st;
  do {
    t = R6(static_cast<LD>(t) + 10);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  } while (!(MeltModelHeat(products, t, ip) < hr));
  do {
    t = R6(static_cast<LD>(t) - 1);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  } while (!(MeltModelHeat(products, t, ip) > hr));
  return SearchStatus::kOk;
}

SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& ip) {
  SearchStatus st;
  do {
    t = R6(static_cast<LD>(t) - 10);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  } while (!(MeltModelHeat(products, t, ip) > hr));
  do {
    t = R6(static_cast<LD>(t) + 1);
    if ((st = RangeOf(t)) != SearchStatus::kOk) return st;
  } while (!(MeltModelHeat(products, t, ip) < hr));
  return SearchStatus::kOk;
}

bool PartialMeltFraction(ProductTable& products, int k, double hr, double t,
                         const InitialPowers& ip) {
  const chem::ReactionTerm& pk = products.terms[k];
  if (pk.coefficient == 0) {
    products.moltenFraction[k] = 1;
    return true;
  }
  if (pk.dHm == 0) return false;
  double sum = 0;
  for (int j = 0; j < products.count; ++j) {
    int i = products.meltOrder[j];
    bool solid = !(t >= products.terms[i].tm) || i == k;
    sum = R6(static_cast<LD>(sum) + TermHeat(products, i, t, ip, solid));
  }
  products.moltenFraction[k] =
      R6((static_cast<LD>(sum) - hr) / (static_cast<LD>(pk.dHm) * pk.coefficient));
  return true;
}

long double HeatCapacityAt(const ProductTable& products, int i, double t, bool meltingModel) {
  const chem::ReactionTerm& p = products.terms[i];
  if (meltingModel && t >= p.tm) return p.cpm;
  LD tt = t;
  // d/dT of a(T-T0) + b'(T^2-T0^2) - c'(1/T-1/T0) + d'(T^3-T0^3)
  return static_cast<LD>(p.a) + 2 * static_cast<LD>(p.b) * tt + static_cast<LD>(p.c) / (tt * tt) +
         3 * static_cast<LD>(p.d) * tt * tt;
}

}  // namespace calc
