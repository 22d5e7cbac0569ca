// Rewriting a data file through its backup, for the sort and the delete.
//
// The backup (the data file's name with ".BAK") is overwritten with a plain
// copy of every whole record; the new data file is then assembled from the
// backup and put in place with the file layer's atomic replace: written under
// a temporary name beside it, synced, and renamed over the old one.  So at
// every instant the data file is either the complete old version or the
// complete new one, whatever fails or whenever the program is killed.
//
// Any I/O failure takes the fatal path (terminal restored, error number
// shown, program ended); the data file is left complete.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// Copies every whole record of dataFile into backup (created, or cut to
// length 0), in order, and syncs it.  Returns the records' formulas in file
// order.  A tail shorter than a record is not copied.
std::vector<std::string> BackupDataFile(std::string_view dataFile, std::string_view backup);

// Replaces dataFile by the records of backup in `order` (0-based record
// positions in backup).  progress(j) is called after the j-th record
// (1-based) has been placed.  REQUIRES: every position is below the number of
// records in backup.
void RewriteFromBackup(std::string_view dataFile, std::string_view backup,
                       std::span<const std::size_t> order,
                       const std::function<void(std::size_t)>& progress = {});

}  // namespace db
