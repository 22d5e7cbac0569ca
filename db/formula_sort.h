// The order of a data file: formulas compare character by character under the
// program's own collation (the code order with a..e counted as A..E), a
// proper prefix first.  The heap sort is the one the data files have always
// been sorted with; it is not stable, so which of two tying formulas (NB, Nb)
// comes first depends on their places before the sort, and keeping that
// exact algorithm keeps existing files sorting the same way.
//
// Pure: no screen, no files.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace db {

// Key of one character: 2 x code, except a..e which take the keys of A..E.
// Bytes the program never writes into a formula (below 32, above 126) get keys
// of their own outside the printable range (control codes below the blank,
// 127..255 above '~'), so that any file sorts the same way every time.
int CollationKey(unsigned char c);

// True when a sorts strictly before b.  An empty formula sorts before every
// other one (it is a prefix of all) and ties with itself.
bool FormulaLess(std::string_view a, std::string_view b);

// The heap sort over slots[0..n-1] (the algorithm numbers them 1..n), ascending
// by less.  Does nothing when there are fewer than two slots.
template <class T, class Less>
void HeapSortSlots(std::span<T> slots, Less less) {
  const std::size_t n = slots.size();
  if (n < 2) return;
  auto at = [&](std::size_t k) -> T& { return slots[k - 1]; };
  std::size_t l = n / 2 + 1, r = n;
  for (;;) {
    if (l > 1) {
      --l;
    } else {
      std::swap(at(1), at(r));
      --r;
    }
    T t = std::move(at(l));
    std::size_t i = l, j = 2 * l;
    while (j <= r) {
      if (j < r && less(at(j), at(j + 1))) ++j;
      if (!less(t, at(j))) break;
      at(i) = std::move(at(j));
      i = j;
      j = 2 * j;
    }
    at(i) = std::move(t);
    if (r == 1) break;
  }
}

// Sorts the formulas in place with the heap sort and FormulaLess.
void SortFormulas(std::span<std::string> formulas);

// The record order of a sorted file: element j is the 0-based position, in
// `formulas`, of the record that goes to place j.  The heap sort runs on the
// formulas with each one's position beside it, so the formulas come out in
// exactly the order SortFormulas gives, every position is taken exactly once
// (a formula that occurs twice keeps both records), and no search is needed
// to trace a sorted formula back to its record.
std::vector<std::size_t> SortedRecordOrder(std::span<const std::string> formulas);

}  // namespace db
