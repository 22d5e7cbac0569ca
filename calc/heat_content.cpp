/*
 * Computes the heat the products take up from T0 to T, with or without melting.
 * SumHeatCoefficients folds the products into one polynomial that SolidModelBalance evaluates
 * directly, while the melting side goes product by product through TermHeat, since each changes
 * branch at its own tm. PartialMeltFraction stores the Q that later TermHeat calls read, so it
 * must run before balances that depend on it.
 */
#include "calc/heat_content.h"

#include "calc/heat_terms.h"
#include "core/real6.h"

namespace calc {
namespace {

using heat_terms::LD;
using heat_terms::NegativeSolidHeat;
using heat_terms::R6;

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
    // Rounding after each product makes the last bits depend on term order.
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

double TermHeat(const ProductTable& products, int i, double t, const InitialPowers& ip,
                bool forceSolid) {
  const ProductTerm& p = products.terms[i];
  double v;
  if (!forceSolid && t >= p.meltTemperature) {
    v = R6(NegativeSolidHeat(p, p.meltTemperature, ip));
    // With -14449 at tm, Q = 0.5 and fusion heat 1000, v becomes -14949; a melt cp of 16 over 256
    // K gives -19045, and amount 2 returns -38090.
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

bool MeltingPointReached(const ProductTable& products, int k, double t, double hr,
                         const InitialPowers& ip) {
  const double tm = products.terms[k].meltTemperature;
  // For 30 per kelvin from 298 K, hr = -30015 and t = 1298, a tm of 1298.4 holds -30012 and is
  // reached; 1298.7 would need -30021 and is not.
  return tm <= t || (tm < t + 1 && MeltModelHeat(products, tm, ip) > hr);
}

bool PartialMeltFraction(ProductTable& products, int k, double hr, double t,
                         const InitialPowers& ip) {
  const ProductTerm& pk = products.terms[k];
  // Tested before the fusion heat, so a product with both at 0 counts as molten.
  if (pk.amount == 0) {
    products.moltenFraction[k] = 1;
    return true;
  }
  if (pk.fusionHeat == 0) return false;
  double sum = 0;
  for (int j = 0; j < products.count; ++j) {
    int i = products.meltOrder[j];
    // Holding k solid keeps its previous Q out of the sum that yields the new one.
    bool solid = !(t >= products.terms[i].meltTemperature) || i == k;
    sum = R6(static_cast<LD>(sum) + TermHeat(products, i, t, ip, solid));
  }
  products.moltenFraction[k] =
      R6((static_cast<LD>(sum) - hr) / (static_cast<LD>(pk.fusionHeat) * pk.amount));
  return true;
}

long double HeatCapacityAt(const ProductTable& products, int i, double t, bool meltingModel) {
  const ProductTerm& p = products.terms[i];
  // Positive and not multiplied by the amount, unlike TermHeat.
  if (meltingModel && t >= p.meltTemperature) return p.meltCp;
  LD tt = t;
  // d/dT of a(T-T0) + b'(T^2-T0^2) - c'(1/T-1/T0) + d'(T^3-T0^3)
  return static_cast<LD>(p.heatLinear) + 2 * static_cast<LD>(p.heatSquare) * tt +
         static_cast<LD>(p.heatReciprocal) / (tt * tt) + 3 * static_cast<LD>(p.heatCube) * tt * tt;
}

}  // namespace calc
