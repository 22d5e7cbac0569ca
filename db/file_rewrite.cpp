#include "db/file_rewrite.h"

#include <cerrno>

#include "db/thermo_file.h"
#include "db/thermo_record.h"
#include "platform/fatal.h"
#include "platform/file_io.h"

namespace db {
namespace {

// The whole records of a file.
std::vector<std::uint8_t> ReadRecords(std::string_view path) {
  std::vector<std::uint8_t> bytes;
  if (platform::IoStatus s = platform::ReadWholeFile(path, &bytes); !s) FatalFileError(s, path);
  bytes.resize(bytes.size() / kRecordSize * kRecordSize);
  return bytes;
}

}  // namespace

std::vector<std::string> BackupDataFile(std::string_view dataFile, std::string_view backup) {
  const std::vector<std::uint8_t> bytes = ReadRecords(dataFile);
  platform::File out;
  if (platform::IoStatus s = platform::OpenFile(backup, platform::OpenMode::kCreateTruncate, &out);
      !s) {
    FatalFileError(s, backup);
  }
  if (platform::IoStatus s = out.WriteAt(0, bytes); !s) FatalFileError(s, backup);
  if (platform::IoStatus s = out.Sync(); !s) FatalFileError(s, backup);
  if (platform::IoStatus s = out.Close(); !s) FatalFileError(s, backup);

  std::vector<std::string> formulas;
  formulas.reserve(bytes.size() / kRecordSize);
  for (std::size_t at = 0; at < bytes.size(); at += kRecordSize) {
    formulas.push_back(DecodeFormula(RecordAt(bytes, at)));
  }
  return formulas;
}

void RewriteFromBackup(std::string_view dataFile, std::string_view backup,
                       std::span<const std::size_t> order,
                       const std::function<void(std::size_t)>& progress) {
  const std::vector<std::uint8_t> records = ReadRecords(backup);
  for (std::size_t k : order) {
    // The backup changed under us: better to stop than to write a wrong file.
    if (k >= records.size() / kRecordSize)
      platform::FatalIoError(EIO, "reading " + std::string(backup));
  }
  std::vector<std::uint8_t> content;
  content.reserve(order.size() * kRecordSize);
  for (std::size_t j = 0; j < order.size(); ++j) {
    const std::uint8_t* rec = records.data() + order[j] * kRecordSize;
    content.insert(content.end(), rec, rec + kRecordSize);
    if (progress) progress(j + 1);
  }
  platform::IoStatus s = platform::ReplaceFile(dataFile, content);
  if (!s) FatalFileError(s, dataFile);
}

}  // namespace db
