/*
 * Pins the six-byte real to fixed bytes and values: encoding, decoding, rounding and both ends of
 * the range. Encoded bytes are compared with literals as well as decoded again, so an error made
 * alike in both directions still shows.
 */
#include "core/real6.h"

#include <gtest/gtest.h>

#include <cmath>

namespace core {
namespace {

// For example 44 = 1.375 * 2^5: the exponent byte is 5 + 129 = 0x86, and the fraction 0.375 = 1/4
// + 1/8 sets bits 5 and 4 of the last byte, 0x30. The sign is bit 7 of that byte, hence 0x80 for
// -1.
TEST(Real6, ByteExamples) {
  struct Row {
    double value;
    Real6Bytes bytes;
  };
  const Row rows[] = {
      {1.0, {0x81, 0, 0, 0, 0, 0}},     {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
      {44.0, {0x86, 0, 0, 0, 0, 0x30}}, {4.184, {0x83, 0xCF, 0xF7, 0x53, 0xE3, 0x05}},
      {0.0, {0, 0, 0, 0, 0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    auto enc = EncodeReal6(r.value);
    ASSERT_TRUE(enc.has_value());
    EXPECT_EQ(*enc, r.bytes);
    EXPECT_EQ(DecodeReal6(r.bytes), RoundReal6(r.value));
  }
  EXPECT_EQ(DecodeReal6(Real6Bytes{0x83, 0xCF, 0xF7, 0x53, 0xE3, 0x05}), 4.184000000001106);
}

TEST(Real6, ZeroExponentReadsZeroWhateverFollows) {
  EXPECT_EQ(DecodeReal6(Real6Bytes{0, 0xFF, 0x12, 0x34, 0x56, 0xFF}), 0.0);
}

TEST(Real6, RoundingHalfAwayFromZero) {
  // 1 + 2^-40 lies exactly half way between two Real6 values: it rounds up.
  EXPECT_EQ(RoundReal6(1.0L + 0x1p-40L), 1.0 + 0x1p-39);
  EXPECT_EQ(RoundReal6(-(1.0L + 0x1p-40L)), -(1.0 + 0x1p-39));
  // Just below the half rounds down.
  EXPECT_EQ(RoundReal6(1.0L + 0x1p-40L - 0x1p-60L), 1.0);
  // Carry into the exponent.
  EXPECT_EQ(RoundReal6(2.0L - 0x1p-41L), 2.0);
}

TEST(Real6, RangeLimits) {
  EXPECT_EQ(RoundReal6(0x1p-129L), 0.0);
  EXPECT_EQ(RoundReal6(0x1p-128L), std::ldexp(1.0, -128));
  EXPECT_EQ(RoundReal6(kReal6Max), kReal6Max);
  EXPECT_TRUE(FitsReal6(1e38));
  // 2e38 is above kReal6Max, about 1.7e38, though an ordinary double holds it easily.
  EXPECT_FALSE(FitsReal6(2e38));
  EXPECT_FALSE(EncodeReal6(2e38).has_value());
  EXPECT_FALSE(EncodeReal6(NAN).has_value());
  EXPECT_FALSE(EncodeReal6(INFINITY).has_value());
}

TEST(Real6, RoundTripOfEncodedValues) {
  const double values[] = {1e-38, 3.333e-7, 0.0005, 298.15, 101.961, -2860.5, 1.5e37, kReal6Max};
  for (double v : values) {
    SCOPED_TRACE(v);
    // Rounded first, because a value such as 298.15 has no exact form in 40 bits and would not
    // come back equal.
    double r = RoundReal6(v);
    auto enc = EncodeReal6(r);
    ASSERT_TRUE(enc.has_value());
    EXPECT_EQ(DecodeReal6(*enc), r);
    EXPECT_EQ(RoundReal6(r), r);
  }
}

}  // namespace
}  // namespace core
