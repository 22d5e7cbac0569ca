// The CSV import on arbitrary text.
//
// Invariants: a refusal names a line of the text and keeps no records; an
// import that succeeds gives records the data file can hold (formula of 1 to
// 10 characters given once, comment of at most 45, numbers already rounded to
// the 6-byte real), which encode and decode unchanged; exporting them and
// importing the export gives the same records.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "core/real6.h"
#include "db/record_csv.h"
#include "db/thermo_record.h"
#include "fuzz/fuzz_support.h"

namespace {

void CheckRecords(const std::vector<db::ThermoRecord>& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    const db::ThermoRecord& r = records[i];
    FUZZ_CHECK(!r.formula.empty() && r.formula.size() <= db::kFormulaCapacity);
    FUZZ_CHECK(r.comment.size() <= db::kCommentCapacity);
    for (std::size_t j = 0; j < i; ++j) FUZZ_CHECK(records[j].formula != r.formula);
    for (double v : {r.minusDHf, r.a, r.b, r.c, r.d, r.tm, r.dHm, r.cpm}) {
      FUZZ_CHECK(std::isfinite(v));
      FUZZ_CHECK(core::RoundReal6(v) == v);
    }
    std::optional<db::RecordBytes> bytes = db::EncodeRecord(r);
    FUZZ_CHECK(bytes.has_value());
    FUZZ_CHECK(db::DecodeRecord(*bytes) == r);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const db::CsvImport imported = db::RecordsFromCsv(text);
  if (!imported.ok()) {
    FUZZ_CHECK(imported.records.empty());
    FUZZ_CHECK(imported.error->line >= 1);
    FUZZ_CHECK(!imported.error->message.empty());
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    FUZZ_CHECK(static_cast<std::size_t>(imported.error->line) <= lines);
    return 0;
  }
  CheckRecords(imported.records);

  const std::string exported = db::RecordsToCsv(imported.records);
  const db::CsvImport again = db::RecordsFromCsv(exported);
  FUZZ_CHECK(again.ok());
  FUZZ_CHECK(again.records == imported.records);
  FUZZ_CHECK(db::RecordsToCsv(again.records) == exported);
  return 0;
}
