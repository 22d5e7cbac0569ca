// Every input a fuzzer found to crash the program, or to break an invariant,
// as a row of an ordinary table per component.  The inputs are also in the
// fuzz corpus (fuzz/corpus/<target>/regression_*), so the fuzz replay runs
// them through the full invariant checks as well; here each row states the
// behaviour that was fixed.  Run under the sanitizer build, a row whose fix
// is undone fails there even where the ordinary build would not notice.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "chem/balance.h"
#include "chem/equation.h"
#include "nasa/glenn.h"
#include "platform/key_translate.h"

namespace hardening {
namespace {

using namespace std::string_literals;

struct KeyRow {
  std::string name;
  std::string bytes;
  bool utf8;
  std::size_t consumed;    // bytes taken by the first key
  std::vector<int> codes;  // its codes; empty: only checked to be one extended key
};

TEST(KeyTranslationRegressions, SequencesFromTheFuzzer) {
  const std::vector<KeyRow> rows = {
      // An SS3 modifier of a dozen digits overflowed an int while it was read.
      {"SS3 with a long modifier", "\x1bO666666666666P"s, true, 15, {}},
      {"SS3 with a long modifier, unfinished", "\x1bO66666666666666666666"s, true, 1, {27}},
      {"CSI with a long parameter", "\x1b[99999999999999999999~"s, true, 23, {}},
  };
  for (const KeyRow& row : rows) {
    SCOPED_TRACE(row.name);
    platform::DecodedKey k = platform::DecodeKey(row.bytes, row.utf8, true);
    EXPECT_EQ(k.consumed, row.consumed);
    if (row.codes.empty()) {
      // One key or none, never loose characters.
      EXPECT_TRUE(k.codes.empty() || (k.codes.size() == 2 && k.codes[0] == 0 && k.codes[1] > 0));
    } else {
      EXPECT_EQ(k.codes, row.codes);
    }
  }
}

struct BalanceRow {
  std::string name;
  std::string equation;
  chem::BalanceCheck::Outcome outcome;
  std::string symbol;  // the element named when unbalanced
};

TEST(BalanceRegressions, ElementSumsBeyondTheRealRange) {
  using Outcome = chem::BalanceCheck::Outcome;
  const std::vector<BalanceRow> rows = {
      // Nine atoms times 1e38 is beyond the 6-byte range: the amount became
      // infinite, its scale too, and the check took inf <= inf for zero.
      {"an overflowing reactant passed as balanced", "1e38 C9 = 1 C", Outcome::kUnbalanced, "C"},
      {"overflow on both sides", "1e38 PPPCPC =1e38 PPPPP2", Outcome::kUnbalanced, "P"},
      {"the same amount beyond the range on both sides", "1e38 Al9 = 1e38 Al9",
       Outcome::kUnbalanced, "Al"},
      {"the largest amounts that fit still balance", "1.8e37 C9 = 1.8e37 C9", Outcome::kBalanced,
       ""},
  };
  for (const BalanceRow& row : rows) {
    SCOPED_TRACE(row.name + ": " + row.equation);
    const chem::EquationParse parse = chem::ParseEquation(row.equation);
    ASSERT_TRUE(parse.ok) << parse.message;
    const chem::BalanceCheck check = chem::CheckElementBalance(parse.reaction);
    EXPECT_EQ(check.outcome, row.outcome);
    EXPECT_EQ(check.symbol, row.symbol);
  }
}

TEST(NasaReaderRegressions, ANameFieldOfTabsIsNoName) {
  // The name field (columns 1-18) held tabs only: it was trimmed to an empty
  // name and the record kept, a phase without a name.
  const std::string record =
      "thermo\r\n"
      "    200.00   1000.00   6000.00\r\n"
      "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\tM/82.\r\n"
      " 1 g12/98 E   1.00    0.00    0.00    0.00    0.00 0.000548579903          0.000\r\n"
      "    298.150   1000.0007 -2.0 -1.0  0.0  1.0  2.0  3.0  4.0  0.0         6197.428\r\n"
      " 0.000000000D+00 0.000000000D+00 2.500000000D+00 0.000000000D+00 0.000000000D+00\r\n"
      " 0.000000000D+00 0.000000000D+00                -7.453750000D+02-1.172081224D+01\r\n"
      "END PRODUCTS\r\n";
  const nasa::ReadResult r = nasa::ReadDatabase(record);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error->line, 3);
  EXPECT_EQ(r.error->message, "a species name must start in column 1");
  EXPECT_TRUE(r.database.phases.empty());
  // The same record named in column 1 reads.
  std::string named = record;
  named.replace(named.find('\t'), 18, "e-                ");
  const nasa::ReadResult good = nasa::ReadDatabase(named);
  ASSERT_TRUE(good.ok()) << good.error->message;
  ASSERT_EQ(good.database.phases.size(), 1u);
  EXPECT_EQ(good.database.phases[0].name, "e-");
}

}  // namespace
}  // namespace hardening
