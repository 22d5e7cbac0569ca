// The dialogs over the formula scanner: the " Bad formula " window, the two
// scanning routines that show it themselves and return only whether the
// formula was good, and the formula-weight calculator of the utilities menu.
#pragma once

#include <string_view>

#include "chem/formula.h"
#include "ui/console.h"

namespace chem {

// Red window 20,16 - 68,22: the formula as scanned, then one blank and
// `message` (the scanner's message with its offending text), then
// " Hit <esc> to resume "; closes on Esc alone.
void ShowBadFormula(ui::Console& c, std::string_view formula, std::string_view message);

// ScanFormula with the window: on false the window has been shown and closed,
// and `counts` may hold the additions made before the fault (abandon it).
bool ParseFormula(ui::Console& c, std::string_view formula, double factor, ElementCounts& counts);
bool CheckFormula(ui::Console& c, std::string_view formula);

// Utilities menu, F: the " Molecular weight " window.  Asks for formulas
// until the field is left empty; the formula typed stays in the field for the
// next round while the window is open.
void FormulaWeightUtility(ui::Console& c);

}  // namespace chem
