// ReadReaction's refusals and the rows that describe them: the one text of
// each chemistry error, which the dialogs and the command line both show.
#include "chem/chem_error.h"

#include <gtest/gtest.h>

namespace chem {
namespace {

TEST(ChemError, ReadReactionRefusalsAndTheirRows) {
  struct Case {
    const char* equation;
    bool checkBalance;
    const char* title;  // "" when the reaction is taken
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"1 Ti + 2 Si = 1 TiSi2", true, "", {}},
      {"1 Ti + 1 Si = 1 TiSi2", false, "", {}},
      {"1 Ti - 2 Si = 1 TiSi2",
       true,
       " Bad reaction equation ",
       {"  1 Ti - 2 Si = 1 TiSi2", "      ^invalid operator"}},  // just before the operator
      {"1 Ti + 1 Xy = 1 TiXy",
       true,
       " Bad formula ",
       {" Cannot interpret chemical formula Xy", " Element does not exist : Xy"}},
      {"1 Ti + 1 Si = 1 TiSi2",
       true,
       " Reaction equation unbalanced ",
       {" The reaction equation is unbalanced or invalid",
        " for element Si, sum of coefficients -1.00", " Your options are : ",
        " A) Enter a balanced or correct reaction", " B) Disable balance check in setup menu"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.equation);
    const ReactionInput in = ReadReaction(c.equation, c.checkBalance);
    if (std::string(c.title).empty()) {
      EXPECT_FALSE(in.error.has_value());
      continue;
    }
    ASSERT_TRUE(in.error.has_value());
    const core::ErrorText text = DescribeError(*in.error);
    EXPECT_EQ(text.title, c.title);
    EXPECT_EQ(text.rows, c.rows);
  }
}

TEST(ChemError, ReadReactionFindsTheDiluents) {
  const ReactionInput in = ReadReaction("1 ZrB2 + 2 Al + 1 WO3 = 1 ZrB2 + 1 Al2O3 + 1 W", true);
  ASSERT_FALSE(in.error.has_value());
  EXPECT_TRUE(in.reaction.hasDiluent);
  EXPECT_EQ(in.reaction.reactants[0].coefficient, -1);
  EXPECT_EQ(in.reaction.diluentOf[0], 1);
}

}  // namespace
}  // namespace chem
