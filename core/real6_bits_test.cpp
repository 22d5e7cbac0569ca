// Every value the calculation keeps goes through core::RoundReal6, which
// works on the bits of the extended real.  Checked here against the plain
// arithmetic statement of the rounding: 40 significant bits, a discarded
// half away from zero, below 2^-128 zero, from 2^127 on infinite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "core/real6.h"

namespace core {
namespace {

// Scales the magnitude by a power of two so that the 40 bits to keep become the integer part and
// the discarded bits the fraction. Rounding works on the magnitude, so v and -v round alike, and
// the sign is put back last.
double Reference(long double v) {
  if (std::isnan(v) || std::isinf(v)) return static_cast<double>(v);
  long double mag = fabsl(v);
  if (mag < 0x1p-128L) return 0.0;
  int e = 0;
  long double scaled = ldexpl(frexpl(mag, &e), 40);
  long double whole = floorl(scaled);
  if (scaled - whole >= 0.5L) whole += 1;
  // frexpl gives mag < 2^e, so with e = 127 the value is still below 2^127 and overflows only when
  // rounding carries whole up to 2^40.
  if (e > 127 || (e == 127 && whole == 0x1p40L)) return v < 0 ? -HUGE_VAL : HUGE_VAL;
  double out = static_cast<double>(ldexpl(whole, e - 40));
  return v < 0 ? -out : out;
}

void ExpectSame(long double v) {
  double got = core::RoundReal6(v), want = Reference(v);
  // NaN never compares equal, not even to itself, so it needs its own test.
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got));
    return;
  }
  EXPECT_EQ(got, want) << static_cast<double>(v);
  // 0.0 == -0.0 holds, so only the sign bit shows that -0.0 and tiny negative values come out as
  // plain zero.
  EXPECT_EQ(std::signbit(got), std::signbit(want)) << static_cast<double>(v);
}

TEST(Rounding, EdgesOfTheRange) {
  for (long double v : {0.0L,
                        -0.0L,
                        0x1p-128L,
                        -0x1p-128L,
                        0x1.ffffffffffffffffp-129L,
                        0x1p-129L,
                        1e-4000L,
                        0x1.fffffffffep126L,
                        0x1.fffffffffe7fffffp126L,
                        0x1.fffffffffe8p126L,
                        0x1p127L,
                        -0x1p127L,
                        1e300L,
                        static_cast<long double>(INFINITY),
                        -static_cast<long double>(INFINITY),
                        static_cast<long double>(NAN),
                        298.15L,
                        0.01L,
                        0x1.000000000080p0L,
                        0x1.000000000180p0L,
                        -0x1.000000000080p0L,
                        0x1.0000000000bfffffp0L})
    ExpectSame(v);
}

TEST(Rounding, RandomMantissasTiesAndNearTies) {
  std::mt19937_64 g(20240601);
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t m = g() | (std::uint64_t{1} << 63);
    int e = static_cast<int>(g() % 280) - 140;
    // The low 24 bits are the discarded ones; bit 23 alone is an exact half. tie - 1 must then
    // round down and tie + 1 up, while the all-ones mantissa carries into the next exponent.
    std::uint64_t tie = (m & ~std::uint64_t{0xFFFFFF}) | 0x800000;
    for (std::uint64_t bits : {m, tie, tie - 1, tie + 1, ~std::uint64_t{0}}) {
      long double v = ldexpl(static_cast<long double>(bits), e - 63);
      ExpectSame(v);
      ExpectSame(-v);
    }
  }
}

}  // namespace
}  // namespace core
