/*
 * Draws the main menu and its two sub-menus and runs the task behind each chosen key. The main
 * loop rebuilds its window on every pass, so the status line, clock and free memory are current
 * after each task. A sub-menu keeps its window open and redraws the contents until Esc. The menu
 * tables, settings and index all live in the Program passed in, which is how a task's changes
 * reach the next redraw.
 */
#include "app/main_menu.h"

#include <cstdio>

#include "tasks/db_tasks.h"

namespace app {
namespace {

constexpr int kMainWidth = 78;  // inner columns of the main window
// A row written with a line end must stop one column short of the right
// edge: a character in the last column already moves the cursor on.
constexpr std::size_t kStatusRoom = kMainWidth - 1;
constexpr std::size_t kMemoryRoom = kMainWidth - 1 - 2;  // the row starts at column 3
// Columns strictly between the borders at 13 and 67, so 53; it must follow the coordinates in
// DatabaseMenu.
constexpr int kDatabaseWidth = 67 - 13 - 1;

constexpr std::string_view kStatusPrefix = "      Current thermo data file is ";
constexpr std::string_view kStatusUnits = ", units based on ";
constexpr std::string_view kChangeFileText = "Change current thermo data file : ";

std::string TwoDigits(int v) {
  char buf[8];
  // The remainder of a negative number is negative in C++, so 100 is added before the second
  // remainder: 2024 gives "24", -1 gives "99".
  std::snprintf(buf, sizeof buf, "%02d", ((v % 100) + 100) % 100);
  return buf;
}

// Shows a menu's lines; the database menu's file-change line carries the
// current data file behind its colon.
void WriteMenuLines(Program& p, const MenuTable& table, bool fileBehindChange) {
  ui::Console& c = p.console;
  for (const MenuChoice& m : table) {
    if (fileBehindChange && m.text == kChangeFileText) {
      ui::MenuLine(c, m.hotKeyPosition, m.text, false);
      // The 6 stands for the columns before the text. With the 34-character text this leaves 53 -
      // 1 - 40 = 12 columns for the name.
      std::size_t room = kDatabaseWidth - 1 - (6 + m.text.size());
      ui::WriteLn(c, FitName(p.settings.dataFileName, room));
    } else {
      ui::MenuLine(c, m.hotKeyPosition, m.text, true);
    }
  }
}

// Reads codes, upper-cased, until Esc or a key of the table; null for Esc.
MenuChoice* ReadChoice(ui::Console& c, MenuTable& table) {
  for (;;) {
    int key = ui::ReadMenuKey(c);
    if (key == ui::EscKey) return nullptr;
    if (MenuChoice* m = FindChoice(table, key)) return m;
  }
}

struct SubMenu {
  int x1, y1, x2, y2;
  const char* title;
  std::vector<std::string> heading;  // rows between the first empty row and the lines
  bool fileBehindChange;
};

// Redraws after every task, so a data file changed from the database menu shows its new name at
// once. A choice with no task just redraws.
void RunSubMenu(Program& p, MenuTable& table, const SubMenu& menu) {
  ui::Console& c = p.console;
  ui::OpenWindow(c, menu.x1, menu.y1, menu.x2, menu.y2, menu.title);
  for (;;) {
    ui::SetColours(c, ui::kMagenta, ui::kYellow, true);
    ui::WriteLn(c);
    for (const std::string& row : menu.heading) ui::WriteLn(c, row);
    WriteMenuLines(p, table, menu.fileBehindChange);
    ui::SelectPrompt(c, "task");
    MenuChoice* m = ReadChoice(c, table);
    if (!m) break;
    if (m->task) m->task(p);
  }
  ui::CloseWindow(c);
}

// Starts at the same place as the "Checking system" text and is longer, so it covers that text
// completely.
void WritePrompt(ui::Console& c) {
  ui::GotoXY(c, 7, 12);
  ui::SetColours(c, ui::kBlue, ui::kYellow, false);
  ui::Write(c, "Press a ");
  ui::SetColours(c, ui::kBlue, ui::kWhite, false);
  ui::Write(c, "highlighted");
  ui::SetColours(c, ui::kBlue, ui::kYellow, false);
  ui::Write(c, " key to select task  ");
}

// Under the status line, and only when there is something to say: a data
// file that could be neither read nor created, temporary files removed.
void WriteFileNotices(Program& p) {
  ui::Console& c = p.console;
  if (!p.index.loadError.empty()) {
    ui::GotoXY(c, 1, 2);
    ui::SetColours(c, ui::kBlue, ui::kWhite, false);
    ui::Write(c, ("      " + p.index.loadError).substr(0, kStatusRoom));
    c.screen.ClrEol();
    ui::SetColours(c, ui::kBlue, ui::kYellow, false);
  }
  if (p.leftoversRemoved > 0) {
    // Sets no colours of its own: it relies on blue and yellow being current, which is why the
    // branch above puts them back.
    ui::GotoXY(c, 1, 3);
    const int n = p.leftoversRemoved;
    ui::Write(c, "      " + std::to_string(n) + (n == 1 ? " temporary file" : " temporary files") +
                     " of an ended program removed");
    // Cleared so that the notice appears on one pass only; a load error is shown again for as long
    // as it stays set.
    p.leftoversRemoved = 0;
  }
}

}  // namespace

TimeDate TimeDateText(const platform::LocalTime& t) {
  return TimeDate{TwoDigits(t.hour) + ":" + TwoDigits(t.minute),
                  TwoDigits(t.day) + "/" + TwoDigits(t.month) + "/" + TwoDigits(t.year)};
}

// Reads the clock once, so the time and date can't fall on different sides of midnight.
TimeDate TimeDateText(platform::SystemInfo& system) {
  return TimeDateText(system.Now());
}

// Keeps the end of a long name: at width 12, "..." and the last 9 characters. At 3 or less only
// dots fit, and the early return also keeps width - 3 from wrapping below zero.
std::string FitName(const std::string& name, std::size_t width) {
  if (name.size() <= width) return name;
  if (width <= 3) return std::string(width, '.');
  return "..." + name.substr(name.size() - (width - 3));
}

std::string StatusLine(const core::Settings& s) {
  const std::string tail = std::string(kStatusUnits) + s.unitName + "/mol";
  std::size_t fixed = kStatusPrefix.size() + tail.size();
  // The sizes are unsigned, so the comparison must precede the subtraction. A one-letter unit
  // gives 77 - 56 = 21 columns for the name.
  std::size_t room = kStatusRoom > fixed ? kStatusRoom - fixed : 0;
  return std::string(kStatusPrefix) + FitName(s.dataFileName, room) + tail;
}

std::string MemoryRow(std::uint64_t freeBytes, const TimeDate& td) {
  std::string bytes = std::to_string(freeBytes);
  std::string rest = "Time " + td.time + "  Date " + td.date;
  std::string head = bytes + " Bytes memory available";
  std::size_t gap = 20;
  // The fixed text and clock take 48 columns, so up to 7 digits keep the gap of 20. With 10 digits
  // 58 are used and the gap shrinks to 17, which keeps the date at the right edge.
  if (head.size() + gap + rest.size() > kMemoryRoom) {
    std::size_t used = head.size() + rest.size();
    gap = used + 1 < kMemoryRoom ? kMemoryRoom - used : 1;
  }
  return head + std::string(gap, ' ') + rest;
}

// Waits for Esc, then sets the caller's colours again, since drawing continues in the window
// underneath.
void MemoryWarning(ui::Console& c, std::uint64_t freeBytes, int background, int text) {
  ui::OpenWindow(c, 15, 12, 63, 21, " Not enough memory ");
  ui::SetColours(c, ui::kRed, ui::kYellow, true);
  ui::WriteLn(c);
  ui::WriteLn(c, " There are only " + std::to_string(freeBytes / 1024) + " kBytes memory for data");
  ui::WriteLn(c, " collection available. Not all data can be");
  ui::WriteLn(c, " saved in memory. Remove some memory resident");
  ui::WriteLn(c, " pograms and try again .........");
  ui::WriteLn(c);
  ui::Write(c, " Hit <esc> to return to main menu ");
  ui::WaitForEsc(c);
  ui::CloseWindow(c);
  ui::SetColours(c, background, text, false);
}

int MainMenu(Program& p) {
  ui::Console& c = p.console;
  for (;;) {
    ui::OpenWindow(c, 1, 1, 80, 25, kMainTitle);
    ui::SetColours(c, ui::kBlue, ui::kYellow, true);
    ui::WriteLn(c);
    ui::WriteLn(c, StatusLine(p.settings));
    ui::WriteLn(c);
    for (const MenuChoice& m : p.mainMenu) ui::MenuLine(c, m.hotKeyPosition, m.text, true);
    ui::GotoXY(c, 7, 12);
    ui::Write(c, "Checking system - wait .....");

    const TimeDate td = TimeDateText(p.system);
    const std::uint64_t freeBytes = p.system.FreeMemory();
    ui::GotoXY(c, 3, 22);
    ui::WriteLn(c, MemoryRow(freeBytes, td));
    if (freeBytes < MinFreeMemory) MemoryWarning(c, freeBytes, ui::kBlue, ui::kYellow);

    // Comes before the file notices, so that they report the outcome of this load and not of an
    // earlier one.
    if (p.settings.reloadIndex && p.loadIndex) {
      p.loadIndex(p.settings, p.index);
      db::WarnIfNotADataFile(c, p.settings, p.index);
    }
    WriteFileNotices(p);

    MenuChoice* chosen = nullptr;
    while (!chosen) {
      WritePrompt(c);
      int key = ui::ReadMenuKey(c);
      // Esc is turned into the exit key, so both leave through the same branch below, which closes
      // the window without calling a task.
      if (key == ui::EscKey) key = 'X';
      chosen = FindChoice(p.mainMenu, key);
    }
    if (chosen->key == 'X') {
      ui::CloseWindow(c);
      return 0;
    }
    if (chosen->task) chosen->task(p);
    ui::CloseWindow(c);
  }
}

void UtilitiesMenu(Program& p) {
  RunSubMenu(p, p.utilitiesMenu,
             SubMenu{10, 4, 54, 16, " Utilities menu ", {"  Available utilities :", ""}, false});
}

void DatabaseMenu(Program& p) {
  RunSubMenu(p, p.databaseMenu, SubMenu{13, 4, 67, 17, " Database menu ", {}, true});
}

}  // namespace app
