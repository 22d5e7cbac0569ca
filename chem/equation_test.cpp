#include "chem/equation.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/real6.h"

namespace chem {
namespace {

using Terms = std::vector<std::pair<std::string, double>>;

Terms TermsOf(const std::array<ReactionTerm, kMaxTerms>& terms, int count) {
  Terms out;
  for (int i = 0; i < count; ++i) out.emplace_back(terms[i].formula, terms[i].coefficient);
  return out;
}

TEST(ParseEquation, Accepted) {
  const struct {
    const char* text;
    Terms reactants;
    Terms products;
  } cases[] = {
      {"1.0 Ti + 2 Si = 1 TiSi2", {{"Ti", 1}, {"Si", 2}}, {{"TiSi2", 1}}},
      {"1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC",
       {{"ZrB2", 1}, {"Al", 2}, {"WO3", 1}, {"C", 1}},
       {{"ZrB2", 1}, {"Al2O3", 1}, {"WC", 1}}},
      {"   1   Ti  +  2  Si   =   1  TiSi2   ", {{"Ti", 1}, {"Si", 2}}, {{"TiSi2", 1}}},
      {"1 Ti +2 Si =1 TiSi2", {{"Ti", 1}, {"Si", 2}}, {{"TiSi2", 1}}},
      {"-1 Ti = 0 Ti", {{"Ti", -1}}, {{"Ti", 0}}},
      {"1 Ti = 2", {{"Ti", 1}}, {{"", 2}}},
      {"1 A = 1 A ; xyz", {{"A", 1}}, {{"A", 1}}},
      {"1 Ti = 1 Ti;", {{"Ti", 1}}, {{"Ti;", 1}}},  // a ";" glued to a formula belongs to it
      {"1 ABCDEFGHIJKL = 1 X", {{"ABCDEFGHIJ", 1}}, {{"X", 1}}},
      {"+.5 A + . B + 5. C + 1e1 D + 2.5E-1 E = -1E+2 F",
       {{"A", 0.5}, {"B", 0}, {"C", 5}, {"D", 10}, {"E", 0.25}},
       {{"F", -100}}},
      {"0.1 A = 1 B", {{"A", core::RoundReal6(0.1L)}}, {{"B", 1}}},
      {"1e-60 A = 1 B", {{"A", 0}}, {{"B", 1}}},  // below the Real6 range: stored as zero
      {"1 A + 1 B + 1 C + 1 D + 1 E = 1 F + 1 G + 1 H + 1 I + 1 J",
       {{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}, {"E", 1}},
       {{"F", 1}, {"G", 1}, {"H", 1}, {"I", 1}, {"J", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EquationParse p = ParseEquation(c.text);
    ASSERT_TRUE(p.ok) << p.message << " at " << p.markedColumn;
    EXPECT_EQ(TermsOf(p.reaction.reactants, p.reaction.reactantCount), c.reactants);
    EXPECT_EQ(TermsOf(p.reaction.products, p.reaction.productCount), c.products);
    EXPECT_FALSE(p.reaction.hasDiluent);
  }
}

TEST(ParseEquation, RefusedWithMarkedColumn) {
  const struct {
    const char* text;
    const char* message;
    int column;  // 1-based character the caret stands under
  } cases[] = {
      // Two columns right of the last character: the appended ";".
      {"1 Ti + 2 Si", "^missing products", 13},
      {"1 Ti + 2 Si ; = 1 TiSi2", "^missing products", 13},  // the typed ";"
      {"1Ti = 1 Ti", "^invalid coefficient", 2},
      {"x Ti = 1 Ti", "^invalid coefficient", 1},
      {"1.2.3 Ti = 1 Ti", "^invalid coefficient", 4},
      {"1e Ti = 1 Ti", "^invalid coefficient", 3},  // exponent without digits: the blank after
      {"- Ti = 1 Ti", "^invalid coefficient", 2},
      {"1 Ti = 1,5 Ti", "^invalid coefficient", 9},
      {"1e39 Ti = 1 Ti", "^invalid coefficient", 1},  // beyond the Real6 range
      {"1 Ti = -1e400 Ti", "^invalid coefficient", 8},
      // The empty coefficient after "=" is marked at the appended ";".
      {"1 Ti + 2 Si =", "^invalid coefficient", 15},
      {"", "^invalid coefficient", 2},
      {"1 Ti - 2 Si = 1 TiSi2", "^invalid operator", 5},
      {"1 Ti + 2 Si = 1 TiSi2 = 1 X", "^invalid operator", 22},  // a second "="
      {"1 Ti+ 2 Si = 1 TiSi2", "^invalid operator", 6},
      {"1 A + 1 B + 1 C + 1 D + 1 E + 1 F = 1 G", "^too many reactants", 30},
      {"1 G = 1 A + 1 B + 1 C + 1 D + 1 E + 1 F", "^too many reactants", 36},
      // The first fault from the left wins.
      {"1 Ti - x Si", "^invalid operator", 5},
      // A formula twice on one side: the caret under its second occurrence.
      {"1 Ti + 1 Ti = 1 Ti2", "^repeated formula", 10},
      {"1 Ti + 2 Si = 1 TiSi2 + 1 Si + 1 TiSi2", "^repeated formula", 34},
      {"1 ABCDEFGHIJK + 1 ABCDEFGHIJL = 1 X", "^repeated formula", 19},  // equal once cut
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EquationParse p = ParseEquation(c.text);
    ASSERT_FALSE(p.ok);
    EXPECT_EQ(p.message, c.message);
    EXPECT_EQ(p.markedColumn, c.column);
    EXPECT_EQ(p.MarkerCount(), c.column + 1);
  }
}

TEST(ParseEquation, DifferentCaseIsNoRepeat) {
  EquationParse p = ParseEquation("1 Co + 1 CO = 1 CoCO");
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.reaction.reactantCount, 2);
}

}  // namespace
}  // namespace chem
