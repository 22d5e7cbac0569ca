// Reaction data: everything a calculation needs, prepared once per run from the
// confirmed Reaction and a source of species data.
//
// AssembleReactionData looks up every species (reactants first, in the order
// typed, then products), forms the standard heat of reaction from the net
// amounts formed, refuses a reaction that gives off no heat or a product
// without heat-capacity coefficients or melting temperature, prepares the
// product terms for the heat-content formulas and orders the products by
// melting temperature.  It returns the first refusal in that order; showing
// it is the caller's business.
#pragma once

#include <array>
#include <optional>

#include "calc/calc_error.h"
#include "calc/heat_content.h"
#include "calc/product_term.h"
#include "chem/reaction.h"
#include "chem/species_data.h"

namespace calc {

inline constexpr double kDefaultInitialTemperature = 298.15;
// The range of the heat-capacity data: the fits start at 298 K and are not
// meant beyond 6000 K.  A typed initial temperature outside it is refused.
inline constexpr double kMinInitialTemperature = 298;
inline constexpr double kMaxInitialTemperature = 6000;

// The refusal of a typed initial temperature outside the data's range (or
// not a number), or nothing.
std::optional<CalcError> CheckInitialTemperature(double typed);

struct ReactionData {
  chem::Reaction reaction;  // formulas and amounts as confirmed
  // The species' data as the lookup gave them, in term order.
  std::array<chem::SpeciesData, chem::kMaxTerms> reactantData{};
  std::array<chem::SpeciesData, chem::kMaxTerms> productData{};
  std::array<ProductTerm, chem::kMaxTerms> products{};  // prepared from productData
  InitialPowers powers;                                 // T0 (whole kelvin) and its powers
  double standardHeat = 0;  // kcal (kJ) per turnover, products minus reactants, <= 0
  double reactionHeat = 0;  // standardHeat * 1000: cal (J) per turnover
  HeatSums sums;            // SumHeatCoefficients of the scaled products
  std::array<int, chem::kMaxTerms> meltOrder{};  // 0-based product indices by rising tm
};

// Below 1 K becomes 10 K; then the nearest whole kelvin, a half to the even one.
double RoundInitialTemperature(double typed);

struct AssembleOutcome {
  std::optional<CalcError> error;  // the refusal, when there is one
  ReactionData data;               // complete only when error is empty
};

// reaction: as confirmed (diluent reactants negated, diluentOf set).
// typedTemperature: the value of the initial-temperature field.
// lookup: asked once per species, in the order above, until the first refusal.
AssembleOutcome AssembleReactionData(const chem::Reaction& reaction, double typedTemperature,
                                     const chem::SpeciesLookup& lookup);

}  // namespace calc
