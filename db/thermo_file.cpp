#include "db/thermo_file.h"

#include <algorithm>
#include <cerrno>
#include <span>

#include "platform/fatal.h"
#include "platform/file_io.h"

namespace db {
namespace {

// Records per read when loading the index: large blocks keep the system
// calls few, whole records keep the decoding simple.
constexpr std::size_t kRecordsPerBlock = 624;  // 65520 bytes

std::uint64_t RecordOffset(int k) {
  return std::uint64_t{kRecordSize} * static_cast<std::uint64_t>(k - 1);
}

void CheckRecordNumber(int k, std::string_view fileName) {
  // Record numbers come from the index; anything below 1 is a caller's bug.
  if (k < 1) {
    platform::FatalIoError(EINVAL, "record " + std::to_string(k) + " of " + std::string(fileName));
  }
}

}  // namespace

void FatalFileError(const platform::IoStatus& s, std::string_view fileName) {
  platform::FatalIoError(s.err, platform::IoContext(s, fileName));
}

FileVersion VersionOf(const platform::FileStamp& s) {
  return {s.device, s.inode, s.size, s.mtimeSec, s.mtimeNsec};
}

void LoadCompoundIndex(core::Settings& settings, CompoundIndex& index) {
  const std::string& name = settings.dataFileName;
  platform::File file;
  if (platform::IoStatus first = platform::OpenFile(name, platform::OpenMode::kRead, &file);
      !first) {
    // A file we cannot read is created, but never cut: if something of that
    // name is there after all, its records are loaded as they are.
    platform::IoStatus s = first.err == platform::kNotRegularFile
                               ? first
                               : platform::OpenFile(name, platform::OpenMode::kOpenOrCreate, &file);
    if (!s && platform::UserCanMend(s.err)) {
      index.entries.clear();
      index.version = {};
      index.loadError =
          std::string(first.err == platform::kNotRegularFile ? "Cannot open " : "Cannot create ") +
          name + ": " + platform::ReasonText(s);
      return;
    }
    if (!s) platform::FatalIoError(s.err, "creating " + name);
  }
  std::uint64_t size = 0;
  if (platform::IoStatus s = file.Size(&size); !s) FatalFileError(s, name);
  platform::FileStamp stamp;
  if (platform::IoStatus s = file.Stamp(&stamp); !s) FatalFileError(s, name);
  index.version = VersionOf(stamp);
  index.loadError.clear();
  const std::uint64_t count = size / kRecordSize;  // a shorter tail is never read

  index.entries.clear();
  index.entries.reserve(static_cast<std::size_t>(count));
  std::vector<std::uint8_t> block(kRecordsPerBlock * kRecordSize);
  for (std::uint64_t done = 0; done < count;) {
    std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(kRecordsPerBlock, count - done));
    std::span<std::uint8_t> bytes(block.data(), n * kRecordSize);
    if (platform::IoStatus s = file.ReadExactAt(done * kRecordSize, bytes); !s) {
      FatalFileError(s, name);
    }
    for (std::size_t i = 0; i < n; ++i) {
      index.entries.push_back(DecodeFormula(RecordAt(bytes, i * kRecordSize)));
    }
    done += n;
  }
  if (platform::IoStatus s = file.Close(); !s) FatalFileError(s, name);
  settings.reloadIndex = false;
}

bool RefreshCompoundIndex(core::Settings& settings, CompoundIndex& index) {
  platform::FileStamp now;
  if (platform::StampOf(settings.dataFileName, &now) && VersionOf(now) == index.version) {
    return false;
  }
  LoadCompoundIndex(settings, index);
  return true;
}

int FindCompound(const CompoundIndex& index, std::string_view f) {
  for (std::size_t i = 0; i < index.entries.size(); ++i) {
    if (index.entries[i] == f) return static_cast<int>(i + 1);
  }
  return 0;
}

ThermoRecord ReadThermoRecord(const core::Settings& settings, int k) {
  const std::string& name = settings.dataFileName;
  CheckRecordNumber(k, name);
  platform::File file;
  if (platform::IoStatus s = platform::OpenFile(name, platform::OpenMode::kRead, &file); !s) {
    FatalFileError(s, name);
  }
  ThermoRecord r = ReadThermoRecord(file, name, settings.unitsCal, k);
  if (platform::IoStatus s = file.Close(); !s) FatalFileError(s, name);
  return r;
}

ThermoRecord ReadThermoRecord(const platform::File& file, std::string_view fileName, bool unitsCal,
                              int k) {
  CheckRecordNumber(k, fileName);
  RecordBytes bytes{};
  if (platform::IoStatus s = file.ReadExactAt(RecordOffset(k), bytes); !s) {
    FatalFileError(s, fileName);
  }
  ThermoRecord r = DecodeRecord(bytes);
  if (!unitsCal) ConvertEnergyUnits(r, UnitDirection::kToJoule);
  return r;
}

bool WriteThermoRecord(const core::Settings& settings, int k, ThermoRecord r) {
  const std::string& name = settings.dataFileName;
  if (k != 0) CheckRecordNumber(k, name);
  if (!settings.unitsCal) ConvertEnergyUnits(r, UnitDirection::kToCalorie);
  std::optional<RecordBytes> bytes = EncodeRecord(r);
  if (!bytes) return false;

  if (k != 0) {
    // Overwriting a record in place could leave it half old, half new if the
    // write is torn; the whole file is replaced instead, so at every moment
    // the data file is the complete old or the complete new version.
    std::vector<std::uint8_t> content;
    if (platform::IoStatus s = platform::ReadWholeFile(name, &content); !s) FatalFileError(s, name);
    std::uint64_t at = RecordOffset(k);
    if (at + kRecordSize > content.size()) {
      FatalFileError(platform::IoStatus::Fail(EIO, "writing"), name);
    }
    std::copy(bytes->begin(), bytes->end(), content.begin() + static_cast<std::ptrdiff_t>(at));
    if (platform::IoStatus s = platform::ReplaceFile(name, content); !s) FatalFileError(s, name);
    return true;
  }

  platform::File file;
  if (platform::IoStatus s = platform::OpenFile(name, platform::OpenMode::kReadWrite, &file); !s) {
    FatalFileError(s, name);
  }
  std::uint64_t at = 0;
  {
    // An append goes behind the last whole record: a torn tail left by some
    // other program is overwritten rather than shifting the new record off
    // the 105-byte grid, where it could never be read back.
    std::uint64_t size = 0;
    if (platform::IoStatus s = file.Size(&size); !s) FatalFileError(s, name);
    at = size / kRecordSize * kRecordSize;
  }
  if (platform::IoStatus s = file.WriteAt(at, *bytes); !s) FatalFileError(s, name);
  if (platform::IoStatus s = file.Sync(); !s) FatalFileError(s, name);
  if (platform::IoStatus s = file.Close(); !s) FatalFileError(s, name);
  return true;
}

std::string SiblingFileName(std::string_view dataFileName, std::string_view ext) {
  std::size_t dirEnd = dataFileName.find_last_of("/\\:");
  std::size_t baseStart = dirEnd == std::string_view::npos ? 0 : dirEnd + 1;
  std::size_t dot = dataFileName.find('.', baseStart);
  std::string out(
      dataFileName.substr(0, dot == std::string_view::npos ? dataFileName.size() : dot));
  out += ext;
  return out;
}

}  // namespace db
