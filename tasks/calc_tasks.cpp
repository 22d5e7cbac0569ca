#include "tasks/calc_tasks.h"

#include <array>
#include <cstdint>

#include "core/fixed_text.h"
#include "core/real6.h"
#include "tasks/reaction_tasks.h"
#include "ui/entry_field.h"

namespace calc {
namespace {

void RunSingle(ui::Console& c, const core::Settings& settings, const ReactionData& data) {
  ShowSingleResult(c, RunSingleStep(data, settings), settings);
}

void RunSeries(ui::Console& c, const core::Settings& settings, const ReactionData& data,
               bool filler, const PlotHandOver& plot) {
  SeriesResult r = filler
                       ? RunFillerSeries(
                             data, settings, [&c](const SeriesPoint& p) { ShowFillerPoint(c, p); },
                             [&c] { ShowFillerHeading(c); })
                       : RunHeatSeries(
                             data, settings, [&c](const SeriesPoint& p) { ShowHeatPoint(c, p); },
                             [&c, &settings] { ShowHeatHeading(c, settings); });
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
  const std::array<std::uint8_t, 6> byDefault = *core::EncodeReal6(kDefaultInitialTemperature);
  std::array<std::uint8_t, 6> value = byDefault;
  const std::uint8_t attr = c.screen.TextAttr();
  for (;;) {
    ui::EditFields(c, value.data(), fields, 70);
    // A field left empty (Esc clears it to 0) takes the default again.
    if (core::DecodeReal6(value) == 0) {
      value = byDefault;
      ui::ShowFields(c, value.data(), fields);
    }
    std::optional<CalcError> refused = CheckInitialTemperature(core::DecodeReal6(value));
    if (!refused) break;
    ShowCalcError(c, *refused, {});
    c.screen.SetTextAttr(attr);
  }
  ui::WriteLn(c);
  return core::DecodeReal6(value);
}

void ShowCalcError(ui::Console& c, const CalcError& error, const core::Settings& settings) {
  const ErrorWindowText w = DescribeError(error, settings);
  ui::ErrorWindow(c, w.x1, w.y1, w.x2, w.y2, w.title, w.rows, true);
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
  ui::SelectPrompt(c, "option");
  int key = ui::WaitForMenuKey(c, "SFT");
  if (key == 'F' && !hasDiluent) key = 'S';
  ui::CloseWindow(c);
  return key;
}

void ShowSingleResult(ui::Console& c, const SingleStepResult& result,
                      const core::Settings& settings) {
  ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
  for (std::size_t i = 0; i < result.lines.size(); ++i) {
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

void ShowHeatPoint(ui::Console& c, const SeriesPoint& point) {
  ui::GotoXY(c, 14, 9);
  ui::Write(c, core::FixedText(point.temperature, 5, 0));
  ui::GotoXY(c, 41, 9);
  ui::Write(c, core::FixedText(static_cast<long double>(point.heat) / 1000, 8, 2));
}

void ReactionTask(ui::Console& c, core::Settings& settings, db::CompoundIndex& index,
                  chem::Reaction& reaction, const PlotHandOver& plot) {
  ui::OpenWindow(c, 5, 6, 76, 19, " Reaction equation ");
  if (chem::EquationInputPass(c, settings, reaction) == chem::InputResult::kConfirmed) {
    const double typed = AskInitialTemperature(c);
    AssembleOutcome assembled =
        AssembleReactionData(reaction, typed, DataFileLookup(settings, index));
    if (assembled.error) {
      ShowCalcError(c, *assembled.error, settings);
    } else {
      // The term tables are the program's own: they keep the species' data.
      reaction = assembled.data.reaction;
      switch (ChooseCalcOption(c, reaction.hasDiluent)) {
        case 'S':
          RunSingle(c, settings, assembled.data);
          break;
        case 'F':
          RunSeries(c, settings, assembled.data, true, plot);
          break;
        case 'T':
          RunSeries(c, settings, assembled.data, false, plot);
          break;
        default:
          break;
      }
    }
  }
  ui::CloseWindow(c);
}

}  // namespace calc
