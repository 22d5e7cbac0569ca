#include "chem/elements.h"

#include <gtest/gtest.h>

#include "core/real6.h"

namespace chem {
namespace {

TEST(FindElement, Lookups) {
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
  for (int z = 1; z <= kElementCount; ++z) {
    SCOPED_TRACE(z);
    EXPECT_EQ(FindElement(table[z - 1].symbol), z);
  }
}

TEST(AtomicWeight, NearestReal6OfTheTabledDecimal) {
  const struct {
    int z;
    long double tabled;
  } cases[] = {{1, 1.008L},    {8, 15.9994L}, {11, 22.9898L},  {17, 35.4527L},
               {27, 58.9332L}, {51, 121.75L}, {96, 247.0703L}, {103, 260.1053L}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    EXPECT_EQ(AtomicWeight(c.z), core::RoundReal6(c.tabled));
    EXPECT_EQ(AtomicWeight(c.z), core::RoundReal6(AtomicWeight(c.z)));
  }
  EXPECT_EQ(AtomicWeight(96), AtomicWeight(97));
}

}  // namespace
}  // namespace chem
