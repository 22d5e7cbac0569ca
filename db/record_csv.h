// The records of a data file as CSV text, for export and import by scripts.
//
// One header line, then one line per record, in calorie units as the file
// holds them.  Each number is the shortest decimal that is stored as the same
// 6 bytes, so export then import gives back the same record bytes.  Fields
// holding a comma, a quote, a line break or an outer blank are quoted (""
// stands for a quote inside).  The text is UTF-8; the file's strings are
// CP437, converted both ways.
//
// Pure functions: no files, no screen.  Whether a formula is made of known
// elements is the caller's check; this codec refuses only what the record
// format cannot hold.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/thermo_record.h"

namespace db {

inline constexpr std::string_view kRecordCsvHeader =
    "formula,minus_dHf_kcal,a,b,c,d,tm_K,dHm_kcal,cpm,comment";

// The header line and one line per record, each ended by '\n'.
std::string RecordsToCsv(const std::vector<ThermoRecord>& records);
// One record as a CSV line without its line end.
std::string RecordToCsvLine(const ThermoRecord& r);

struct CsvError {
  int line = 0;         // 1-based line of the text (the header is line 1)
  std::string message;  // e.g. "bad number in column a: \"1,5x\""
  bool operator==(const CsvError&) const = default;
};

struct CsvImport {
  std::vector<ThermoRecord> records;  // in the order of the text
  std::optional<CsvError> error;      // set: records is empty
  bool ok() const { return !error.has_value(); }
};

// Parses a whole CSV text.  Refuses, with the line number: a header other than
// kRecordCsvHeader, a line without exactly ten fields, an empty formula or one
// over 10 characters, a formula given twice (compared byte for byte), a
// number that is not a plain decimal or does not fit the 6-byte real, a
// melting temperature below 0, a comment over 45 characters, text that is not
// UTF-8 or holds a character CP437 lacks.  Numbers are rounded to their stored
// values.  Blank lines are skipped; "\r\n" line ends are accepted, a text
// whose lines end with "\r" alone is refused as such.
CsvImport RecordsFromCsv(std::string_view text);

// The same checks for a text that arrives in pieces (a file read block by
// block), one record at a time, so that neither the text nor the records are
// ever held whole.  A formula given twice is known at the latest at the end:
// Next then returns false with that error, unless a refusal on an earlier
// line came first, as RecordsFromCsv reports the first fault of the text.
class CsvRecordReader {
 public:
  // Fills the buffer it is given and returns how many bytes it put there;
  // 0 at the end of the text.
  using Source = std::function<std::size_t(std::span<char>)>;
  explicit CsvRecordReader(Source source) : source_(std::move(source)) {}

  // The next record and the line it starts on; false at the end or at the
  // first refusal (error() then tells which).
  bool Next(ThermoRecord* r, int* line);
  const std::optional<CsvError>& error() const { return error_; }

 private:
  struct Key {
    std::array<char, kFormulaCapacity> formula{};
    std::uint8_t size = 0;
    int line = 0;
    std::string_view text() const { return {formula.data(), size}; }
  };
  int Peek(std::size_t ahead);  // -1 at the end
  bool RawRecord(std::string* raw, int* startLine, bool* endedAtLineEnd);
  bool Refuse(int line, std::string message);
  std::optional<CsvError> FirstDuplicate() const;

  Source source_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool sourceEnded_ = false, started_ = false, headerRead_ = false, done_ = false;
  int line_ = 1;
  std::vector<Key> keys_;  // the formula and line of every record read
  std::optional<CsvError> error_;
};

}  // namespace db
