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

void CopyData(const db::ThermoData& d, chem::ReactionTerm& t) {
  t.minusDHf = d.minusDHf;
  t.a = d.a;
  t.b = d.b;
  t.c = d.c;
  t.d = d.d;
  t.tm = d.tm;
  t.dHm = d.dHm;
  t.cpm = d.cpm;
}

}  // namespace

ThermoLookup DataFileLookup(const core::Settings& settings, const db::CompoundIndex& index) {
  return [&settings, &index](const std::string& formula) -> std::optional<db::ThermoData> {
    int k = db::FindCompound(index, formula);
    if (k == 0) return std::nullopt;
    return db::ReadThermoData(settings, k);
  };
}

std::optional<CalcError> CheckInitialTemperature(double typed) {
  if (typed >= kMinInitialTemperature && typed <= kMaxInitialTemperature) return std::nullopt;
  return CalcError{CalcError::Kind::kInitialTemperature, "", "", 0, typed};
}

double RoundInitialTemperature(double typed) {
  double t = typed < 1.0 ? 10.0 : typed;
  return R6(std::nearbyint(t));  // the default rounding mode sends halves to even
}

AssembleOutcome AssembleReactionData(const chem::Reaction& reaction, double typedTemperature,
                                     const ThermoLookup& lookup) {
  AssembleOutcome out;
  ReactionData& d = out.data;
  d.reaction = reaction;
  chem::Reaction& r = d.reaction;
  d.powers = MakeInitialPowers(RoundInitialTemperature(typedTemperature));

  for (int i = 0; i < r.reactantCount; ++i) {
    std::optional<db::ThermoData> found = lookup(r.reactants[i].formula);
    if (!found) {
      out.error = CalcError{CalcError::Kind::kNoReactantData, r.reactants[i].formula, "", 0, 0};
      return out;
    }
    CopyData(*found, r.reactants[i]);
  }
  for (int i = 0; i < r.productCount; ++i) {
    std::optional<db::ThermoData> found = lookup(r.products[i].formula);
    if (!found) {
      out.error = ProductDataError(r.products[i].formula, kReasonNotFound);
      return out;
    }
    CopyData(*found, r.products[i]);
  }

  // Diluents are left out on the reactant side (their coefficient is negative)
  // and count with the amount actually formed on the product side.
  double heat = 0;
  for (int i = 0; i < r.reactantCount; ++i) {
    const chem::ReactionTerm& t = r.reactants[i];
    if (!(t.coefficient < 0)) heat = R6(heat + static_cast<LD>(t.coefficient) * t.minusDHf);
  }
  for (int i = 0; i < r.productCount; ++i) {
    const chem::ReactionTerm& t = r.products[i];
    LD net = t.coefficient;
    int dil = r.diluentOf[i];
    if (dil >= 1 && dil <= r.reactantCount) net += r.reactants[dil - 1].coefficient;
    heat = R6(heat - net * t.minusDHf);
  }
  d.standardHeat = heat;
  if (heat > 0) {
    out.error = CalcError{CalcError::Kind::kNotExothermic, "", "", heat, 0};
    return out;
  }
  d.reactionHeat = R6(static_cast<LD>(heat) * 1000);

  for (int i = 0; i < r.productCount; ++i) {
    chem::ReactionTerm& t = r.products[i];
    LD sum = static_cast<LD>(t.a) + t.b + t.c + t.d;
    if (sum < 0.0001L) {
      out.error = ProductDataError(t.formula, kReasonNoCoefficients);
      return out;
    }
    t.b = R6(t.b * 0.0005L);
    t.c = R6(t.c * 100000.0L);
    t.d = R6(t.d * 3.333e-7L);
  }

  ProductTable table;
  table.count = r.productCount;
  table.terms = r.products;
  d.sums = SumHeatCoefficients(table);

  for (int i = 0; i < r.productCount; ++i) {
    if (r.products[i].tm < 100.0) {
      out.error = ProductDataError(r.products[i].formula, kReasonNoMeltTemperature);
      return out;
    }
  }

  for (int i = 0; i < chem::kMaxTerms; ++i) d.meltOrder[i] = i;
  for (int k = 0; k < r.productCount - 1; ++k)
    for (int m = k + 1; m < r.productCount; ++m)
      if (r.products[d.meltOrder[m]].tm < r.products[d.meltOrder[k]].tm)
        std::swap(d.meltOrder[k], d.meltOrder[m]);
  return out;
}

}  // namespace calc
