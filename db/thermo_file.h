// The current data file (named by Settings::dataFileName) and its in-memory
// index of formulas.  Each operation opens the file, does its work and closes
// it; nothing is held open between operations.  Record numbers start at 1.
// Unexpected I/O errors take the fatal path (error number and text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "db/thermo_record.h"

namespace platform {
class File;
struct FileStamp;
struct IoStatus;
}  // namespace platform

namespace db {

// Which version of a data file an index was loaded from: device, inode,
// size and modification time.  Another program that writes or replaces the
// file changes it.
struct FileVersion {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtimeSec = 0, mtimeNsec = 0;
  bool operator==(const FileVersion&) const = default;
};
FileVersion VersionOf(const platform::FileStamp& stamp);

// The formulas of the current data file in file order.  No fixed limit: it
// grows with the file.
struct CompoundIndex {
  std::vector<std::string> entries;  // entries[k-1] is the formula of record k
  FileVersion version;               // of the file the entries were loaded from
  // Why the last load found no file it could use ("Cannot create THERMO.TRD:
  // Permission denied"); empty when it loaded.
  std::string loadError;
  int count() const { return static_cast<int>(entries.size()); }
};

// Loads the index of settings.dataFileName; a file that cannot be opened is
// created empty.  A tail shorter than a record is neither read nor touched.
// Clears settings.reloadIndex.  A file that can be neither read nor created
// for a reason the user can mend (a read-only folder, a FIFO as name) leaves
// the index empty with loadError set and reloadIndex still set, so the next
// return to the main menu tries again; other errors are fatal.
void LoadCompoundIndex(core::Settings& settings, CompoundIndex& index);

// Loads the index again when the file is no longer the version it was
// loaded from (another program changed it).  True when it did.
bool RefreshCompoundIndex(core::Settings& settings, CompoundIndex& index);

// First record whose formula equals f byte for byte, or 0.
int FindCompound(const CompoundIndex& index, std::string_view f);

// Record k in the current energy unit.
ThermoRecord ReadThermoRecord(const core::Settings& settings, int k);
// Record k of a data file the caller holds open, in joule units unless unitsCal.
ThermoRecord ReadThermoRecord(const platform::File& file, std::string_view fileName, bool unitsCal,
                              int k);
// Writes record k (0 = append at the end), given in the current energy unit.
// Returns false when a value does not fit the Real6 range (nothing written).
bool WriteThermoRecord(const core::Settings& settings, int k, ThermoRecord r);

// The fatal path for a failed operation on fileName: "I/O error 5 (...): reading THERMO.TRD".
[[noreturn]] void FatalFileError(const platform::IoStatus& s, std::string_view fileName);

// dataFileName with its extension replaced: "THERMO.TRD" + ".BAK" -> "THERMO.BAK".
// The directory part ends at the last '/', '\\' or ':'; the base name ends at its first '.'.
std::string SiblingFileName(std::string_view dataFileName, std::string_view ext);

}  // namespace db
