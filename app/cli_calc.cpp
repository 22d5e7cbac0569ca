// pyroma calc and pyroma series: the calculation task of the reaction window
// without its windows.  The steps are the dialog's, in its order: parse,
// balance check (when on), diluents, data lookup in the data file, reaction
// data, then the single step or a series.
#include "app/cli_calc.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/cli_plot.h"
#include "calc/phases_series.h"
#include "calc/reaction_data.h"
#include "calc/series.h"
#include "calc/solver.h"
#include "chem/chem_error.h"
#include "db/record_species.h"
#include "db/thermo_file.h"
#include "platform/file_io.h"

namespace app::cli {
namespace {

using nlohmann::ordered_json;

// Filled member by member: a braced list copies every element it holds,
// and a batch writes a dozen figures a line.
ordered_json Figure(double value, const std::string& unit) {
  // Starting from an explicit object keeps f from beginning as null, and ordered_json keeps
  // insertion order, so "value" comes before "unit" in the output.
  ordered_json f(ordered_json::value_t::object);
  f["value"] = value;
  f["unit"] = unit;
  return f;
}

// With the unit name "cal" this gives "kcal/mol", while SmallUnit gives "cal/mol". A heat labelled
// here must already be in thousands of the small unit, since Figure converts nothing.
std::string KiloUnit(const core::Settings& s) {
  return "k" + s.unitName + "/mol";
}
std::string SmallUnit(const core::Settings& s) {
  return s.unitName + "/mol";
}

// The input's own checks, then parse, balance (when on) and diluents:
// everything before the data file.  Returns the refusal's text, or nullopt
// with reaction set.
std::optional<std::string> ReadReaction(const CalcOptions& o, const core::Settings& settings,
                                        chem::Reaction& reaction) {
  if (o.equation.empty()) return "pyroma: no reaction equation given\n";
  if (o.equation.size() > core::kMaxEquationLength) {
    return "pyroma: the reaction equation has more than " +
           std::to_string(core::kMaxEquationLength) + " characters\n";
  }
  // NaN and the infinities are turned away first, so the range check on the next line compares
  // finite numbers.
  if (!std::isfinite(o.t0)) return "pyroma: the initial temperature must be a number\n";
  if (std::optional<calc::CalcError> refused = calc::CheckInitialTemperature(o.t0))
    return CalcErrorText(*refused, settings);
  chem::ReactionInput input = chem::ReadReaction(o.equation, settings.checkBalance);
  if (input.error) return ChemErrorText(*input.error);
  // The caller's reaction is written once every check has passed. On a refusal it is left as it
  // was, so a caller must look at the returned text before using it.
  reaction = std::move(input.reaction);
  return std::nullopt;
}

// Two or more species the data file lacks, named in one refusal, so that a
// script's user mends them all at once instead of one run each.  One alone
// keeps the reaction window's own refusal.
std::optional<std::string> MissingSpeciesText(const chem::Reaction& r,
                                              const chem::SpeciesLookup& species) {
  std::vector<std::string> rows, named;
  auto look = [&](const std::string& formula, const char* side) {
    // A formula goes into named when its lookup fails, so a species missing on both sides gets one
    // row, under the side met first. With X and Y lacking in A + X = Y + X, the rows are "reactant
    // X" and "product Y", and the heading counts 2 species.
    if (std::find(named.begin(), named.end(), formula) != named.end()) return;
    if (species.Find(formula)) return;
    named.push_back(formula);
    rows.push_back(std::string("   ") + side + " " + formula);
  };
  for (int i = 0; i < r.reactantCount; ++i) look(r.reactants[i].formula, "reactant");
  for (int i = 0; i < r.productCount; ++i) look(r.products[i].formula, "product");
  // With none or one missing the caller goes on to AssembleReactionData, which reports a single
  // gap through its own error.
  if (named.size() < 2) return std::nullopt;
  rows.insert(rows.begin(), " There were no data found for :");
  rows.insert(rows.end(), {" Your options are : ", " A) Enter another reaction",
                           " B) Name a data file that holds them with --data FILE"});
  return WindowText(" No data for " + std::to_string(named.size()) + " species ", rows);
}

// ReadReaction, then the data: out.assembled with out.data filled, or the
// refusal's code and text in out.
void PrepareReaction(const CalcOptions& o, const core::Settings& settings, SpeciesSource& species,
                     CalcOutcome& out) {
  chem::Reaction reaction;
  if (std::optional<std::string> refusal = ReadReaction(o, settings, reaction)) {
    out.code = kExitBadInput;
    out.message = std::move(*refusal);
    return;
  }
  // Open has to come before the first Find, which relies on the index loaded there. It writes its
  // text straight into out.message, so the failure branch sets just the code.
  if (!species.Open(out.message)) {
    out.code = kExitIoError;
    return;
  }
  // This looks up each species of the reaction. SpeciesSource remembers the answers, so later
  // lookups of the same formulas during assembly do not read the records again.
  if (std::optional<std::string> missing = MissingSpeciesText(reaction, species)) {
    out.code = kExitBadInput;
    out.message = std::move(*missing);
    return;
  }
  calc::AssembleOutcome assembled = calc::AssembleReactionData(reaction, o.t0, species);
  if (assembled.error) {
    out.code = kExitBadInput;
    out.message = CalcErrorText(*assembled.error, settings);
    return;
  }
  out.data = std::move(assembled.data);
  // Set last, after the data is in place. Callers test this flag to decide whether they may solve,
  // and every earlier return leaves it false with code and message filled.
  out.assembled = true;
}

// Shared by the single calculation of the record model and by both models in RunSeries. For the
// phases model PreparePhases fills the three figures read from d, and RunSeries then overwrites
// "model" and "initialTemperature"; assigning to an existing key keeps its place in the object.
void AddCommonJson(ordered_json& j, const CalcOptions& o, const core::Settings& s,
                   const calc::ReactionData& d) {
  j["equation"] = Utf8(o.equation);
  j["dataFile"] = s.dataFileName;
  j["model"] = s.strictCpm ? "melting" : "solid";
  j["energyUnit"] = s.unitName;
  j["balanceChecked"] = s.checkBalance;
  j["initialTemperature"] = Figure(d.powers.t0, "K");
  // The two heats are on different scales: standardHeat is per thousand units and reactionHeat is
  // in single units. Swapping the unit helpers would mislabel them by a factor of 1000.
  j["heatOfReaction"] = Figure(d.standardHeat, KiloUnit(s));
  j["reactionHeat"] = Figure(d.reactionHeat, SmallUnit(s));
}

// point,temperature_K,diluent_mol (or heat_kcal); the t0 series names its
// x first: point,initial_temperature_K,temperature_K.
std::string SeriesCsv(SeriesKind kind, const calc::PlotData& plot, const core::Settings& s) {
  const bool initial = kind == SeriesKind::kInitial;
  std::string csv = initial ? "point,initial_temperature_K,temperature_K\n"
                    : kind == SeriesKind::kFiller
                        ? "point,temperature_K,diluent_mol\n"
                        : "point,temperature_K,heat_k" + s.unitName + "\n";
  // The loop runs over seriesT and reads seriesX at the same index, so both must have the same
  // length. Points are numbered from 1. A first point with temperature 2000 and x 300 gives the
  // columns 1, 300, 2000 for the t0 series and 1, 2000, 300 for the other two.
  for (std::size_t i = 0; i < plot.seriesT.size(); ++i) {
    const std::string t = FullPrecision(plot.seriesT[i]), x = FullPrecision(plot.seriesX[i]);
    csv += std::to_string(i + 1) + "," + (initial ? x + "," + t : t + "," + x) + "\n";
  }
  return csv;
}

}  // namespace

const char* StateName(calc::ProductState state) {
  switch (state) {
    case calc::ProductState::kSolid:
      return "solid";
    case calc::ProductState::kPartiallyMolten:
      return "partially molten";
    case calc::ProductState::kMeltsDown:
      return "melts down";
  }
  // Reached when the value matches no enumerator. Without a default label in the switch, compilers
  // that check enum switches can point out a state added later.
  return "";
}

// The settings are kept as a copy, but warnings_ is a plain pointer, so that stream must outlive
// this object. An empty nasaFile selects the default database path.
SpeciesSource::SpeciesSource(const core::Settings& settings, const std::string& nasaFile,
                             std::ostream* warnings)
    : settings_(settings),
      warnings_(warnings),
      nasa_(nasaFile.empty() ? nasa::DefaultDatabasePath() : nasaFile) {}

const nasa::Database* SpeciesSource::Nasa(std::string& message) {
  return nasa_.Get(message);
}

// A product without a boiling point is remembered too, as an empty optional, so it is not searched
// for again. The map is keyed by formula alone: calls on one object must pass data from the same
// NASA file, or an answer from another one would be returned.
std::optional<double> SpeciesSource::BoilingPoint(const std::string& formula,
                                                  const nasa::Database& db) {
  auto it = boiling_.find(formula);
  if (it == boiling_.end())
    it = boiling_.emplace(formula, calc::ProductBoilingPoint(formula, db)).first;
  return it->second;
}

const nasa::Database* SpeciesSource::NasaFor(const chem::Reaction& reaction, std::string& message) {
  return nasa_.GetFor(calc::ProductCompositions(reaction), message);
}

// Call this before anything reads the NASA file, because it takes the stamp that StoreBoiling
// later compares to notice a change during the read. cacheTried_ is set first, so a failed attempt
// is not repeated. With no cache path, or no stamp, stamp_ stays empty and StoreBoiling does
// nothing.
const nasa::BoilingTable* SpeciesSource::CachedBoiling() {
  if (!cacheTried_) {
    cacheTried_ = true;
    cachePath_ = nasa::BoilingCachePath();
    if (!cachePath_.empty()) stamp_ = nasa::SourceStampOf(nasa_.path());
    if (stamp_) cached_ = nasa::LoadBoilingCache(cachePath_, *stamp_);
  }
  // The pointer leads into cached_, so it is valid while this object lives. After a successful
  // StoreBoiling the same call returns the new table, although the lookup on disk is not made
  // again.
  return cached_ ? &*cached_ : nullptr;
}

void SpeciesSource::StoreBoiling() {
  // An empty stamp_ covers both a missing cache path and a file that could not be stamped, and
  // also the case where CachedBoiling was not called first. cacheStored_ is set before the work,
  // so an attempt that gives up is not repeated for every line of a batch.
  if (cacheStored_ || !stamp_) return;
  cacheStored_ = true;
  // Where no cache can be written, every run would pay for the whole read.
  if (!nasa::BoilingCacheWritable(cachePath_)) return;
  std::string unused;
  const nasa::Database* db = nasa_.Get(unused);
  // A file changed while it was read gets no cache.
  if (db == nullptr || nasa::SourceStampOf(nasa_.path()) != stamp_) return;
  // The table needs the whole database, hence Get above and not GetFor: one built from the
  // families of a single reaction would lack other products in the next run. It is moved into
  // cached_ after the write, and later calculations in this run use it whatever became of the
  // file.
  nasa::BoilingTable table = nasa::BoilingTable::Of(*db);
  nasa::StoreBoilingCache(cachePath_, *stamp_, table);
  cached_ = std::move(table);
}

bool SpeciesSource::Open(std::string& message) {
  if (open_) return true;
  // Tried once: the phases model asks at every line of a batch.
  if (openFailure_) {
    message = *openFailure_;
    return false;
  }
  // The interactive index load creates a missing data file; a script that
  // names a wrong file must hear about it instead.
  platform::File file;
  if (platform::IoStatus s =
          platform::OpenFile(settings_.dataFileName, platform::OpenMode::kRead, &file);
      !s) {
    message = CannotOpenText(settings_.dataFileName, s);
    openFailure_ = message;
    return false;
  }
  db::LoadCompoundIndex(settings_, index_);
  std::uint64_t size = 0;
  // The size serves the warning alone, so it is not asked for without a stream. If Size fails, the
  // warning is skipped and Open still succeeds. Since open_ then short-circuits later calls, the
  // warning is not repeated.
  if (warnings_ && file.Size(&size)) *warnings_ << StrayBytesWarning(settings_.dataFileName, size);
  open_ = true;
  return true;
}

// The transparent comparator std::less<> lets the map be searched with a string_view, and a string
// is built when an entry is added. Misses are stored as well, so a formula looked up before Open
// would keep the answer the unloaded index gave it. read_ is mutable because the SpeciesLookup
// interface makes Find const.
std::optional<chem::SpeciesData> SpeciesSource::Find(std::string_view formula) const {
  auto it = read_.find(formula);
  if (it == read_.end())
    it = read_.emplace(formula, db::RecordSpeciesLookup(settings_, index_).Find(formula)).first;
  return it->second;
}

namespace {

const char* SourceName(calc::SpeciesOrigin origin) {
  return origin == calc::SpeciesOrigin::kNasa ? "NASA Glenn" : "data file";
}

// The phases model: the NASA data first, the data file's records for what
// they lack.  A data file that cannot be read leaves those without data, and
// the refusal says why, since the file, not its records, may be at fault.
void PreparePhases(const CalcOptions& o, const core::Settings& settings, SpeciesSource& species,
                   CalcOutcome& out) {
  out.phases = true;
  chem::Reaction reaction;
  if (std::optional<std::string> refusal = ReadReaction(o, settings, reaction)) {
    out.code = kExitBadInput;
    out.message = std::move(*refusal);
    return;
  }
  // Without the NASA data this model stops with an I/O error, whereas an unreadable data file is
  // tolerated below. The prefix and line end are added here because Nasa returns the bare reason.
  const nasa::Database* db = species.Nasa(out.message);
  if (db == nullptr) {
    out.code = kExitIoError;
    out.message = "pyroma: " + out.message + "\n";
    return;
  }
  std::string unread;
  // A failed Open becomes a null records pointer, and its text is held in unread, not in
  // out.message, since the calculation can still succeed on NASA data alone.
  const calc::RecordLookup records = species.Open(unread) ? &species : nullptr;
  calc::PhaseAssembly a =
      calc::AssemblePhaseReaction(reaction, o.t0, *db, records, calc::CalcSettingsOf(settings));
  if (a.error) {
    // The open failure is attached only to a missing-species error with no records at hand; other
    // errors have nothing to do with the data file. The text will sit inside another message, so
    // its program prefix of 8 characters and its trailing line ends are cut: "pyroma: some
    // reason\n" becomes "some reason".
    if (a.error->kind == calc::CalcError::Kind::kNoSpeciesData && records == nullptr) {
      std::string_view why = unread;
      if (why.starts_with("pyroma: ")) why.remove_prefix(8);
      while (why.ends_with('\n')) why.remove_suffix(1);
      a.error->reason = why;
    }
    out.code = kExitBadInput;
    out.message = CalcErrorText(*a.error, settings);
    return;
  }
  out.phaseData = std::move(a.data);
  out.data.reaction = out.phaseData.reaction;
  // The phases model counts in J/mol, and this turns the heat into kcal/mol (4.184 J per cal times
  // 1000) or kJ/mol. With calories, -418400 J/mol becomes -100 here and -100000 cal/mol in
  // reactionHeat. Only the fields of out.data set in these lines are valid for this model;
  // productData is not filled.
  out.data.standardHeat = out.phaseData.standardHeat / (settings.unitsCal ? 4184 : 1000);
  out.data.reactionHeat = out.data.standardHeat * 1000;
  out.data.powers.t0 = out.phaseData.t0;
  out.assembled = true;
}

void SolvePhasesOutcome(const core::Settings& settings, CalcOutcome& out) {
  // The solve looks for the products' state whose enthalpy equals that of the reactants, which is
  // the adiabatic condition. solved is set before the error test, but lines is filled after it, so
  // a refusal in this model prints no rows.
  out.phaseSolve = calc::SolvePhases(out.phaseData, out.phaseData.reactantEnthalpy);
  out.solved = true;
  if (out.phaseSolve.error) {
    out.code = kExitBadInput;
    out.message = CalcErrorText(*out.phaseSolve.error, settings);
    return;
  }
  out.lines = calc::PhaseResultLines(out.phaseData, out.phaseSolve);
  // The record model's fields as far as they carry over (batch rows).
  calc::SingleStepResult& r = out.result;
  r.temperature = out.phaseSolve.temperature;
  r.productCount = out.phaseData.reaction.productCount;
  int solidCount = 0, moltenCount = 0;
  for (int k = 0; k < r.productCount; ++k) {
    const calc::ProductPhaseState& st = out.phaseSolve.products[k];
    const calc::PhaseSpecies& s = out.phaseData.products[k];
    // Any phase that is not solid, gas included, first counts as fully molten. A product resting
    // on its melting transition then takes the transformed fraction instead, for example 0.4. On a
    // plateau of another kind, such as a change between two solids, the 0 or 1 stands.
    const bool solid = s.phases[st.phase].state == calc::PhaseState::kSolid;
    double molten = solid ? 0 : 1;
    if (st.plateauTransition >= 0 &&
        s.transitions[st.plateauTransition].kind == calc::TransitionKind::kMelts)
      molten = st.fraction;
    r.moltenFraction[k] = molten;
    if (molten == 0) ++solidCount;
    if (molten == 1) ++moltenCount;
  }
  // As the record model names it: a product on its melting plateau keeps
  // the whole "partially molten".
  r.state = solidCount == r.productCount    ? calc::ProductState::kSolid
            : moltenCount == r.productCount ? calc::ProductState::kMeltsDown
                                            : calc::ProductState::kPartiallyMolten;
}

}  // namespace

// Each call starts with a fresh outcome, while species carries its loaded index, remembered
// records and boiling points from one call to the next. That is what makes a batch cheaper than
// separate runs.
CalcOutcome ComputeCalc(const CalcOptions& o, const core::Settings& settings,
                        SpeciesSource& species) {
  CalcOutcome out;
  if (settings.phasesModel) {
    PreparePhases(o, settings, species, out);
    if (out.assembled) SolvePhasesOutcome(settings, out);
    return out;
  }
  PrepareReaction(o, settings, species, out);
  if (!out.assembled) return out;
  out.result = calc::RunSingleStep(out.data, calc::CalcSettingsOf(settings));
  out.solved = true;
  // Copied before the error test, so that the rows computed ahead of a refusal still reach the
  // caller. The boiling warnings below are appended to this copy and leave out.result.lines
  // unchanged.
  out.lines = out.result.lines;
  if (out.result.error) {
    out.code = kExitBadInput;
    out.message = CalcErrorText(*out.result.error, settings);
    return out;
  }
  // A warning only: the record model's result stays as it is.  The boiling
  // points of an earlier run when it kept them for this NASA file; else a
  // single calculation reads only its products' records, and the whole file
  // once more for the next run.
  if (const nasa::BoilingTable* kept = species.CachedBoiling()) {
    out.boiling = calc::BoilingProducts(
        out.data.reaction, out.result.temperature,
        [&](const std::string& formula) { return calc::ProductBoilingPoint(formula, *kept); });
  } else {
    std::string unused;
    // When the NASA file cannot be read, the warnings are simply absent: the message is dropped
    // and the exit code stays kExitResult.
    if (const nasa::Database* db = species.NasaFor(out.data.reaction, unused)) {
      out.boiling = calc::BoilingProducts(
          out.data.reaction, out.result.temperature,
          [&](const std::string& formula) { return species.BoilingPoint(formula, *db); });
    }
    // This comes after the products' own lookup and needs the stamp CachedBoiling took above. Once
    // it succeeds, later calls of ComputeCalc with the same species take the branch with the kept
    // table.
    species.StoreBoiling();
  }
  for (const calc::BoilingProduct& b : out.boiling)
    out.lines.push_back(calc::BoilingWarningLine(b));
  return out;
}

namespace {

ordered_json PhaseJson(const calc::SpeciesPhase& p) {
  return ordered_json{{"name", p.name}, {"state", calc::PhaseStateName(p.state)}};
}

// tr must belong to s, because from and to are indexes into that species' phases. In the braced
// list every element is a pair starting with a string, which nlohmann reads as an object and not
// as an array.
ordered_json TransitionJson(const calc::PhaseSpecies& s, const calc::SpeciesTransition& tr) {
  return ordered_json{{"from", s.phases[tr.from].name},
                      {"to", s.phases[tr.to].name},
                      {"kind", calc::TransitionName(tr.kind)},
                      {"temperature", Figure(tr.temperature, "K")},
                      {"enthalpy", Figure(tr.enthalpyStep, "J/mol")}};
}

void AddPhasesJson(ordered_json& j, const CalcOptions& o, const core::Settings& settings,
                   const CalcOutcome& outcome) {
  const calc::PhaseReaction& d = outcome.phaseData;
  const calc::PhaseSolve& r = outcome.phaseSolve;
  j["equation"] = Utf8(o.equation);
  j["dataFile"] = settings.dataFileName;
  j["model"] = "phases";
  j["energyUnit"] = settings.unitName;
  j["balanceChecked"] = settings.checkBalance;
  j["initialTemperature"] = Figure(d.t0, "K");
  j["heatOfReaction"] = Figure(outcome.data.standardHeat, KiloUnit(settings));
  j["adiabaticTemperature"] = Figure(r.temperature, "K");
  j["plateau"] = r.plateau;
  ordered_json reactants = ordered_json::array();
  for (std::size_t k = 0; k < d.reactants.size(); ++k) {
    const calc::PhaseSpecies& s = d.reactants[k];
    reactants.push_back(ordered_json{{"formula", Utf8(s.formula)},
                                     {"coefficient", d.reaction.reactants[k].coefficient},
                                     {"source", SourceName(s.origin)},
                                     {"gasOnly", s.gasOnly},
                                     {"phase", PhaseJson(s.phases[s.PhaseAt(d.t0)])}});
  }
  j["reactants"] = std::move(reactants);
  ordered_json products = ordered_json::array();
  for (std::size_t k = 0; k < d.products.size(); ++k) {
    const calc::PhaseSpecies& s = d.products[k];
    const calc::ProductPhaseState& st = r.products[k];
    ordered_json p{{"formula", Utf8(s.formula)},
                   {"coefficient", d.reaction.products[k].coefficient},
                   {"diluent", d.reaction.diluentOf[k] > 0},
                   {"source", SourceName(s.origin)},
                   {"gasOnly", s.gasOnly},
                   {"phase", PhaseJson(s.phases[st.phase])}};
    // A negative index means the product is not in the middle of a transition. Both keys are
    // written in either case, with null and a fraction of 0, so a reader of the JSON need not test
    // for them.
    if (st.plateauTransition >= 0) {
      const calc::SpeciesTransition& tr = s.transitions[st.plateauTransition];
      p["transforming"] = TransitionJson(s, tr);
      p["fractionTransformed"] = Figure(st.fraction, "fraction");
    } else {
      p["transforming"] = nullptr;
      p["fractionTransformed"] = Figure(0, "fraction");
    }
    ordered_json passed = ordered_json::array();
    // transitionsPassed is a count from the front of the list: a value of 2 reports transitions 0
    // and 1. The list must therefore be in the order in which heating meets them.
    for (int t = 0; t < st.transitionsPassed; ++t)
      passed.push_back(TransitionJson(s, s.transitions[t]));
    p["transitionsPassed"] = std::move(passed);
    // Both arms of the conditional need the same type, hence the explicit ordered_json(nullptr).
    p["boilingPoint"] = s.boilingPoint ? Figure(*s.boilingPoint, "K") : ordered_json(nullptr);
    const bool leftOut = s.notModelledAbove > 0;
    p["notModelled"] = leftOut ? ordered_json(calc::NotModelledName(s)) : ordered_json(nullptr);
    p["notModelledAbove"] = leftOut ? Figure(s.notModelledAbove, "K") : ordered_json(nullptr);
    p["beyondModelledRange"] = st.notModelled;
    products.push_back(std::move(p));
  }
  j["products"] = std::move(products);
  ordered_json lines = ordered_json::array();
  for (const std::string& line : outcome.lines) lines.push_back(Utf8(line));
  j["lines"] = std::move(lines);
}

}  // namespace

void AddCalcJson(ordered_json& j, const CalcOptions& o, const core::Settings& settings,
                 const CalcOutcome& outcome) {
  if (outcome.phases) {
    AddPhasesJson(j, o, settings, outcome);
    return;
  }
  const calc::ReactionData& data = outcome.data;
  const calc::SingleStepResult& r = outcome.result;
  AddCommonJson(j, o, settings, data);
  j["firstEstimate"] = Figure(r.firstEstimate, "K");
  j["adiabaticTemperature"] = Figure(r.temperature, "K");
  j["state"] = StateName(r.state);
  ordered_json products = ordered_json::array();
  for (int k = 0; k < data.reaction.productCount; ++k) {
    const chem::ReactionTerm& p = data.reaction.products[k];
    // product refers to an element inside the array, so it has to be filled before the next
    // emplace_back, which may move the elements.
    ordered_json& product = products.emplace_back(ordered_json::value_t::object);
    product["formula"] = Utf8(p.formula);
    product["coefficient"] = p.coefficient;
    product["diluent"] = data.reaction.diluentOf[k] > 0;
    product["meltingTemperature"] = Figure(data.productData[k].tm, "K");
    product["moltenFraction"] = Figure(r.moltenFraction[k], "fraction");
  }
  j["products"] = std::move(products);
  ordered_json boiling = ordered_json::array();
  for (const calc::BoilingProduct& b : outcome.boiling)
    boiling.push_back(
        ordered_json{{"formula", Utf8(b.formula)}, {"boilingPoint", Figure(b.boilingPoint, "K")}});
  j["boilingWarnings"] = std::move(boiling);
  ordered_json lines = ordered_json::array();
  // dump throws on a string that is not valid UTF-8, so the rows go through Utf8 before they enter
  // the document.
  for (const std::string& line : outcome.lines) lines.push_back(Utf8(line));
  j["lines"] = std::move(lines);
}

int RunCalc(const CalcOptions& o, Streams io) {
  if (o.batch) return RunCalcBatch(o, io);
  const core::Settings settings = CommandSettings(o);
  SpeciesSource species(settings, o.nasaFile, &io.err);
  const CalcOutcome outcome = ComputeCalc(o, settings, species);
  // After a refusal too: the window shows the rows written before it.
  if (!o.json && outcome.solved) {
    for (const std::string& line : outcome.lines) io.out << Utf8(line) << "\n";
    // A failed write takes precedence over the calculation's own code, and the refusal's message
    // is then not printed.
    if (!FlushedOk(io)) return kExitIoError;
  }
  // With --json a refusal leaves standard output empty: the text goes to standard error, and
  // AddCalcJson is reached only with a complete result.
  if (outcome.code != kExitResult) {
    io.err << outcome.message;
    return outcome.code;
  }
  if (!o.json) return kExitResult;
  ordered_json j;
  AddCalcJson(j, o, settings, outcome);
  io.out << j.dump(2) << "\n";
  return FlushedOk(io) ? kExitResult : kExitIoError;
}

int RunSeries(SeriesKind kind, const SeriesOptions& o, Streams io) {
  // Checked before any file is opened or computed. A CSV file alone is not enough when --json is
  // given, because the JSON document is itself written to standard output.
  if (o.pngFile == "-" && (o.calc.json || IsStandardOutput(o.csvFile))) {
    io.err << "pyroma: --png - needs the standard output for the picture alone: give the CSV a "
              "file with --csv FILE"
           << (o.calc.json ? ", and no --json" : "") << "\n";
    return kExitBadInput;
  }
  const core::Settings settings = CommandSettings(o.calc);
  SpeciesSource species(settings, o.calc.nasaFile, &io.err);
  CalcOutcome prepared;
  if (settings.phasesModel) {
    PreparePhases(o.calc, settings, species, prepared);
  } else {
    PrepareReaction(o.calc, settings, species, prepared);
  }
  if (!prepared.assembled) {
    io.err << prepared.message;
    return prepared.code;
  }
  const calc::ReactionData& data = prepared.data;

  if (kind == SeriesKind::kFiller && !data.reaction.hasDiluent) {
    io.err << "pyroma: the filler series needs a diluent: a species on both sides of the "
              "equation\n";
    return kExitBadInput;
  }
  // The t0 series starts at the ordinary initial temperature. The end and step matter to that
  // series alone, so the range is not checked for the other two.
  const calc::InitialRange range{o.calc.t0, o.to, o.step};
  if (kind == SeriesKind::kInitial) {
    if (const std::string problem = calc::InitialRangeProblem(range); !problem.empty()) {
      io.err << "pyroma: " << problem << "\n";
      return kExitBadInput;
    }
  }
  const calc::CalcSettings calcSettings = calc::CalcSettingsOf(settings);
  calc::SeriesResult r;
  if (settings.phasesModel) {
    std::string unused;
    const calc::RecordLookup records = species.Open(unused) ? &species : nullptr;
    r = kind == SeriesKind::kFiller ? calc::RunPhasesFillerSeries(prepared.phaseData, calcSettings)
        : kind == SeriesKind::kHeat
            ? calc::RunPhasesHeatSeries(prepared.phaseData, calcSettings)
            : calc::RunPhasesInitialSeries(data.reaction, *species.Nasa(unused), records,
                                           calcSettings, range);
  } else {
    r = kind == SeriesKind::kFiller ? calc::RunFillerSeries(data, calcSettings)
        : kind == SeriesKind::kHeat ? calc::RunHeatSeries(data, calcSettings)
                                    : calc::RunInitialTemperatureSeries(data, calcSettings, range);
  }
  if (r.error) {
    io.err << CalcErrorText(*r.error, settings);
    return kExitBadInput;
  }

  const calc::PlotData& plot = r.plot;
  const std::string csv = SeriesCsv(kind, plot, settings);
  // The heat series supplies the starting values, and the branches below replace all three for the
  // other kinds.
  std::string xName = "heat", xUnit = KiloUnit(settings), seriesName = "heat";
  if (kind == SeriesKind::kFiller) {
    xName = "diluent";
    xUnit = "mol";
    seriesName = "filler";
  } else if (kind == SeriesKind::kInitial) {
    xName = "initialTemperature";
    xUnit = "K";
    seriesName = "t0";
  }

  if (o.calc.json) {
    ordered_json j;
    AddCommonJson(j, o.calc, settings, data);
    if (settings.phasesModel) {
      j["model"] = "phases";
      j["initialTemperature"] = Figure(prepared.phaseData.t0, "K");
      j["legend"] = r.plot.legendLines;
    }
    j["series"] = seriesName;
    // The phases model makes no first estimate and no molten percentages:
    // its legend names the transitions instead.
    if (!settings.phasesModel) j["firstEstimate"] = Figure(r.firstEstimate, "K");
    if (kind == SeriesKind::kHeat) {  // the others compute no such point
      j["adiabaticTemperature"] = Figure(plot.adiabaticT, "K");
      j["adiabaticHeat"] = Figure(plot.adiabaticHeat, KiloUnit(settings));
      if (!settings.phasesModel) j["moltenPercent"] = Figure(plot.moltenPercent, "%");
    }
    ordered_json products = ordered_json::array();
    for (int k = 0; k < plot.productCount; ++k) {
      if (settings.phasesModel) {
        // The index comes from the plot, so its products must be in the same order as those of
        // phaseData.
        const calc::PhaseSpecies& s = prepared.phaseData.products[k];
        products.push_back(ordered_json{{"formula", Utf8(plot.productFormula[k])},
                                        {"source", SourceName(s.origin)},
                                        {"gasOnly", s.gasOnly}});
        continue;
      }
      products.push_back(ordered_json{{"formula", Utf8(plot.productFormula[k])},
                                      {"meltingTemperature", Figure(plot.productTm[k], "K")},
                                      {"legendPercent", Figure(plot.legendPercent[k], "%")}});
    }
    j["products"] = std::move(products);
    j["temperature"] = ordered_json{{"unit", "K"}, {"values", plot.seriesT}};
    j["x"] = ordered_json{{"name", xName}, {"unit", xUnit}, {"values", plot.seriesX}};
    // With --json the CSV is an extra, written when --csv was given; otherwise it is the main
    // output and WriteOutput is called even with an empty name. It goes first, so a CSV that
    // cannot be written leaves no JSON behind.
    if (!o.csvFile.empty() && !WriteOutput(o.csvFile, csv, io)) return kExitIoError;
    io.out << j.dump(2) << "\n";
    if (!FlushedOk(io)) return kExitIoError;
  } else if (!WriteOutput(o.csvFile, csv, io)) {
    return kExitIoError;
  }

  if (!o.pngFile.empty()) {
    // By now the CSV or JSON is already out. A series that ended after its first point thus still
    // delivers its figures, and the exit code reports that the requested picture is missing.
    if (!r.plotted) {
      io.err << "pyroma: no plot: the series stopped after its first point\n";
      return kExitBadInput;
    }
    std::string error;
    const std::string png = PlotPicture(plot, error);
    // An empty string is how PlotPicture signals failure, with the reason in error.
    if (png.empty()) {
      io.err << "pyroma: cannot write " << o.pngFile << ": " << error << "\n";
      return kExitIoError;
    }
    if (!WriteOutput(o.pngFile, png, io)) return kExitIoError;
  }
  return kExitResult;
}

}  // namespace app::cli
