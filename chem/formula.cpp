#include "chem/formula.h"

#include <cmath>

#include "chem/elements.h"
#include "core/real6.h"

namespace chem {
namespace {

bool IsUpper(char ch) {
  return ch >= 'A' && ch <= 'Z';
}
bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

// `offending` may view scan.formula, so it is copied before anything moves.
FormulaScan Fail(FormulaScan& scan, std::string_view message, std::string_view offending) {
  scan.offending = std::string(offending);
  scan.message = std::string(message);
  scan.ok = false;
  return scan;
}

// Adds `amount` (already a Real6 value) to the entry of `symbol`; false when
// the symbol would be a 21st entry.
bool AddAmount(ElementCounts& counts, std::string_view symbol, double amount) {
  for (int i = 0; i < counts.count; ++i) {
    if (counts.symbols[i] == symbol) {
      counts.amounts[i] = core::RoundReal6(static_cast<long double>(counts.amounts[i]) + amount);
      counts.magnitudes[i] += std::fabs(amount);
      return true;
    }
  }
  if (counts.count >= kMaxElementEntries) return false;
  counts.symbols[counts.count] = std::string(symbol);
  counts.amounts[counts.count] = amount;
  counts.magnitudes[counts.count] = std::fabs(amount);
  ++counts.count;
  return true;
}

}  // namespace

FormulaScan ScanFormula(std::string_view formula, double factor, ElementCounts* counts) {
  FormulaScan scan;
  scan.formula = std::string(formula.substr(0, kFormulaScanLength));
  std::string_view rest = scan.formula;
  if (rest.empty()) return Fail(scan, kEmptyFormula, "");

  while (true) {
    const std::size_t len = rest.size();
    const char c1 = rest[0];
    if (!IsUpper(c1)) return Fail(scan, kUpperCaseExpectedFirst, rest.substr(0, 1));

    // A symbol is one letter when an upper-case letter, a digit or the end
    // follows it, else two letters, which one of those must follow.
    std::size_t consumed;
    if (len == 1 || IsUpper(rest[1]) || IsDigit(rest[1]))
      consumed = 1;
    else if (len == 2 || IsUpper(rest[2]) || IsDigit(rest[2]))
      consumed = 2;
    else
      return Fail(scan, kUpperCaseExpectedThird, rest.substr(2, 1));
    const std::string_view symbol = rest.substr(0, consumed);
    if (FindElement(symbol) > kElementCount) return Fail(scan, kElementDoesNotExist, symbol);
    int atoms = 1;
    if (len > consumed && IsDigit(rest[consumed])) atoms = rest[consumed++] - '0';

    if (counts != nullptr) {
      const double amount = core::RoundReal6(static_cast<long double>(atoms) * factor);
      if (!AddAmount(*counts, symbol, amount)) return Fail(scan, kTooManyElements, symbol);
    }
    if (len <= consumed) return scan;
    rest.remove_prefix(consumed);
  }
}

double FormulaWeight(const ElementCounts& counts) {
  double weight = 0;
  for (int i = 0; i < counts.count; ++i) {
    const long double part =
        static_cast<long double>(counts.amounts[i]) * AtomicWeight(FindElement(counts.symbols[i]));
    weight = core::RoundReal6(weight + part);
  }
  return weight;
}

}  // namespace chem
