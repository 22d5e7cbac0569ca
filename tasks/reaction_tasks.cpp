/*
 * Turns a typed equation into the program's reaction. A pass edits the text, parses it, copies the
 * terms, checks the element balance if that is switched on, marks the diluents and asks for
 * confirmation. A syntax error or a refusal leads to another pass, while an emptied field, Esc
 * after a syntax error or a failed balance ends the input. The message windows opened here are
 * closed here too, but the reaction window around them belongs to the caller.
 */
#include "tasks/reaction_tasks.h"

#include <array>
#include <string>

#include "chem/balance.h"
#include "chem/chem_error.h"
#include "chem/equation.h"
#include "core/fixed_text.h"
#include "tasks/formula_tasks.h"
#include "ui/entry_field.h"

namespace chem {
namespace {

// Copies what the parser settles into the program-wide reaction; the
// diluents are FindDiluents' business.
void TakeParsedTerms(const Reaction& parsed, Reaction& reaction) {
  // Only slots below the two counts are overwritten, so readers must stop at the counts. Copying
  // the coefficients afresh also drops the minus sign that a refused pass left on a diluent.
  reaction.reactantCount = parsed.reactantCount;
  reaction.productCount = parsed.productCount;
  for (int i = 0; i < parsed.reactantCount; ++i) {
    reaction.reactants[i].formula = parsed.reactants[i].formula;
    reaction.reactants[i].coefficient = parsed.reactants[i].coefficient;
  }
  for (int k = 0; k < parsed.productCount; ++k) {
    reaction.products[k].formula = parsed.products[k].formula;
    reaction.products[k].coefficient = parsed.products[k].coefficient;
  }
}

}  // namespace

int ShowBadEquation(ui::Console& c, std::string_view equation, int markerCount,
                    std::string_view message) {
  const core::ErrorText w = DescribeError(ChemError{
      ChemError::Kind::kBadEquation, std::string(equation), std::string(message), markerCount, 0});
  ui::OpenWindow(c, 8, 13, 74, 20, w.title);
  ui::SetColours(c, ui::kLightRed, ui::kYellow, true);
  ui::WriteLn(c);
  for (const std::string& row : w.rows) ui::WriteLn(c, row);
  // The fixed row keeps the prompt in place when a long message wraps onto row 4.
  ui::GotoXY(c, 13, 5);
  c.screen.SetTextColor(ui::kWhite);
  ui::WriteLn(c, " Press <esc> to exit, <enter> to resume ");
  const int key = ui::ReadMenuKey(c);
  ui::CloseWindow(c);
  return key;
}

// Reactants count positive and products negative: 1 Ti + 1 Si = 1 TiSi2 gives 1 - 2 = -1.00 for
// Si.
void ShowUnbalanced(ui::Console& c, std::string_view symbol, double sum) {
  const core::ErrorText w =
      DescribeError(ChemError{ChemError::Kind::kUnbalanced, std::string(symbol), "", 0, sum});
  ui::ErrorWindow(c, 12, 12, 68, 22, w.title, w.rows, true);
}

bool CheckElementBalance(ui::Console& c, const Reaction& reaction) {
  const BalanceCheck check = CheckElementBalance(reaction);
  switch (check.outcome) {
    case BalanceCheck::Outcome::kBadFormula:
      ShowBadFormula(c, check.badFormula.formula, check.badFormula.Text());
      return false;
    case BalanceCheck::Outcome::kUnbalanced:
      ShowUnbalanced(c, check.symbol, check.sum);
      return false;
    case BalanceCheck::Outcome::kBalanced:
      break;
  }
  ui::WriteLn(c, " Reaction equation balanced");
  return true;
}

bool ConfirmReaction(ui::Console& c, const Reaction& reaction) {
  // Written without a line end, so the first diluent, or the question if there is none, follows on
  // the same row.
  ui::Write(c, " " + std::to_string(reaction.reactantCount) + " reactants, " +
                   std::to_string(reaction.productCount) +
                   (reaction.productCount > 1 ? " products," : " product,"));
  for (int k = 0; k < reaction.productCount; ++k)
    if (reaction.diluentOf[k] > 0)
      ui::WriteLn(c, " " + reaction.products[k].formula + " as a diluent");
  ui::Write(c, " ok (Y/N) : ");
  const int key = ui::ReadMenuKey(c);
  return key == 'Y' || key == ui::kEnterKey;
}

InputResult EquationInputPass(ui::Console& c, core::Settings& settings, Reaction& reaction) {
  const std::array<ui::EntryField, 1> fields = {
      ui::TextField(2, 5, ">", static_cast<int>(core::kMaxEquationLength),
                    static_cast<int>(core::kMaxEquationLength))};
  for (;;) {
    ui::SetColours(c, ui::kLightGreen, ui::kWhite, true);
    ui::GotoXY(c, 2, 2);
    ui::WriteLn(c, "Enter the reaction equation below (coefficient, component, operator)");
    ui::WriteLn(c, " Example : 1.0 Ti + 2 Si = 1 TiSi2  (elements are case sensitive!)");
    // Done on every pass, so with the demonstration switched on, edits from a failed pass are
    // lost.
    if (settings.demoEquation) settings.equationText = core::kDemoEquation;

    std::array<std::uint8_t, core::kMaxEquationLength + 1> values{};
    ui::SetShortString(values, settings.equationText, core::kMaxEquationLength);
    ui::EditFields(c, values, fields, 70);
    // Stored before the empty test and the parse, so each way out leaves the field's last text in
    // the settings, even an empty one.
    settings.equationText = ui::GetShortString(values);
    if (settings.equationText.empty()) return InputResult::kLeave;

    ui::GotoXY(c, 1, 7);
    ui::SetColours(c, ui::kLightGreen, ui::kWhite, false);
    const EquationParse parse = ParseEquation(settings.equationText);
    if (!parse.ok) {
      if (ShowBadEquation(c, settings.equationText, parse.MarkerCount(), parse.message) ==
          ui::EscKey)
        return InputResult::kLeave;
      continue;
    }
    TakeParsedTerms(parse.reaction, reaction);

    if (settings.checkBalance) {
      if (!CheckElementBalance(c, reaction)) return InputResult::kLeave;
    } else {
      ui::WriteLn(c, " Reaction equation balance not checked");
    }
    // Must follow the balance check, which would otherwise be handed -2 instead of 2 for the first
    // Ti in 2 Ti + 2 Si = 1 TiSi2 + 1 Ti.
    FindDiluents(reaction);
    if (ConfirmReaction(c, reaction)) return InputResult::kConfirmed;
  }
}

}  // namespace chem
