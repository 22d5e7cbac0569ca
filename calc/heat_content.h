// Heat content of the reaction products and the stepwise temperature searches.
//
// The energy balance of the calculation: how much heat the products take up
// between the initial temperature T0 and T, and the walks on a fixed grid
// (100/10/1 K in the solid model, 10/1 K in the melting model) that find the
// temperature at which that heat equals the heat released.  Heat taken up is
// counted negative, like the heat released by an exothermic reaction.
//
// Every value kept from one step to the next (a term's partial result, a
// running sum, the temperature) is rounded to Real6; the arithmetic inside one
// formula runs in long double.  The balances that are only compared (the solid
// model's F(T)) are returned unrounded.  Nothing here touches the screen.
// The searches are defined as walks; kelvin_search.cpp finds where a walk
// stops without taking every step, with the same result to the bit.
//
// Product indices are 0-based term indices; meltOrder holds them by rising tm.
#pragma once

#include <array>

#include "calc/product_term.h"
#include "chem/reaction.h"

namespace calc {

// T0 and the powers the heat-content formulas use, computed once per calculation.
struct InitialPowers {
  double t0 = 0, t0Square = 0, t0Reciprocal = 0, t0Cube = 0;
};
InitialPowers MakeInitialPowers(double t0);

// Sa, Sb, Sc, Sd: minus the amount-weighted sums of the scaled Cp coefficients.
struct HeatSums {
  double sa = 0, sb = 0, sc = 0, sd = 0;
};

// The prepared products with their melting order and the molten fraction Q
// of each.
struct ProductTable {
  int count = 0;
  std::array<ProductTerm, chem::kMaxTerms> terms{};
  std::array<int, chem::kMaxTerms> meltOrder{};          // 0-based, by rising tm
  std::array<double, chem::kMaxTerms> moltenFraction{};  // Q, Real6
};

// How a search ended.  The searches have no step limit of their own: the
// range guard bounds them, since every phase walks in one direction.
enum class SearchStatus { kOk, kBelowRange, kAboveRange };
inline constexpr double kMinSearchTemperature = 1.0;      // K; 1/T must stay finite
inline constexpr double kMaxSearchTemperature = 20000.0;  // K

HeatSums SumHeatCoefficients(const ProductTable& products);

// F(T) = Sa(T-T0) + Sb(T^2-T0^2) - Sc(1/T-1/T0) + Sd(T^3-T0^3) - K, unrounded.
long double SolidModelBalance(double t, const HeatSums& s, const InitialPowers& p, double k);

// Moves t (Real6) onto the lowest grid temperature (start + whole kelvins)
// with F(t) <= hr: +100 K while F > hr, -10 K while F < hr, +1 K while F > hr.
SearchStatus SearchSolidModel(double hr, const HeatSums& s, const InitialPowers& p, double k,
                              double& t);

// -n*H(T) of product i, Real6: the molten branch (solid up to tm, Q*dHm, cpm
// above tm) when t >= tm, else the solid branch.  forceSolid takes the solid
// branch at any t (PartialMeltFraction's product k).
double TermHeat(const ProductTable& products, int i, double t, const InitialPowers& p,
                bool forceSolid = false);

// S(T): TermHeat of the products in meltOrder, summed in that order (Real6).
double MeltModelHeat(const ProductTable& products, double t, const InitialPowers& p);

// Melting model.  Up: +10 K until S < hr, then -1 K until S > hr (just below
// the balance point).  Down: -10 K until S > hr, then +1 K until S < hr (just
// above it).  At least one step of each size is always made.
SearchStatus MeltSearchUp(const ProductTable& products, double hr, double& t,
                          const InitialPowers& p);
SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& p);
// The same search, which also hands back S(checkAt) (MeltModelHeat's bits) in
// heatAtCheck when it ends kOk above checkAt, and leaves it alone otherwise:
// the solver's check at a melting point, from the search's own evaluation.
SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& p, double checkAt, double& heatAtCheck);

// Whether the heat hr reaches the melting point of product k after MeltSearchUp
// stopped at t.  That search ends on the whole-kelvin step below the balance
// point, so a melting point within that last step is reached when heat is
// left at it; one step up the search found the heat used up.
bool MeltingPointReached(const ProductTable& products, int k, double t, double hr,
                         const InitialPowers& p);

// Q of product k = (S' - hr) / (dHm*n of k), S' being the heat of all products
// at t with k still solid; stored as a Real6, not limited to 0..1.
// Never divides by zero: an amount of 0 melts without heat (Q = 1); a heat of
// fusion of 0 leaves Q alone and returns false (the product lacks its data).
bool PartialMeltFraction(ProductTable& products, int k, double hr, double t,
                         const InitialPowers& p);

// dH/dT of product i at t in the branch TermHeat would take (per mole); the
// solver uses it to name the product whose data stop a runaway search.
long double HeatCapacityAt(const ProductTable& products, int i, double t, bool meltingModel);

}  // namespace calc
