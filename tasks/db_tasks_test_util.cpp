/*
 * Puts each dialog test in a temporary directory with the console's windows set up, and cuts text
 * from a screen row by 1-based column.
 */
#include "tasks/db_tasks_test_util.h"

namespace db::testing {

std::string Cols(const platform::Screen& s, int x, int y, int n) {
  std::string row = s.RowText(y);
  return n < 0 ? row.substr(static_cast<std::size_t>(x - 1))
               : row.substr(static_cast<std::size_t>(x - 1), static_cast<std::size_t>(n));
}

DialogTest::DialogTest() : keys(screen), console(screen, keys) {
  temp_.Enter();
  ui::InitWindows(console);
}

DialogTest::~DialogTest() = default;

}  // namespace db::testing
