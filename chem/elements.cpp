/*
 * Holds the symbols and weights of the elements in order of atomic number and answers lookups from
 * them. Weights are rounded to Real6 once, when the rounded table is first asked for, and that
 * table is then shared by all callers. Symbol searches read the constant source table and do not
 * need the rounded one. In both tables the position is the atomic number less one, so moving a row
 * renumbers elements.
 */
#include "chem/elements.h"

#include "core/real6.h"

namespace chem {
namespace {

struct TabledElement {
  // Views a string literal, so the copy in the rounded table stays valid for the whole run.
  std::string_view symbol;
  long double weight;  // the decimal as tabled; long double keeps it exact enough to round once
};

// A row too many does not compile, but a missing one does: the last entry would then have an empty
// symbol and weight 0, and an empty string would be found as an element.
constexpr std::array<TabledElement, kElementCount> kTabled{{
    {"H", 1.008L},     {"He", 4.0026L},   {"Li", 6.941L},    {"Be", 9.0122L},   {"B", 10.811L},
    {"C", 12.011L},    {"N", 14.0068L},   {"O", 15.9994L},   {"F", 18.9984L},   {"Ne", 20.1797L},
    {"Na", 22.9898L},  {"Mg", 24.305L},   {"Al", 26.9815L},  {"Si", 28.0855L},  {"P", 30.9738L},
    {"S", 32.066L},    {"Cl", 35.4527L},  {"Ar", 39.948L},   {"K", 39.0983L},   {"Ca", 40.078L},
    {"Sc", 44.9559L},  {"Ti", 47.88L},    {"V", 50.9415L},   {"Cr", 51.9961L},  {"Mn", 54.938L},
    {"Fe", 55.847L},   {"Co", 58.9332L},  {"Ni", 58.69L},    {"Cu", 63.546L},   {"Zn", 65.39L},
    {"Ga", 69.723L},   {"Ge", 72.61L},    {"As", 74.9216L},  {"Se", 78.96L},    {"Br", 79.904L},
    {"Kr", 83.8L},     {"Rb", 85.4678L},  {"Sr", 87.62L},    {"Y", 88.9059L},   {"Zr", 91.224L},
    {"Nb", 92.9064L},  {"Mo", 95.94L},    {"Tc", 98.9063L},  {"Ru", 101.07L},   {"Rh", 102.9055L},
    {"Pd", 106.42L},   {"Ag", 107.8682L}, {"Cd", 112.411L},  {"In", 114.82L},   {"Sn", 118.71L},
    {"Sb", 121.75L},   {"Te", 127.6L},    {"I", 126.9045L},  {"Xe", 131.29L},   {"Cs", 132.9054L},
    {"Ba", 137.327L},  {"La", 138.9055L}, {"Ce", 140.115L},  {"Pr", 140.9077L}, {"Nd", 144.24L},
    {"Pm", 146.9151L}, {"Sm", 150.36L},   {"Eu", 151.965L},  {"Gd", 157.25L},   {"Tb", 158.9253L},
    {"Dy", 162.5L},    {"Ho", 164.9303L}, {"Er", 167.26L},   {"Tm", 168.9342L}, {"Yb", 173.04L},
    {"Lu", 174.967L},  {"Hf", 178.49L},   {"Ta", 180.9479L}, {"W", 183.85L},    {"Re", 186.207L},
    {"Os", 190.2L},    {"Ir", 192.22L},   {"Pt", 195.08L},   {"Au", 196.9665L}, {"Hg", 200.59L},
    {"Tl", 204.3833L}, {"Pb", 207.2L},    {"Bi", 208.9804L}, {"Po", 208.9824L}, {"At", 209.9871L},
    {"Rn", 222.0176L}, {"Fr", 223.0197L}, {"Ra", 226.0254L}, {"Ac", 227.0278L}, {"Th", 232.0381L},
    {"Pa", 231.0359L}, {"U", 238.0289L},  {"Np", 237.0482L}, {"Pu", 244.0642L}, {"Am", 243.0614L},
    {"Cm", 247.0703L}, {"Bk", 247.0703L}, {"Cf", 251.0796L}, {"Es", 252.0829L}, {"Fm", 257.0951L},
    {"Md", 258.0986L}, {"No", 259.1009L}, {"Lr", 260.1053L},
}};

std::array<Element, kElementCount> BuildTable() {
  std::array<Element, kElementCount> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = {kTabled[i].symbol, core::RoundReal6(kTabled[i].weight)};
  return table;
}

}  // namespace

const std::array<Element, kElementCount>& ElementTable() {
  // Built on the first call and only once, even with several threads, so no caller depends on the
  // order in which globals are initialised.
  static const std::array<Element, kElementCount> table = BuildTable();
  return table;
}

int FindElement(std::string_view symbol) {
  for (int z = 1; z <= kElementCount; ++z)
    if (kTabled[z - 1].symbol == symbol) return z;
  return kNoElement;
}

double AtomicWeight(int z) {
  // The index is not checked: kNoElement (104) would read entry 103, one past the end, so a caller
  // has to rule it out first.
  return ElementTable()[static_cast<std::size_t>(z - 1)].weight;
}

}  // namespace chem
