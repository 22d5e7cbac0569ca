// The menus' choices and the tasks they start.  A choice without a task
// (the main menu's X) is offered on screen and handled by its menu.
#include "app/main_menu.h"
#include "app/program.h"
#include "app/setup_menu.h"
#include "tasks/calc_tasks.h"
#include "tasks/db_tasks.h"
#include "tasks/formula_tasks.h"
#include "tasks/plot_screen.h"
#include "ui/help.h"

namespace app {

// The key is what a key press is matched with; the position only picks the letter shown in the
// parentheses. Position 9 of "Program setup menu" is the s of "setup", and position 2 of "Exit
// program" is the x.
MenuTable MainMenuTable() {
  return {
      {'S', 9, "Program setup menu", [](Program& p) { SetupMenu(p.console, p.settings); }},
      {'U', 9, "Program utilities", [](Program& p) { UtilitiesMenu(p); }},
      {'D', 1, "Data entry and data base management", [](Program& p) { DatabaseMenu(p); }},
      {'C', 1, "Calculation of adiabatic temperature",
       [](Program& p) {
         // The plot is handed over as a callback. nasaData goes by address and belongs to the
         // Program, so what one calculation has read is there for the next.
         calc::ReactionTask(
             p.console, p.settings, p.index, p.reaction,
             [](ui::Console& c, const calc::PlotData& data) { plot::PlotScreen(c, data); },
             &p.nasaData);
       }},
      {'H', 1, "Help menu", [](Program& p) { ui::HelpMenu(p.console, p.settings.unitName); }},
      {'X', 2, "Exit program", {}},  // ends the main menu
  };
}

MenuTable UtilitiesMenuTable() {
  return {
      {'F', 1, "Formula weight calculation",
       [](Program& p) { chem::FormulaWeightUtility(p.console); }},
      {'P', 1, "Print/convert thermo data file",
       [](Program& p) { db::PrintDataFile(p.console, p.settings); }},
      {'S', 1, "Sort data base",
       [](Program& p) { db::SortDatabase(p.console, p.settings, p.index); }},
      {'H', 1, "Help on utilities",
       [](Program& p) { ui::UtilitiesHelp(p.console, p.settings.unitName); }},
  };
}

// D belongs to the directory, so deleting uses Y, character 17 of its text, the y of
// "thermodynamic". The text of C ends in a colon because the menu adds the current file name
// behind it.
MenuTable DatabaseMenuTable() {
  return {
      {'I', 1, "Input of a thermodynamic data record",
       [](Program& p) { db::EnterNewRecord(p.console, p.settings, p.index); }},
      {'E', 1, "Edit or view a thermodynamic data record",
       [](Program& p) { db::ViewEditRecord(p.console, p.settings, p.index); }},
      {'Y', 17, "Delete a thermodynamic data record",
       [](Program& p) { db::DeleteRecord(p.console, p.settings, p.index); }},
      {'L', 1, "List of available data records on screen",
       [](Program& p) { db::ListRecords(p.console, p.settings, p.index); }},
      {'D', 1, "Directory of *.TRD thermodynamic data files",
       [](Program& p) { db::ShowDataFileDirectory(p.console, "*.TRD"); }},
      {'C', 1, "Change current thermo data file : ",
       [](Program& p) { db::ChangeDataFile(p.console, p.settings, p.index); }},
      {'H', 1, "Help on data entry and on database",
       [](Program& p) { ui::DatabaseHelp(p.console, p.settings.unitName); }},
  };
}

IndexLoader DefaultIndexLoader() {
  return &db::LoadCompoundIndex;
}

// The comparison is exact, so a lower-case key finds nothing, and of two choices with the same key
// only the first is found. The pointer leads into the table and becomes invalid when the vector
// reallocates.
MenuChoice* FindChoice(MenuTable& table, int key) {
  for (MenuChoice& m : table)
    if (m.key == key) return &m;
  return nullptr;
}

// The tables are built anew for each Program, so replacing a task in one leaves others alone. sys
// is kept by reference and must outlive the object.
Program::Program(platform::Screen& screen, platform::Keyboard& keys, platform::SystemInfo& sys)
    : console(screen, keys),
      system(sys),
      loadIndex(DefaultIndexLoader()),
      mainMenu(MainMenuTable()),
      utilitiesMenu(UtilitiesMenuTable()),
      databaseMenu(DatabaseMenuTable()) {}

}  // namespace app
