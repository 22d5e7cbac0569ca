/*
 * Pins the element table by sample lookups, by the full order of symbols and by selected weights.
 * The expected symbols and decimals are written out again here, so a change to one of them in the
 * table alone makes a test fail.
 */
#include "chem/elements.h"

#include <gtest/gtest.h>

#include <string>

#include "core/real6.h"

namespace chem {
namespace {

TEST(FindElement, Lookups) {
  // The misses cover wrong case, a trailing blank, an empty and an overlong symbol, and Rf and Db,
  // real elements beyond the end of the table.
  const struct {
    const char* symbol;
    int z;
  } cases[] = {
      {"H", 1},   {"He", 2},    {"Lr", 103}, {"W", 74},   {"U", 92},   {"V", 23},
      {"Y", 39},  {"I", 53},    {"K", 19},   {"Co", 27},  {"C", 6},    {"O", 8},
      {"Cl", 17}, {"cl", 104},  {"CL", 104}, {"CO", 104}, {"co", 104}, {"C ", 104},
      {"", 104},  {"Abc", 104}, {"Rf", 104}, {"Db", 104}, {"Ab", 104}, {"Xy", 104},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(FindElement(c.symbol), c.z);
  }
}

TEST(ElementTable, EveryEntryIsFoundAtItsOwnNumber) {
  const auto& table = ElementTable();
  std::string symbols;
  for (int z = 1; z <= kElementCount; ++z) {
    SCOPED_TRACE(z);
    // Catches duplicates too: the search returns the first match, so a repeated symbol would give
    // the lower number.
    EXPECT_EQ(FindElement(table[z - 1].symbol), z);
    // Ten symbols to a row; 103 is no multiple of ten, so the last row ends in a blank.
    symbols += std::string(table[z - 1].symbol) + (z % 10 == 0 ? "\n" : " ");
  }
  EXPECT_EQ(symbols,
            "H He Li Be B C N O F Ne\n"
            "Na Mg Al Si P S Cl Ar K Ca\n"
            "Sc Ti V Cr Mn Fe Co Ni Cu Zn\n"
            "Ga Ge As Se Br Kr Rb Sr Y Zr\n"
            "Nb Mo Tc Ru Rh Pd Ag Cd In Sn\n"
            "Sb Te I Xe Cs Ba La Ce Pr Nd\n"
            "Pm Sm Eu Gd Tb Dy Ho Er Tm Yb\n"
            "Lu Hf Ta W Re Os Ir Pt Au Hg\n"
            "Tl Pb Bi Po At Rn Fr Ra Ac Th\n"
            "Pa U Np Pu Am Cm Bk Cf Es Fm\n"
            "Md No Lr ");
}

TEST(AtomicWeight, NearestReal6OfTheTabledDecimal) {
  // From 18 on, the pairs whose weights fall as Z rises: a swap within them shows here.
  const struct {
    int z;
    // Kept as long double like the table, so the expected value is rounded straight to Real6 and
    // not to double first.
    long double tabled;
  } cases[] = {{1, 1.008L},     {8, 15.9994L},   {11, 22.9898L},   {17, 35.4527L},  {27, 58.9332L},
               {51, 121.75L},   {96, 247.0703L}, {103, 260.1053L}, {18, 39.948L},   {19, 39.0983L},
               {28, 58.69L},    {52, 127.6L},    {53, 126.9045L},  {90, 232.0381L}, {91, 231.0359L},
               {92, 238.0289L}, {93, 237.0482L}, {94, 244.0642L},  {95, 243.0614L}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_EQ(AtomicWeight(c.z), core::RoundReal6(c.tabled));
    // Rounding again must change nothing, which shows that the weight is already a Real6 value.
    EXPECT_EQ(AtomicWeight(c.z), core::RoundReal6(AtomicWeight(c.z)));
  }
  EXPECT_EQ(AtomicWeight(96), AtomicWeight(97));
}

}  // namespace
}  // namespace chem
