// pyroma calc and pyroma series: the calculation task of the reaction window
// without its windows.  The steps are the dialog's, in its order: parse,
// balance check (when on), diluents, data lookup in the data file, reaction
// data, then the single step or a series.
#include "app/cli_calc.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/cli_plot.h"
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

ordered_json Figure(double value, const std::string& unit) {
  return ordered_json{{"value", value}, {"unit", unit}};
}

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
  if (!std::isfinite(o.t0)) return "pyroma: the initial temperature must be a number\n";
  if (std::optional<calc::CalcError> refused = calc::CheckInitialTemperature(o.t0))
    return CalcErrorText(*refused, settings);
  chem::ReactionInput input = chem::ReadReaction(o.equation, settings.checkBalance);
  if (input.error) return ChemErrorText(*input.error);
  reaction = std::move(input.reaction);
  return std::nullopt;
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
  if (!species.Open(out.message)) {
    out.code = kExitIoError;
    return;
  }
  calc::AssembleOutcome assembled = calc::AssembleReactionData(reaction, o.t0, species);
  if (assembled.error) {
    out.code = kExitBadInput;
    out.message = CalcErrorText(*assembled.error, settings);
    return;
  }
  out.data = std::move(assembled.data);
  out.assembled = true;
}

void AddCommonJson(ordered_json& j, const CalcOptions& o, const core::Settings& s,
                   const calc::ReactionData& d) {
  j["equation"] = Utf8(o.equation);
  j["dataFile"] = s.dataFileName;
  j["model"] = s.strictCpm ? "melting" : "solid";
  j["energyUnit"] = s.unitName;
  j["balanceChecked"] = s.checkBalance;
  j["initialTemperature"] = Figure(d.powers.t0, "K");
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
  return "";
}

SpeciesSource::SpeciesSource(const core::Settings& settings) : settings_(settings) {}

bool SpeciesSource::Open(std::string& message) {
  if (open_) return true;
  // The interactive index load creates a missing data file; a script that
  // names a wrong file must hear about it instead.
  platform::File file;
  if (platform::IoStatus s =
          platform::OpenFile(settings_.dataFileName, platform::OpenMode::kRead, &file);
      !s) {
    message = CannotOpenText(settings_.dataFileName, s);
    return false;
  }
  db::LoadCompoundIndex(settings_, index_);
  open_ = true;
  return true;
}

std::optional<chem::SpeciesData> SpeciesSource::Find(std::string_view formula) const {
  auto it = read_.find(formula);
  if (it == read_.end())
    it = read_.emplace(formula, db::RecordSpeciesLookup(settings_, index_).Find(formula)).first;
  return it->second;
}

CalcOutcome ComputeCalc(const CalcOptions& o, const core::Settings& settings,
                        SpeciesSource& species) {
  CalcOutcome out;
  PrepareReaction(o, settings, species, out);
  if (!out.assembled) return out;
  out.result = calc::RunSingleStep(out.data, calc::CalcSettingsOf(settings));
  out.solved = true;
  if (out.result.error) {
    out.code = kExitBadInput;
    out.message = CalcErrorText(*out.result.error, settings);
  }
  return out;
}

void AddCalcJson(ordered_json& j, const CalcOptions& o, const core::Settings& settings,
                 const CalcOutcome& outcome) {
  const calc::ReactionData& data = outcome.data;
  const calc::SingleStepResult& r = outcome.result;
  AddCommonJson(j, o, settings, data);
  j["firstEstimate"] = Figure(r.firstEstimate, "K");
  j["adiabaticTemperature"] = Figure(r.temperature, "K");
  j["state"] = StateName(r.state);
  ordered_json products = ordered_json::array();
  for (int k = 0; k < data.reaction.productCount; ++k) {
    const chem::ReactionTerm& p = data.reaction.products[k];
    products.push_back(ordered_json{{"formula", Utf8(p.formula)},
                                    {"coefficient", p.coefficient},
                                    {"diluent", data.reaction.diluentOf[k] > 0},
                                    {"meltingTemperature", Figure(data.productData[k].tm, "K")},
                                    {"moltenFraction", Figure(r.moltenFraction[k], "fraction")}});
  }
  j["products"] = std::move(products);
  ordered_json lines = ordered_json::array();
  for (const std::string& line : r.lines) lines.push_back(Utf8(line));
  j["lines"] = std::move(lines);
}

int RunCalc(const CalcOptions& o, Streams io) {
  if (o.batch) return RunCalcBatch(o, io);
  const core::Settings settings = CommandSettings(o);
  SpeciesSource species(settings);
  const CalcOutcome outcome = ComputeCalc(o, settings, species);
  // After a refusal too: the window shows the rows written before it.
  if (!o.json && outcome.solved) {
    for (const std::string& line : outcome.result.lines) io.out << Utf8(line) << "\n";
    if (!FlushedOk(io)) return kExitIoError;
  }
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
  const core::Settings settings = CommandSettings(o.calc);
  SpeciesSource species(settings);
  CalcOutcome prepared;
  PrepareReaction(o.calc, settings, species, prepared);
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
  const calc::InitialRange range{o.calc.t0, o.to, o.step};
  if (kind == SeriesKind::kInitial) {
    if (const std::string problem = calc::InitialRangeProblem(range); !problem.empty()) {
      io.err << "pyroma: " << problem << "\n";
      return kExitBadInput;
    }
  }
  const calc::CalcSettings calcSettings = calc::CalcSettingsOf(settings);
  const calc::SeriesResult r =
      kind == SeriesKind::kFiller ? calc::RunFillerSeries(data, calcSettings)
      : kind == SeriesKind::kHeat ? calc::RunHeatSeries(data, calcSettings)
                                  : calc::RunInitialTemperatureSeries(data, calcSettings, range);
  if (r.error) {
    io.err << CalcErrorText(*r.error, settings);
    return kExitBadInput;
  }

  const calc::PlotData& plot = r.plot;
  const std::string csv = SeriesCsv(kind, plot, settings);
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
    j["series"] = seriesName;
    j["firstEstimate"] = Figure(r.firstEstimate, "K");
    j["stored"] = r.stored;
    j["count"] = plot.count;
    j["plotted"] = r.plotted;
    j["name"] = Utf8(plot.name);
    j["text"] = Utf8(plot.text);
    j["adiabaticTemperature"] = Figure(plot.adiabaticT, "K");
    j["adiabaticHeat"] = Figure(plot.adiabaticHeat, KiloUnit(settings));
    j["moltenPercent"] = Figure(plot.moltenPercent, "%");
    ordered_json products = ordered_json::array();
    for (int k = 0; k < plot.productCount; ++k) {
      products.push_back(ordered_json{{"formula", Utf8(plot.productFormula[k])},
                                      {"meltingTemperature", Figure(plot.productTm[k], "K")},
                                      {"legendPercent", Figure(plot.legendPercent[k], "%")}});
    }
    j["products"] = std::move(products);
    j["meltOrder"] =
        std::vector<int>(plot.meltOrder.begin(), plot.meltOrder.begin() + plot.productCount);
    j["temperature"] = ordered_json{{"unit", "K"}, {"values", plot.seriesT}};
    j["x"] = ordered_json{{"name", xName}, {"unit", xUnit}, {"values", plot.seriesX}};
    if (!o.csvFile.empty() && !WriteOutput(o.csvFile, csv, io)) return kExitIoError;
    io.out << j.dump(2) << "\n";
    if (!FlushedOk(io)) return kExitIoError;
  } else if (!WriteOutput(o.csvFile, csv, io)) {
    return kExitIoError;
  }

  if (!o.pngFile.empty()) {
    if (!r.plotted) {
      io.err << "pyroma: no plot: the series stopped after its first point\n";
      return kExitBadInput;
    }
    std::string error;
    if (!WritePlotPicture(plot, o.pngFile, error)) {
      io.err << "pyroma: " << error << "\n";
      return kExitIoError;
    }
  }
  return kExitResult;
}

}  // namespace app::cli
