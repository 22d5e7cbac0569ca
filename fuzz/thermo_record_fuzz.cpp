// The record codec on arbitrary bytes: every 105 bytes of the input are one
// record as a file may hold it.
//
// Invariants: decoding never fails and gives strings within capacity and
// finite numbers; the decoded record always encodes, and decode, encode,
// decode is stable; the encoding is the input normalised (length bytes cut
// to capacity, zeros behind the texts, a zero exponent byte making all six
// bytes zero).  Converting to joule and back never crashes, and a record
// encodes exactly when all its numbers fit the 6-byte range.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/real6.h"
#include "db/thermo_record.h"
#include "fuzz/fuzz_support.h"

namespace {

db::RecordBytes Normalised(db::RecordView raw) {
  db::RecordBytes out{};
  std::memcpy(out.data(), raw.data(), out.size());
  auto text = [&](std::size_t at, std::size_t capacity) {
    std::size_t len = std::min<std::size_t>(out[at], capacity);
    out[at] = static_cast<std::uint8_t>(len);
    std::memset(out.data() + at + 1 + len, 0, capacity - len);
  };
  text(db::offset::kFormula, db::kFormulaCapacity);
  text(db::offset::kComment, db::kCommentCapacity);
  for (std::size_t at = db::offset::kMinusDHf; at < db::offset::kComment; at += 6)
    if (out[at] == 0) std::memset(out.data() + at, 0, 6);
  return out;
}

bool AllFit(const db::ThermoRecord& r) {
  for (double v : {r.minusDHf, r.a, r.b, r.c, r.d, r.tm, r.dHm, r.cpm})
    if (!core::FitsReal6(v)) return false;
  return true;
}

void CheckRecord(db::RecordView raw) {
  const db::ThermoRecord r = db::DecodeRecord(raw);
  FUZZ_CHECK(r.formula.size() <= db::kFormulaCapacity);
  FUZZ_CHECK(r.comment.size() <= db::kCommentCapacity);
  FUZZ_CHECK(AllFit(r));

  std::optional<db::RecordBytes> bytes = db::EncodeRecord(r);
  FUZZ_CHECK(bytes.has_value());
  FUZZ_CHECK(*bytes == Normalised(raw));
  const db::ThermoRecord again = db::DecodeRecord(*bytes);
  FUZZ_CHECK(again == r);
  FUZZ_CHECK(db::EncodeRecord(again) == bytes);

  for (int direction : {1, 2, 0, 7}) {
    db::ThermoRecord converted = r;
    db::ConvertEnergyUnits(converted, direction);
    FUZZ_CHECK(converted.tm == r.tm && converted.formula == r.formula &&
               converted.comment == r.comment);
    for (double v : {converted.minusDHf, converted.a, converted.b, converted.c, converted.d,
                     converted.dHm, converted.cpm})
      FUZZ_CHECK(!std::isnan(v) && core::RoundReal6(v) == v);
    FUZZ_CHECK(db::EncodeRecord(converted).has_value() == AllFit(converted));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + db::kRecordSize <= size; i += db::kRecordSize)
    CheckRecord(db::RecordAt({data, size}, i));
  return 0;
}
