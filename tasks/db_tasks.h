// The database tasks of the database and utilities menus: the sort, the record
// mask with new-record entry and view/edit, the delete, the record list, the
// directory of data files, the change of the current data file, and printing
// or converting the data file.  Each task opens its own windows on the
// console, works on the current data file named by settings.dataFileName and
// closes its windows on every way out; every task that changes the file leaves
// the index loaded from it.
//
// The texts and the order they are built in live in record_listing.h and
// formula_sort.h; the file rewriting in file_rewrite.h; the printer port in
// printer_spool.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "db/file_rewrite.h"
#include "db/record_listing.h"
#include "db/thermo_file.h"
#include "platform/file_io.h"
#include "ui/console.h"
#include "ui/entry_field.h"

namespace db {

// --- Sort -------------------------------------------------------------
// Utilities menu, S, and after a new formula has entered the file: the
// " Sorting data base " window, the backup, the heap sort, the rewrite in
// sorted order, the index reloaded.
void SortDatabase(ui::Console& c, core::Settings& settings, CompoundIndex& index);

enum class SortOutcome {
  kDone,     // sorted, the index loaded from the new file
  kFailed,   // the user was told why; the data file and the index as they were
  kChanged,  // someone who does not lock wrote the file meanwhile: nothing written
};
// The sort for a writer that holds the lock: the backup becomes content
// (the file as read, or with the caller's new record), the data file its
// whole records in sorted order.
SortOutcome SortLocked(ui::Console& c, core::Settings& settings, CompoundIndex& index,
                       const DataFileWriter& w, std::span<const std::uint8_t> content);

// Sorts list in place (ascending by FormulaLess, with the heap sort) and
// returns where each sorted formula stood before: element j is the 0-based
// old position of list[j].  With fewer than two formulas it writes the line
// "<string_heap_sort>: n < 2" at the cursor and leaves the list as it is.
std::vector<std::size_t> string_heap_sort(ui::Console& c, std::vector<std::string>& list);

// --- Record mask, entry, view and edit -------------------------------
// The ten fields over the 105 bytes of a record, in record order.
const std::array<ui::EntryField, 10>& RecordMaskFields();

// Inside a window the caller has opened: shows the record and, after Enter,
// lets the user edit it.  With clearFirst the record starts empty.  Returns
// true (accepted) unless the user left with Esc before editing or the formula
// ends up empty.  The record is in the current energy unit.
bool RecordMask(ui::Console& c, const core::Settings& settings, ThermoRecord& record,
                bool clearFirst);

// Database menu, I and E.
void EnterNewRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index);
void ViewEditRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index);

// --- Delete ------------------------------------------------------------
// Database menu, Y: deletes records by formula until the prompt is left empty.
void DeleteRecord(ui::Console& c, core::Settings& settings, CompoundIndex& index);

// --- List, directory, change -----------------------------------------
// Opens name for reading; on failure shows the " Cannot open file " window
// and returns false (*out closed).
bool OpenDataFileChecked(ui::Console& c, std::string_view name, platform::File* out);

// Database menu, L: the records 15 a page.
void ListRecords(ui::Console& c, core::Settings& settings, CompoundIndex& index);
// Database menu, D: the entries of the working directory that match pattern
// ("*" any run of characters, "?" one character, letters in either case, so
// that "*.TRD" also lists thermo.trd), 12 a page.
void ShowDataFileDirectory(ui::Console& c, std::string_view pattern);
bool MatchesPattern(std::string_view name, std::string_view pattern);

// The data file a typed name stands for.  isFile(name) tells whether name is
// an existing entry that is not a directory.  In this order: the name as
// typed when it is a file; the name in capitals with ".TRD" appended unless
// it ends in ".trd" in any case; the typed name with ".trd" or ".TRD" added
// when that is a file; otherwise the name in capitals (to be created).  The
// capitals are the file's own name only, never the folders of its path.
std::string DataFileNameFor(std::string_view typed,
                            const std::function<bool(const std::string&)>& isFile);

// Database menu, C: a new current data file, its index loaded.  Whenever the
// new file is refused the old name stays, so the name and the index always
// belong to the same file.
void ChangeDataFile(ui::Console& c, core::Settings& settings, CompoundIndex& index);

// What tells a file that is no data file (a CSV saved as THERMO.TRD, say):
// bytes left over after the last whole record, and records whose formula the
// formula scanner refuses.
struct DataFileLook {
  std::uint64_t bytes = 0;
  std::uint64_t records = 0;
  std::uint64_t leftOver = 0;
  std::size_t badFormulas = 0;
  bool Suspect() const { return leftOver != 0 || badFormulas != 0; }
};
DataFileLook LookAtDataFile(const std::string& name, const CompoundIndex& index);
// After an index load: a file that does not look like a data file is named
// once in a warning window with the counts.  Its records stay loaded.
void WarnIfNotADataFile(ui::Console& c, const core::Settings& settings, const CompoundIndex& index);

// --- Print and convert ------------------------------------------------
// Utilities menu, P.
void PrintDataFile(ui::Console& c, core::Settings& settings);
// The printer choice: returns '1'..'4' or ui::EscKey.
int SelectPrinter(ui::Console& c);
// True when an entry of that name exists; otherwise the " File not found "
// window, then false.
bool CheckDataFileExists(ui::Console& c, std::string_view name);

}  // namespace db
