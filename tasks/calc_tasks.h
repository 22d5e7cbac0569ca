// The calculation task and its windows, over the pure calculation.
//
// ReactionTask opens the " Reaction equation " window (5,6 - 76,19) once,
// runs the equation input in it until the user confirms or leaves, asks for
// the initial temperature, looks up the species, offers S, F and T, runs the
// chosen calculation in the window and hands a finished series to the plot
// screen; every way out closes the window.  The other routines are the
// pieces it is made of; each writes only what the pure functions of
// reaction_data.h, solver.h and series.h computed, so the command line can
// print the same rows.
#pragma once

#include <functional>
#include <string>

#include "calc/calc_error.h"
#include "calc/plot_data.h"
#include "calc/series.h"
#include "calc/solver.h"
#include "chem/reaction.h"
#include "core/settings.h"
#include "db/thermo_file.h"
#include "nasa/database_file.h"
#include "ui/console.h"

namespace calc {

// Clears rows 7 to 10 from column 2, shows the field "Initial temperature (K) "
// (7 wide, 2 decimals, 298.15 to start with) on row 7, lets the user edit it
// and ends the line.  A field left at 0 (Esc clears it) shows 298.15 again;
// a value outside 298..6000 K is refused in its error window and asked for
// again.  Returns the value as typed (rounding is the data's job).
double AskInitialTemperature(ui::Console& c);

// Row 8 of the reaction window: the fields "Up to initial temperature (K) "
// (1000 to start with) and "step (K) " (10) of the preheating series, which
// starts at `from`, the initial temperature typed.
InitialRange AskInitialRange(ui::Console& c, double from);

// Where the red error window of a calculation error stands.
struct ErrorFrame {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
ErrorFrame CalcErrorFrame(const CalcError& error);

// The red error windows of the calculation, each waiting for Esc.
void ShowCalcError(ui::Console& c, const CalcError& error, const core::Settings& settings);
void ShowNoReactantData(ui::Console& c, const std::string& formula);
void ShowNoProductData(ui::Console& c, const std::string& formula, const std::string& reason);
// heat: the heat of reaction in kcal (kJ), before the factor 1000.
void ShowNotExothermic(ui::Console& c, double heat, const core::Settings& settings);

// The " Options for calculation " window (10,14 - 72,23).  Returns 'S', 'F',
// 'T', 'I' or EscKey; without a diluent F is not offered and counts as S.
int ChooseCalcOption(ui::Console& c, bool hasDiluent);

// Mode S: the result rows at the cursor in yellow on green, the last one
// unended, then a wait for any key.  With an error: the rows written before
// it, then its window.
void ShowSingleResult(ui::Console& c, const SingleStepResult& result,
                      const core::Settings& settings);

// Row 9 of the reaction window while a series runs: the heading, then each
// point written over its dashes.
void ShowFillerHeading(ui::Console& c);
void ShowFillerPoint(ui::Console& c, const SeriesPoint& point);
void ShowHeatHeading(ui::Console& c, const core::Settings& settings);
void ShowHeatPoint(ui::Console& c, const SeriesPoint& point);
void ShowInitialHeading(ui::Console& c);
void ShowInitialPoint(ui::Console& c, const SeriesPoint& point);

// Where a finished series goes: the menu tables hand over plot::PlotScreen,
// so the calculation dialogs never reach the plot screen themselves.
using PlotHandOver = std::function<void(ui::Console&, const PlotData&)>;

// The whole calculation task.  `reaction` is the program-wide Reaction: the
// input pass fills it; the species' data come from the current data file
// through a db::RecordSpeciesLookup over `index`.  With settings.phasesModel
// the NASA Glenn data of `nasaData` come first (the records fill in what they
// lack); in the record model they only add the boiling warning row.
void ReactionTask(ui::Console& c, core::Settings& settings, db::CompoundIndex& index,
                  chem::Reaction& reaction, const PlotHandOver& plot,
                  nasa::DatabaseFile* nasaData = nullptr);

}  // namespace calc
