// The formula scanner on arbitrary text: lines of the input are scanned into
// one element list, as the balance check sums a whole equation.
//
// Invariants: the scan keeps exactly the first 10 characters; a failure
// carries one of the scanner's messages; a check-only scan agrees with a
// counting scan; the list never holds more than 20 entries, each a distinct
// element symbol with a 6-byte-real amount; its formula weight is finite.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "chem/elements.h"
#include "chem/formula.h"
#include "core/real6.h"
#include "fuzz/fuzz_support.h"

namespace {

// Coefficients a user can type, as stored (6-byte reals); their magnitudes
// stay far enough below the range that no sum of 10 atoms can overflow.
constexpr double kFactors[] = {1, 2, -1, 0.5, 0, -0.25, 3, 1e-30, -7.5, 1e30};

bool IsMessage(std::string_view m) {
  return m == chem::kUpperCaseExpectedFirst || m == chem::kElementDoesNotExist ||
         m == chem::kUpperCaseExpectedThird || m == chem::kEmptyFormula ||
         m == chem::kTooManyElements;
}

void CheckList(const chem::ElementCounts& counts) {
  FUZZ_CHECK(counts.count >= 0 && counts.count <= chem::kMaxElementEntries);
  for (int i = 0; i < counts.count; ++i) {
    FUZZ_CHECK(chem::FindElement(counts.symbols[i]) <= chem::kElementCount);
    for (int j = 0; j < i; ++j) FUZZ_CHECK(counts.symbols[i] != counts.symbols[j]);
    FUZZ_CHECK(std::isfinite(counts.amounts[i]));
    FUZZ_CHECK(core::RoundReal6(counts.amounts[i]) == counts.amounts[i]);
    FUZZ_CHECK(counts.magnitudes[i] >= std::fabs(counts.amounts[i]) * (1 - 1e-9));
  }
  const double weight = chem::FormulaWeight(counts);
  FUZZ_CHECK(std::isfinite(weight));
  FUZZ_CHECK(core::RoundReal6(weight) == weight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  chem::ElementCounts counts;
  int line = 0;
  while (!text.empty() || line == 0) {
    std::size_t nl = text.find('\n');
    std::string_view formula = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    const double factor = kFactors[(size + line) % std::size(kFactors)];
    ++line;

    const chem::FormulaScan check = chem::ScanFormula(formula, factor, nullptr);
    FUZZ_CHECK(check.formula == formula.substr(0, chem::kFormulaScanLength));
    FUZZ_CHECK(check.ok == check.message.empty());
    if (!check.ok) {
      FUZZ_CHECK(IsMessage(check.message));
      FUZZ_CHECK(check.message != chem::kTooManyElements);  // no list, no limit
      FUZZ_CHECK(check.Text() == check.message + check.offending);
      FUZZ_CHECK(check.offending.size() <= 2);
    }

    chem::ElementCounts fresh;
    const chem::FormulaScan alone = chem::ScanFormula(formula, factor, &fresh);
    FUZZ_CHECK(alone.ok == check.ok && alone.message == check.message &&
               alone.offending == check.offending);
    CheckList(fresh);

    const int before = counts.count;
    const chem::FormulaScan summed = chem::ScanFormula(formula, factor, &counts);
    FUZZ_CHECK(summed.ok || summed.message == check.message ||
               summed.message == chem::kTooManyElements);
    FUZZ_CHECK(counts.count >= before);
    CheckList(counts);
    if (!summed.ok) break;  // callers abandon a list after a failed scan
  }
  return 0;
}
