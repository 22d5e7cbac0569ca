/*
 * Pins down the collation and the heap sort built on it, from single character keys through pairs
 * of formulas to whole lists and a reference data file. Since formulas such as NB and Nb tie and
 * the sort is not stable, the tests either accept both orders of a tie or fix the starting order.
 * The record order tests compare SortedRecordOrder with SortFormulas on the same input, because
 * the two have to agree even where formulas tie.
 */
#include "db/formula_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace db {
namespace {

TEST(CollationKey, PrintableCharacters) {
  struct Row {
    char c;
    int key;
  };
  const Row rows[] = {{' ', 64},  {'0', 96},  {'9', 114}, {'A', 130}, {'Z', 180},
                      {'a', 130}, {'b', 132}, {'c', 134}, {'d', 136}, {'e', 138},
                      {'f', 204}, {'o', 222}, {'z', 244}, {'~', 252}, {'(', 80}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(1, r.c));
    EXPECT_EQ(CollationKey(static_cast<unsigned char>(r.c)), r.key);
  }
}

// The letters a..e are skipped because they share the keys of A..E on purpose; the other 251 byte
// values must all differ.
TEST(CollationKey, BytesOutsideThePrintableRangeHaveDistinctKeysOutsideIt) {
  std::vector<int> keys;
  for (int c = 0; c < 256; ++c) {
    if (c >= 'a' && c <= 'e') continue;
    int k = CollationKey(static_cast<unsigned char>(c));
    if (c < 32) {
      EXPECT_LT(k, CollationKey(' '));
    }
    if (c > 126) {
      EXPECT_GT(k, CollationKey('~'));
    }
    keys.push_back(k);
  }
  // Sorting puts equal keys side by side, so one pass over neighbours finds a duplicate.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST(FormulaLess, Pairs) {
  struct Row {
    const char* a;
    const char* b;
    bool less;
  };
  // The last rows cover odd bytes and ties: code 1 has key 1, below the blank's 64; 0xff has 510,
  // above z's 244; Ab and AB are false both ways because b and B both give 132.
  const Row rows[] = {
      {"CaO", "CO", true},   {"CO", "CaO", false},   {"CO2", "Co", true},   {"Co", "CO2", false},
      {"CO", "Co", true},    {"NaCl", "NB", true},   {"NB", "NaCl", false}, {"C", "CaO", true},
      {"Ti", "TiB2", true},  {"TiB2", "Ti", false},  {"NB", "Nb", false},   {"Nb", "NB", false},
      {"CO", "CO", false},   {"Al", "Al2O3", true},  {"B4C", "Ba", true},   {"Ba", "C", true},
      {"", "A", true},       {"A", "", false},       {"", "", false},       {"Cr2O3", "Cu", true},
      {"A\x01", "A ", true}, {"A\xff", "Az", false}, {"Ab", "AB", false},   {"AB", "Ab", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.a) + " < " + r.b);
    EXPECT_EQ(FormulaLess(r.a, r.b), r.less);
  }
}

// The sample order with NB and Nb, which tie, in the order this file gives them.
const std::vector<std::string> kSampleOrder = {
    "Al", "Al2O3", "B",   "B2O3", "B4C",   "Ba",  "C",  "CaO",  "CO",  "CO2", "Co",
    "Cr", "Cr2O3", "Cu",  "Fe",   "Fe2O3", "H2O", "N2", "NaCl", "NB",  "Nb",  "Ni",
    "O2", "Si",    "SiC", "Ti",   "TiB2",  "TiC", "W",  "WC",   "ZrB2"};

TEST(SortFormulas, SampleOrderFromShuffledInput) {
  // The fixed seed repeats the same shuffles on each run, so a failing round can be reproduced.
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> v = kSampleOrder;
    std::shuffle(v.begin(), v.end(), rng);
    SortFormulas(v);
    auto nb = std::find(v.begin(), v.end(), "NB");
    auto nbLower = std::find(v.begin(), v.end(), "Nb");
    // Tied formulas must end up as neighbours, whichever comes first; the swap below then brings
    // them into the sample's order for the comparison.
    ASSERT_EQ(std::abs(nb - nbLower), 1);
    if (nbLower < nb) std::iter_swap(nb, nbLower);  // the tie may come out either way
    EXPECT_EQ(v, kSampleOrder);
  }
}

// With two slots the heap is already in order, as NB is not less than Nb. The extraction step then
// swaps the first and last slots, and nothing moves them back, so the tie comes out reversed.
TEST(SortFormulas, NbBeforeNbWhenNbComesFirst) {
  std::vector<std::string> v = {"NB", "Nb"};
  SortFormulas(v);
  EXPECT_EQ(v, (std::vector<std::string>{"Nb", "NB"}));
}

TEST(SortFormulas, FewerThanTwoAreLeftAlone) {
  std::vector<std::string> none;
  SortFormulas(none);
  EXPECT_TRUE(none.empty());
  std::vector<std::string> one = {"zz"};
  SortFormulas(one);
  EXPECT_EQ(one, std::vector<std::string>{"zz"});
}

// Reads 105-byte records whose first byte is the formula's length, followed by its characters. The
// length is capped at 10, and an incomplete record at the end is ignored. A file that cannot be
// opened gives an empty list, which the size check in the caller catches.
std::vector<std::string> FormulasOfTrd(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> out;
  for (std::size_t at = 0; at + 105 <= bytes.size(); at += 105) {
    std::size_t len = std::min<std::size_t>(static_cast<unsigned char>(bytes[at]), 10);
    out.push_back(bytes.substr(at + 1, len));
  }
  return out;
}

TEST(SortFormulas, ReferenceSampleFile) {
  std::vector<std::string> v = FormulasOfTrd(PYROMA_REFERENCE_DIR "/sample.TRD");
  ASSERT_EQ(v.size(), 16u);
  std::ifstream expected(PYROMA_REFERENCE_DIR "/sort_order.txt");
  std::vector<std::string> want;
  for (std::string line; std::getline(expected, line);) want.push_back(line);
  SortFormulas(v);
  EXPECT_EQ(v, want);
}

TEST(SortedRecordOrder, IsAPermutationGivingTheHeapSortOrder) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"CO"},
      {"NB", "Nb"},
      {"CO", "Al", "CO", "B", "CO"},  // a formula three times: every record kept
      {"", "\x01", "\xff", "A", "", "a", "Z\x7f"},
      kSampleOrder,
  };
  for (const auto& formulas : cases) {
    SCOPED_TRACE(formulas.size());
    std::vector<std::size_t> order = SortedRecordOrder(formulas);
    // Sorted, the positions must read 0, 1, 2 and so on; a record lost or taken twice would break
    // that run.
    std::vector<std::size_t> sortedPositions = order;
    std::sort(sortedPositions.begin(), sortedPositions.end());
    for (std::size_t k = 0; k < sortedPositions.size(); ++k) EXPECT_EQ(sortedPositions[k], k);
    ASSERT_EQ(order.size(), formulas.size());
    std::vector<std::string> viaOrder;
    for (std::size_t k : order) viaOrder.push_back(formulas[k]);
    std::vector<std::string> sorted = formulas;
    SortFormulas(sorted);
    EXPECT_EQ(viaOrder, sorted);
  }
}

TEST(SortedRecordOrder, OddBytesSortTheSameWhateverTheStartingOrder) {
  std::vector<std::string> v = {"", "\x01", "\x1f", "\x7f", "\xff", "A", " ", "~", "f"};
  std::vector<std::string> first = v;
  SortFormulas(first);
  // Each neighbour is strictly less than the next, so this list has no ties and the reversed input
  // can have just one correct result.
  for (std::size_t k = 1; k < first.size(); ++k) EXPECT_TRUE(FormulaLess(first[k - 1], first[k]));
  std::reverse(v.begin(), v.end());
  SortFormulas(v);
  EXPECT_EQ(v, first);
}

}  // namespace
}  // namespace db
