/*
 * Turns characters into integer keys and compares formulas by them; both sorts hand that one
 * comparison to the header's heap sort, so names and record positions end in the same order.
 */
#include "db/formula_sort.h"

#include <algorithm>

namespace db {

int CollationKey(unsigned char c) {
  if (c >= 'a' && c <= 'e') return 2 * (c - 'a' + 'A');
  if (c < 32) return c;  // below the blank's 64, in code order
  return 2 * c;
}

// CaO sorts before CO: the C's tie, then a gives 130 against 158 for O.
bool FormulaLess(std::string_view a, std::string_view b) {
  const std::size_t m = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < m; ++i) {
    int ka = CollationKey(static_cast<unsigned char>(a[i]));
    int kb = CollationKey(static_cast<unsigned char>(b[i]));
    if (ka != kb) return ka < kb;
  }
  return a.size() < b.size();
}

void SortFormulas(std::span<std::string> formulas) {
  HeapSortSlots(formulas,
                [](const std::string& x, const std::string& y) { return FormulaLess(x, y); });
}

std::vector<std::size_t> SortedRecordOrder(std::span<const std::string> formulas) {
  struct Slot {
    const std::string* formula;
    std::size_t position;
  };
  // The slots point into the caller's strings, so sorting moves a pointer and a position, not
  // text.
  std::vector<Slot> slots;
  slots.reserve(formulas.size());
  for (std::size_t k = 0; k < formulas.size(); ++k) slots.push_back({&formulas[k], k});
  HeapSortSlots(std::span<Slot>(slots),
                [](const Slot& x, const Slot& y) { return FormulaLess(*x.formula, *y.formula); });
  std::vector<std::size_t> order;
  order.reserve(slots.size());
  for (const Slot& s : slots) order.push_back(s.position);
  return order;
}

}  // namespace db
