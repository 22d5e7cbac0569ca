/*
 * Runs the reaction window: ReactionTask takes the equation and the initial temperature, refreshes
 * the compound index, and then goes either to RunPhases or, with the record model, to RunSingle or
 * RunSeries. Both ways offer the options through ChooseCalcOption. A series writes its heading
 * once and then overwrites the numbers in that row point by point; a finished one is passed to the
 * plot callback. Errors of the calculation go through ShowCalcError, which takes the text from
 * DescribeError and the window's place from CalcErrorFrame. The temperatures are edited as
 * six-byte reals and decoded for the calculation.
 */
#include "tasks/calc_tasks.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "calc/phases_series.h"
#include "core/fixed_text.h"
#include "core/real6.h"
#include "db/record_species.h"
#include "tasks/reaction_tasks.h"
#include "ui/entry_field.h"

namespace calc {
namespace {

void RunSingle(ui::Console& c, const core::Settings& settings, const ReactionData& data,
               const nasa::Database* nasaDb) {
  SingleStepResult r = RunSingleStep(data, CalcSettingsOf(settings));
  // A warning row only where it applies; the result stays the record model's.
  if (!r.error && nasaDb != nullptr) {
    for (const BoilingProduct& b : BoilingProducts(data.reaction, r.temperature, *nasaDb))
      r.lines.push_back(BoilingWarningLine(b));
  }
  ShowSingleResult(c, r, settings);
}

// The phases model in the reaction window: the same options, its own rows.
void RunPhases(ui::Console& c, const core::Settings& settings, const db::CompoundIndex& index,
               const chem::Reaction& reaction, double typed, const nasa::Database& nasaDb,
               const PlotHandOver& plot) {
  const db::RecordSpeciesLookup records(settings, index);
  const CalcSettings calcSettings = CalcSettingsOf(settings);
  // A data file that could not be read holds no records: a species missing
  // for that reason is refused with the file's trouble, not as unknown.
  auto show = [&](CalcError error) {
    // The error is taken by value, because its reason is replaced here before it is shown.
    if (error.kind == CalcError::Kind::kNoSpeciesData) error.reason = index.loadError;
    ShowCalcError(c, error, settings);
  };
  // The data is assembled before the menu opens, so a species without data is reported before an
  // option is chosen.
  const PhaseAssembly a = AssemblePhaseReaction(reaction, typed, nasaDb, &records, calcSettings);
  if (a.error) {
    show(*a.error);
    return;
  }
  const int key = ChooseCalcOption(c, reaction.hasDiluent);
  SeriesResult r;
  switch (key) {
    case 'S': {
      const PhaseSolve s = SolvePhases(a.data, a.data.reactantEnthalpy);
      SingleStepResult single;
      single.error = s.error;
      // As many rows as the reaction window has inside its frame.
      if (!s.error) single.lines = PhaseResultLines(a.data, s, 12);
      ShowSingleResult(c, single, settings);
      return;
    }
    case 'F':
      // The heading has to be on the screen before the first point arrives, since ShowFillerPoint
      // writes nothing but the numbers. Here it is shown before the run; the record model's series
      // in RunSeries take it as a second callback instead.
      ShowFillerHeading(c);
      r = RunPhasesFillerSeries(a.data, calcSettings,
                                [&c](const SeriesPoint& p) { ShowFillerPoint(c, p); });
      break;
    case 'T':
      ShowHeatHeading(c, settings);
      r = RunPhasesHeatSeries(a.data, calcSettings,
                              [&c](const SeriesPoint& p) { ShowHeatPoint(c, p); });
      break;
    case 'I': {
      const InitialRange range = AskInitialRange(c, typed);
      if (const std::string problem = InitialRangeProblem(range); !problem.empty()) {
        ui::ErrorWindow(c, 15, 12, 63, 17, " Bad temperature range ", {" " + problem}, true);
        return;
      }
      ShowInitialHeading(c);
      // This series gets the reaction, the database and the record lookup in place of a.data,
      // because a.data was assembled for the one typed temperature and the series goes through a
      // range of them.
      r = RunPhasesInitialSeries(reaction, nasaDb, &records, calcSettings, range,
                                 [&c](const SeriesPoint& p) { ShowInitialPoint(c, p); });
      break;
    }
    default:
      return;
  }
  if (r.error) {
    show(*r.error);
    return;
  }
  // Two conditions: the series must have produced a plot, and the caller must have supplied a
  // callback, as calling an empty one would fail.
  if (r.plotted && plot) plot(c, r.plot);
}

// A key other than F and T is taken as the initial temperature series, so the caller must sort out
// S and the leaving keys first, as the switch in ReactionTask does.
void RunSeries(ui::Console& c, const core::Settings& settings, const ReactionData& data, int key,
               double typedT0, const PlotHandOver& plot) {
  const CalcSettings calcSettings = CalcSettingsOf(settings);
  SeriesResult r;
  if (key == 'F') {
    r = RunFillerSeries(
        data, calcSettings, [&c](const SeriesPoint& p) { ShowFillerPoint(c, p); },
        [&c] { ShowFillerHeading(c); });
  } else if (key == 'T') {
    r = RunHeatSeries(
        data, calcSettings, [&c](const SeriesPoint& p) { ShowHeatPoint(c, p); },
        [&c, &settings] { ShowHeatHeading(c, settings); });
  } else {
    const InitialRange range = AskInitialRange(c, typedT0);
    if (const std::string problem = InitialRangeProblem(range); !problem.empty()) {
      ui::ErrorWindow(c, 15, 12, 63, 17, " Bad temperature range ", {" " + problem}, true);
      return;
    }
    r = RunInitialTemperatureSeries(
        data, calcSettings, range, [&c](const SeriesPoint& p) { ShowInitialPoint(c, p); },
        [&c] { ShowInitialHeading(c); });
  }
  if (r.error) {
    ShowCalcError(c, *r.error, settings);
    return;
  }
  if (r.plotted && plot) plot(c, r.plot);
}

}  // namespace

double AskInitialTemperature(ui::Console& c) {
  for (int row = 7; row <= 10; ++row) {
    ui::GotoXY(c, 2, row);
    c.screen.ClrEol();
  }
  c.screen.SetTextColor(ui::kWhite);
  const std::array<ui::EntryField, 1> fields = {
      ui::RealField(2, 7, "Initial temperature (K) ", 7, 2)};
  // The field edits the six bytes of a real, not a double. EncodeReal6 gives an optional that is
  // dereferenced unchecked, so the default has to be a number this format can hold.
  const std::array<std::uint8_t, 6> byDefault = *core::EncodeReal6(kDefaultInitialTemperature);
  std::array<std::uint8_t, 6> value = byDefault;
  // The error window sets colours of its own; the saved attribute is put back before the field is
  // edited again.
  const std::uint8_t attr = c.screen.TextAttr();
  for (;;) {
    ui::EditFields(c, value, fields, 70);
    // A field left empty (Esc clears it to 0) takes the default again.
    if (core::DecodeReal6(value) == 0) {
      value = byDefault;
      ui::ShowFields(c, value, fields);
    }
    std::optional<CalcError> refused = CheckInitialTemperature(core::DecodeReal6(value));
    if (!refused) break;
    ShowCalcError(c, *refused, {});
    c.screen.SetTextAttr(attr);
  }
  ui::WriteLn(c);
  return core::DecodeReal6(value);
}

// The start of the range is the temperature already typed, so just the end and the step are asked
// for. Nothing is checked here: the callers pass the result to InitialRangeProblem before they run
// a series.
InitialRange AskInitialRange(ui::Console& c, double from) {
  ui::GotoXY(c, 2, 8);
  c.screen.ClrEol();
  c.screen.SetTextColor(ui::kWhite);
  const std::array<ui::EntryField, 2> fields = {
      ui::RealField(2, 8, "Up to initial temperature (K) ", 7, 2),
      ui::RealField(42, 8, "step (K) ", 6, 2)};
  // One buffer serves both fields in their order: bytes 0 to 5 hold the end of the range, bytes 6
  // to 11 the step.
  std::array<std::uint8_t, 12> values{};
  const std::array<std::uint8_t, 6> to = *core::EncodeReal6(kDefaultPreheatTo);
  const std::array<std::uint8_t, 6> step = *core::EncodeReal6(kDefaultPreheatStep);
  std::copy(to.begin(), to.end(), values.begin());
  std::copy(step.begin(), step.end(), values.begin() + 6);
  ui::EditFields(c, values, fields, 70);
  ui::WriteLn(c);
  return InitialRange{from, core::DecodeReal6(std::span(values).first<6>()),
                      core::DecodeReal6(std::span(values).subspan<6, 6>())};
}

ErrorFrame CalcErrorFrame(const CalcError& error) {
  // The not-exothermic window is a column narrower and a row taller.
  if (error.kind == CalcError::Kind::kNotExothermic) return {15, 12, 62, 22};
  // One row taller for each further row the species' names (and why the
  // data file could not be read) take; moved up where the screen ends.
  if (error.kind == CalcError::Kind::kNoSpeciesData) {
    const int rows = static_cast<int>(DescribeError(error, "cal").rows.size());
    // The frame normally runs from row 12 to row 16 + rows, and row 25 is the last one allowed.
    // With 10 rows the bottom would be 26, so the whole frame moves up by 1, to rows 11 to 25.
    const int up = std::max(0, 16 + rows - 25);
    return {15, 12 - up, 63, 16 + rows - up};
  }
  return {15, 12, 63, 21};
}

void ShowCalcError(ui::Console& c, const CalcError& error, const core::Settings& settings) {
  const core::ErrorText w = DescribeError(error, settings.unitName);
  const ErrorFrame f = CalcErrorFrame(error);
  ui::ErrorWindow(c, f.x1, f.y1, f.x2, f.y2, w.title, w.rows, true);
}

void ShowNoReactantData(ui::Console& c, const std::string& formula) {
  ShowCalcError(c, CalcError{CalcError::Kind::kNoReactantData, formula, "", 0, 0}, {});
}

void ShowNoProductData(ui::Console& c, const std::string& formula, const std::string& reason) {
  ShowCalcError(c, ProductDataError(formula, reason), {});
}

void ShowNotExothermic(ui::Console& c, double heat, const core::Settings& settings) {
  ShowCalcError(c, CalcError{CalcError::Kind::kNotExothermic, "", "", heat, 0}, settings);
}

int ChooseCalcOption(ui::Console& c, bool hasDiluent) {
  ui::OpenWindow(c, 10, 14, 72, 23, " Options for calculation ");
  ui::SetColours(c, ui::kLightMagenta, ui::kYellow, true);
  ui::WriteLn(c);
  ui::MenuLine(c, 1, "Single step calculation of adiabatic temperature");
  if (hasDiluent) ui::MenuLine(c, 1, "Filler vs. adiabatic temperature plot");
  ui::MenuLine(c, 1, "Temperature vs. heat of reaction plot");
  ui::MenuLine(c, 1, "Initial temperature vs. adiabatic temperature plot");
  ui::SelectPrompt(c, "option");
  int key = ui::WaitForMenuKey(c, "SFTI");
  // F is accepted by the key wait even when its menu line was left out; without a diluent it
  // counts as the single step.
  if (key == 'F' && !hasDiluent) key = 'S';
  ui::CloseWindow(c);
  return key;
}

void ShowSingleResult(ui::Console& c, const SingleStepResult& result,
                      const core::Settings& settings) {
  ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
    // The last row is written without a line end, so that twelve rows fit into the twelve inside
    // the reaction window's frame. When an error follows, the last row is ended like the others.
    bool last = i + 1 == result.lines.size() && !result.error;
    if (last)
      ui::Write(c, result.lines[i]);
    else
      ui::WriteLn(c, result.lines[i]);
  }
  if (result.error) {
    ShowCalcError(c, *result.error, settings);
    return;
  }
  ui::ReadMenuKey(c);  // any key; an extended key's scan code goes with it
}

void ShowFillerHeading(ui::Console& c) {
  ui::GotoXY(c, 2, 9);
  ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
  ui::Write(c, "Diluent amount  --  , adiabatic temperature   --- K");
  c.screen.ClrEol();
}

// The columns belong to the text of ShowFillerHeading, which starts in column 2. The amount fills
// columns 18 to 21, over the first dashes up to the comma, and the temperature columns 46 to 50,
// ending on the last dash. A change to the heading must move both.
void ShowFillerPoint(ui::Console& c, const SeriesPoint& point) {
  ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
  ui::GotoXY(c, 18, 9);
  ui::Write(c, core::FixedText(point.x, 4, 2));
  ui::GotoXY(c, 46, 9);
  ui::Write(c, core::FixedText(point.temperature, 5, 0));
}

void ShowHeatHeading(ui::Console& c, const core::Settings& settings) {
  ui::GotoXY(c, 2, 9);
  ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
  ui::Write(c, "Temperature   --  K , heat of reaction      --  k" + settings.unitName + "/M");
  c.screen.ClrEol();
}

// Sets no colours and so relies on those left by ShowHeatHeading, unlike the other two point
// functions. The heat is divided by 1000 to match the "k" before the unit in the heading: 208590
// is shown as 208.59.
void ShowHeatPoint(ui::Console& c, const SeriesPoint& point) {
  ui::GotoXY(c, 14, 9);
  ui::Write(c, core::FixedText(point.temperature, 5, 0));
  ui::GotoXY(c, 41, 9);
  ui::Write(c, core::FixedText(static_cast<long double>(point.heat) / 1000, 8, 2));
}

void ShowInitialHeading(ui::Console& c) {
  ui::GotoXY(c, 2, 9);
  ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
  ui::Write(c, "Initial temperature   --- K , adiabatic temperature   --- K");
  c.screen.ClrEol();
}

void ShowInitialPoint(ui::Console& c, const SeriesPoint& point) {
  ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
  ui::GotoXY(c, 22, 9);
  ui::Write(c, core::FixedText(point.x, 5, 0));
  ui::GotoXY(c, 54, 9);
  ui::Write(c, core::FixedText(point.temperature, 5, 0));
}

void ReactionTask(ui::Console& c, core::Settings& settings, db::CompoundIndex& index,
                  chem::Reaction& reaction, const PlotHandOver& plot,
                  nasa::DatabaseFile* nasaData) {
  ui::OpenWindow(c, 5, 6, 76, 19, " Reaction equation ");
  if (chem::EquationInputPass(c, settings, reaction) == chem::InputResult::kConfirmed) {
    const double typed = AskInitialTemperature(c);
    // The data as the file holds it now, whoever wrote it since the index
    // was loaded.
    db::RefreshCompoundIndex(settings, index);
    std::string nasaMessage;
    // A null database stops the phases model below, with nasaMessage as the reason. The record
    // model goes on without it and merely leaves out the boiling warnings.
    const nasa::Database* nasaDb = nasaData != nullptr ? nasaData->Get(nasaMessage) : nullptr;
    if (settings.phasesModel) {
      if (nasaDb != nullptr) {
        RunPhases(c, settings, index, reaction, typed, *nasaDb, plot);
      } else {
        ui::ErrorWindow(
            c, 15, 12, 63, 17, " No NASA data ",
            {" The phases model needs the NASA Glenn data :", " " + nasaMessage.substr(0, 45)},
            true);
      }
      // This branch returns early, so it has to close the reaction window itself.
      ui::CloseWindow(c);
      return;
    }
    AssembleOutcome assembled =
        AssembleReactionData(reaction, typed, db::RecordSpeciesLookup(settings, index));
    if (assembled.error) {
      ShowCalcError(c, *assembled.error, settings);
    } else {
      const int key = ChooseCalcOption(c, reaction.hasDiluent);
      switch (key) {
        case 'S':
          RunSingle(c, settings, assembled.data, nasaDb);
          break;
        case 'F':
        case 'T':
        case 'I':
          RunSeries(c, settings, assembled.data, key, typed, plot);
          break;
        default:
          break;
      }
    }
  }
  ui::CloseWindow(c);
}

}  // namespace calc
