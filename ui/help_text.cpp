// The texts of the five help topics.
#include <string>

#include "ui/help.h"

namespace ui {
namespace {

// A heading is the title (two blanks in front, a colon at its end) and a
// rule of minus signs as long as the title, also behind two blanks.
void Heading(HelpPage& page, std::string_view title) {
  // The title is turned into a std::string first because a string_view cannot be joined to a
  // literal with +.
  page.push_back("  " + std::string(title));
  // The round brackets select the constructor with a count and a fill character. "Limitations :"
  // has 13 characters, so 13 minus signs follow, and both rows are 15 long with their blanks.
  page.push_back("  " + std::string(title.size(), '-'));
}

// Appends to what the page already holds, so calls to Heading, Lines and FormulaRulesText build a
// page from top to bottom in the order they are made. An empty string gives an empty row. Nothing
// is wrapped or cut here: each row must already fit into kHelpColumns.
void Lines(HelpPage& page, std::initializer_list<std::string_view> lines) {
  // emplace_back is needed because a string_view does not convert to std::string by itself;
  // push_back(l) would not compile.
  for (std::string_view l : lines) page.emplace_back(l);
}

// The limits of a chemical formula, told by three topics.
void FormulaRulesText(HelpPage& page) {
  // These rows bring no heading or empty row; the caller writes its own lead-in. A row added here
  // lengthens the first page of the utilities, calculation and database topics at once. The
  // calculation page is the tightest, with 15 of its 16 rows in use.
  Lines(page, {
                  "     A) The formula cannot exceed 10 characters in length",
                  "     B) Any subscripts must be integers and in the range of 1 to 9",
                  "     C) Any element symbol must be valid and in upper/lower case",
              });
}

// Like the other builders, starts with a title and no pages, fills the pages one by one and puts
// them in at the end. The caller receives a fresh topic that it owns.
HelpTopic About() {
  HelpTopic t{" PYROMA help ", {}};
  HelpPage p1;
  // The banner page has no Heading. The banner is centred by its own leading blanks, so a change
  // to the window width would need new blanks here.
  Lines(p1, {
                "                         PROGRAM PYROMA ",
                "",
                "",
                "  PYROMA requires a EGA or VGA graphics monitor/adapter; for dumping",
                "      the screen graphics to a printer, DOS 5.0 is recommended.",
            });
  HelpPage p2;
  Heading(p2, "The concept of the adiabatic temperature, T(ad) :");
  Lines(p2, {
                "  In an exothermic process all the heat generated can go into heating",
                "  the products. The temperature they reach is called the adiabatic",
                "  temperature, T(ad). When the heat capacities of the products are",
                "  known, T(ad) can be calculated, taking the formation of liquid",
                "  products into account.",
                "  An inert diluent (filler) can be added to the reactants to suppress",
                "  the formation of liquid. PYROMA accounts for diluents and draws",
                "  graphs of the adiabatic temperature and of the phase composition",
                "  against the diluent concentration, and of the phase composition",
                "  against the heat of reaction.",
            });
  // The list copies the pages, so rows added to p1 or p2 after this point would not reach the
  // topic. The order in the list is the order on screen.
  t.pages = {p1, p2};
  return t;
}

// Takes no unit name: the page on energy units describes both choices, and the list of defaults
// names cal/mol whichever unit is in use.
HelpTopic Setup() {
  HelpTopic t{" Setup help ", {}};
  HelpPage p1;
  Heading(p1, "Reaction equation balance checking :");
  // The empty string at the end separates this section from the next heading, since Heading adds
  // no empty row of its own. The last section of a page leaves it out, because the paging prompt
  // brings its own empty row.
  Lines(p1, {
                "  The program routinely tests the element balance of every reaction",
                "  equation entered for the calculation. For special purposes the",
                "  test can be switched off with the key C of the setup menu.",
                "",
            });
  Heading(p1, "Strict use of cp(m) :");
  Lines(p1, {
                "  The heat capacity of the melt, cp(m), is needed as soon as the",
                "  adiabatic temperature reaches the melting temperature of a",
                "  product. If you set strict to false, the program uses the cp of the",
                "  solid for the unknown cp(m) to obtain an approximate solution.",
            });
  HelpPage p2;
  Heading(p2, "Demo equation on :");
  Lines(p2, {
                "  A demonstration equation can be shown every time the calculation",
                "  is chosen from the main menu. It lets you test the program quickly",
                "  and shows how a complex reaction with inert diluents is entered.",
                "",
            });
  Heading(p2, "Energy units :");
  Lines(p2, {
                "  The thermodynamic data can be entered in units based on J/mol or on",
                "  cal/mol. You can select either, conversion is done automatically",
                "  The data entry panel will show the correct units as a reminder",
            });
  HelpPage p3;
  Heading(p3, "Reset to default :");
  // The defaults below are plain text and are not read from the settings, so a changed default
  // must be changed here too. Each label is filled with blanks to 15 characters ("Demo equation"
  // plus 2, "Use of cp(m)" plus 3), which lines up the values.
  Lines(p3, {
                "  Reset sets every setup parameter back to its default. It also makes",
                "  THERMO.TRD the current data file again and forgets the last",
                "  reaction equation.",
                "",
                "  Default settings are :  Demo equation  OFF",
                "                          Balance check  ON",
                "                          Use of cp(m)   STRICT",
                "                          Energy units   cal/mol",
            });
  t.pages = {p1, p2, p3};
  return t;
}

HelpTopic Utilities() {
  HelpTopic t{" Utilities help ", {}};
  HelpPage p1;
  Heading(p1, "Formula weight calculation :");
  Lines(p1, {
                "  This utility takes a chemical formula and returns its formula",
                "  weight in g/mol.",
                "",
            });
  // Supplies the lead-in for the shared rules, which follow directly below it.
  Heading(p1, "Limitations :");
  FormulaRulesText(p1);
  HelpPage p2;
  Heading(p2, "Thermodynamic data base file printing or converting :");
  // Take care when rewrapping: a test looks for "after terminating PYROMA" within a single row of
  // this page.
  Lines(p2, {
                "  The data base is a binary file; it must be converted to text before",
                "  it can be read. The decoded data can be sent straight to a printer,",
                "  or written to a text file (extension .PRN) that can be viewed or",
                "  printed later.",
                "  Choose your printer when asked and make sure that it is on line:",
                "  some printer errors cannot be detected by the program.",
                "  The text file can be printed with the print command of the",
                "  operating system after terminating PYROMA.",
            });
  HelpPage p3;
  Heading(p3, "Sorting the data base :");
  Lines(p3, {
                "  The data base can be sorted before it is printed, viewed or listed.",
                "  Sorting works on the disk: a new, sorted file is created, and the",
                "  old version is saved as a backup file (extension .BAK).",
                "  Sorting is done automatically after a new entry has been added or",
                "  the name (formula) of a record has been changed.",
            });
  t.pages = {p1, p2, p3};
  return t;
}

// The unit name is not needed, as no row of this topic mentions an energy unit.
HelpTopic Calculation() {
  HelpTopic t{" Calculation help ", {}};
  HelpPage p1;
  Heading(p1, "Reaction equation :");
  // The last row announces the formula rules, so the call to FormulaRulesText must come straight
  // after this block.
  Lines(p1, {
                "  The equation of the process must be entered to start the calculation.",
                "  It has to be balanced (see the setup help for switching the balance",
                "  test off), it may hold up to five species on each side, and its",
                "  syntax must be correct:",
                "     Stoichiometric coefficient, formula, operator (repeated)",
                "     Allowed operators : +,-,=",
                "     Coefficients : real or integer",
                "     A formula must comply with following rules :",
            });
  FormulaRulesText(p1);
  // Closes the page at 15 rows: 2 for the heading, 8 above the rules, 3 rules and these 2. Only
  // one more row fits.
  Lines(p1, {
                "",
                "  A recursive parser checks syntax, balance and formula validity.",
            });
  HelpPage p2;
  Heading(p2, "Diluent (filler) entry :");
  // The row about the FIRST diluent is 72 characters long, one less than the window holds. Longer
  // wording has to be moved to another row.
  Lines(p2, {
                "  Inert diluents must be entered on both sides of the equations and are",
                "  automatically recognized as such. In case of more than one diluent",
                "  the diluent vs. temperature plot is created for the FIRST diluent only",
                "  (rearrange the equation to obtain plots for the other diluents)",
                "",
            });
  Heading(p2, "Data required :");
  Lines(p2, {
                "  The program reads from a data record only the data it needs; a",
                "  reactant that stays solid, for example, needs no cp of the melt.",
                "  When required data are missing, the calculation stops and the",
                "  program tells you which data are needed.",
            });
  HelpPage p3;
  Heading(p3, "Data ploting :");
  Lines(p3, {
                "  A graph of the temperature against the heat of reaction can always",
                "  be drawn; for reactions with diluents also a graph of the adiabatic",
                "  temperature against the diluent concentration. Both graphs can be",
                "  rescaled. PYROMA has no screen dump routine of its own: use the",
                "  graphics print facility of the operating system.",
                "",
                "  The equation is solved by a consecutive iteration algorithm that",
                "  takes into account the formation of liquid products and the",
                "  temperature dependence of the heat capacity of the solids. The",
                "  user's guide gives the details.",
            });
  t.pages = {p1, p2, p3};
  return t;
}

// The only builder that depends on the unit. The name goes into the text as it is, without a
// check; "cal" and "J" are the values it is written for.
HelpTopic Database(std::string_view unit) {
  // A std::string copy, so that the rows below can be put together with +.
  const std::string u(unit);
  HelpTopic t{" Data base help ", {}};
  HelpPage p1;
  Heading(p1, "Input of thermodynamic data :");
  Lines(p1, {
                "  The data are entered into the fields of an input mask and stored in",
                "  binary form. Each entry is identified by its chemical formula, which",
                "  must comply with the following limitations:",
            });
  FormulaRulesText(p1);
  // "these rules" refers to the three rows just added, so this block has to stay behind them.
  Lines(p1, {
                "  A formula parser prevents any entry that breaks these rules. Before",
                "  a new entry is made for a formula that is already in the data file,",
                "  you are asked to confirm it.",
            });
  HelpPage p2;
  // The page has 15 rows, heading included, which leaves room for one more.
  Heading(p2, "Input data fields :");
  p2.push_back("  1) the chemical formula as described above");
  // The k is fixed text, so the unit name must come without a prefix: "cal" gives kcal/mol and "J"
  // gives kJ/mol, but "kcal" would give kkcal/mol.
  p2.push_back("  2) the standard heat of formation in k" + u + "/mol (0 for elements)");
  // Only the unit changes in this row. The number stays at 44.0 because the example is about the
  // sign, not about converting between units.
  p2.push_back("     as -dHf, its sign reversed: for dHf = -44.0 k" + u + "/mol enter 44.0");
  p2.push_back("  3) a,b,c,d are coefficients of the following expression for the");
  p2.push_back("     temperature dependence of the specific heat cp of a solid:");
  p2.push_back("     cp(T) = a + b.T + c/T^2 +d.T^2");
  // One row of help, although it takes two source lines. The unit goes in three times, so the row
  // is 64 characters long with "cal" and 58 with "J". The powers of ten are fixed text and the
  // same for both.
  p2.push_back("     a in  " + u + "/K.mol, b in " + u + "/K^2.mol.10^3, c in 10^5." + u +
               ".K/mol");
  p2.push_back("     d in  " + u + "/K^3.mol.10^6");
  // This follows from the expression above: with b, c and d at 0, cp(T) is just a at every
  // temperature.
  p2.push_back("     If no temperature dependence of cp is known, a single cp value");
  p2.push_back("     can be substituted for a and entered in its data field.");
  p2.push_back("  4) the melting temperature in K");
  p2.push_back("  5) the heat of fusion in k" + u + "/mol (positive)");
  p2.push_back("  6) the cp of the melt in " + u + "/K.mol (see setup help for strict use)");
  HelpPage p3;
  Heading(p3, "Editing of thermo data :");
  // A test looks for "The cursor keys move to the next item, <esc> clears" within one row of this
  // page, so these words must not be split over two rows.
  Lines(p3, {
                "  Any record can be changed by overtyping or editing its fields.",
                "  The cursor keys move to the next item, <esc> clears a field.",
                "  Unlike the quick list on screen, this task shows the complete record.",
                "",
            });
  Heading(p3, "Printing and listing of data on screen:");
  Lines(p3, {
                "  A list of the most important data of all records, sorted, can be",
                "  shown on the screen for a quick review. The data file can also be",
                "  converted to readable text and printed (see the utilities help).",
            });
  HelpPage p4;
  Heading(p4, "List of thermodynamic data files :");
  Lines(p4, {
                "  The data files have a fixed-length record structure. They must carry",
                "  the extension .TRD and should be in the directory from which the",
                "  program was started. A directory of all *.TRD files can be listed.",
                "",
            });
  Heading(p4, "Changing the thermo data file :");
  // THERMO.TRD is also named as the default file on the last setup page; the two texts have to
  // agree.
  Lines(p4, {
                "  Data can be grouped in several files. The current file is shown in",
                "  the status line of the main menu; every data task works on it.",
                "  The default file is THERMO.TRD, which is loaded",
                "  automatically when the program starts.",
            });
  t.pages = {p1, p2, p3, p4};
  return t;
}

}  // namespace

// Builds the topic anew on each call and keeps nothing between calls, so a changed unit shows up
// the next time a topic is asked for. The unit name matters only for the database topic; the
// others ignore it.
HelpTopic HelpTopicText(HelpTopicId id, std::string_view unitName) {
  // There is no default branch, so a compiler that checks switches over enums can report a topic
  // that was added without a case.
  switch (id) {
    case HelpTopicId::kAbout:
      return About();
    case HelpTopicId::kSetup:
      return Setup();
    case HelpTopicId::kUtilities:
      return Utilities();
    case HelpTopicId::kDatabase:
      return Database(unitName);
    case HelpTopicId::kCalculation:
      return Calculation();
  }
  // Reached only if id holds none of the five values, for example after a cast from a number. The
  // result then has an empty title and no pages, so a caller that indexes pages must not rely on
  // finding one.
  return {};
}

}  // namespace ui
