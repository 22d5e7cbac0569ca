/*
 * Converts the faults of the parser, the formula scanner and the balance check into one ChemError
 * value, and that value into a title and rows. ReadReaction runs the stages in order and stops at
 * the first fault; DescribeError is separate, so callers can compare an error without its text.
 */
#include "chem/chem_error.h"

#include <algorithm>

#include "core/fixed_text.h"

namespace chem {

ChemError EquationError(std::string_view equation, const EquationParse& parse) {
  return ChemError{ChemError::Kind::kBadEquation, std::string(equation), parse.message,
                   parse.MarkerCount(), 0};
}

ChemError FormulaError(const FormulaScan& scan) {
  return FormulaError(scan.formula, scan.Text());
}

ChemError FormulaError(std::string_view formula, std::string_view message) {
  return ChemError{ChemError::Kind::kBadFormula, std::string(formula), std::string(message), 0, 0};
}

std::optional<ChemError> BalanceError(const BalanceCheck& check) {
  switch (check.outcome) {
    case BalanceCheck::Outcome::kBadFormula:
      return FormulaError(check.badFormula);
    case BalanceCheck::Outcome::kUnbalanced:
      return ChemError{ChemError::Kind::kUnbalanced, check.symbol, "", 0, check.sum};
    // Leaves the switch for the nullopt below, which ReadReaction takes as permission to go on.
    case BalanceCheck::Outcome::kBalanced:
      break;
  }
  return std::nullopt;
}

core::ErrorText DescribeError(const ChemError& e) {
  switch (e.kind) {
    case ChemError::Kind::kBadEquation:
      return {" Bad reaction equation ",
              {"  " + e.text,
               std::string(static_cast<std::size_t>(std::max(e.markerCount, 0)), ' ') + e.message}};
    case ChemError::Kind::kBadFormula:
      return {" Bad formula ", {" Cannot interpret chemical formula " + e.text, " " + e.message}};
    case ChemError::Kind::kUnbalanced:
      return {" Reaction equation unbalanced ",
              {" The reaction equation is unbalanced or invalid",
               " for element " + e.text + ", sum of coefficients " + core::FixedText(e.sum, 5, 2),
               " Your options are : ", " A) Enter a balanced or correct reaction",
               " B) Disable balance check in setup menu"}};
  }
  return {};
}

ReactionInput ReadReaction(std::string_view equation, bool checkBalance) {
  ReactionInput in;
  const EquationParse parse = ParseEquation(equation);
  if (!parse.ok) {
    in.error = EquationError(equation, parse);
    return in;
  }
  in.reaction = parse.reaction;
  // The balance comes before FindDiluents, which negates reactant coefficients: with 1 ZrB2 on
  // both sides, Zr sums to 1 - 1 = 0 now but would give -1 - 1 = -2 afterwards.
  if (checkBalance) {
    in.error = BalanceError(CheckElementBalance(in.reaction));
    if (in.error) return in;
  }
  // Diluents are marked even when the balance check is off.
  FindDiluents(in.reaction);
  return in;
}

}  // namespace chem
