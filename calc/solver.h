// The adiabatic temperature solver: the first estimate, the melting-data check,
// one solve in either model, and the single-step calculation's result lines.
//
// A CalcState is the working state of one calculation (mode S, F or T, with
// the pre-pass A of T).  The solve walks the products in melting order and
// decides which melt completely and which one melts in part; in mode S it
// also writes the rows the reaction window shows, as text, into
// CalcState::lines.  The dialog (calc_tasks.h) and the command line write
// those rows; nothing here touches the screen.
//
// Typical use is RunSingleStep; the pieces are public for the series and tests.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "calc/calc_error.h"
#include "calc/calc_settings.h"
#include "calc/heat_content.h"
#include "calc/reaction_data.h"

namespace calc {

enum class Mode : char { kSingle = 'S', kPrePass = 'A', kFiller = 'F', kHeat = 'T' };

struct CalcState {
  Mode mode = Mode::kSingle;
  bool strictCpm = true;    // melting model; false: solid model
  chem::Reaction reaction;  // reactants and diluentOf, as assembled
  InitialPowers powers;
  double reactionHeat = 0;  // H_r, cal (J) per turnover
  HeatSums sums;            // the sums of the assembled products (first estimate, heat series)
  ProductTable products;    // amounts (the filler series changes one), data, meltOrder, Q

  double firstEstimate = 0;
  double temperature = 0;  // T, Real6; each solve starts where the last one stopped
  double fusionHeat = 0;   // K of the solid model
  int moltenCount = 0;
  bool meltReached = false;
  int lastProduct = 0;  // 0-based
  std::array<bool, chem::kMaxTerms> reportPending{};
  std::array<double, chem::kMaxTerms> legendPercent{};
  std::array<bool, chem::kMaxTerms> plateauDone{};
  double adiabaticT = 0, adiabaticHeat = 0, moltenPercent = 0;  // pre-pass results

  // From the data as read: dHm or cpm below 0.0001 (cpm only in the melting
  // model).  A product flagged here stops the calculation whenever it has to
  // melt (MissingMeltData).
  std::array<bool, chem::kMaxTerms> noFusionHeat{};
  std::array<bool, chem::kMaxTerms> noMeltCp{};

  std::vector<std::string> lines;  // mode S: the rows written so far
};

// A fresh state for one calculation: T, K and the pre-pass results at 0,
// molten fractions and legend percentages cleared, plateaus not done.
CalcState StartCalculation(const ReactionData& data, bool strictCpm, Mode mode);

// T = 1000 K, then SearchSolidModel with K = 0 and the assembled sums.
std::optional<CalcError> EstimateTemperature(CalcState& s);
// Products above their melting point at the first estimate need dHm (and cpm
// in the melting model).
std::optional<CalcError> CheckMeltData(CalcState& s);
void ResetMelting(CalcState& s);
// What every calculation does before its first solve: EstimateTemperature,
// CheckMeltData, then ResetMelting; the first refusal stops it.
std::optional<CalcError> PrepareSolve(CalcState& s);
// The refusal for product k when it has to melt: no heat of fusion, or in the
// melting model no cp of the melt; nullopt when its data suffice.
std::optional<CalcError> MissingMeltData(const CalcState& s, int k);
// One solve in s.mode, from s.temperature.
std::optional<CalcError> SolveForTemperature(CalcState& s);
void ReportMoltenFraction(CalcState& s, int k);
// Mode S: appends the last row (state and temperature), with the molten
// fraction row of the last product before it where the state needs it.
void AppendSingleResult(CalcState& s);
// Mode A: adiabaticT, adiabaticHeat (kcal or kJ) and moltenPercent.
void FinishPrePass(CalcState& s);

// " Molten fraction of WC :  41.5 %"
std::string MoltenFractionLine(const std::string& formula, double fraction);

enum class ProductState { kSolid, kPartiallyMolten, kMeltsDown };

struct SingleStepResult {
  std::optional<CalcError> error;  // the calculation stopped (after the rows in lines)
  // The rows below the initial-temperature field: " Initial iteration ...",
  // " Molten fraction of ...", and last the state with " Adiabatic
  // temperature  NNNN K", which the window leaves unended.  With an error,
  // the rows written before it.
  std::vector<std::string> lines;
  ProductState state = ProductState::kSolid;
  double temperature = 0;    // K, the adiabatic temperature
  double firstEstimate = 0;  // K
  int productCount = 0;
  std::array<double, chem::kMaxTerms> moltenFraction{};  // Q per product (term order)
  int moltenCount = 0;
};

// Mode S: estimate, melting-data check, one solve, the result rows.
SingleStepResult RunSingleStep(const ReactionData& data, const CalcSettings& settings);

}  // namespace calc
