// ChemError: why an equation cannot be taken as a reaction, and the rows that
// say it.
//
// The parser, the formula scanner and the balance check report their faults
// in their own results; the functions here turn a fault into a ChemError and
// DescribeError turns that into the title and rows that both the dialogs and
// the command line show.  ReadReaction is the whole road from text to a
// confirmed-ready reaction in the one shape: a value plus an optional error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "chem/balance.h"
#include "chem/equation.h"
#include "chem/formula.h"
#include "chem/reaction.h"
#include "core/error_text.h"

namespace chem {

struct ChemError {
  enum class Kind {
    kBadEquation,  // text: the equation; message: the parser's, after markerCount blanks
    kBadFormula,   // text: the formula as scanned; message: the scanner's row
    kUnbalanced,   // text: the element symbol; sum: reactants minus products
  };
  Kind kind = Kind::kBadEquation;
  std::string text;
  std::string message;
  int markerCount = 0;
  double sum = 0;
  bool operator==(const ChemError&) const = default;
};

// REQUIRES !parse.ok.
ChemError EquationError(std::string_view equation, const EquationParse& parse);
// REQUIRES !scan.ok.
ChemError FormulaError(const FormulaScan& scan);
// A formula the command line refuses before scanning; message is the row's text.
ChemError FormulaError(std::string_view formula, std::string_view message);
// nullopt when the reaction balances.
std::optional<ChemError> BalanceError(const BalanceCheck& check);

// " Bad reaction equation ": the equation after two blanks, then the message
// with its caret under the fault.  " Bad formula ": the formula and the
// scanner's message.  " Reaction equation unbalanced ": the element, its sum
// (5 columns, 2 decimals) and the two ways out.
core::ErrorText DescribeError(const ChemError& error);

struct ReactionInput {
  // Parsed; when the balance was checked it balances; diluents found
  // (diluent reactants negated, diluentOf and hasDiluent set).
  Reaction reaction;
  std::optional<ChemError> error;  // the first fault; reaction is then incomplete
};

// Parse, the element balance when checkBalance, then FindDiluents.
ReactionInput ReadReaction(std::string_view equation, bool checkBalance);

}  // namespace chem
