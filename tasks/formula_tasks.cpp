/*
 * Puts windows around the formula scanner. A failed scan goes to one message window, and both
 * scanning wrappers pass it the formula as the scan returns it rather than the caller's text, so
 * the user sees what was really judged. The weight calculator scans through ParseFormula, so a bad
 * formula has already been shown when the loop asks again.
 */
#include "tasks/formula_tasks.h"

#include <array>
#include <string>

#include "chem/chem_error.h"
#include "core/fixed_text.h"
#include "ui/entry_field.h"

namespace chem {

void ShowBadFormula(ui::Console& c, std::string_view formula, std::string_view message) {
  const core::ErrorText w = DescribeError(FormulaError(formula, message));
  ui::ErrorWindow(c, 20, 16, 68, 22, w.title, w.rows, false);
}

bool ParseFormula(ui::Console& c, std::string_view formula, double factor, ElementCounts& counts) {
  FormulaScan scan = ScanFormula(formula, factor, &counts);
  if (!scan.ok) ShowBadFormula(c, scan.formula, scan.Text());
  return scan.ok;
}

bool CheckFormula(ui::Console& c, std::string_view formula) {
  FormulaScan scan = ScanFormula(formula, 1, nullptr);
  if (!scan.ok) ShowBadFormula(c, scan.formula, scan.Text());
  return scan.ok;
}

void FormulaWeightUtility(ui::Console& c) {
  const std::array<ui::EntryField, 1> fields = {
      ui::TextField(2, 2, "Enter chemical formula (10 char max) : ", 10, 10)};
  // Lives outside the loop, which is what carries the typed text from one round to the next.
  std::array<std::uint8_t, kFormulaScanLength + 1> values{};  // starts empty

  ui::OpenWindow(c, 14, 10, 67, 16, " Molecular weight ");
  for (;;) {
    ui::SetColours(c, ui::kLightGreen, ui::kYellow, true);
    ui::GotoXY(c, 2, 3);
    ui::WriteLn(c, "Hit <enter> to end, <esc> to clear field");
    ui::EditFields(c, values, fields, 53);
    const std::string formula = ui::GetShortString(values);
    if (formula.empty()) break;

    // Fresh in each round: a failed scan can leave partial additions, which would otherwise add to
    // the next weight.
    ElementCounts counts;
    if (!ParseFormula(c, formula, 1, counts)) continue;
    const double weight = FormulaWeight(counts);

    // The result row sits below the field and covers the hint.
    ui::SetColours(c, ui::kLightGreen, ui::kYellow, false);
    // Row 3 is the hint's row; the top of the loop writes the hint again before the next entry.
    ui::GotoXY(c, 1, 3);
    ui::Write(c, " The formula weight of " + formula + " is");
    c.screen.SetTextColor(ui::kWhite);
    ui::Write(c, core::FixedText(weight, 8, 3));
    c.screen.SetTextColor(ui::kYellow);
    ui::WriteLn(c, " g/mol");
    ui::Write(c, " Pess <esc> key to continue ");
    ui::WaitForEsc(c);
  }
  ui::CloseWindow(c);
}

}  // namespace chem
