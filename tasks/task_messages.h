// Message rows the sort and the delete share.
#pragma once

#include <cstddef>
#include <string>

#include "ui/console.h"

namespace db {

// At (2, row): the record count in white, then " records backed up from
// NAME to BACKUP" in yellow; the rest of the row cleared.
inline void WriteBackedUp(ui::Console& c, int row, std::size_t n, const std::string& name,
                          const std::string& backup) {
  ui::GotoXY(c, 2, row);
  c.screen.SetTextColor(ui::kWhite);
  ui::Write(c, std::to_string(n));
  c.screen.SetTextColor(ui::kYellow);
  ui::WriteLn(c, " records backed up from " + name + " to " + backup);
  c.screen.ClrEol();
}

}  // namespace db
