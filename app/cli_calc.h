// One single-step calculation of the command line, shared by `pyroma calc`
// and `pyroma calc --batch`: the batch runs every line through the same
// function, so an option of calc acts on both alike.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "calc/phases_model.h"
#include "calc/reaction_data.h"
#include "calc/solver.h"
#include "chem/species_data.h"
#include "db/thermo_file.h"
#include "nasa/boiling_cache.h"
#include "nasa/database_file.h"

namespace app::cli {

// The species of one data file for a run of calculations: the index is read
// once (at Open), each record at its first lookup.  Given `warnings`, the
// open says there that the file ends with stray bytes.
class SpeciesSource final : public chem::SpeciesLookup {
 public:
  explicit SpeciesSource(const core::Settings& settings, const std::string& nasaFile = {},
                         std::ostream* warnings = nullptr);
  // Loads the index the first time; false when the file cannot be read,
  // with the message in `message`.  I/O errors after the open take the
  // fatal path, as everywhere in the data-file code.
  bool Open(std::string& message);
  // The record file's species, remembered per formula.  Open first.
  std::optional<chem::SpeciesData> Find(std::string_view formula) const override;
  // The NASA Glenn data (--nasa, else the shipped copy), read at the first
  // call; nullptr with the message when they cannot be read.
  const nasa::Database* Nasa(std::string& message);
  // The NASA boiling point of a product, remembered per formula.  Nasa first.
  std::optional<double> BoilingPoint(const std::string& formula, const nasa::Database& db);
  // The same for a calculation that needs only the families of the
  // reaction's products (see nasa::DatabaseFile::GetFor).
  const nasa::Database* NasaFor(const chem::Reaction& reaction, std::string& message);
  // The boiling points an earlier run kept for this very NASA file (looked
  // up once); nullptr when there are none.
  const nasa::BoilingTable* CachedBoiling();
  // After a calculation without them: a whole read's boiling points kept for
  // the next run and for the rest of this one.  Once a run; a failure only
  // means there is no cache.
  void StoreBoiling();

 private:
  core::Settings settings_;
  std::ostream* warnings_;
  nasa::DatabaseFile nasa_;
  db::CompoundIndex index_;
  bool open_ = false;
  std::optional<std::string> openFailure_;
  mutable std::map<std::string, std::optional<chem::SpeciesData>, std::less<>> read_;
  std::map<std::string, std::optional<double>, std::less<>> boiling_;
  bool cacheTried_ = false, cacheStored_ = false;
  std::string cachePath_;
  std::optional<nasa::SourceStamp> stamp_;  // of the NASA file before any read of it
  std::optional<nasa::BoilingTable> cached_;
};

struct CalcOutcome {
  int code = kExitResult;  // kExitResult, kExitBadInput or kExitIoError
  std::string message;     // the refusal as calc writes it on standard error
  bool assembled = false;  // data holds the reaction data
  calc::ReactionData data;
  bool solved = false;  // result holds the solve (with a refusal: the rows before it)
  calc::SingleStepResult result;
  // The record model: the products whose NASA boiling point the result reaches.
  std::vector<calc::BoilingProduct> boiling;
  // The phases model: its reaction data and solve; lines its rows.
  bool phases = false;
  calc::PhaseReaction phaseData;
  calc::PhaseSolve phaseSolve;
  std::vector<std::string> lines;  // the rows calc writes, either model
};

// The steps of the reaction window in its order: the equation's checks,
// parse, balance (when on), diluents, the data, the single step.
CalcOutcome ComputeCalc(const CalcOptions& o, const core::Settings& settings,
                        SpeciesSource& species);

// Adds the fields of `calc --json` for a solved outcome without a refusal.
void AddCalcJson(nlohmann::ordered_json& j, const CalcOptions& o, const core::Settings& settings,
                 const CalcOutcome& outcome);

// "solid", "partially molten", "melts down".
const char* StateName(calc::ProductState state);

}  // namespace app::cli
