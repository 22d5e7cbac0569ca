/*
 * Converts a species record between its 105 stored bytes and a ThermoRecord, and rescales its
 * energy fields between calories and joules. Reading and writing both walk kNumbers, which ties
 * each number's offset to its member in one place. Encoding gives up at the first number that
 * Real6 cannot hold, while the two strings are cut to fit.
 */
#include "db/thermo_record.h"

#include <algorithm>

#include "core/real6.h"

namespace db {
namespace {

// at: the length byte and the capacity behind it.
std::string DecodeShortString(std::span<const std::uint8_t> at) {
  // The min keeps a damaged length inside the field: the formula's span has 11 bytes, so a length
  // byte of 255 yields 10 characters.
  std::size_t len = std::min<std::size_t>(at[0], at.size() - 1);
  return std::string(reinterpret_cast<const char*>(at.data() + 1), len);
}

// The caller's buffer is zeroed, so the bytes behind the text stay zero.
void EncodeShortString(std::uint8_t* at, std::size_t capacity, const std::string& s) {
  std::size_t len = std::min(s.size(), capacity);
  at[0] = static_cast<std::uint8_t>(len);
  std::copy_n(reinterpret_cast<const std::uint8_t*>(s.data()), len, at + 1);
}

struct NumberField {
  std::size_t offset;
  double ThermoRecord::*field;
};

constexpr NumberField kNumbers[] = {
    {offset::kMinusDHf, &ThermoRecord::minusDHf},
    {offset::kA, &ThermoRecord::a},
    {offset::kB, &ThermoRecord::b},
    {offset::kC, &ThermoRecord::c},
    {offset::kD, &ThermoRecord::d},
    {offset::kTm, &ThermoRecord::tm},
    {offset::kDHm, &ThermoRecord::dHm},
    {offset::kCpm, &ThermoRecord::cpm},
};

}  // namespace

std::string DecodeFormula(RecordView bytes) {
  return DecodeShortString(bytes.subspan<offset::kFormula, kFormulaCapacity + 1>());
}

ThermoRecord DecodeRecord(RecordView bytes) {
  ThermoRecord r;
  r.formula = DecodeFormula(bytes);
  for (const NumberField& n : kNumbers)
    r.*n.field = core::DecodeReal6(bytes.subspan(n.offset).first<6>());
  r.comment = DecodeShortString(bytes.subspan<offset::kComment, kCommentCapacity + 1>());
  return r;
}

std::optional<RecordBytes> EncodeRecord(const ThermoRecord& r) {
  // The braces matter, since EncodeShortString writes just the length and the text.
  RecordBytes out{};
  EncodeShortString(out.data() + offset::kFormula, kFormulaCapacity, r.formula);
  for (const NumberField& n : kNumbers) {
    std::optional<core::Real6Bytes> v = core::EncodeReal6(r.*n.field);
    if (!v) return std::nullopt;
    std::copy(v->begin(), v->end(), out.begin() + static_cast<std::ptrdiff_t>(n.offset));
  }
  EncodeShortString(out.data() + offset::kComment, kCommentCapacity, r.comment);
  return out;
}

void ConvertEnergyUnits(ThermoRecord& r, int direction) {
  // The factor is itself a stored value: 4.184000000001106, not 4.184.
  const long double f = core::RoundReal6(kJoulePerCalorieLiteral);
  const bool toJoule = direction == static_cast<int>(UnitDirection::kToJoule);
  for (double* x : {&r.minusDHf, &r.a, &r.b, &r.c, &r.d, &r.dHm, &r.cpm}) {
    // minusDHf 44.0 times the factor is about 184.09600000004866, which RoundReal6 moves to
    // 184.09600000013597, the nearest stored value.
    long double v = *x;
    *x = core::RoundReal6(toJoule ? v * f : v / f);
  }
}

}  // namespace db
