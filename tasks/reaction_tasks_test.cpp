/*
 * Plays scripted keys into the equation dialog and compares screen rows, colours, settings and the
 * resulting reaction. The fixture opens the reaction window as the calling task would; a test
 * queues its keys first and then calls Run. Snap, placed between two keys, keeps a copy of the
 * screen as it stands when the dialog waits for the next key, so windows already closed when Run
 * returns can still be examined. A script has to end in a confirmation or a way to leave, because
 * the dialog otherwise goes on asking. One test skips the loop and calls ConfirmReaction directly.
 */
#include "tasks/reaction_tasks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/balance.h"
#include "chem/equation.h"
#include "platform/test_keyboards.h"

namespace chem {
namespace {

// Reaction window frame 5,6 - 76,19: window row r is screen row 6 + r, window
// column k screen column 5 + k.  Bad-equation frame 8,13 - 74,20: window row r
// is screen row 13 + r, window column k screen column 8 + k.
class EquationInputTest : public ::testing::Test {
 protected:
  EquationInputTest() : keys(screen), console(screen, keys) {
    ui::InitWindows(console);
    ui::OpenWindow(console, 5, 6, 76, 19, " Reaction equation ");
  }

  InputResult Run() { return EquationInputPass(console, settings, reaction); }

  // Row r of the reaction window from its column 1, n characters.
  static std::string ReactionRow(const platform::Screen& s, int r, int n) {
    // Window column 1 is screen column 6, which is index 5 in the zero-based row text; BadRow's 8
    // follows in the same way from its frame at column 8.
    return s.RowText(6 + r).substr(5, static_cast<std::size_t>(n));
  }
  static std::string BadRow(const platform::Screen& s, int r, int n) {
    return s.RowText(13 + r).substr(8, static_cast<std::size_t>(n));
  }

  // The declaration order matters: keys is built from screen, and console from both, so they must
  // be constructed in this sequence.
  platform::Screen screen;
  platform::TestKeyboard keys;
  ui::Console console;
  core::Settings settings;
  Reaction reaction;
};

TEST_F(EquationInputTest, DemoEquationSummaryRows) {
  settings.demoEquation = true;
  // The first Enter accepts the field as filled in, the copy is taken at the question, and y
  // answers it.
  keys.Enter().Snap().Key('y');
  EXPECT_EQ(Run(), InputResult::kConfirmed);
  EXPECT_EQ(keys.Remaining(), 0u);

  ASSERT_EQ(keys.snaps.size(), 1u);
  const platform::Screen& s = keys.snaps[0];
  EXPECT_EQ(ReactionRow(s, 2, 70),
            " Enter the reaction equation below (coefficient, component, operator) ");
  EXPECT_EQ(ReactionRow(s, 3, 67),
            " Example : 1.0 Ti + 2 Si = 1 TiSi2  (elements are case sensitive!) ");
  // The 56 characters are a blank, the prompt, the 53 of the equation and the first filler of the
  // field's unused rest.
  EXPECT_EQ(ReactionRow(s, 5, 56), " >1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC\xFA");
  EXPECT_EQ(ReactionRow(s, 7, 30), " Reaction equation balanced   ");
  EXPECT_EQ(ReactionRow(s, 8, 46), " 4 reactants, 3 products, ZrB2 as a diluent   ");
  EXPECT_EQ(ReactionRow(s, 9, 15), " ok (Y/N) :    ");
  EXPECT_EQ(s.GetCell(7, 14).attr, 0x2F);  // white on green
  // The question is 12 characters long, so the cursor waits in window column 13.
  EXPECT_EQ(s.CursorScreenX(), 5 + 13);
  EXPECT_EQ(s.CursorScreenY(), 6 + 9);

  EXPECT_EQ(settings.equationText, core::kDemoEquation);
  EXPECT_EQ(reaction.reactantCount, 4);
  EXPECT_EQ(reaction.productCount, 3);
  EXPECT_TRUE(reaction.hasDiluent);
  // diluentOf is indexed by product from 0 but holds the reactant's number from 1, with 0 for
  // none. Product 0, ZrB2, is reactant 1, whose coefficient therefore turns from 1 to -1.
  EXPECT_EQ(reaction.diluentOf[0], 1);
  EXPECT_EQ(reaction.reactants[0].coefficient, -1);
  EXPECT_EQ(reaction.products[2].formula, "WC");
}

TEST_F(EquationInputTest, SyntaxErrorWindowAndEsc) {
  keys.Text("1 Ti - 2 Si = 1 TiSi2").Enter().Snap().Esc();
  EXPECT_EQ(Run(), InputResult::kLeave);
  EXPECT_EQ(settings.equationText, "1 Ti - 2 Si = 1 TiSi2");  // kept as typed

  ASSERT_EQ(keys.snaps.size(), 1u);
  const platform::Screen& s = keys.snaps[0];
  EXPECT_NE(s.RowText(13).find(" Bad reaction equation "), std::string::npos);
  EXPECT_EQ(BadRow(s, 1, 30), std::string(30, ' '));
  EXPECT_EQ(BadRow(s, 2, 25), "  1 Ti - 2 Si = 1 TiSi2  ");
  EXPECT_EQ(BadRow(s, 3, 25), "      ^invalid operator  ");
  // The caret stands under the blank before the minus sign.
  EXPECT_EQ(s.RowText(13 + 3).find('^'), s.RowText(13 + 2).find('-') - 1);
  EXPECT_EQ(BadRow(s, 5, 52),
            "            "
            " Press <esc> to exit, <enter> to resume ");
  // GetCell takes the column first and then the row, both counted from 1. 9 + 2 is window column
  // 3, where the equation begins behind its two blanks.
  EXPECT_EQ(s.GetCell(9 + 2, 15).attr, 0x4E);   // yellow on red
  EXPECT_EQ(s.GetCell(8 + 14, 18).attr, 0x4F);  // the prompt in white
  // Closed again: the reaction window's empty rows are back beneath it.
  EXPECT_EQ(screen.GetCell(8, 13).ch, ' ');
  EXPECT_EQ(screen.RowText(13 + 2).substr(8, 30), std::string(30, ' '));
}

TEST_F(EquationInputTest, CaretStandsUnderTheMarkedCharacter) {
  // The marked place depends on the fault. The repeated formula is marked at its first letter,
  // character 10, and the sixth reactant at character 30, the blank behind the fifth plus sign.
  const struct {
    const char* text;
    const char* message;
    std::size_t column;  // the marked character, counted from 1
  } cases[] = {
      {"1 Ti + 2 Si", "^missing products", 13},  // two right of the last i
      {"1Ti = 1 Ti", "^invalid coefficient", 2},
      {"1 Ti + 2 Si =", "^invalid coefficient", 15},
      {"1 Ti + 1 Ti = 1 Ti2", "^repeated formula", 10},
      {"1 A + 1 B + 1 C + 1 D + 1 E + 1 F = 1 G", "^too many reactants", 30},
  };
  // Esc empties the field of the previous case's text, the first Enter submits the new one, and
  // the last Enter closes the error window for another pass.
  for (const auto& c : cases) keys.Esc().Text(c.text).Enter().Snap().Enter();
  // An emptied field is what finally ends the loop.
  keys.Esc().Enter();
  EXPECT_EQ(Run(), InputResult::kLeave);
  EXPECT_EQ(settings.equationText, "");

  ASSERT_EQ(keys.snaps.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].text);
    const std::string text = cases[i].text;
    const std::string message = cases[i].message;
    const std::string equationRow = BadRow(keys.snaps[i], 2, 65);
    const std::string caretRow = BadRow(keys.snaps[i], 3, 65);
    // The rows are padded to 65 characters, the inner width between the frame columns 8 and 74, so
    // stray text behind the message would show up too.
    EXPECT_EQ(equationRow, ("  " + text + std::string(65, ' ')).substr(0, 65));
    // The equation row starts with two blanks, so character p is at index p + 1.
    EXPECT_EQ(
        caretRow,
        (std::string(cases[i].column + 1, ' ') + message + std::string(65, ' ')).substr(0, 65));
  }
}

TEST_F(EquationInputTest, EnterAfterAnErrorBringsTheDemoEquationBack) {
  settings.demoEquation = true;
  // Three passes: the demonstration equation with " x" appended fails and is resumed, the restored
  // one is submitted untouched and refused with n, and the third is emptied to leave.
  keys.Text(" x").Enter().Snap().Enter().Enter().Snap().Key('n').Snap().Esc().Enter();
  EXPECT_EQ(Run(), InputResult::kLeave);
  ASSERT_EQ(keys.snaps.size(), 3u);
  // Marked at the blank before the x (character 54): the message wraps in the window.
  EXPECT_EQ(BadRow(keys.snaps[0], 3, 65), std::string(55, ' ') + "^invalid o");
  EXPECT_EQ(BadRow(keys.snaps[0], 4, 8), "perator ");
  EXPECT_EQ(ReactionRow(keys.snaps[1], 9, 12), " ok (Y/N) : ");
  // Refused: a new pass in the same window, the field and rows 7..9 cleared.
  EXPECT_EQ(ReactionRow(keys.snaps[2], 5, 56),
            " >1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC\xFA");
  EXPECT_EQ(ReactionRow(keys.snaps[2], 7, 30), std::string(30, ' '));
  EXPECT_EQ(ReactionRow(keys.snaps[2], 9, 12), std::string(12, ' '));
}

TEST_F(EquationInputTest, UnbalancedEquationEndsTheInput) {
  // No keys for emptying the field are needed here, since closing this window ends the input
  // without another pass.
  keys.Text("1 Ti + 1 Si = 1 TiSi2").Enter().Snap().Enter().Esc();
  EXPECT_EQ(Run(), InputResult::kLeave);
  ASSERT_EQ(keys.snaps.size(), 1u);
  // Frame 12,12 - 68,22: window row r is screen row 12 + r, from column 13.
  const platform::Screen& s = keys.snaps[0];
  auto row = [&](int r, int n) {
    return s.RowText(12 + r).substr(12, static_cast<std::size_t>(n));
  };
  EXPECT_NE(s.RowText(12).find(" Reaction equation unbalanced "), std::string::npos);
  EXPECT_EQ(row(2, 48), " The reaction equation is unbalanced or invalid ");
  // Ti comes out even at 1 - 1, so Si, at 1 - 2, is the element named.
  EXPECT_EQ(row(3, 48), " for element Si, sum of coefficients -1.00      ");
  EXPECT_EQ(row(4, 21), " Your options are :  ");
  EXPECT_EQ(row(5, 41), " A) Enter a balanced or correct reaction ");
  EXPECT_EQ(row(6, 40), " B) Disable balance check in setup menu ");
  EXPECT_EQ(row(7, 5), "     ");
  EXPECT_EQ(row(8, 22), " Hit <esc> to resume  ");
  EXPECT_EQ(settings.equationText, "1 Ti + 1 Si = 1 TiSi2");
}

TEST_F(EquationInputTest, BadFormulaInTheBalanceEndsTheInput) {
  // The syntax is sound, so the parser accepts the text; the unknown element comes to light when
  // the balance check reads the formulas.
  keys.Text("1 Ti + 1 Xy = 1 TiXy").Enter().Snap().Esc();
  EXPECT_EQ(Run(), InputResult::kLeave);
  ASSERT_EQ(keys.snaps.size(), 1u);
  EXPECT_EQ(keys.snaps[0].RowText(18).substr(20, 38), " Cannot interpret chemical formula Xy ");
  EXPECT_EQ(keys.snaps[0].RowText(19).substr(20, 29), " Element does not exist : Xy ");
}

TEST_F(EquationInputTest, BalanceOffAndSingularProduct) {
  settings.checkBalance = false;
  // With the check off, neither the unknown Xy nor the missing Si stops the equation from reaching
  // the question.
  keys.Text("1 Ti + 1 Xy = 1 TiSi2").Enter().Snap().Key(27).Esc().Enter();
  EXPECT_EQ(Run(), InputResult::kLeave);  // Esc refuses; an empty field then leaves
  ASSERT_EQ(keys.snaps.size(), 1u);
  EXPECT_EQ(ReactionRow(keys.snaps[0], 7, 40), " Reaction equation balance not checked  ");
  EXPECT_EQ(ReactionRow(keys.snaps[0], 8, 40), " 2 reactants, 1 product, ok (Y/N) :     ");
}

TEST_F(EquationInputTest, DiluentConfirmedWithEnter) {
  keys.Text("2 Ti + 2 Si = 1 TiSi2 + 1 Ti").Enter().Snap().Enter();
  EXPECT_EQ(Run(), InputResult::kConfirmed);
  const platform::Screen& s = keys.snaps.at(0);
  EXPECT_EQ(ReactionRow(s, 8, 41), " 2 reactants, 2 products, Ti as a diluent");
  EXPECT_EQ(ReactionRow(s, 9, 12), " ok (Y/N) : ");
  // The whole reactant coefficient is negated, not just the 1 Ti that comes out again.
  EXPECT_EQ(reaction.reactants[0].coefficient, -2);
  EXPECT_EQ(reaction.reactants[1].coefficient, 2);
  EXPECT_EQ(reaction.diluentOf, (std::array<int, kMaxTerms>{0, 1, 0, 0, 0}));
}

TEST_F(EquationInputTest, ConfirmationRowsAndKeys) {
  // The question's row depends on the diluents, as each of them ends a line: none leaves it on row
  // 7, one moves it to row 8, two to row 9.
  const struct {
    const char* equation;
    std::vector<int> keys;
    bool confirmed;
    const char* rows[3];  // window rows 7..9 from column 1, as far as they go
  } cases[] = {
      {"1 Ti = 1 Ti",
       {'y'},
       true,
       {" 1 reactants, 1 product, Ti as a diluent", " ok (Y/N) : ", ""}},
      {"1 Ti + 2 Si = 1 TiSi2", {'Y'}, true, {" 2 reactants, 1 product, ok (Y/N) : ", "", ""}},
      {"1 Ti + 2 Si = 1 TiSi2", {13}, true, {" 2 reactants, 1 product, ok (Y/N) : ", "", ""}},
      {"1 Ti + 2 Si = 1 TiSi2", {'n'}, false, {" 2 reactants, 1 product, ok (Y/N) : ", "", ""}},
      {"1 Ti + 2 Si = 1 TiSi2", {'N'}, false, {" 2 reactants, 1 product, ok (Y/N) : ", "", ""}},
      {"1 Ti + 2 Si = 1 TiSi2", {27}, false, {" 2 reactants, 1 product, ok (Y/N) : ", "", ""}},
      {"1 Ti + 2 Si = 1 TiSi2", {' '}, false, {" 2 reactants, 1 product, ok (Y/N) : ", "", ""}},
      // Shift+F6 sends 0 and the scan code 89, which is the code of "Y".
      {"1 Ti + 2 Si = 1 TiSi2", {0, 89}, false, {" 2 reactants, 1 product, ok (Y/N) : ", "", ""}},
      {"1 Ti + 1 Si + 1 C = 1 TiC + 1 Si + 1 Ti",
       {'y'},
       true,
       {" 3 reactants, 3 products, Si as a diluent", " Ti as a diluent", " ok (Y/N) : "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.equation);
    // Clears the window, so that rows of the previous case cannot pass for output of this one.
    ui::SetColours(console, ui::kLightGreen, ui::kWhite, true);
    ui::GotoXY(console, 1, 7);
    EquationParse parse = ParseEquation(c.equation);
    ASSERT_TRUE(parse.ok);
    // The summary reads diluentOf, which has to be filled in before ConfirmReaction is called.
    FindDiluents(parse.reaction);
    for (int key : c.keys) keys.Key(key);
    EXPECT_EQ(ConfirmReaction(console, parse.reaction), c.confirmed);
    // Catches a scan code left in the queue: the 89 behind a 0 would be read as Y by the next
    // question.
    EXPECT_EQ(keys.Remaining(), 0u);
    for (int r = 0; r < 3; ++r) {
      const std::string row = c.rows[r];
      // ConfirmReaction leaves its rows standing, so the live screen can be read without a copy.
      EXPECT_EQ(ReactionRow(screen, 7 + r, 50), (row + std::string(50, ' ')).substr(0, 50));
    }
  }
}

TEST_F(EquationInputTest, AnyKeyButEscInTheBadEquationWindowResumes) {
  // Alt+[ sends 0 and the scan code 26, Alt+] 0 and 27: neither may pass for Esc.
  keys.Text("1Ti = 1 Ti").Enter().Key('q').Enter().Key(' ').Enter().Key(0).Key(27);
  keys.Enter().Key(0).Key(26).Enter().Snap().Esc();
  EXPECT_EQ(Run(), InputResult::kLeave);
  EXPECT_EQ(keys.Remaining(), 0u);
  ASSERT_EQ(keys.snaps.size(), 1u);
  EXPECT_EQ(BadRow(keys.snaps[0], 3, 24), "   ^invalid coefficient ");
}

TEST_F(EquationInputTest, RefusedDiluentIsNegatedOnlyOnceWhenConfirmedLater) {
  // The refused pass leaves -2 behind. The second Enter submits the same text, whose parse puts 2
  // back before it is negated again; without that, the sign would flip to 2.
  keys.Text("2 Ti + 2 Si = 1 TiSi2 + 1 Ti").Enter().Key('n').Enter().Key('y');
  EXPECT_EQ(Run(), InputResult::kConfirmed);
  EXPECT_EQ(reaction.reactants[0].coefficient, -2);
  EXPECT_EQ(reaction.diluentOf, (std::array<int, kMaxTerms>{0, 1, 0, 0, 0}));
}

TEST_F(EquationInputTest, ParsedTermsReplaceOnlyTheTermsInUse) {
  // Index 3 lies beyond the single product of the equation below, so its old formula must survive.
  reaction.products[3].formula = "Old";
  keys.Text("1 Ti + 2 Si = 1 TiSi2").Enter().Key('Y');
  EXPECT_EQ(Run(), InputResult::kConfirmed);
  EXPECT_EQ(reaction.reactants[0].formula, "Ti");
  EXPECT_EQ(reaction.products[3].formula, "Old");  // beyond productCount
  EXPECT_FALSE(reaction.hasDiluent);
}

TEST_F(EquationInputTest, EmptyFieldLeavesAtOnce) {
  // Starting from a valid equation shows that emptying the field also discards the stored text.
  settings.equationText = "1 Ti = 1 Ti";
  keys.Esc().Enter();
  EXPECT_EQ(Run(), InputResult::kLeave);
  EXPECT_EQ(settings.equationText, "");
  EXPECT_EQ(console.windows.count, 1);  // the caller's window stays open
}

}  // namespace
}  // namespace chem
