// The one scanner of chemical formulas.  A formula is a sequence of element
// symbols, each optionally followed by a single digit (no parentheses, no
// multi-digit subscripts); only its first 10 characters count.  In counting
// form the scanner adds atoms times a factor to an ElementCounts list that the
// caller owns, which is how the element balance of a reaction is summed.
// Everything here is pure: a failure comes back as a message and the text it
// names; the dialogs (formula_tasks.h) put it in the " Bad formula " window.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace chem {

inline constexpr int kMaxElementEntries = 20;
inline constexpr std::size_t kFormulaScanLength = 10;

// Element amounts summed over one or more formulas, in the order in which the
// symbols first occurred; each symbol has at most one entry.
struct ElementCounts {
  int count = 0;  // entries in use, 0..20
  std::array<std::string, kMaxElementEntries> symbols{};
  // Atoms times factor, summed; each addend and each sum is a Real6 value.
  std::array<double, kMaxElementEntries> amounts{};
  // Sum of |addend| per entry (not stored anywhere, so not rounded): the scale
  // against which the balance check judges a sum to be zero.
  std::array<double, kMaxElementEntries> magnitudes{};
};

// The messages of the scanner; the offending text follows each.
inline constexpr std::string_view kUpperCaseExpectedFirst = "Upper case letter expected  : ";
inline constexpr std::string_view kElementDoesNotExist = "Element does not exist : ";
inline constexpr std::string_view kUpperCaseExpectedThird = "Upper case letter expected : ";
// An empty formula has nothing to scan; it is refused with no offending text.
inline constexpr std::string_view kEmptyFormula = "Chemical formula is empty";
// A list holds 20 distinct elements; the 21st is refused, its symbol following.
inline constexpr std::string_view kTooManyElements = "More than 20 elements : ";

struct FormulaScan {
  bool ok = true;
  std::string formula;    // the formula as scanned: cut to 10 characters
  std::string message;    // one of the messages above when !ok
  std::string offending;  // the character or symbol the message names
  // The message row of the error window: message followed by the offending text.
  std::string Text() const { return message + offending; }
};

// Scans `formula` (cut to 10 characters).  With `counts`, adds atoms times
// `factor` to it; without, only checks.  On failure `counts` keeps the
// additions made before the fault: callers abandon such a list.
FormulaScan ScanFormula(std::string_view formula, double factor, ElementCounts* counts);

// Sum over the entries, in list order, of amount times atomic weight, each
// partial sum a Real6 value.  REQUIRES: every symbol names an element (the
// list came from successful scans).
double FormulaWeight(const ElementCounts& counts);

}  // namespace chem
