// Test helpers shared by the calc tests: the sample data file decoded in
// memory, a lookup over it, and a reaction parsed and assembled from text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/reaction_data.h"
#include "chem/species_data.h"
#include "core/settings.h"

namespace calc::fixture {

// The single-step cases of tests/reference: the rows the calculation writes
// after the initial temperature, for the equation in these settings.  The
// calculation, the dialog and the command line are each held to them.
struct SingleStepReference {
  const char* file;
  const char* equation;
  bool strictCpm;
  bool unitsCal;
};
inline constexpr SingleStepReference kSingleStepReferences[] = {
    {"demo_S_melting_model.txt", core::kDemoEquation, true, true},
    {"demo_S_melting_model.txt", core::kDemoEquation, true, false},  // joule: the same text
    {"demo_S_solid_model.txt", core::kDemoEquation, false, true},
    {"TiSi2_S_melting_model.txt", "1 Ti + 2 Si = 1 TiSi2", true, true},
    {"thermite_S_solid_model.txt", "2 Al + 1 Fe2O3 = 1 Al2O3 + 2 Fe", false, true},
};

std::string ReadText(const std::string& path);
std::string TestDataPath(const std::string& name);
// The lines of a text, and the comma-separated fields of one line (the
// reference files have no quoted fields).
std::vector<std::string> Lines(const std::string& text);
std::vector<std::string> Fields(const std::string& line);

using SpeciesTable = std::map<std::string, chem::SpeciesData>;

// The records of tests/reference/sample.TRD, converted to joule units when !unitsCal.
SpeciesTable SampleData(bool unitsCal);

// A species source held in memory, for tests: Find gives the table's entry.
class MapLookup final : public chem::SpeciesLookup {
 public:
  explicit MapLookup(SpeciesTable data) : data_(std::move(data)) {}
  std::optional<chem::SpeciesData> Find(std::string_view formula) const override;

 private:
  SpeciesTable data_;
};

// Parsed, diluents found (no balance check), assembled over `data` with T0
// typed as given.
AssembleOutcome Assemble(const std::string& equation, const SpeciesTable& data,
                         double typedT0 = kDefaultInitialTemperature);
// The same over the sample data file, T0 typed as 298.15 to start with.
AssembleOutcome Assemble(const std::string& equation, bool unitsCal = true,
                         double typedT0 = kDefaultInitialTemperature);
ReactionData Prepared(const std::string& equation, bool unitsCal = true);

// A prepared product term: the heat-content coefficients as given (already
// scaled), the heat of fusion in cal per mole.
ProductTerm Term(const std::string& formula, double n, double a, double b, double c, double d,
                 double tm, double dHm, double cpm);

}  // namespace calc::fixture
