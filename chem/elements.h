// The element table: the 103 elements from hydrogen to lawrencium with the
// symbols and atomic weights this program has always used (some differ from
// newer published tables, e.g. Sb 121.75; Cm and Bk share 247.0703).  Each
// weight is held as the nearest Real6 value of its tabled decimal.  The
// formula scanner asks it whether a symbol names an element, and the weight
// routines turn element counts into formula weights.
#pragma once

#include <array>
#include <string_view>

namespace chem {

inline constexpr int kElementCount = 103;
// FindElement's answer for a symbol that names no element.
inline constexpr int kNoElement = 104;

struct Element {
  std::string_view symbol;  // an upper-case letter, optionally a lower-case one
  double weight;            // g/mol, the nearest Real6 of the tabled value
};

// Entry [z - 1] is the element with atomic number z.
const std::array<Element, kElementCount>& ElementTable();

// Atomic number 1..103 of the element whose symbol is exactly `symbol`
// (whole string, case-sensitive: "Co" is cobalt, "CO" and "co" are nothing),
// or kNoElement.
int FindElement(std::string_view symbol);

// REQUIRES: 1 <= z <= 103 (a number FindElement found).
double AtomicWeight(int z);

}  // namespace chem
