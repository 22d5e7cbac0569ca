/*
 * Turns records into the bytes of a data file and back, so that tests can set up a file and look
 * at what a task left in it. Both directions use the program's own record encoding, so values read
 * back are already rounded; compare them with Stored(r), not with the record first written.
 */
#include "db/db_test_util.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <span>
#include <stdexcept>

namespace db::testing {

ThermoRecord Rec(std::string formula, double minusDHf, double a, double b, double c, double d,
                 double tm, double dHm, double cpm, std::string comment) {
  return ThermoRecord{std::move(formula), minusDHf, a, b, c, d, tm, dHm, cpm, std::move(comment)};
}

std::vector<std::uint8_t> TrdBytes(const std::vector<ThermoRecord>& records) {
  std::vector<std::uint8_t> bytes;
  for (const ThermoRecord& r : records) {
    std::optional<RecordBytes> b = EncodeRecord(r);
    // Throws instead of leaving the record out, which would shift the position of those after it.
    if (!b) throw std::runtime_error("fixture record out of range");
    bytes.insert(bytes.end(), b->begin(), b->end());
  }
  return bytes;
}

void WriteTrd(const std::string& path, const std::vector<ThermoRecord>& records) {
  const std::vector<std::uint8_t> bytes = TrdBytes(records);
  // The size is passed along because the records may contain zero bytes.
  WriteBytes(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<ThermoRecord> ReadTrd(const std::string& path) {
  std::string bytes = FileBytes(path);
  std::vector<ThermoRecord> out;
  // Stops at the last whole record: a torn tail is ignored, and an empty file gives an empty
  // vector.
  for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize)
    out.push_back(DecodeRecord(
        RecordAt(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size()),
                 at)));
  return out;
}

std::vector<std::string> FormulasOf(const std::string& path) {
  std::vector<std::string> out;
  for (const ThermoRecord& r : ReadTrd(path)) out.push_back(r.formula);
  return out;
}

std::string WithCrLf(const std::string& lf) {
  std::string out;
  for (char ch : lf) {
    // Expects bare LF: "a\nb" becomes "a\r\nb", but a text that already has CR LF would get a
    // second CR.
    if (ch == '\n') out += '\r';
    out += ch;
  }
  return out;
}

bool Exists(const std::string& path) {
  // True for a directory too.
  return std::filesystem::exists(path);
}

ThermoRecord Stored(const ThermoRecord& r) {
  std::optional<RecordBytes> b = EncodeRecord(r);
  if (!b) throw std::runtime_error("record out of range");
  return DecodeRecord(*b);
}

void PrintTo(const ThermoRecord& r, std::ostream* os) {
  *os << "{" << r.formula << " " << r.minusDHf << " " << r.a << " " << r.b << " " << r.c << " "
      << r.d << " " << r.tm << " " << r.dHm << " " << r.cpm << " '" << r.comment << "'}";
}

}  // namespace db::testing
