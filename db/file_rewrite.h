// Changing a data file: one writer at a time, never on a stale picture of
// the file, and never a moment in which a record could be lost.
//
// A DataFileWriter holds the exclusive lock of the data file (shared by every
// writer of this program: the dialogs and the command line) from before the
// file is read until after it is replaced.  Under the lock the writer reads
// the file as it is now; a task compares that with the index it showed the
// user and looks its record up again when another program changed the file.
// The backup (the data file's name with ".BAK") is a byte copy written like
// every other file: under a temporary name, synced and renamed, so it is
// always a complete earlier version.  The new data file goes in place the
// same way, and only if nobody who does not lock wrote the file meanwhile.
//
// Nothing here shows anything or ends the program: each step returns an
// IoStatus, and the task decides how to tell the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "db/thermo_file.h"
#include "platform/file_io.h"

namespace db {

// How long a writer waits for another one before it says the file is busy.
inline constexpr int kWriterWaitMs = 3000;
// The wait the dialogs use: kWriterWaitMs, shorter in tests of the busy case.
int& DialogWriterWaitMs();

class DataFileWriter {
 public:
  // Takes the lock; EWOULDBLOCK when another program held it for waitMs.
  // A missing data file is created empty first.
  platform::IoStatus Begin(std::string_view dataFile, int waitMs = kWriterWaitMs);
  // Reads the file as it is now, with its stamp.
  platform::IoStatus Read();
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  std::size_t recordCount() const { return bytes_.size() / kRecordSize; }
  // Bytes behind the last whole record (a torn tail left by some other program).
  std::size_t strayBytes() const { return bytes_.size() % kRecordSize; }
  const platform::FileStamp& stamp() const { return stamp_; }
  std::vector<std::string> Formulas() const;
  // Loads index from what Read() got.
  void FillIndex(CompoundIndex& index) const;
  // True when index was not loaded from the version Read() got.
  bool Differs(const CompoundIndex& index) const { return !(index.version == VersionOf(stamp_)); }

  // backup becomes content, complete or not at all; a link planted under
  // the backup's name is replaced, never followed.
  platform::IoStatus WriteBackup(std::string_view backup,
                                 std::span<const std::uint8_t> content) const;
  // The data file becomes content; kChangedMeanwhile (nothing written) when
  // the file is no longer what Read() got.
  platform::IoStatus Replace(std::span<const std::uint8_t> content) const;
  void End() { lock_ = platform::File(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  platform::File lock_;
  std::vector<std::uint8_t> bytes_;
  platform::FileStamp stamp_;
};

// The whole records of `from` at the 0-based positions of `order`, in that
// order.  progress(j) is called after the j-th record (1-based).  REQUIRES:
// every position is below the number of whole records in from.
std::vector<std::uint8_t> RecordsInOrder(std::span<const std::uint8_t> from,
                                         std::span<const std::size_t> order,
                                         const std::function<void(std::size_t)>& progress = {});

}  // namespace db
