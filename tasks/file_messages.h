// What the database dialogs tell the user when a data file cannot be changed
// as asked: another program holds it, another program changed it, it ends
// with stray bytes, or a file step failed for a reason the user can mend.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/settings.h"
#include "db/file_rewrite.h"
#include "db/thermo_file.h"
#include "platform/file_io.h"
#include "ui/console.h"

namespace db {

// A failed step on fileName: for what the user can mend (rights, a full or
// read-only disk, a file that is no file) the window " Cannot write NAME:
// reason", then back to the caller; for the rest the fatal path.
void ShowFileError(ui::Console& c, const platform::IoStatus& s, std::string_view fileName);

// Takes the writer's lock of the current data file and reads it.  Busy or
// failing: the user is told, false.  When the index was loaded from another
// version of the file, it is loaded from what was read and the user is told
// (once per *told).
bool BeginWrite(ui::Console& c, const core::Settings& settings, CompoundIndex& index,
                DataFileWriter& w, bool* told);

// Tells once per *told that the data file ends with stray bytes.
void ShowStrayBytes(ui::Console& c, const DataFileWriter& w, std::string_view backup, bool* told);

// The data file's record k (1-based) in w still has formula f.
bool RecordHasFormula(const DataFileWriter& w, int k, std::string_view f);

}  // namespace db
