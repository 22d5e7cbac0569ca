// CalcError: why a calculation cannot go on, and the rows that say it.
//
// The pure calculation returns a CalcError instead of showing anything; the
// dialogs show DescribeError's title and rows in the standard red error
// window and the command line prints the same rows.  Every refusal ends the
// calculation task.
#pragma once

#include <string>
#include <string_view>

#include "core/error_text.h"

namespace calc {

struct CalcError {
  enum class Kind {
    kNoReactantData,      // formula not in the data file
    kNoProductData,       // formula and reason ("not found", "no a,b,c,d", ...)
    kNotExothermic,       // heat: the heat of reaction in kcal (kJ), before the factor 1000
    kOutOfRange,          // a search left 1..20000 K with no product to blame; temperature: where
    kInitialTemperature,  // temperature: the typed initial temperature, outside 298..6000 K
    kNoSpeciesData,       // phases model: formula lists every species found in no data;
                          // reason: why the data file could not be read, empty when it was
  };
  Kind kind = Kind::kNoProductData;
  std::string formula;
  std::string reason;
  double heat = 0;
  double temperature = 0;
  bool operator==(const CalcError&) const = default;
};

// A product whose data are missing or insufficient, for the reason given.
inline CalcError ProductDataError(const std::string& formula, const std::string& reason) {
  return CalcError{CalcError::Kind::kNoProductData, formula, reason, 0, 0};
}

// The product reasons.  The last two are ours: a search stopped by the range
// guard, and the product whose data make the heat content fall there.
inline constexpr const char* kReasonNotFound = "not found";
inline constexpr const char* kReasonNoCoefficients = "no a,b,c,d";
inline constexpr const char* kReasonNoMeltTemperature = "no T(melt)";
inline constexpr const char* kReasonNoFusionHeat = "no Heat of fusion";
inline constexpr const char* kReasonNoMeltCp = "no cp of melt";
inline constexpr const char* kReasonHeatFalls = "heat content falls";
inline constexpr const char* kReasonAboveRange = "T above 20000 K";
inline constexpr const char* kReasonBelowRange = "T below 1 K";

// The title and the rows between the window's first empty row and the empty
// row before " Hit <esc> to resume ".  unitName: "cal" or "J", for the heat
// of kNotExothermic.
core::ErrorText DescribeError(const CalcError& error, std::string_view unitName);

}  // namespace calc
