/*
 * Carries out the steps of changing a data file, in the order Begin, Read, WriteBackup if wanted,
 * Replace, End. Begin fills lock_, Read fills bytes_ and stamp_ through that lock, and Replace
 * hands the stamp on so that a file changed since is not overwritten. RecordsInOrder builds new
 * content from the bytes read.
 */
#include "db/file_rewrite.h"

#include <cerrno>

#include "db/thermo_record.h"

namespace db {

// Returns a reference to one value for the whole process, so a test that shortens the wait must
// put it back.
int& DialogWriterWaitMs() {
  static int ms = kWriterWaitMs;
  return ms;
}

platform::IoStatus DataFileWriter::Begin(std::string_view dataFile, int waitMs) {
  path_ = std::string(dataFile);
  bytes_.clear();
  platform::IoStatus s = platform::LockFileExclusive(dataFile, waitMs, &lock_);
  // Success and every failure but a missing file end here.
  if (s.err != ENOENT) return s;
  // Gone since the index was loaded: created empty, as the index load does,
  // so that a new record has a file to go to (never cut: another program
  // may create it first).
  platform::File created;
  if (platform::IoStatus c =
          platform::OpenFile(dataFile, platform::OpenMode::kOpenOrCreate, &created);
      !c) {
    return c.err == platform::kNotRegularFile ? c : platform::IoStatus::Fail(c.err, "creating");
  }
  // Closes the handle used for creating before the file is opened again under the lock.
  created = platform::File();
  return platform::LockFileExclusive(dataFile, waitMs, &lock_);
}

platform::IoStatus DataFileWriter::Read() {
  // If the read below fails, stamp_ keeps this earlier value.
  if (platform::IoStatus s = lock_.Stamp(&stamp_); !s) return s;
  platform::IoStatus s = platform::ReadWholeFile(lock_, &bytes_);
  if (s) s = lock_.Stamp(&stamp_);  // the stamp of what was read
  return s;
}

std::vector<std::string> DataFileWriter::Formulas() const {
  std::vector<std::string> formulas;
  formulas.reserve(recordCount());
  for (std::size_t k = 0; k < recordCount(); ++k) {
    // recordCount() rounds down, so stray bytes at the end are never decoded as a record.
    formulas.push_back(DecodeFormula(RecordAt(bytes_, k * kRecordSize)));
  }
  return formulas;
}

void DataFileWriter::FillIndex(CompoundIndex& index) const {
  index.entries = Formulas();
  index.version = VersionOf(stamp_);
  index.loadError.clear();
}

platform::IoStatus DataFileWriter::WriteBackup(std::string_view backup,
                                               std::span<const std::uint8_t> content) const {
  platform::ReplaceOptions o;
  o.followLinks = false;
  o.writeThroughDevices = false;
  return platform::ReplaceFile(backup, content, o);
}

platform::IoStatus DataFileWriter::Replace(std::span<const std::uint8_t> content) const {
  platform::ReplaceOptions o;
  // Read must have succeeded first, since stamp_ is what the file is compared with.
  o.unchangedFrom = &stamp_;
  return platform::ReplaceFile(path_, content, o);
}

std::vector<std::uint8_t> RecordsInOrder(std::span<const std::uint8_t> from,
                                         std::span<const std::size_t> order,
                                         const std::function<void(std::size_t)>& progress) {
  std::vector<std::uint8_t> content;
  content.reserve(order.size() * kRecordSize);
  for (std::size_t j = 0; j < order.size(); ++j) {
    // Positions are not checked here. Order {2, 0} yields the third record, then the first; a
    // position left out drops its record.
    const std::uint8_t* rec = from.data() + order[j] * kRecordSize;
    content.insert(content.end(), rec, rec + kRecordSize);
    // Calling an empty std::function would throw.
    if (progress) progress(j + 1);
  }
  return content;
}

}  // namespace db
