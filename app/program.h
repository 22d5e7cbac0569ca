// Program: the program-wide objects that live from start to end, made once
// in main (or in a test) and handed to every task by reference: the console
// (screen, keyboard, window stack), the clock and memory figure, Settings,
// the CompoundIndex of the current data file and the Reaction.
//
// The main, utilities and database menus are tables of choices; each choice
// names its key, its menu line and the task it starts.  The tables are the
// one place where the menus meet the tasks of the other parts of the
// program (menu_tables.cpp); tests may replace a task to see it started.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "chem/reaction.h"
#include "core/settings.h"
#include "db/thermo_file.h"
#include "nasa/database_file.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/system.h"
#include "ui/console.h"

namespace app {

struct Program;
using Task = std::function<void(Program&)>;

struct MenuChoice {
  int key = 0;             // upper case
  int hotKeyPosition = 1;  // 1-based character of text shown in the parentheses
  std::string text;
  Task task;  // empty: the key is offered but starts nothing yet
};
using MenuTable = std::vector<MenuChoice>;

MenuTable MainMenuTable();       // S U D C H X; X has no task, it ends the program
MenuTable UtilitiesMenuTable();  // F P S H
MenuTable DatabaseMenuTable();   // I E Y L D C H

// The choice of a key (already upper-cased), or null.
MenuChoice* FindChoice(MenuTable& table, int key);

using IndexLoader = std::function<void(core::Settings&, db::CompoundIndex&)>;
// Loads the index of settings.dataFileName and clears settings.reloadIndex.
IndexLoader DefaultIndexLoader();

struct Program {
  Program(platform::Screen& screen, platform::Keyboard& keys, platform::SystemInfo& system);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ui::Console console;
  platform::SystemInfo& system;
  core::Settings settings;
  db::CompoundIndex index;
  chem::Reaction reaction;
  nasa::DatabaseFile nasaData;  // read at the first calculation that needs it

  // Temporary files of ended programs removed at start; the main menu says
  // so once.
  int leftoversRemoved = 0;
  // Run by the main menu whenever settings.reloadIndex is set.
  IndexLoader loadIndex;
  MenuTable mainMenu;
  MenuTable utilitiesMenu;
  MenuTable databaseMenu;
};

}  // namespace app
