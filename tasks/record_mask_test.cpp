/*
 * Drives EnterNewRecord and ViewEditRecord with scripted keystrokes, then checks the screens they
 * drew and the files they left. A test writes THERMO.TRD, queues the whole key script and only
 * then calls the dialog, because the call runs to its end on the queued keys. Snap() queued before
 * a key captures the screen that this key answers. THERMO.BAK serves as the trace of a sort: it
 * holds the records in their order just before sorting, and its absence shows that no sort ran.
 */
#include <gtest/gtest.h>

#include "tasks/db_tasks.h"
#include "tasks/db_tasks_test_util.h"

namespace db {
namespace {

using testing::Cols;
using testing::Exists;
using testing::FormulasOf;
using testing::ReadTrd;
using testing::Rec;
using testing::WriteTrd;

// The record window 5,6 - 76,20: inner column x is screen column 5 + x, inner row y screen row 6 +
// y.
constexpr int kMaskX = 5, kMaskY = 6;

// The console, settings, index and key script the tests share come from DialogTest; this class
// adds just the way to set up a data file.
class RecordMaskTest : public testing::DialogTest {
 protected:
  // Replaces the data file and loads it, in that order, so that the dialog starts from the records
  // given here. Tests that loop call it on each pass, which undoes what the previous pass stored.
  void File(const std::vector<ThermoRecord>& recs) {
    WriteTrd("THERMO.TRD", recs);
    Load();
  }
};

// The ten mask fields in typing order, which is also the argument order of Rec: formula, -dHf, a,
// b, c, d, melting temperature, heat of fusion, Cp of melt, comment.
const std::vector<std::string> kNewCo = {"CO", "26.4", "6.8", "1", "-0.11",
                                         "0",  "0",    "0",   "0", "new one"};

// The new record goes to the end of the file first, so the backup reads Al, Ti, CO; the sort then
// moves CO between the two and the index follows the sorted file.
TEST_F(RecordMaskTest, NewRecordIsAppendedThenSortedToItsPlace) {
  File({Rec("Al"), Rec("Ti")});
  keys.Enter().Mask(kNewCo);
  EnterNewRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"Al", "CO", "Ti"}));
  EXPECT_EQ(FormulasOf("THERMO.BAK"), (std::vector<std::string>{"Al", "Ti", "CO"}));
  EXPECT_EQ(index.entries, (std::vector<std::string>{"Al", "CO", "Ti"}));
  EXPECT_EQ(ReadTrd("THERMO.TRD")[1],
            testing::Stored(Rec("CO", 26.4, 6.8, 1, -0.11, 0, 0, 0, 0, "new one")));
  // A count of zero shows that each window opened on the way was closed again.
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(RecordMaskTest, MaskHeadingAndLabelsInBothUnits) {
  for (bool cal : {true, false}) {
    SCOPED_TRACE(cal ? "cal" : "joule");
    core::SetUnitsCal(settings, cal);
    File({Rec("Al")});
    // The snapshot comes before any field is entered, so it shows the mask with its initial
    // values; Esc then cancels.
    keys.Snap().Esc();
    EnterNewRecord(console, settings, index);
    const platform::Screen& s = keys.snaps.back();
    EXPECT_ROW(s, 29, 6, " New thermo data input ");
    const std::string u = cal ? "cal" : "J";
    EXPECT_ROW(s, kMaskX + 14, kMaskY + 10, "Temperatures in K, Enthalpies in k" + u + "/mol ");
    EXPECT_ROW(s, kMaskX + 8, kMaskY + 11,
               "Cp's in " + u + "/K.mol, coeff. a - d in corresponding units ");
    EXPECT_ROW(s, kMaskX + 16, kMaskY + 12, "<esc> exits, <cr> enters edit mode");
    const std::string dot(1, '\xfa');
    // An empty text field is drawn as filler bytes over its full width: 10 for the formula, 45 for
    // the comment.
    EXPECT_ROW(s, kMaskX + 3, kMaskY + 2, "Valid chemical formula      " + std::string(10, '\xfa'));
    EXPECT_ROW(s, kMaskX + 3, kMaskY + 3, "Heat of formation dHf(298K)  -   0.000");
    EXPECT_ROW(s, kMaskX + 3, kMaskY + 4,
               "a   0.000   b/10E-3   0.000    c/10E+5   0.000    d/10E-6   0.000 ");
    EXPECT_ROW(s, kMaskX + 3, kMaskY + 5,
               "Melting temperature   0.00 (K)     Heat of fusion (dHm)      0.00 ");
    EXPECT_ROW(s, kMaskX + 3, kMaskY + 6, "Cp of melt            0.00 ");
    EXPECT_ROW(s, kMaskX + 3, kMaskY + 7, "Comments            " + std::string(45, '\xfa'));
    EXPECT_FALSE(Exists("THERMO.BAK"));  // cancelled: nothing written, nothing sorted
  }
}

TEST_F(RecordMaskTest, JouleValuesAreTypedAndCalorieValuesStored) {
  core::SetUnitsCal(settings, false);
  File({});
  keys.Enter().Mask({"CO", "184.096", "4.184", "0", "0", "0", "1000", "8.368", "41.84", ""});
  EnterNewRecord(console, settings, index);
  ThermoRecord r = ReadTrd("THERMO.TRD").at(0);
  EXPECT_NEAR(r.minusDHf, 44.0, 1e-9);
  EXPECT_NEAR(r.a, 1.0, 1e-12);
  EXPECT_EQ(r.tm, 1000);
  EXPECT_NEAR(r.dHm, 2.0, 1e-12);
  EXPECT_NEAR(r.cpm, 10.0, 1e-12);
}

// The file starts unsorted on purpose. The backup still has CO in the middle, which tells
// replacing in place from deleting and appending; that would give Ti, Al, CO.
TEST_F(RecordMaskTest, OverwriteAnsweredYesReplacesTheRecordInPlaceAndSorts) {
  File({Rec("Ti"), Rec("CO", 1), Rec("Al")});
  keys.Enter().Mask(kNewCo).Snap().Key('y');
  EnterNewRecord(console, settings, index);
  const platform::Screen& s = keys.snaps.at(0);
  EXPECT_ROW(s, 29, 14, " Record name ready exists ");
  EXPECT_ROW(s, 16, 16, " This compound name exists already : CO ");
  EXPECT_ROW(s, 16, 17, " Overwrite it (Y/N) :  ");
  EXPECT_EQ(FormulasOf("THERMO.BAK"), (std::vector<std::string>{"Ti", "CO", "Al"}));
  EXPECT_EQ(ReadTrd("THERMO.BAK")[1],
            testing::Stored(Rec("CO", 26.4, 6.8, 1, -0.11, 0, 0, 0, 0,
                                "new one")));  // replaced at its old place
  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"Al", "CO", "Ti"}));
}

TEST_F(RecordMaskTest, OverwriteAnsweredNoBringsBackTheMaskWithTheValuesTyped) {
  File({Rec("CO", 1)});
  // After the n, the second screen is the mask again, captured before Esc abandons it with the old
  // record untouched.
  keys.Enter().Mask(kNewCo).Key('n').Snap().Esc();
  EnterNewRecord(console, settings, index);
  const platform::Screen& s = keys.snaps.at(0);
  EXPECT_ROW(s, kMaskX + 3, kMaskY + 2, "Valid chemical formula      CO" + std::string(8, '\xfa'));
  EXPECT_ROW(s, kMaskX + 3, kMaskY + 3, "Heat of formation dHf(298K)  -  26.400");
  EXPECT_EQ(ReadTrd("THERMO.TRD"), (std::vector<ThermoRecord>{Rec("CO", 1)}));
  EXPECT_FALSE(Exists("THERMO.BAK"));
}

// Unlike a declined overwrite, a formula refused on the first pass loses the typed values. The
// first Esc closes the error window, the second leaves the mask that came back.
TEST_F(RecordMaskTest, ARejectedFormulaOnTheFirstPassBringsTheMaskBackEmpty) {
  File({Rec("CO", 1)});
  std::vector<std::string> lower = kNewCo;
  lower[0] = "co";
  keys.Enter().Mask(lower).Snap().Esc().Snap().Esc();
  EnterNewRecord(console, settings, index);
  ASSERT_EQ(keys.snaps.size(), 2u);
  EXPECT_NE(keys.snaps[0].Text().find(" Bad formula "), std::string::npos);
  EXPECT_ROW(keys.snaps[1], kMaskX + 3, kMaskY + 2,
             "Valid chemical formula      " + std::string(10, '\xfa'));
  EXPECT_ROW(keys.snaps[1], kMaskX + 3, kMaskY + 3, "Heat of formation dHf(298K)  -   0.000");
  EXPECT_FALSE(Exists("THERMO.BAK"));
}

TEST_F(RecordMaskTest, ErasedFormulaCountsAsCancelled) {
  File({Rec("CO", 1)});
  // The other nine fields are filled in, so it is the empty formula alone that makes the dialog
  // drop the entry without a question.
  keys.Enter().Mask({"", "1", "2", "3", "4", "5", "6", "7", "8", "x"});
  EnterNewRecord(console, settings, index);
  EXPECT_EQ(ReadTrd("THERMO.TRD"), (std::vector<ThermoRecord>{Rec("CO", 1)}));
  EXPECT_FALSE(Exists("THERMO.BAK"));
}

// A heat of formation typed with the tables' sign (-57.3 for NiO) asks once;
// N goes back to the mask with the values typed, Y stores the value.
TEST_F(RecordMaskTest, NegativeHeatOfFormationIsQuestionedOnce) {
  const std::vector<std::string> nio = {"NiO", "-57.3", "11.3", "2.15", "0",
                                        "0",   "0",     "0",    "0",    "tables' sign"};
  struct Case {
    bool cal;
    std::string unitText;
  } cases[] = {{true, "kcal"}, {false, "kJ"}};
  for (const Case& u : cases) {
    SCOPED_TRACE(u.unitText);
    core::SetUnitsCal(settings, u.cal);
    File({Rec("Al")});
    // The key script object outlives a pass, so old snapshots must go or the count of two below
    // would fail for the second unit.
    keys.snaps.clear();
    keys.Enter().Mask(nio).Snap().Key('n').Snap().Esc();
    EnterNewRecord(console, settings, index);
    ASSERT_EQ(keys.snaps.size(), 2u);
    const platform::Screen& q = keys.snaps[0];
    EXPECT_ROW(q, 32, 14, " Heat of formation ");
    EXPECT_ROW(q, 11, 16, " -dHf is negative: NiO would form endothermically ");
    // The mask takes -dHf, so the typed -57.3 is quoted back as dHf = +57.3. Just the unit name
    // differs between the passes; the number is shown in the unit it was typed in.
    EXPECT_ROW(q, 11, 17, " (dHf = +57.3 " + u.unitText + "/mol). Keep it (Y/N) :  ");
    // The first minus belongs to the label, the second to the value.
    EXPECT_ROW(keys.snaps[1], kMaskX + 3, kMaskY + 3, "Heat of formation dHf(298K)  - -57.300");
    EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"Al"}));
  }
  // Yes stores it; the overwrite question answered no brings the mask back,
  // and the same value is not questioned a second time.
  core::SetUnitsCal(settings, true);
  // NiO must already be in the file, otherwise the overwrite question would not come up.
  File({Rec("NiO", 1)});
  // The y keeps the negative heat, the n declines the overwrite, and Enter starts editing the mask
  // that comes back.
  keys.Enter().Mask(nio).Key('y').Key('n').Enter();
  // Ten Enters pass the ten fields unchanged.
  for (int i = 0; i < 10; ++i) keys.Enter();
  // This one y is meant for the overwrite question. Were the heat questioned again, it would be
  // used up there and the overwrite would be left without an answer.
  keys.Key('y');
  EnterNewRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_NEAR(ReadTrd("THERMO.TRD").at(0).minusDHf, -57.3, 1e-9);
}

// A melting temperature below 0 K is refused in the new-record and the edit
// mask alike; Esc goes back to the mask with the values typed.  0 (none) is
// a melting temperature like any other.
TEST_F(RecordMaskTest, NegativeMeltingTemperatureIsRefused) {
  // `edit` chooses ViewEditRecord over EnterNewRecord, `tm` is the text typed, and `refused` the
  // expected outcome.
  struct Case {
    bool edit;
    std::string tm;
    bool refused;
  };
  // -0.01 is the negative value nearest to zero that the field's two decimals can show, so
  // together with 0 it pins the limit from both sides.
  const Case cases[] = {{false, "-10", true}, {false, "-0.01", true}, {false, "0", false},
                        {true, "-10", true},  {true, "-0.01", true},  {true, "0", false}};
  for (const Case& k : cases) {
    SCOPED_TRACE((k.edit ? "edit " : "new ") + k.tm);
    // The old melting temperature is 3290, so an accepted 0 in the edit case is a visible change.
    File({Rec("TiC", 44.1, 11.83, 0.8, -3.58, 0, 3290, 17, 15, "old")});
    const std::string before = testing::FileBytes("THERMO.TRD");
    keys.snaps.clear();
    if (k.edit) {
      keys.Text("TiC").Enter().Enter();
      // Six Enters pass the formula, -dHf and a to d. Esc then clears the old melting temperature
      // before the new one is typed, and the last three Enters pass the remaining fields.
      for (int i = 0; i < 6; ++i) keys.Enter();
      keys.Esc().Text(k.tm).Enter().Enter().Enter().Enter();
    } else {
      keys.Enter().Mask({"TiN", "80.8", "11.9", "0.94", "-1.96", "0", k.tm, "11.5", "12", "x"});
    }
    if (!k.refused) {
      if (k.edit) {
        ViewEditRecord(console, settings, index);
      } else {
        EnterNewRecord(console, settings, index);
      }
      EXPECT_EQ(keys.Remaining(), 0u);
      // The edited TiC stays at index 0; the new TiN sorts behind it to index 1.
      EXPECT_EQ(ReadTrd("THERMO.TRD").at(k.edit ? 0 : 1).tm, 0);
      continue;
    }
    // Queued for refused cases alone: the first Esc closes the message, the second leaves the mask
    // that returns.
    keys.Snap().Esc().Snap().Esc();
    if (k.edit) {
      ViewEditRecord(console, settings, index);
    } else {
      EnterNewRecord(console, settings, index);
    }
    EXPECT_EQ(keys.Remaining(), 0u);
    ASSERT_EQ(keys.snaps.size(), 2u);
    const platform::Screen& w = keys.snaps[0];
    EXPECT_ROW(w, 31, 14, " Melting temperature ");
    const std::string formula = k.edit ? "TiC" : "TiN";
    const std::string value = k.tm == "-10" ? "-10.00" : "-0.01";
    EXPECT_ROW(w, 11, 16,
               " " + formula + ": a melting temperature of " + value + " K is below 0 K ");
    EXPECT_ROW(w, 11, 18, " Hit <esc> to resume ");
    // The field is six columns wide and right-aligned: "-10.00" fills it, "-0.01" gets one leading
    // blank.
    const std::string shown = std::string(6 - value.size(), ' ') + value;
    EXPECT_ROW(keys.snaps[1], kMaskX + 3, kMaskY + 5, "Melting temperature " + shown + " (K)");
    EXPECT_EQ(testing::FileBytes("THERMO.TRD"), before);
  }
  EXPECT_EQ(console.windows.count, 0);
}

TEST_F(RecordMaskTest, TheMaskSaysTheValueIsMinusDHf) {
  File({});
  keys.Snap().Esc();
  EnterNewRecord(console, settings, index);
  EXPECT_ROW(keys.snaps.at(0), kMaskX + 3, kMaskY + 9,
             "Enter -dHf: positive for a compound that forms with heat given off");
}

// --- View and edit ----------------------------------------------------

// The search window 17,12 - 73,18: inner origin at screen column 18, row 13.
TEST_F(RecordMaskTest, SearchNotFoundIsReportedInTheSearchWindow) {
  // The search respects case: CO is in the file, yet Co is not found.
  File({Rec("CO", 1)});
  keys.Text("Co").Enter().Snap().Esc().Esc().Enter();
  // Set as a marker: it would be cleared by a reload of the index, so finding it still true
  // afterwards shows that none took place.
  settings.reloadIndex = true;
  ViewEditRecord(console, settings, index);
  const platform::Screen& s = keys.snaps.at(0);
  EXPECT_ROW(s, 19, 14, "Enter data entry to search for : Co" + std::string(8, '\xfa') + " ");
  EXPECT_ROW(s, 19, 15, "Cannot find entry Co in data file THERMO.TRD ");
  EXPECT_ROW(s, 18, 16, " Hit <esc> to resume " + std::string(34, ' '));
  EXPECT_TRUE(settings.reloadIndex);  // nothing written, nothing reloaded
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(RecordMaskTest, ViewOnlyWritesNothing) {
  core::SetUnitsCal(settings, false);
  // Ti before CO is out of order, so unchanged bytes also rule out a sort. They show too that
  // displaying 44.0 as 184.096 does not alter the stored calories.
  File({Rec("Ti"), Rec("CO", 44, 1)});
  const std::string before = testing::FileBytes("THERMO.TRD");
  keys.Text("CO").Enter().Snap().Esc();
  settings.reloadIndex = true;
  ViewEditRecord(console, settings, index);
  const platform::Screen& s = keys.snaps.at(0);
  EXPECT_ROW(s, 28, 6, " View or edit data for CO ");
  // 44.0 kcal/mol shown in kJ/mol.
  EXPECT_ROW(s, kMaskX + 3, kMaskY + 3, "Heat of formation dHf(298K)  - 184.096");
  EXPECT_ROW(s, kMaskX + 3, kMaskY + 4, "a   4.184 ");
  EXPECT_EQ(testing::FileBytes("THERMO.TRD"), before);
  EXPECT_TRUE(settings.reloadIndex);
  EXPECT_FALSE(Exists("THERMO.BAK"));
}

// Keys of the mask after the formula field: 9 fields left as they are, except a.
void EditA(testing::TestKeyboard& k, const std::string& formulaKeys, const std::string& a) {
  // Enter starts editing, then formulaKeys are added behind the existing formula: "2" turns CO
  // into CO2, and "" keeps it. The next Enter passes -dHf, and Esc empties the field of a before
  // the new value.
  k.Enter().Text(formulaKeys).Enter().Enter().Esc().Text(a).Enter();
  // Passes b, c, d, melting temperature, heat of fusion, Cp of melt and comment.
  for (int i = 0; i < 7; ++i) k.Enter();
}

// Ti, CO, Al stays unsorted: with the formula kept, the record's place need not change, so the
// file is rewritten without a backup.
TEST_F(RecordMaskTest, EditKeepingTheFormulaRewritesInPlaceWithoutSorting) {
  File({Rec("Ti"), Rec("CO", 26.4, 6.8), Rec("Al")});
  keys.Text("CO").Enter();
  EditA(keys, "", "7.5");
  settings.reloadIndex = true;
  ViewEditRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_EQ(
      ReadTrd("THERMO.TRD"),
      (std::vector<ThermoRecord>{Rec("Ti"), testing::Stored(Rec("CO", 26.4, 7.5)), Rec("Al")}));
  EXPECT_FALSE(Exists("THERMO.BAK"));
  EXPECT_FALSE(settings.reloadIndex);  // the index was reloaded
}

TEST_F(RecordMaskTest, EditAsksOnlyWhenANegativeHeatIsTyped) {
  // An endothermic record viewed and edited elsewhere is not questioned.
  File({Rec("NiO", -57.3, 11.3)});
  keys.Text("NiO").Enter();
  EditA(keys, "", "12");
  ViewEditRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_NEAR(ReadTrd("THERMO.TRD").at(0).a, 12, 1e-9);
  // A newly typed negative value asks; N shows the mask again, Esc leaves it
  // unwritten.
  File({Rec("NiO", 57.3, 11.3)});
  const std::string before = testing::FileBytes("THERMO.TRD");
  // The Enter after the one that starts editing passes the formula, and Esc clears 57.3 so that
  // the new value replaces it.
  keys.Text("NiO").Enter().Enter().Enter().Esc().Text("-57.3").Enter();
  for (int i = 0; i < 8; ++i) keys.Enter();
  keys.Snap().Key('n').Esc();
  ViewEditRecord(console, settings, index);
  EXPECT_EQ(keys.Remaining(), 0u);
  EXPECT_NE(keys.snaps.at(0).Text().find("NiO would form endothermically"), std::string::npos);
  EXPECT_EQ(testing::FileBytes("THERMO.TRD"), before);
}

// A changed formula may belong elsewhere, so this edit does sort. The backup shows CO2 still at
// the old place of CO.
TEST_F(RecordMaskTest, RenameToANewFormulaSorts) {
  File({Rec("Ti"), Rec("CO", 26.4), Rec("Al")});
  keys.Text("CO").Enter();
  EditA(keys, "2", "1");
  ViewEditRecord(console, settings, index);
  EXPECT_EQ(FormulasOf("THERMO.TRD"), (std::vector<std::string>{"Al", "CO2", "Ti"}));
  EXPECT_EQ(FormulasOf("THERMO.BAK"), (std::vector<std::string>{"Ti", "CO2", "Al"}));
  EXPECT_EQ(index.entries, FormulasOf("THERMO.TRD"));
}

// No overwrite is offered here, unlike for a new record: any key ends the dialog, and the edit,
// including the 9 typed for a, is dropped.
TEST_F(RecordMaskTest, RenameToAnExistingFormulaIsRefused) {
  File({Rec("CO", 1), Rec("CO2", 2)});
  const std::string before = testing::FileBytes("THERMO.TRD");
  keys.Text("CO").Enter();
  EditA(keys, "2", "9");
  keys.Snap().Key(' ');
  ViewEditRecord(console, settings, index);
  const platform::Screen& s = keys.snaps.at(0);
  EXPECT_ROW(s, 14, 16, " You have changed the compound - exists already : CO2 ");
  EXPECT_ROW(s, 14, 17, " Cannot resume. Hit any key and use (E)dit again. ");
  EXPECT_EQ(testing::FileBytes("THERMO.TRD"), before);
  EXPECT_FALSE(Exists("THERMO.BAK"));
  EXPECT_EQ(console.windows.count, 0);
}

// A single Esc ends everything: the mask does not come back after the error window, as it does for
// a new record.
TEST_F(RecordMaskTest, AnEditedFormulaThatFailsTheCheckIsAbandoned) {
  File({Rec("CO", 1)});
  const std::string before = testing::FileBytes("THERMO.TRD");
  keys.Text("CO").Enter();
  EditA(keys, "x", "9");  // COx
  keys.Esc();             // the " Bad formula " window
  ViewEditRecord(console, settings, index);
  EXPECT_EQ(testing::FileBytes("THERMO.TRD"), before);
  EXPECT_EQ(keys.Remaining(), 0u);
}

}  // namespace
}  // namespace db
