/*
 * Prepares a run's numbers in one pass over the terms, where every stage reads what the stage
 * before it wrote: species data feed the heat sum, the heat decides whether the products are
 * scaled at all, and the scaled products feed the sums and the melting order. Partial results are
 * rounded through R6 step by step, so regrouping the arithmetic can change the last digits. A
 * refusal returns at once, with the later stages not run.
 */
#include "calc/reaction_data.h"

#include <cmath>
#include <utility>

#include "core/real6.h"

namespace calc {
namespace {

using LD = long double;

double R6(LD v) {
  return core::RoundReal6(v);
}

}  // namespace

std::optional<CalcError> CheckInitialTemperature(double typed) {
  // Both ends of the range pass. A NaN fails both comparisons and so falls through to the refusal.
  if (typed >= kMinInitialTemperature && typed <= kMaxInitialTemperature) return std::nullopt;
  return CalcError{CalcError::Kind::kInitialTemperature, "", "", 0, typed};
}

double RoundInitialTemperature(double typed) {
  // The test comes before the rounding, so 0.99 gives 10 and not 1.
  double t = typed < 1.0 ? 10.0 : typed;
  return R6(std::nearbyint(t));  // the default rounding mode sends halves to even
}

AssembleOutcome AssembleReactionData(const chem::Reaction& reaction, double typedTemperature,
                                     const chem::SpeciesLookup& lookup) {
  AssembleOutcome out;
  ReactionData& d = out.data;
  d.reaction = reaction;
  const chem::Reaction& r = d.reaction;
  d.powers = MakeInitialPowers(RoundInitialTemperature(typedTemperature));

  for (int i = 0; i < r.reactantCount; ++i) {
    std::optional<chem::SpeciesData> found = lookup.Find(r.reactants[i].formula);
    if (!found) {
      out.error = CalcError{CalcError::Kind::kNoReactantData, r.reactants[i].formula, "", 0, 0};
      return out;
    }
    d.reactantData[i] = std::move(*found);
  }
  for (int i = 0; i < r.productCount; ++i) {
    std::optional<chem::SpeciesData> found = lookup.Find(r.products[i].formula);
    if (!found) {
      out.error = ProductDataError(r.products[i].formula, kReasonNotFound);
      return out;
    }
    d.productData[i] = std::move(*found);
  }

  // Diluents are left out on the reactant side (their coefficient is negative)
  // and count with the amount actually formed on the product side.
  double heat = 0;
  for (int i = 0; i < r.reactantCount; ++i) {
    const double n = r.reactants[i].coefficient;
    // minusDHf is the heat of formation with its sign turned, so reactants add and products
    // subtract.
    if (!(n < 0)) heat = R6(heat + static_cast<LD>(n) * d.reactantData[i].minusDHf);
  }
  for (int i = 0; i < r.productCount; ++i) {
    LD net = r.products[i].coefficient;
    int dil = r.diluentOf[i];
    // diluentOf counts from 1, and a value outside 1..reactantCount means no diluent. The
    // reactant's coefficient is already negative, so 2 X typed and 3 X formed leave 3 - 2 = 1.
    if (dil >= 1 && dil <= r.reactantCount) net += r.reactants[dil - 1].coefficient;
    heat = R6(heat - net * d.productData[i].minusDHf);
  }
  d.standardHeat = heat;
  if (heat > 0) {
    out.error = CalcError{CalcError::Kind::kNotExothermic, "", "", heat, 0};
    return out;
  }
  d.reactionHeat = R6(static_cast<LD>(heat) * 1000);

  for (int i = 0; i < r.productCount; ++i) {
    const chem::SpeciesData& s = d.productData[i];
    LD sum = static_cast<LD>(s.a) + s.b + s.c + s.d;
    if (sum < 0.0001L) {
      out.error = ProductDataError(r.products[i].formula, kReasonNoCoefficients);
      return out;
    }
    // The amount is the full coefficient and not the net one, because the diluent is heated too.
    d.products[i] = ProductTerm{r.products[i].formula,
                                r.products[i].coefficient,
                                s.a,
                                R6(s.b * 0.0005L),
                                R6(s.c * 100000.0L),
                                R6(s.d * 3.333e-7L),
                                s.tm,
                                R6(static_cast<LD>(s.dHm) * 1000),
                                s.cpm};
  }

  ProductTable table;
  table.count = r.productCount;
  table.terms = d.products;
  d.sums = SumHeatCoefficients(table);

  // This loop stays apart from the scaling loop, so missing coefficients in a later product are
  // reported before a missing melting temperature in an earlier one.
  for (int i = 0; i < r.productCount; ++i) {
    if (d.products[i].meltTemperature < 100.0) {
      out.error = ProductDataError(r.products[i].formula, kReasonNoMeltTemperature);
      return out;
    }
  }

  // Only indices move and the products stay in term order: 2000, 1000, 1500 K give 1, 2, 0. Slots
  // past productCount keep their own index.
  for (int i = 0; i < chem::kMaxTerms; ++i) d.meltOrder[i] = i;
  for (int k = 0; k < r.productCount - 1; ++k)
    for (int m = k + 1; m < r.productCount; ++m)
      if (d.products[d.meltOrder[m]].meltTemperature < d.products[d.meltOrder[k]].meltTemperature)
        std::swap(d.meltOrder[k], d.meltOrder[m]);
  return out;
}

}  // namespace calc
