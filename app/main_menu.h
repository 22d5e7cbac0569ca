// The main loop and its sub-menus: the full-screen main window with the
// status line, the six main-menu lines, the free memory, time and date, and
// the utilities and database menus that dispatch to the tasks of the other
// parts.  The main window is closed and drawn afresh after every task, so
// the status, memory and time it shows are always current.
#pragma once

#include <cstdint>
#include <string>

#include "app/program.h"
#include "platform/system.h"
#include "ui/console.h"

namespace app {

// Below this many free bytes the main menu warns (100000, decimal).
inline constexpr std::uint64_t MinFreeMemory = 100000;

inline constexpr const char* kMainTitle = " PYROMA - adiabatic temperature calculation V 5.1 ";

// Runs the main menu until X, x or Esc, then closes the main window (the
// screen is as it was before) and returns the exit code, 0.
int MainMenu(Program& p);

// Each runs its menu until Esc, then closes its window and returns.
void UtilitiesMenu(Program& p);
void DatabaseMenu(Program& p);

struct TimeDate {
  std::string time;  // "09:05", 24-hour clock
  std::string date;  // "03/03/24", day/month/year
};
TimeDate TimeDateText(const platform::LocalTime& t);
TimeDate TimeDateText(platform::SystemInfo& system);

// Row 2 of the main window.  A data-file name too long for the row is shown
// by its last characters behind "...", so the row never wraps.
std::string StatusLine(const core::Settings& s);

// Row 22 of the main window: free bytes, time and date.  The gap before
// "Time" shrinks (to one blank at least) for figures of more than seven
// digits, so the row stays within the window.
std::string MemoryRow(std::uint64_t freeBytes, const TimeDate& td);

// name, or its last width-3 characters behind "..." when it is longer than width.
std::string FitName(const std::string& name, std::size_t width);

// The low-memory window: waits for Esc, closes, then sets the given colours
// again (without clearing).
void MemoryWarning(ui::Console& c, std::uint64_t freeBytes, int background, int text);

}  // namespace app
