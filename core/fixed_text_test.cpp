#include "core/fixed_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace core {
namespace {

TEST(FixedText, TiesAwayFromZeroWidthAndSign) {
  struct Row {
    long double v;
    int w;
    int d;
    const char* text;
  };
  const Row rows[] = {
      {1500.5L, 0, 0, "1501"},
      {0.125L, 0, 2, "0.13"},
      {-2.5L, 0, 0, "-3"},
      {2.5L, 0, 0, "3"},
      {0.5L, 0, 0, "1"},
      {3.14159L, 8, 3, "   3.142"},
      {12.5L, 7, 3, " 12.500"},
      {-0.001L, 0, 2, "0.00"},
      {static_cast<long double>(1.005), 0, 2, "1.00"},
      {99.995L, 5, 2, "100.00"},
      {999.96L, 5, 1, "1000.0"},
      {0.0L, 5, 0, "    0"},
      {-1.0L, 3, 0, " -1"},
      {58.4425000000629L, 0, 3, "58.443"},
      {184.096L, 8, 2, "  184.10"},
      {9.5L, 0, 0, "10"},
      {99.75L, 0, 1, "99.8"},
      {99.95L, 0, 1, "99.9"},
      {0.0625L, 0, 3, "0.063"},
      {-0.0625L, 0, 3, "-0.063"},
      {0x1p62L + 0.5L, 0, 0, "4611686018427387905"},
      {0.5L, 3, 20, "0.50000000000000000000"},
      {-0.0L, 0, 1, "0.0"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    EXPECT_EQ(FixedText(r.v, r.w, r.d), r.text);
  }
}

// Away from ties the digits are printf's (glibc rounds exactly): random
// values of full precision over every magnitude the program writes, and
// beyond, where the text is longer than 64 bits of digits.
TEST(FixedText, MatchesPrintfAwayFromTies) {
  std::mt19937_64 rng(18);
  int checked = 0, skipped = 0;
  for (int i = 0; i < 40000; ++i) {
    long double v = std::ldexp(static_cast<long double>(rng() | (1ull << 63)),
                               static_cast<int>(rng() % 140) - 63 - 70);
    if (rng() % 2) v = -v;
    const int decimals = static_cast<int>(rng() % 8);
    // A tie needs |v| * 2^(decimals+1) whole (the huge values): the table above has those.
    long double scaled = std::ldexp(fabsl(v), decimals + 1);
    if (scaled == std::floor(scaled)) {
      ++skipped;
      continue;
    }
    char expected[128];
    std::snprintf(expected, sizeof expected, "%.*Lf", decimals, fabsl(v));
    std::string text = expected;
    if (std::signbit(v) && text.find_first_not_of("0.") != std::string::npos) text = "-" + text;
    ASSERT_EQ(FixedText(v, 0, decimals), text) << static_cast<double>(v) << " " << decimals;
    ++checked;
  }
  EXPECT_GT(checked, 30000) << skipped << " skipped as possible ties";
}

// Just below a power of two the nearest double is that power: the digits
// must still come from the real's own exponent.  Just above it, and on it,
// for comparison; printf is the reference away from exact halves.
TEST(FixedText, NextToPowersOfTwoMatchPrintf) {
  for (int e = -20; e <= 60; ++e) {
    const long double power = ldexpl(1.0L, e);
    for (long double v : {power, nextafterl(power, 0.0L), nextafterl(power, INFINITY),
                          power - ldexpl(1.0L, e - 60), -nextafterl(power, 0.0L)}) {
      for (int decimals = 0; decimals <= 15; ++decimals) {
        // An exact half (a power of two, or one ulp off it, with enough
        // decimals) rounds away from zero: the table above has those.
        const long double scaled = ldexpl(fabsl(v), decimals + 1);
        if (scaled == floorl(scaled)) continue;
        char digits[128];
        std::snprintf(digits, sizeof digits, "%.*Lf", decimals, fabsl(v));
        std::string expected = digits;
        // As everywhere: a figure that rounds to zero keeps no minus sign.
        if (v < 0 && expected.find_first_not_of("0.") != std::string::npos)
          expected = "-" + expected;
        ASSERT_EQ(FixedText(v, 0, decimals), expected) << e << " " << decimals;
      }
    }
  }
}

// The double paths must give the long double path's text byte for byte:
// ties at every decimal, values next to powers of two, random doubles over
// every magnitude (and beyond 64 bits of digits, where both hand over to
// printf), zero, denormals, infinities and NaN, with and without a width.
TEST(FixedText, DoubleAndPercentPathsMatchTheLongDoublePath) {
  std::vector<double> values = {
      0.0,     -0.0,  0.5,    1.5,     2.5,     -2.5,   1500.5,  0.125,    0.005,     0.0005,
      0.00005, 0.995, 0.9995, 1.005,   2102.5,  3298.0, 1773.49, 1e-300,   4.9e-324,  1e19,
      1.8e19,  1e300, 0.01,   0.99999, 0x1p-60, 0x1p63, 0x1p64,  INFINITY, -INFINITY, NAN};
  for (int e = -70; e <= 70; ++e) {
    const double power = std::ldexp(1.0, e);
    values.push_back(power);
    values.push_back(std::nextafter(power, 0.0));
    values.push_back(std::nextafter(power, INFINITY));
  }
  std::mt19937_64 rng(19);
  for (int i = 0; i < 20000; ++i) {
    double v =
        std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 150) - 53 - 70);
    // Whole and half steps as in kelvins and percentages, the rest of full precision.
    if (i % 4 == 0) v = std::ldexp(std::floor(std::ldexp(v, 3)), -3);
    values.push_back(rng() % 2 ? -v : v);
  }
  for (double v : values) {
    for (int decimals = -1; decimals <= 6; ++decimals) {
      for (int width : {0, 5, 12, 40}) {
        std::string expected = "x", got = "x";
        AppendFixedText(expected, v, width, decimals);
        AppendFixedDouble(got, v, width, decimals);
        ASSERT_EQ(got, expected) << v << " " << decimals << " " << width;
        expected = got = "x";
        AppendFixedText(expected, 100.0L * v, width, decimals);
        AppendFixedPercent(got, v, width, decimals);
        ASSERT_EQ(got, expected) << "percent of " << v << " " << decimals << " " << width;
      }
    }
  }
}

}  // namespace
}  // namespace core
