#include "calc/heat_content.h"

#include "core/real6.h"

namespace calc {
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

// T, T*T, (T*T)*T and 1/T, formed once for every product evaluated at T.
struct Powers {
  explicit Powers(LD at) : t(at), t2(at * at), t3(t2 * at), inv(1.0L / at) {}
  LD t, t2, t3, inv;
};

// -Hs(T) of one mole, in the order the formula is written.
LD NegativeSolidHeat(const ProductTerm& p, const Powers& w, const InitialPowers& ip) {
  return -static_cast<LD>(p.heatLinear) * (w.t - ip.t0) -
         static_cast<LD>(p.heatSquare) * (w.t2 - ip.t0Square) +
         static_cast<LD>(p.heatReciprocal) * (w.inv - ip.t0Reciprocal) -
         static_cast<LD>(p.heatCube) * (w.t3 - ip.t0Cube);
}
LD NegativeSolidHeat(const ProductTerm& p, LD t, const InitialPowers& ip) {
  return NegativeSolidHeat(p, Powers(t), ip);
}

}  // namespace

InitialPowers MakeInitialPowers(double t0) {
  LD t = t0;
  return InitialPowers{t0, R6(t * t), R6(1.0L / t), R6(t * t * t)};
}

HeatSums SumHeatCoefficients(const ProductTable& products) {
  HeatSums s;
  for (int i = 0; i < products.count; ++i) {
    const ProductTerm& p = products.terms[i];
    LD n = p.amount;
    s.sa = R6(s.sa - n * p.heatLinear);
    s.sb = R6(s.sb - n * p.heatSquare);
    s.sc = R6(s.sc - n * p.heatReciprocal);
    s.sd = R6(s.sd - n * p.heatCube);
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
  const ProductTerm& p = products.terms[i];
  double v;
  if (!forceSolid && t >= p.meltTemperature) {
    v = R6(NegativeSolidHeat(p, p.meltTemperature, ip));
    v = R6(static_cast<LD>(v) - static_cast<LD>(products.moltenFraction[i]) * p.fusionHeat);
    v = R6(static_cast<LD>(v) -
           static_cast<LD>(p.meltCp) * (static_cast<LD>(t) - p.meltTemperature));
  } else {
    v = R6(NegativeSolidHeat(p, t, ip));
  }
  return R6(static_cast<LD>(v) * p.amount);
}

double MeltModelHeat(const ProductTable& products, double t, const InitialPowers& ip) {
  double sum = 0;
  for (int j = 0; j < products.count; ++j)
    sum = R6(static_cast<LD>(sum) + TermHeat(products, products.meltOrder[j], t, ip));
  return sum;
}

namespace {

// S(T) for one search: the molten fractions cannot change while it runs, so
// the first two steps of every molten branch are taken once, up front.  Each
// evaluation then gives exactly what MeltModelHeat gives.
class MeltHeat {
 public:
  MeltHeat(const ProductTable& products, const InitialPowers& ip) : pt_(products), ip_(ip) {
    for (int j = 0; j < pt_.count; ++j) {
      int i = pt_.meltOrder[j];
      const ProductTerm& p = pt_.terms[i];
      double v = R6(NegativeSolidHeat(p, p.meltTemperature, ip));
      atMelt_[j] = R6(static_cast<LD>(v) - static_cast<LD>(pt_.moltenFraction[i]) * p.fusionHeat);
    }
  }

  double operator()(double t) const {
    const Powers w(t);
    double sum = 0;
    for (int j = 0; j < pt_.count; ++j) {
      const ProductTerm& p = pt_.terms[pt_.meltOrder[j]];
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

 private:
  const ProductTable& pt_;
  const InitialPowers& ip_;
  std::array<double, chem::kMaxTerms> atMelt_{};
};

}  // namespace

SearchStatus MeltSearchUp(const ProductTable& products, double hr, double& t,
                          const InitialPowers& ip) {
  const MeltHeat heat(products, ip);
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

SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& ip) {
  const MeltHeat heat(products, ip);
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

bool MeltingPointReached(const ProductTable& products, int k, double t, double hr,
                         const InitialPowers& ip) {
  const double tm = products.terms[k].meltTemperature;
  return tm <= t || (tm < t + 1 && MeltModelHeat(products, tm, ip) > hr);
}

bool PartialMeltFraction(ProductTable& products, int k, double hr, double t,
                         const InitialPowers& ip) {
  const ProductTerm& pk = products.terms[k];
  if (pk.amount == 0) {
    products.moltenFraction[k] = 1;
    return true;
  }
  if (pk.fusionHeat == 0) return false;
  double sum = 0;
  for (int j = 0; j < products.count; ++j) {
    int i = products.meltOrder[j];
    bool solid = !(t >= products.terms[i].meltTemperature) || i == k;
    sum = R6(static_cast<LD>(sum) + TermHeat(products, i, t, ip, solid));
  }
  products.moltenFraction[k] =
      R6((static_cast<LD>(sum) - hr) / (static_cast<LD>(pk.fusionHeat) * pk.amount));
  return true;
}

long double HeatCapacityAt(const ProductTable& products, int i, double t, bool meltingModel) {
  const ProductTerm& p = products.terms[i];
  if (meltingModel && t >= p.meltTemperature) return p.meltCp;
  LD tt = t;
  // d/dT of a(T-T0) + b'(T^2-T0^2) - c'(1/T-1/T0) + d'(T^3-T0^3)
  return static_cast<LD>(p.heatLinear) + 2 * static_cast<LD>(p.heatSquare) * tt +
         static_cast<LD>(p.heatReciprocal) / (tt * tt) + 3 * static_cast<LD>(p.heatCube) * tt * tt;
}

}  // namespace calc
