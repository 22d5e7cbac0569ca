// The reaction-equation parser: "coefficient formula operator" terms, at most
// five a side, "+" between terms, "=" between the sides.  Pure: it returns the
// parsed terms, or one of the messages below with the character of the text
// to put the caret under.  Formulas are not examined here (the balance check
// scans them); only a formula repeated on one side is refused, because the
// heat balance could not count such a species correctly.
#pragma once

#include <string>
#include <string_view>

#include "chem/reaction.h"

namespace chem {

inline constexpr std::string_view kTooManyReactants = "^too many reactants";
inline constexpr std::string_view kInvalidCoefficient = "^invalid coefficient";
inline constexpr std::string_view kInvalidOperator = "^invalid operator";
inline constexpr std::string_view kMissingProducts = "^missing products";
inline constexpr std::string_view kRepeatedFormula = "^repeated formula";

struct EquationParse {
  bool ok = true;
  // When ok: formula and coefficient (a Real6 value) of terms
  // 1..reactantCount and 1..productCount, diluentOf all 0, hasDiluent false.
  Reaction reaction;
  std::string message;  // when !ok: one of the messages above
  // When !ok: the marked character, counted from 1 over the text with a blank
  // and ";" appended (so length + 2 is the appended ";").
  int markedColumn = 0;
  // The blanks ShowBadEquation writes before the message so that its caret
  // stands under the marked character (the equation row starts with two blanks).
  int MarkerCount() const { return markedColumn + 1; }
};

// The parse runs on `text` + " ;", so every equation ends with ";"; a ";"
// typed in an operator's place ends it early.  Rules, first fault from the left:
//  - a sixth term on either side: "^too many reactants", marked just before
//    its coefficient;
//  - a coefficient that is empty, not a number ([+-] digits with at most one
//    point, optional exponent), or beyond the Real6 range: "^invalid
//    coefficient", marked at the first character that breaks the syntax (the
//    first character for a number out of range);
//  - an operator other than "+", "=", ";", or a second "=": "^invalid
//    operator", marked just before the operator;
//  - the end without "=": "^missing products", marked at the ending ";";
//  - then, over the whole parse, a formula that stands twice on one side:
//    "^repeated formula", marked at the first character of its second
//    occurrence (formulas compared as stored, cut to 10 characters).
EquationParse ParseEquation(std::string_view text);

}  // namespace chem
