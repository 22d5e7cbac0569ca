// ThermoRecord: one species of a .TRD data file, 105 bytes.
//
// Layout, little-endian, no gaps (offset size field):
//   0 11 formula   short string, capacity 10 (length byte + 10 characters)
//  11  6 minusDHf  Real6, kcal/mol, heat of formation with its sign reversed
//  17  6 a         Real6, cal/(K mol)
//  23  6 b         Real6, 10^-3 cal/(K^2 mol)
//  29  6 c         Real6, 10^5 cal K/mol
//  35  6 d         Real6, 10^-6 cal/(K^3 mol)
//  41  6 tm        Real6, K, melting temperature
//  47  6 dHm       Real6, kcal/mol, heat of fusion
//  53  6 cpm       Real6, cal/(K mol), heat capacity of the melt
//  59 46 comment   short string, capacity 45
// Bytes behind a short string's text are written as zero and ignored on reading.
// Zero means "not given" for the coefficients, tm, dHm and cpm.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace db {

inline constexpr std::size_t kRecordSize = 105;
inline constexpr std::size_t kFormulaCapacity = 10;
inline constexpr std::size_t kCommentCapacity = 45;

namespace offset {
inline constexpr std::size_t kFormula = 0, kMinusDHf = 11, kA = 17, kB = 23, kC = 29, kD = 35,
                             kTm = 41, kDHm = 47, kCpm = 53, kComment = 59;
}  // namespace offset

using RecordBytes = std::array<std::uint8_t, kRecordSize>;
using RecordView = std::span<const std::uint8_t, kRecordSize>;

// The record that starts `at` bytes into `bytes`.
// REQUIRES at + kRecordSize <= bytes.size().
inline RecordView RecordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes.subspan(at).first<kRecordSize>();
}

struct ThermoRecord {
  std::string formula;  // at most 10 bytes
  double minusDHf = 0, a = 0, b = 0, c = 0, d = 0, tm = 0, dHm = 0, cpm = 0;
  std::string comment;  // at most 45 bytes
  bool operator==(const ThermoRecord&) const = default;
};

// Decoding never fails: a length byte above the capacity is cut to it.
ThermoRecord DecodeRecord(RecordView bytes);
// Only the formula of the record, as DecodeRecord gives it.
std::string DecodeFormula(RecordView bytes);
// nullopt when a number is beyond the Real6 range (strings are cut to capacity).
std::optional<RecordBytes> EncodeRecord(const ThermoRecord& r);

enum class UnitDirection : int { kToJoule = 1, kToCalorie = 2 };
inline constexpr double kJoulePerCalorieLiteral = 4.184;  // held as a Real6 when used

// Multiplies (toJoule) or divides (any other code) the seven energy fields by
// 4.184 held as a Real6, each result rounded to Real6; tm and the strings stay.
void ConvertEnergyUnits(ThermoRecord& r, int direction);
inline void ConvertEnergyUnits(ThermoRecord& r, UnitDirection d) {
  ConvertEnergyUnits(r, static_cast<int>(d));
}

}  // namespace db
