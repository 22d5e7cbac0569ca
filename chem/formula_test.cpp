/*
 * Tests the scanner and the weight sum directly, with no console. A table covers single formulas,
 * both good and refused, and further tests scan several formulas into one list to check adding,
 * cancelling, rounding and the limit on entries. Amounts are compared for exact equality, so
 * expectations that are not exact in binary go through the same Real6 rounding as the code.
 */
#include "chem/formula.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/fixed_text.h"
#include "core/real6.h"

namespace chem {
namespace {

using Entries = std::vector<std::pair<std::string, double>>;

// Reads only the slots in use. The pairs keep list order, so comparing them also checks that
// symbols stand in order of first occurrence.
Entries EntriesOf(const ElementCounts& counts) {
  Entries out;
  for (int i = 0; i < counts.count; ++i) out.emplace_back(counts.symbols[i], counts.amounts[i]);
  return out;
}

// The blank and dash cases depend on what follows the second character. In "C Si" an upper-case
// letter follows the blank, so "C " is taken as a two-letter symbol and is unknown; "H-" ends
// after two characters and fares the same. In "Ti Si" the third character is a blank, so the scan
// stops there with the upper-case message.
TEST(ScanFormula, CountsAndRefusals) {
  const struct {
    const char* formula;
    double factor;
    Entries entries;      // when it scans
    const char* message;  // when it fails
    const char* offending;
  } cases[] = {
      {"Al2O3", 1, {{"Al", 2}, {"O", 3}}, nullptr, nullptr},
      {"Al2O3", 2.5, {{"Al", 5}, {"O", 7.5}}, nullptr, nullptr},
      {"NaCl", 1, {{"Na", 1}, {"Cl", 1}}, nullptr, nullptr},
      {"OH", 1, {{"O", 1}, {"H", 1}}, nullptr, nullptr},
      {"W", 1, {{"W", 1}}, nullptr, nullptr},
      {"CO", 1, {{"C", 1}, {"O", 1}}, nullptr, nullptr},
      {"Co", 1, {{"Co", 1}}, nullptr, nullptr},
      {"H2O2", 1, {{"H", 2}, {"O", 2}}, nullptr, nullptr},
      {"Fe0", 1, {{"Fe", 0}}, nullptr, nullptr},
      {"HCOOH", 1, {{"H", 2}, {"C", 1}, {"O", 2}}, nullptr, nullptr},
      {"TiSi2", -1, {{"Ti", -1}, {"Si", -2}}, nullptr, nullptr},
      // Only the first 10 characters count: the 11th can neither fail nor add.
      {"HHHHHHHHHHx", 1, {{"H", 10}}, nullptr, nullptr},
      {"H9H9H9H9H9O9", 1, {{"H", 45}}, nullptr, nullptr},
      {"Ab", 1, {}, "Element does not exist : ", "Ab"},
      {"Xy2", 1, {}, "Element does not exist : ", "Xy"},
      {"H-", 1, {}, "Element does not exist : ", "H-"},
      {"Q", 1, {}, "Element does not exist : ", "Q"},
      {"C12H22O11", 1, {}, "Upper case letter expected  : ", "2"},
      {"(CH3)2", 1, {}, "Upper case letter expected  : ", "("},
      {"h2o", 1, {}, "Upper case letter expected  : ", "h"},
      {" H", 1, {}, "Upper case letter expected  : ", " "},
      {"Ti Si", 1, {}, "Upper case letter expected : ", " "},
      {"C Si", 1, {}, "Element does not exist : ", "C "},
      {"Hex", 1, {}, "Upper case letter expected : ", "x"},
      {"", 1, {}, "Chemical formula is empty", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    // Each case needs its own list, since a refused formula can leave additions behind: C12H22O11
    // has already added one C when it fails.
    ElementCounts counts;
    FormulaScan scan = ScanFormula(c.formula, c.factor, &counts);
    // The cut copy is filled in before scanning starts, so it holds for refused formulas too.
    EXPECT_EQ(scan.formula, std::string(c.formula).substr(0, 10));
    if (c.message == nullptr) {
      EXPECT_TRUE(scan.ok) << scan.Text();
      EXPECT_EQ(EntriesOf(counts), c.entries);
    } else {
      EXPECT_FALSE(scan.ok);
      EXPECT_EQ(scan.message, c.message);
      EXPECT_EQ(scan.offending, c.offending);
      EXPECT_EQ(scan.Text(), std::string(c.message) + c.offending);
    }
    // The checking form applies the same rules.
    EXPECT_EQ(ScanFormula(c.formula, c.factor, nullptr).ok, c.message == nullptr);
  }
}

TEST(ScanFormula, AddsToAnExistingList) {
  ElementCounts counts;
  ASSERT_TRUE(ScanFormula("Al2O3", 2.5, &counts).ok);
  // Al already has an entry of 2 * 2.5 = 5, so this raises it to 6 and leaves O at 7.5.
  ASSERT_TRUE(ScanFormula("Al", 1, &counts).ok);
  EXPECT_EQ(EntriesOf(counts), (Entries{{"Al", 6}, {"O", 7.5}}));
}

TEST(ScanFormula, OppositeFactorsCancelExactly) {
  ElementCounts counts;
  ASSERT_TRUE(ScanFormula("H2O", 0.3, &counts).ok);
  // Two H atoms times 0.3, rounded once as a product.
  EXPECT_EQ(counts.amounts[0], core::RoundReal6(0.6L));
  ASSERT_TRUE(ScanFormula("O", 0.7, &counts).ok);
  ASSERT_TRUE(ScanFormula("H2O", -0.3, &counts).ok);
  ASSERT_TRUE(ScanFormula("O", -0.7, &counts).ok);
  // H sees one amount and its opposite, but O passes through the rounded sum of 0.3 and 0.7 before
  // both are taken off again. The entries stay in the list with amount zero; cancelling does not
  // remove them.
  EXPECT_EQ(EntriesOf(counts), (Entries{{"H", 0.0}, {"O", 0.0}}));
}

TEST(ScanFormula, AmountsAreReal6Values) {
  ElementCounts counts;
  ASSERT_TRUE(ScanFormula("Al2O3", 0.1, &counts).ok);
  EXPECT_EQ(counts.amounts[0], core::RoundReal6(2 * 0.1L));
  ASSERT_TRUE(ScanFormula("Al", 0.1, &counts).ok);
  // The new addend and the stored 0.2 are each rounded before they are added, and the sum is
  // rounded again, so the expectation repeats all three roundings.
  EXPECT_EQ(counts.amounts[0], core::RoundReal6(static_cast<long double>(core::RoundReal6(0.2L)) +
                                                core::RoundReal6(0.1L)));
}

TEST(ScanFormula, TwentyFirstElementIsRefused) {
  // 20 distinct elements fill the list; the 21st is refused and adds no entry.
  const char* formulas[] = {"HLiBeBC", "NOFNaMg", "AlSiPSCl", "KCaScTiV"};  // 5+5+5+5
  ElementCounts counts;
  for (const char* f : formulas) ASSERT_TRUE(ScanFormula(f, 1, &counts).ok) << f;
  ASSERT_EQ(counts.count, 20);
  // AddAmount looks for an existing entry before it checks the limit, so a full list still accepts
  // these three.
  ASSERT_TRUE(ScanFormula("HOK", 1, &counts).ok);  // known elements still add
  // Cr is refused at once and ends the scan, so Mn is not reached.
  FormulaScan scan = ScanFormula("CrMn", 1, &counts);
  EXPECT_FALSE(scan.ok);
  EXPECT_EQ(scan.message, "More than 20 elements : ");
  EXPECT_EQ(scan.offending, "Cr");
  EXPECT_EQ(counts.count, 20);
}

TEST(FormulaWeight, ShownWithThreeDecimals) {
  const struct {
    const char* formula;
    const char* shown;
  } cases[] = {
      {"H2O", "  18.015"},
      {"Al2O3", " 101.961"},
      // Na 22.9898 + Cl 35.4527 sum to 58.4425000000629 as Real6 values, so
      // the tie is no tie and rounds up.
      {"NaCl", "  58.443"},
      {"CO", "  28.010"},
      {"Co", "  58.933"},
      {"Fe0", "   0.000"},
      // 45 uranium atoms in 10 characters pass 10000: the number widens.
      {"U9U9U9U9U9", "10711.301"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formula);
    ElementCounts counts;
    ASSERT_TRUE(ScanFormula(c.formula, 1, &counts).ok);
    // Width 8 counts the point and the decimals, so 18.015 is padded with two blanks. Fe0 is a
    // valid formula with zero atoms and weighs 0.
    EXPECT_EQ(core::FixedText(FormulaWeight(counts), 8, 3), c.shown);
  }
}

TEST(FormulaWeight, PartialSumsAreReal6) {
  ElementCounts counts;
  ASSERT_TRUE(ScanFormula("NaCl", 1, &counts).ok);
  // An exact comparison: the digits past 58.4425 come from rounding to Real6, so a sum kept in
  // plain double would not match.
  EXPECT_EQ(FormulaWeight(counts), 58.442500000062864);
  // Rounding the result again changes nothing, which shows that it is already a Real6 value.
  EXPECT_EQ(FormulaWeight(counts), core::RoundReal6(FormulaWeight(counts)));
}

}  // namespace
}  // namespace chem
