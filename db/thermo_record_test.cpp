/*
 * Pins the record layout, the edge cases of the codec and the unit conversion to known bytes and
 * values. GoldenBytes and GoldenRecord are the same record in its two forms; many tests take a
 * copy, change one field or byte and check what comes out. Numbers are compared exactly, so a
 * change in Real6 rounding shows up as a failure.
 */
#include "db/thermo_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/real6.h"

namespace db {
namespace {

// One record written out by hand from the layout, byte by byte.
RecordBytes GoldenBytes() {
  RecordBytes b{};
  const std::uint8_t formula[] = {3, 'T', 'i', 'C'};
  std::copy(std::begin(formula), std::end(formula), b.begin());
  // Offsets are plain numbers here, not the offset:: constants, so a changed constant makes the
  // comparison fail instead of shifting both sides together.
  auto put = [&b](std::size_t at, std::array<std::uint8_t, 6> v) {
    std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  // The first byte is the exponent, 0x81 meaning 2^0; the last holds the sign bit above the top
  // seven fraction bits. Here 0x86 gives 2^5 and 0x30 / 0x80 gives 0.375, so the value is 1.375 *
  // 32 = 44.
  put(11, {0x86, 0, 0, 0, 0, 0x30});  // minusDHf 44.0
  put(17, {0x81, 0, 0, 0, 0, 0});     // a 1.0
  put(23, {0x81, 0, 0, 0, 0, 0x80});  // b -1.0
  /* c at 29: 0.0, six zero bytes */
  put(35, {0x80, 0, 0, 0, 0, 0});                 // d 0.5
  put(41, {0x8B, 0, 0, 0, 0xA0, 0x72});           // tm 1941 = 1.8955078125 * 2^10
  put(47, {0x83, 0xCF, 0xF7, 0x53, 0xE3, 0x05});  // dHm 4.184
  put(53, {0x82, 0, 0, 0, 0, 0});                 // cpm 2.0
  const std::uint8_t comment[] = {7, 'm', 'a', 'd', 'e', '-', 'u', 'p'};
  std::copy(std::begin(comment), std::end(comment), b.begin() + 59);
  return b;
}

ThermoRecord GoldenRecord() {
  ThermoRecord r;
  r.formula = "TiC";
  r.minusDHf = 44.0;
  r.a = 1.0;
  r.b = -1.0;
  r.c = 0.0;
  r.d = 0.5;
  r.tm = 1941.0;
  r.dHm = 4.184000000001106;  // 4.184 as the 6-byte real holds it
  r.cpm = 2.0;
  r.comment = "made-up";
  return r;
}

TEST(ThermoRecord, GoldenBytesBothWays) {
  EXPECT_EQ(DecodeRecord(GoldenBytes()), GoldenRecord());
  ThermoRecord r = GoldenRecord();
  r.dHm = 4.184;  // rounds to the same six bytes
  std::optional<RecordBytes> enc = EncodeRecord(r);
  ASSERT_TRUE(enc.has_value());
  EXPECT_EQ(*enc, GoldenBytes());
}

TEST(ThermoRecord, ShortStringsOnDecode) {
  // The stored text plus filler up to capacity: 3 + 7 = 10 and 7 + 38 = 45 characters.
  const std::string formulaFull = "TiCxxxxxxx", commentFull = "made-up" + std::string(38, 'x');
  struct Row {
    std::size_t at;
    std::uint8_t length;
    std::string formula, comment;
  };
  const Row rows[] = {
      {0, 3, "TiC", "made-up"},  // what lies behind the text is ignored
      {0, 10, formulaFull, "made-up"},  {0, 11, formulaFull, "made-up"},
      {0, 255, formulaFull, "made-up"}, {0, 0, "", "made-up"},
      {59, 45, "TiC", commentFull},     {59, 46, "TiC", commentFull},
      {59, 255, "TiC", commentFull},    {59, 0, "TiC", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.at << " " << int{row.length});
    RecordBytes b = GoldenBytes();
    // The filler covers bytes 4 to 10 and 67 to 104, the space behind each text, so a length that
    // reads further picks up a visible x.
    std::fill(b.begin() + 4, b.begin() + 11, 'x');
    std::fill(b.begin() + 67, b.end(), 'x');
    // Must follow the fills and changes one length byte, so the other string has to come out as
    // before. A formula length of 11 would otherwise take in byte 11, the exponent of minusDHf.
    b[row.at] = row.length;
    ThermoRecord r = DecodeRecord(b);
    EXPECT_EQ(r.formula, row.formula);
    EXPECT_EQ(r.comment, row.comment);
    EXPECT_EQ(r.tm, 1941.0);
  }
}

TEST(ThermoRecord, EncodeCutsStringsAndZeroesTheRest) {
  ThermoRecord r;
  r.formula = "ABCDEFGHIJKLMNOP";
  r.comment = std::string(60, 'c');
  std::optional<RecordBytes> enc = EncodeRecord(r);
  ASSERT_TRUE(enc.has_value());
  EXPECT_EQ((*enc)[0], 10);
  EXPECT_EQ(DecodeRecord(*enc).formula, "ABCDEFGHIJ");
  EXPECT_EQ((*enc)[59], 45);
  EXPECT_EQ(DecodeRecord(*enc).comment, std::string(45, 'c'));
  // The numbers default to zero, stored as six zero bytes each, so a nonzero byte here would mean
  // the formula had spilled over its field.
  for (std::size_t i = 11; i < 59; ++i) EXPECT_EQ((*enc)[i], 0) << i;
}

TEST(ThermoRecord, NumbersBeyondTheRangeAreRefused) {
  // 2e38 is an ordinary finite double, but the largest Real6 lies just below 2^127, about 1.7e38.
  const double bad[] = {2e38, -2e38, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN()};
  double ThermoRecord::*fields[] = {&ThermoRecord::minusDHf, &ThermoRecord::a,  &ThermoRecord::b,
                                    &ThermoRecord::c,        &ThermoRecord::d,  &ThermoRecord::tm,
                                    &ThermoRecord::dHm,      &ThermoRecord::cpm};
  for (double v : bad) {
    // Every field takes a turn, because the refusal must also come when earlier numbers have
    // already been encoded, as with cpm, the last one.
    for (std::size_t f = 0; f < 8; ++f) {
      SCOPED_TRACE(testing::Message() << v << " field " << f);
      ThermoRecord r = GoldenRecord();
      r.*fields[f] = v;
      EXPECT_FALSE(EncodeRecord(r).has_value());
    }
  }
}

TEST(ThermoRecord, RoundTripOfEdgeValues) {
  struct Row {
    double in, stored;
  };
  // Real6 keeps 39 fraction bits, and its smallest nonzero magnitude is 2^-128, so 2^-129 becomes
  // zero. 2 - 2^-41 is a quarter of a step below 2, and rounding it up carries into the exponent.
  const Row rows[] = {
      {0.0, 0.0},
      {-0.0, 0.0},
      {core::kReal6Max, core::kReal6Max},
      {-core::kReal6Max, -core::kReal6Max},
      {0x1p-128, 0x1p-128},
      {0x1p-129, 0.0},
      {-1e-39, 0.0},
      {1.0 + 0x1p-39, 1.0 + 0x1p-39},
      {1.0 + 0x1p-40, 1.0 + 0x1p-39},  // a discarded half goes away from zero
      {2.0 - 0x1p-41, 2.0},
      {298.15, 298.14999999990687},
      {-2860.5, -2860.5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in);
    ThermoRecord r = GoldenRecord();
    r.a = row.in;
    r.tm = row.in;
    std::optional<RecordBytes> enc = EncodeRecord(r);
    ASSERT_TRUE(enc.has_value());
    ThermoRecord back = DecodeRecord(*enc);
    EXPECT_EQ(back.a, row.stored);
    EXPECT_EQ(back.tm, row.stored);
    // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is checked separately: -0.0 and -1e-39
    // must both come back as positive zero.
    EXPECT_FALSE(std::signbit(back.a) != std::signbit(row.stored));
    // A value that was stored once must encode to the same bytes again, without drifting.
    EXPECT_EQ(EncodeRecord(back), enc);
  }
}

TEST(ThermoRecord, ZeroExponentByteReadsZero) {
  RecordBytes b = GoldenBytes();
  // The exponent byte alone decides on zero, whatever fraction is left behind it.
  b[11] = 0;  // minusDHf: fraction bytes 30 stay
  b[41] = 0;  // tm: fraction bytes A0 72 stay
  ThermoRecord r = DecodeRecord(b);
  EXPECT_EQ(r.minusDHf, 0.0);
  EXPECT_EQ(r.tm, 0.0);
  EXPECT_EQ(r.a, 1.0);
}

TEST(ThermoRecord, SingleDamagedBytesDecode) {
  const RecordBytes golden = GoldenBytes();
  for (std::size_t i = 0; i < kRecordSize; ++i) {
    // 0x0B and 0x2E are 11 and 46, one above the formula and comment capacities; 0x00 and 0xFF are
    // the extremes for lengths and exponents.
    for (int v : {0x00, 0x01, 0x0B, 0x2E, 0x7F, 0x80, 0xFF}) {
      RecordBytes b = golden;
      b[i] = static_cast<std::uint8_t>(v);
      ThermoRecord r = DecodeRecord(b);
      ASSERT_LE(r.formula.size(), kFormulaCapacity) << i;
      ASSERT_LE(r.comment.size(), kCommentCapacity) << i;
      for (double x : {r.minusDHf, r.a, r.b, r.c, r.d, r.tm, r.dHm, r.cpm}) {
        ASSERT_TRUE(std::isfinite(x)) << i;
      }
      // Whatever was read can be written again.
      ASSERT_TRUE(EncodeRecord(r).has_value()) << i;
    }
  }
}

TEST(ConvertEnergyUnits, JouleReadingOf44) {
  ThermoRecord r = GoldenRecord();
  ConvertEnergyUnits(r, UnitDirection::kToJoule);
  std::optional<RecordBytes> enc = EncodeRecord(r);
  ASSERT_TRUE(enc.has_value());
  // 0x88 gives 2^7 and 0x38 / 0x80 gives 0.4375, together 184; the lower fraction bytes add the
  // 0.096.
  const std::uint8_t expected[] = {0x88, 0xBD, 0x74, 0x93, 0x18, 0x38};
  EXPECT_TRUE(
      std::equal(std::begin(expected), std::end(expected), enc->begin() + offset::kMinusDHf));
  EXPECT_EQ(r.minusDHf, 184.09600000013597);
  EXPECT_EQ(r.tm, 1941.0);
  EXPECT_EQ(r.formula, "TiC");
  EXPECT_EQ(r.comment, "made-up");
  EXPECT_EQ(r.b, -4.184000000001106);
  EXPECT_EQ(r.c, 0.0);
}

TEST(ConvertEnergyUnits, DirectionCodes) {
  struct Row {
    int code;
    double expectA;
  };
  // The golden a is 1.0, so the result is the factor itself or its rounded reciprocal.
  const double f = 4.184000000001106;
  const Row rows[] = {
      {1, f},
      {2, core::RoundReal6(1.0L / f)},
      {0, core::RoundReal6(1.0L / f)},
      {3, core::RoundReal6(1.0L / f)},
      {-1, core::RoundReal6(1.0L / f)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    ThermoRecord r = GoldenRecord();
    ConvertEnergyUnits(r, row.code);
    EXPECT_EQ(r.a, row.expectA);
    EXPECT_EQ(r.tm, 1941.0);
  }
}

// Read in joule and written back unchanged: two roundings, (x * F) / F.
TEST(ConvertEnergyUnits, TwoRoundingsOnTheWayBack) {
  struct Row {
    double x, back;
  };
  // Between 0.5 and 1 neighbouring Real6 values are 2^-40 apart, about 9.1e-13, which is just what
  // the third row loses. The fourth is twice the third, with the same fraction, so its loss
  // doubles too.
  const Row rows[] = {
      {44.0, 44.0},
      {5.25, 5.25},
      {0.97000000000025466, 0.96999999999934516},  // the last fraction bit moves
      {1.9400000000005093, 1.9399999999986903},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    // The input must already be a Real6 value; otherwise part of the difference would come from
    // storing it and not from the two conversions.
    ASSERT_EQ(core::RoundReal6(row.x), row.x);
    ThermoRecord r;
    r.dHm = row.x;
    ConvertEnergyUnits(r, UnitDirection::kToJoule);
    ConvertEnergyUnits(r, UnitDirection::kToCalorie);
    EXPECT_EQ(r.dHm, row.back);
  }
}

}  // namespace
}  // namespace db
