/*
 * Tells the user how file steps went and gives the writing dialogs their common start. BeginWrite
 * takes the lock, reads the file and brings the index into line with it before it returns true;
 * RecordHasFormula then checks a record number against the bytes read. The told flags belong to
 * the caller, so a notice is not repeated when a write is tried again.
 */
#include "tasks/file_messages.h"

#include <cerrno>
#include <string>

#include "db/thermo_record.h"

namespace db {
namespace {

// The verb of a failed step, for " Cannot write NAME: ...".
const char* Verb(const platform::IoStatus& s) {
  // A step not listed here reads as "write".
  const std::string_view what = s.what;
  if (what == "opening") return "open";
  if (what == "creating") return "create";
  if (what == "reading" || what == "reading the size of") return "read";
  if (what == "renaming" || what == "replacing") return "replace";
  if (what == "locking") return "lock";
  return "write";
}

void Notice(ui::Console& c, std::string_view title, std::vector<std::string> rows) {
  ui::ErrorWindow(c, 5, 14, 76, 20, title, rows, true);
}

}  // namespace

void ShowFileError(ui::Console& c, const platform::IoStatus& s, std::string_view fileName) {
  if (!platform::UserCanMend(s.err)) FatalFileError(s, fileName);
  Notice(c, " File error ",
         {" Cannot " + std::string(Verb(s)) + " " + std::string(fileName) + ": " +
          platform::ReasonText(s)});
}

bool BeginWrite(ui::Console& c, const core::Settings& settings, CompoundIndex& index,
                DataFileWriter& w, bool* told) {
  const std::string& name = settings.dataFileName;
  platform::IoStatus s = w.Begin(name, DialogWriterWaitMs());
  // The wait ended with the lock still held elsewhere; the index and *told stay untouched.
  if (s.err == EWOULDBLOCK) {
    Notice(c, " Data file busy ",
           {" " + name + " is being changed by another program.",
            " Nothing was changed; try again in a moment."});
    return false;
  }
  if (s) s = w.Read();
  if (!s) {
    w.End();
    ShowFileError(c, s, name);
    return false;
  }
  // The index is refilled even if the user was told before, since its record numbers must fit the
  // bytes just read.
  if (w.Differs(index)) {
    w.FillIndex(index);
    if (!*told) {
      *told = true;
      Notice(c, " Data file changed ",
             {" " + name + " was changed by another program;", " its records are read again."});
    }
  }
  return true;
}

void ShowStrayBytes(ui::Console& c, const DataFileWriter& w, std::string_view backup, bool* told) {
  if (w.strayBytes() == 0 || *told) return;
  *told = true;
  Notice(c, " Stray bytes ",
         {" " + w.path() + " ends with " + std::to_string(w.strayBytes()) +
              " bytes that are no whole record;",
          " they are kept in " + std::string(backup) + ", not in the new file."});
}

bool RecordHasFormula(const DataFileWriter& w, int k, std::string_view f) {
  // Refuses 0, the "not found" number, and numbers past the last whole record before an offset is
  // made; k = 3 reads at 2 * kRecordSize.
  if (k < 1 || static_cast<std::size_t>(k) > w.recordCount()) return false;
  return DecodeFormula(RecordAt(w.bytes(), static_cast<std::size_t>(k - 1) * kRecordSize)) == f;
}

}  // namespace db
