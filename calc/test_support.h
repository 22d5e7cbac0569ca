// Test helpers shared by the calc tests: the sample data file decoded in
// memory, a lookup over it, and a reaction parsed and assembled from text.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calc/reaction_data.h"
#include "core/settings.h"
#include "db/thermo_record.h"

namespace calc::fixture {

std::string ReadText(const std::string& path);
std::string TestDataPath(const std::string& name);

// The records of tests/reference/sample.TRD, converted to joule units when !unitsCal.
std::map<std::string, db::ThermoData> SampleData(bool unitsCal);
ThermoLookup MapLookup(const std::map<std::string, db::ThermoData>& data);

// Parsed, diluents found (no balance check), assembled over `data` with T0
// typed as given.
AssembleOutcome Assemble(const std::string& equation,
                         const std::map<std::string, db::ThermoData>& data,
                         double typedT0 = kDefaultInitialTemperature);
// The same over the sample data file, T0 typed as 298.15 to start with.
AssembleOutcome Assemble(const std::string& equation, bool unitsCal = true,
                         double typedT0 = kDefaultInitialTemperature);
ReactionData Prepared(const std::string& equation, bool unitsCal = true);

// A product term with the given data (b, c, d as stored, before scaling).
chem::ReactionTerm Term(const std::string& formula, double n, double a, double b, double c,
                        double d, double tm, double dHm, double cpm);

}  // namespace calc::fixture
