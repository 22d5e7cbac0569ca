// The phase-resolved model: every phase change the NASA Glenn data know,
// boiling included, on absolute enthalpies.
//
// Products, reactants and diluents are the ones the equation states: no
// dissociation, no other products.  A product takes at each temperature the
// phase its family's data give there (the condensed phases in the order of
// their transitions) and, where its liquid boils to its own gas inside the
// liquid's data, that gas above the boiling point.  Reactants are taken in
// the phase stable at T0 (a gas reactant from its gas record).  A species
// the NASA data lack comes from the current data file's record: Cp from a,
// b, c, d, one melting step of dHm at tm, no boiling.  Above the top of a
// species' highest phase in the NASA data its heat capacity is held at the
// top's value: the fits are not meant to be extrapolated (CrN's Cp falls
// below zero by 6000 K).
//
// The balance is  sum n H(products, T) = sum n H(reactants, T0)  (the diluent
// on both sides).  Every species' H is a chain of pieces, each a closed form
// in T; the products' pieces are summed once per reaction, so one solve is a
// walk over a few intervals and a Newton step or two in the last one: the
// temperature is exact (no kelvin grid).  A balance that falls into the step
// of a transition stops on the transition's temperature, with the fraction
// transformed.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/calc_error.h"
#include "calc/calc_settings.h"
#include "chem/reaction.h"
#include "chem/species_data.h"
#include "nasa/boiling_cache.h"
#include "nasa/glenn.h"

namespace calc {

// H(T) = c0/T + c1 ln T + c2 T + c3 T^2 + c4 T^3 + c5 T^4 + c6 T^5 + c7, J/mol.
using EnthalpyTerms = std::array<double, 8>;
double EvaluateEnthalpy(const EnthalpyTerms& c, double t);
double EvaluateHeatCapacity(const EnthalpyTerms& c, double t);  // dH/dT, J/(mol K)

enum class SpeciesOrigin { kNasa, kDataFile };
enum class PhaseState { kSolid, kLiquid, kGas };
enum class TransitionKind { kTransforms, kMelts, kBoils };

struct SpeciesPhase {
  std::string name;  // "Fe(a)", "Fe(L)", "Fe(g)"; a record's "TiB2(s)" and "TiB2(L)"
  PhaseState state = PhaseState::kSolid;
};

struct SpeciesTransition {
  double temperature = 0;   // K
  int from = 0, to = 0;     // indices into PhaseSpecies::phases
  double enthalpyStep = 0;  // J/mol
  TransitionKind kind = TransitionKind::kTransforms;
};

struct EnthalpyPiece {
  double from = 0;  // K: where it begins; the first piece holds below too, the last above
  EnthalpyTerms terms{};
  int phase = 0;
};

struct PhaseSpecies {
  std::string formula;
  SpeciesOrigin origin = SpeciesOrigin::kNasa;
  std::vector<SpeciesPhase> phases;
  std::vector<EnthalpyPiece> pieces;  // ascending in from
  std::vector<SpeciesTransition> transitions;
  // The NASA data's liquid-to-gas crossing, also where boiling is not taken.
  std::optional<double> boilingPoint;
  // Above this temperature the species' vaporisation or decomposition is not
  // modelled (the top of its highest phase's data, or where its own gas would
  // be the more stable); 0: nothing left out.  A compound whose data end in a
  // solid decomposes there, anything else vaporises.
  double notModelledAbove = 0;
  bool decomposes = false;
  // A compound the NASA data know only as a gas (FeO, NiO), taken as that gas
  // for want of a record: its heat of formation is the gas's, so the result
  // is not the solid's and the output says so.  Never set for an element
  // whose gas is its reference state (N2, O2).
  bool gasOnly = false;
  // A reactant's NASA family, whose stable phase a series over T0 takes at
  // each point; nullptr for a record or a gas.
  const nasa::Family* family = nullptr;

  double Enthalpy(double t) const;  // J/mol
  int PhaseAt(double t) const;
};

// A product or reactant as the NASA data give it, found by composition
// (the equation's "Al2O3" finds AL2O3(a) and AL2O3(L)); nullopt when they
// lack it.  Products take their boiling where it applies; reactants are
// single-phase at t0 (the stable phase there).
std::optional<PhaseSpecies> NasaProduct(const nasa::Database& db, const std::string& formula);
std::optional<PhaseSpecies> NasaReactant(const nasa::Database& db, const std::string& formula,
                                         double t0);
// A species from its data file record (values in kcal or kJ per mole as the
// record gives them, joulePerUnit the J in one cal or J: 4.184 or 1).
PhaseSpecies RecordSpecies(const std::string& formula, const chem::SpeciesData& data,
                           double joulePerUnit);

// The data file's records, as the record model reads them; nullptr: none.
using RecordLookup = const chem::SpeciesLookup*;

struct PhaseReaction {
  chem::Reaction reaction;  // as confirmed (diluent reactants negated, diluentOf set)
  double t0 = 298.15;
  std::vector<PhaseSpecies> reactants, products;        // in term order
  std::vector<double> reactantAmounts, productAmounts;  // mol, positive
  double reactantEnthalpy = 0;                          // sum n H(T0), J per turnover
  double standardHeat = 0;  // J per turnover: products at T0 minus reactants, < 0
  // The products' pieces summed: interval k runs from bounds[k] to bounds[k+1]
  // (the last one up to the search's top).
  std::vector<double> bounds;
  std::vector<EnthalpyTerms> sums;
};

struct PhaseAssembly {
  std::optional<CalcError> error;
  PhaseReaction data;
};

// Every species looked up, NASA first then the record; every species found
// in neither named in one refusal.  A reaction that gives off no heat at T0
// is refused like in the record model.
PhaseAssembly AssemblePhaseReaction(const chem::Reaction& reaction, double t0,
                                    const nasa::Database& db, const RecordLookup& records,
                                    const CalcSettings& settings);
// Sums the products' pieces again (after a change of an amount).
void MixProducts(PhaseReaction& data);
// The same reaction from another initial temperature: each NASA reactant in
// its stable phase there, the products as they are; refused like
// AssemblePhaseReaction when the reaction gives off no heat there.
std::optional<CalcError> MoveInitialTemperature(PhaseReaction& data, double t0,
                                                const nasa::Database& db,
                                                const CalcSettings& settings);

struct ProductPhaseState {
  int phase = 0;  // at the result; on a plateau the phase it leaves
  // On a plateau of this product's transition: the fraction transformed and
  // the transition (index into transitions); otherwise -1.
  int plateauTransition = -1;
  double fraction = 0;
  int transitionsPassed = 0;  // the first ones of transitions, all below the result
  bool notModelled = false;   // the result lies above notModelledAbove
};

struct PhaseSolve {
  std::optional<CalcError> error;
  double temperature = 0;  // K, full precision
  bool plateau = false;
  std::vector<ProductPhaseState> products;
};

// The temperature at which the products hold target J per turnover.
PhaseSolve SolvePhases(const PhaseReaction& data, double target);
// The temperature alone (for the series): NaN beyond the search's range.
double SolvePhasesTemperature(const PhaseReaction& data, double target);

// " NiO : gas only in the NASA data (no condensed phase)", once for each
// gasOnly species of the reaction (reactants first, in term order).
std::vector<std::string> GasOnlyLines(const PhaseReaction& data);

// The rows of the reaction window: the data source, the gas-only species,
// each transition passed, the plateau's fraction, what is not modelled, then
// " Adiabatic temperature NNNN K" (the last row, which the window leaves
// unended).  With maxRows, rows beyond it are saved by listing the earliest
// transitions passed as one row (their count and temperatures), so that the
// data source and the state at the result stay in a window of that height;
// 0: every row.
std::vector<std::string> PhaseResultLines(const PhaseReaction& data, const PhaseSolve& solve,
                                          std::size_t maxRows = 0);

// "vaporisation" or "decomposition": what is not modelled above notModelledAbove.
const char* NotModelledName(const PhaseSpecies& s);
// "boiled", "molten", "transformed"; "solid", "liquid", "gas".
const char* TransitionVerb(TransitionKind kind);
const char* PhaseStateName(PhaseState state);
// "melting", "boiling", "transformation".
const char* TransitionName(TransitionKind kind);

// The products whose NASA boiling point t reaches (the record model warns of
// them without changing its result), in term order.
struct BoilingProduct {
  std::string formula;
  double boilingPoint = 0;  // K
};
// The compositions of the reaction's products as the NASA data give them,
// the formulas the scanner refuses left out: all BoilingProducts looks up.
std::vector<std::vector<nasa::ElementAmount>> ProductCompositions(const chem::Reaction& reaction);
std::vector<BoilingProduct> BoilingProducts(const chem::Reaction& reaction, double t,
                                            const nasa::Database& db);
// The NASA boiling point of one product (none when the data have no family
// with a gas for its formula), and BoilingProducts over such figures kept
// elsewhere (a batch asks for the same formulas line after line).
std::optional<double> ProductBoilingPoint(const std::string& formula, const nasa::Database& db);
// The same from the boiling points of a whole read kept between runs.
std::optional<double> ProductBoilingPoint(const std::string& formula,
                                          const nasa::BoilingTable& table);
std::vector<BoilingProduct> BoilingProducts(
    const chem::Reaction& reaction, double t,
    const std::function<std::optional<double>(const std::string& formula)>& boilingPoint);
// " Warning : Fe boils at  3138 K (NASA Glenn data)"
std::string BoilingWarningLine(const BoilingProduct& p);

}  // namespace calc
