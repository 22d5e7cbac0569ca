// Test helpers for files of records: records with made-up values, data files
// written from them and read back, and the record as the file stores it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "db/thermo_record.h"
#include "platform/test_temp_dir.h"

namespace db::testing {

ThermoRecord Rec(std::string formula, double minusDHf = 0, double a = 0, double b = 0, double c = 0,
                 double d = 0, double tm = 0, double dHm = 0, double cpm = 0,
                 std::string comment = "made-up test data");

// The bytes of a data file of these records (throws for a record that
// cannot be stored).
std::vector<std::uint8_t> TrdBytes(const std::vector<ThermoRecord>& records);

// Files in the working directory (or any path).
void WriteTrd(const std::string& path, const std::vector<ThermoRecord>& records);
std::vector<ThermoRecord> ReadTrd(const std::string& path);
std::vector<std::string> FormulasOf(const std::string& path);
using platform::FileBytes;
using platform::WriteBytes;
bool Exists(const std::string& path);

// The text with each line end as the printers get it: CR LF.
std::string WithCrLf(const std::string& lf);

// The record as the file holds it: every value rounded to a Real6.
ThermoRecord Stored(const ThermoRecord& r);
void PrintTo(const ThermoRecord& r, std::ostream* os);

}  // namespace db::testing

namespace db {
inline void PrintTo(const ThermoRecord& r, std::ostream* os) {
  testing::PrintTo(r, os);
}
}  // namespace db
