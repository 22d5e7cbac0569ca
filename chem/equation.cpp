#include "chem/equation.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/real6.h"

namespace chem {
namespace {

bool IsDigit(char ch) {
  return ch >= '0' && ch <= '9';
}

struct NumberRead {
  bool ok = false;
  std::size_t offending = 0;  // index into the run where the syntax broke (may be its length)
  double value = 0;
};

// Decimal value of a run already known to fit the syntax.  from_chars is used
// rather than strtod so that the terminal's locale never changes the point.
double ConvertChecked(bool negative, std::string_view intDigits, std::string_view fracDigits,
                      bool expNegative, std::string_view expDigits) {
  // The exponent is saturated: anything this large overflows or underflows anyway.
  long exponent = 0;
  for (char ch : expDigits) exponent = std::min(exponent * 10 + (ch - '0'), 100000L);
  if (expNegative) exponent = -exponent;

  std::string canonical = std::string(intDigits.empty() ? "0" : intDigits) + "." +
                          std::string(fracDigits.empty() ? "0" : fracDigits) + "e" +
                          std::to_string(exponent);
  double value = 0;
  auto [end, err] = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  (void)end;
  if (err == std::errc::result_out_of_range) {
    // Overflow or underflow: judge by the decimal exponent of the first significant digit.
    long leading = 0;
    std::size_t firstInt = intDigits.find_first_not_of('0');
    if (firstInt != std::string_view::npos) {
      leading = static_cast<long>(intDigits.size() - firstInt) - 1;
    } else {
      std::size_t firstFrac = fracDigits.find_first_not_of('0');
      if (firstFrac == std::string_view::npos) return negative ? -0.0 : 0.0;
      leading = -static_cast<long>(firstFrac) - 1;
    }
    value = leading + exponent >= 0 ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

// Optional sign; digits with at most one point (either side may be empty,
// a lone point is 0); optional E/e, optional sign, at least one digit.
NumberRead ReadNumber(std::string_view run) {
  NumberRead r;
  std::size_t i = 0;
  bool negative = false;
  if (i < run.size() && (run[i] == '+' || run[i] == '-')) negative = run[i++] == '-';
  const std::size_t intStart = i;
  while (i < run.size() && IsDigit(run[i])) ++i;
  std::string_view intDigits = run.substr(intStart, i - intStart);
  bool point = false;
  std::string_view fracDigits;
  if (i < run.size() && run[i] == '.') {
    point = true;
    const std::size_t fracStart = ++i;
    while (i < run.size() && IsDigit(run[i])) ++i;
    fracDigits = run.substr(fracStart, i - fracStart);
  }
  if (intDigits.empty() && !point) {
    r.offending = i;
    return r;
  }
  bool expNegative = false;
  std::string_view expDigits;
  if (i < run.size() && (run[i] == 'E' || run[i] == 'e')) {
    ++i;
    if (i < run.size() && (run[i] == '+' || run[i] == '-')) expNegative = run[i++] == '-';
    const std::size_t expStart = i;
    while (i < run.size() && IsDigit(run[i])) ++i;
    expDigits = run.substr(expStart, i - expStart);
    if (expDigits.empty()) {
      r.offending = i;
      return r;
    }
  }
  if (i != run.size()) {
    r.offending = i;
    return r;
  }
  r.ok = true;
  r.value = ConvertChecked(negative, intDigits, fracDigits, expNegative, expDigits);
  return r;
}

EquationParse Fail(std::string_view message, std::size_t markedColumn) {
  EquationParse p;
  p.ok = false;
  p.message = std::string(message);
  p.markedColumn = static_cast<int>(markedColumn);
  return p;
}

}  // namespace

EquationParse ParseEquation(std::string_view text) {
  const std::string s = std::string(text) + " ;";
  // Index i is 0-based; reported columns are 1-based (index + 1).
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  // A run reaches up to the next blank; with no blank ahead it is empty.
  auto runEnd = [&](std::size_t from) {
    std::size_t blank = s.find(' ', from);
    return blank == std::string::npos ? from : blank;
  };

  EquationParse result;
  Reaction& reaction = result.reaction;
  std::array<std::array<std::size_t, kMaxTerms>, 2> formulaStart{};
  int side = 0;  // 0 reactants, 1 products
  int term = 1;
  bool sawEquals = false;

  while (true) {
    skipBlanks();
    const std::size_t coefStart = i;
    const std::size_t coefEnd = runEnd(i);
    if (term > kMaxTerms) return Fail(kTooManyReactants, coefStart);  // the character before it

    const NumberRead number =
        ReadNumber(std::string_view(s).substr(coefStart, coefEnd - coefStart));
    if (!number.ok) return Fail(kInvalidCoefficient, coefStart + number.offending + 1);
    if (!core::FitsReal6(number.value)) return Fail(kInvalidCoefficient, coefStart + 1);
    ReactionTerm& t = side == 0 ? reaction.reactants[term - 1] : reaction.products[term - 1];
    t.coefficient = core::RoundReal6(number.value);

    i = coefEnd + 1;  // the blank that ended the coefficient
    skipBlanks();
    const std::size_t formulaEnd = runEnd(i);
    formulaStart[side][term - 1] = i;
    t.formula = s.substr(i, std::min(formulaEnd - i, kMaxFormulaLength));
    i = formulaEnd;
    skipBlanks();

    const char op = i < s.size() ? s[i] : ';';
    if (op == '=' && !sawEquals) {
      sawEquals = true;
      reaction.reactantCount = term;
      side = 1;
      term = 1;
    } else if (op == '+') {
      ++term;
    } else if (op == ';') {
      if (!sawEquals) return Fail(kMissingProducts, i + 1);
      reaction.productCount = term;
      break;
    } else {
      return Fail(kInvalidOperator, i);  // the character before the operator
    }
    ++i;
  }

  const std::array<const std::array<ReactionTerm, kMaxTerms>*, 2> sides = {&reaction.reactants,
                                                                           &reaction.products};
  const std::array<int, 2> counts = {reaction.reactantCount, reaction.productCount};
  for (int sd = 0; sd < 2; ++sd)
    for (int k = 1; k < counts[sd]; ++k)
      for (int j = 0; j < k; ++j)
        if ((*sides[sd])[k].formula == (*sides[sd])[j].formula)
          return Fail(kRepeatedFormula, formulaStart[sd][k] + 1);
  return result;
}

}  // namespace chem
