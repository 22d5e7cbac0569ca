/*
 * Drives the formula dialogs with scripted keys and checks the snapshots of the screen that the
 * script takes on the way. A script has to supply each key a dialog waits for, in order, including
 * the Esc that closes an error window. Expected rows are read at absolute screen columns, so
 * moving a window breaks these tests.
 */
#include "tasks/formula_tasks.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/test_keyboards.h"

namespace chem {
namespace {

class FormulaDialogTest : public ::testing::Test {
 protected:
  // The keyboard is tied to the screen so that Snap can copy it, and the console joins the two.
  FormulaDialogTest() : keys(screen), console(screen, keys) { ui::InitWindows(console); }

  // Columns x .. x+n-1 of row y.
  static std::string Cols(const platform::Screen& s, int x, int y, int n) {
    // Screen columns count from 1 and string positions from 0, hence x - 1.
    return s.RowText(y).substr(static_cast<std::size_t>(x - 1), static_cast<std::size_t>(n));
  }

  // The order matters: members are built as declared, keys refers to screen, and console refers to
  // both.
  platform::Screen screen;
  platform::TestKeyboard keys;
  ui::Console console;
};

// Molecular weight window: frame 14,10 - 67,16, inner area from column 15, row 11.
TEST_F(FormulaDialogTest, WeightRowsForSeveralFormulas) {
  // CO and Co tell carbon monoxide from cobalt by case alone. Fe0 has a count of zero and so
  // weighs nothing. The five U9 groups make 45 uranium atoms, and 10711.301 takes nine characters
  // where the field has eight, so the number grows to the right and no blank is left after "is".
  const struct {
    const char* formula;
    const char* row;
  } cases[] = {
      {"H2O", " The formula weight of H2O is  18.015 g/mol"},
      {"Al2O3", " The formula weight of Al2O3 is 101.961 g/mol"},
      {"NaCl", " The formula weight of NaCl is  58.443 g/mol"},
      {"CO", " The formula weight of CO is  28.010 g/mol"},
      {"Co", " The formula weight of Co is  58.933 g/mol"},
      {"Fe0", " The formula weight of Fe0 is   0.000 g/mol"},
      {"U9U9U9U9U9", " The formula weight of U9U9U9U9U9 is10711.301 g/mol"},
  };
  // The first Esc of a round clears the formula kept from the round before, and the last one
  // leaves the result. After the loop, Esc and Enter hand in an empty field, which ends the
  // calculator.
  for (const auto& c : cases) keys.Esc().Text(c.formula).Enter().Snap().Esc();
  keys.Esc().Enter();
  const platform::Screen before = screen;

  FormulaWeightUtility(console);

  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(screen.Text(), before.Text());  // the window is closed again
  ASSERT_EQ(keys.snaps.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].formula);
    const platform::Screen& s = keys.snaps[i];
    const std::string row = cases[i].row;
    EXPECT_EQ(Cols(s, 15, 13, static_cast<int>(row.size()) + 1), row + " ");
    EXPECT_EQ(Cols(s, 15, 14, 29), " Pess <esc> key to continue  ");
    // The weight in white, the rest of the row in yellow, on green.
    const int weightColumn = 15 + static_cast<int>(row.find(" is") + 3);
    // Measured from the expected row: 8 columns for H2O, leading blanks included, and 9 for the
    // uranium row.
    const int weightWidth = static_cast<int>(row.find(" g/mol") - row.find(" is") - 3);
    EXPECT_EQ(s.GetCell(weightColumn + weightWidth - 1, 13).attr, 0x2F);
    EXPECT_EQ(s.GetCell(weightColumn - 1, 13).attr, 0x2E);
    EXPECT_EQ(s.GetCell(weightColumn + weightWidth, 13).attr, 0x2E);
  }
}

TEST_F(FormulaDialogTest, BadFormulaWindowThenBackInTheField) {
  keys.Text("Xy").Enter().Snap().Enter().Key(' ').Esc();  // only Esc closes the window
  // The second snapshot shows the field waiting again; Esc then clears it and Enter ends the loop.
  keys.Snap().Esc().Enter();

  FormulaWeightUtility(console);

  ASSERT_EQ(keys.snaps.size(), 2u);
  // " Bad formula " frame 20,16 - 68,22: inner area from column 21, row 17.
  const platform::Screen& bad = keys.snaps[0];
  EXPECT_EQ(Cols(bad, 20, 16, 49).find(" Bad formula "), 18u);
  EXPECT_EQ(Cols(bad, 21, 17, 47), std::string(47, ' '));
  EXPECT_EQ(Cols(bad, 21, 18, 38), " Cannot interpret chemical formula Xy ");
  EXPECT_EQ(Cols(bad, 21, 19, 29), " Element does not exist : Xy ");
  EXPECT_EQ(Cols(bad, 21, 20, 22), " Hit <esc> to resume  ");
  EXPECT_EQ(bad.GetCell(22, 19).attr, 0x4E);
  // Back in the field with the text kept for correction.
  const platform::Screen& again = keys.snaps[1];
  EXPECT_EQ(Cols(again, 16, 12, 42), "Enter chemical formula (10 char max) : Xy\xFA");
  EXPECT_EQ(Cols(again, 16, 13, 40), "Hit <enter> to end, <esc> to clear field");
}

TEST_F(FormulaDialogTest, ScanningRoutinesShowTheWindowOnlyOnFailure) {
  ElementCounts counts;
  EXPECT_TRUE(ParseFormula(console, "Al2O3", 2.5, counts));
  EXPECT_TRUE(CheckFormula(console, "TiSi2"));
  // Al and O from the first call; CheckFormula hands the scanner no counts, so TiSi2 adds nothing.
  EXPECT_EQ(counts.count, 2);

  keys.Snap().Esc().Snap().Esc().Snap().Esc();
  // A count is a single digit: after C1 the scan wants a new element and meets the 2.
  EXPECT_FALSE(CheckFormula(console, "C12H22O11"));
  EXPECT_FALSE(ParseFormula(console, "", 1, counts));
  EXPECT_FALSE(CheckFormula(console, "HHHHHHHHHxQ"));  // judged, and shown, cut to 10
  ASSERT_EQ(keys.snaps.size(), 3u);
  EXPECT_EQ(Cols(keys.snaps[0], 21, 18, 45), " Cannot interpret chemical formula C12H22O11 ");
  EXPECT_EQ(Cols(keys.snaps[0], 21, 19, 33), " Upper case letter expected  : 2 ");
  EXPECT_EQ(Cols(keys.snaps[1], 21, 18, 36), " Cannot interpret chemical formula  ");
  EXPECT_EQ(Cols(keys.snaps[1], 21, 19, 27), " Chemical formula is empty ");
  EXPECT_EQ(Cols(keys.snaps[2], 21, 18, 46), " Cannot interpret chemical formula HHHHHHHHHx ");
  EXPECT_EQ(Cols(keys.snaps[2], 21, 19, 29), " Element does not exist : Hx ");
  EXPECT_EQ(Cols(screen, 21, 18, 10), std::string(10, ' '));  // closed
}

}  // namespace
}  // namespace chem
