// pyroma calc and pyroma series: the calculation task of the reaction window
// without its windows.  The steps are the dialog's, in its order: parse,
// balance check (when on), diluents, data lookup in the data file, reaction
// data, then the single step or a series.
#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

#include "app/cli_commands.h"
#include "app/cli_plot.h"
#include "calc/reaction_data.h"
#include "calc/series.h"
#include "calc/solver.h"
#include "chem/balance.h"
#include "chem/equation.h"
#include "db/thermo_file.h"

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

// Everything before the calculation proper.  Returns kExitResult with data
// filled, or the exit code after the message has been written.
int PrepareReaction(const CalcOptions& o, core::Settings& settings, calc::ReactionData& data,
                    Streams io) {
  if (o.equation.empty()) {
    io.err << "pyroma: no reaction equation given\n";
    return kExitBadInput;
  }
  if (o.equation.size() > core::kMaxEquationLength) {
    io.err << "pyroma: the reaction equation has more than " << core::kMaxEquationLength
           << " characters\n";
    return kExitBadInput;
  }
  if (!std::isfinite(o.t0)) {
    io.err << "pyroma: the initial temperature must be a number\n";
    return kExitBadInput;
  }
  if (std::optional<calc::CalcError> refused = calc::CheckInitialTemperature(o.t0)) {
    io.err << CalcErrorText(*refused, settings);
    return kExitBadInput;
  }
  const chem::EquationParse parse = chem::ParseEquation(o.equation);
  if (!parse.ok) {
    io.err << BadEquationText(o.equation, parse);
    return kExitBadInput;
  }
  chem::Reaction reaction = parse.reaction;
  if (settings.checkBalance) {
    const chem::BalanceCheck check = chem::CheckElementBalance(reaction);
    if (check.outcome == chem::BalanceCheck::Outcome::kBadFormula) {
      io.err << BadFormulaText(check.badFormula.formula, check.badFormula.Text());
      return kExitBadInput;
    }
    if (check.outcome == chem::BalanceCheck::Outcome::kUnbalanced) {
      io.err << UnbalancedText(check.symbol, check.sum);
      return kExitBadInput;
    }
  }
  chem::FindDiluents(reaction);

  // The interactive index load creates a missing data file; a script that
  // names a wrong file must hear about it instead.
  if (!CheckReadable(settings.dataFileName, io.err)) return kExitIoError;
  db::CompoundIndex index;
  db::LoadCompoundIndex(settings, index);
  calc::AssembleOutcome assembled =
      calc::AssembleReactionData(reaction, o.t0, calc::DataFileLookup(settings, index));
  if (assembled.error) {
    io.err << CalcErrorText(*assembled.error, settings);
    return kExitBadInput;
  }
  data = std::move(assembled.data);
  return kExitResult;
}

ordered_json CommonJson(const CalcOptions& o, const core::Settings& s,
                        const calc::ReactionData& d) {
  ordered_json j;
  j["equation"] = o.equation;
  j["dataFile"] = s.dataFileName;
  j["model"] = s.strictCpm ? "melting" : "solid";
  j["energyUnit"] = s.unitName;
  j["balanceChecked"] = s.checkBalance;
  j["initialTemperature"] = Figure(d.powers.t0, "K");
  j["heatOfReaction"] = Figure(d.standardHeat, KiloUnit(s));
  j["reactionHeat"] = Figure(d.reactionHeat, SmallUnit(s));
  return j;
}

}  // namespace

int RunCalc(const CalcOptions& o, Streams io) {
  core::Settings settings = CommandSettings(o);
  calc::ReactionData data;
  if (int code = PrepareReaction(o, settings, data, io); code != kExitResult) return code;

  const calc::SingleStepResult r = calc::RunSingleStep(data, settings);
  // After a refusal too: the window shows the rows written before it.
  if (!o.json) {
    for (const std::string& line : r.lines) io.out << line << "\n";
    if (!FlushedOk(io)) return kExitIoError;
  }
  if (r.error) {
    io.err << CalcErrorText(*r.error, settings);
    return kExitBadInput;
  }
  if (!o.json) return kExitResult;

  ordered_json j = CommonJson(o, settings, data);
  j["firstEstimate"] = Figure(r.firstEstimate, "K");
  j["adiabaticTemperature"] = Figure(r.temperature, "K");
  j["state"] = StateName(r.state);
  ordered_json products = ordered_json::array();
  for (int k = 0; k < data.reaction.productCount; ++k) {
    const chem::ReactionTerm& p = data.reaction.products[k];
    products.push_back(ordered_json{{"formula", p.formula},
                                    {"coefficient", p.coefficient},
                                    {"diluent", data.reaction.diluentOf[k] > 0},
                                    {"meltingTemperature", Figure(p.tm, "K")},
                                    {"moltenFraction", Figure(r.moltenFraction[k], "fraction")}});
  }
  j["products"] = std::move(products);
  j["lines"] = r.lines;
  io.out << j.dump(2) << "\n";
  return FlushedOk(io) ? kExitResult : kExitIoError;
}

int RunSeries(SeriesKind kind, const SeriesOptions& o, Streams io) {
  core::Settings settings = CommandSettings(o.calc);
  calc::ReactionData data;
  if (int code = PrepareReaction(o.calc, settings, data, io); code != kExitResult) return code;

  if (kind == SeriesKind::kFiller && !data.reaction.hasDiluent) {
    io.err << "pyroma: the filler series needs a diluent: a species on both sides of the "
              "equation\n";
    return kExitBadInput;
  }
  const calc::SeriesResult r = kind == SeriesKind::kFiller ? calc::RunFillerSeries(data, settings)
                                                           : calc::RunHeatSeries(data, settings);
  if (r.error) {
    io.err << CalcErrorText(*r.error, settings);
    return kExitBadInput;
  }

  const calc::PlotData& plot = r.plot;
  const std::string xName = kind == SeriesKind::kFiller ? "diluent" : "heat";
  const std::string xUnit = kind == SeriesKind::kFiller ? "mol" : KiloUnit(settings);
  std::string csv = "point,temperature_K,";
  csv += kind == SeriesKind::kFiller ? "diluent_mol" : "heat_k" + settings.unitName;
  csv += "\n";
  for (std::size_t i = 0; i < plot.seriesT.size(); ++i) {
    csv += std::to_string(i + 1) + "," + FullPrecision(plot.seriesT[i]) + "," +
           FullPrecision(plot.seriesX[i]) + "\n";
  }

  if (o.calc.json) {
    ordered_json j = CommonJson(o.calc, settings, data);
    j["series"] = kind == SeriesKind::kFiller ? "filler" : "heat";
    j["firstEstimate"] = Figure(r.firstEstimate, "K");
    j["stored"] = r.stored;
    j["count"] = plot.count;
    j["plotted"] = r.plotted;
    j["name"] = plot.name;
    j["text"] = plot.text;
    j["adiabaticTemperature"] = Figure(plot.adiabaticT, "K");
    j["adiabaticHeat"] = Figure(plot.adiabaticHeat, KiloUnit(settings));
    j["moltenPercent"] = Figure(plot.moltenPercent, "%");
    ordered_json products = ordered_json::array();
    for (int k = 0; k < plot.productCount; ++k) {
      products.push_back(ordered_json{{"formula", plot.productFormula[k]},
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
