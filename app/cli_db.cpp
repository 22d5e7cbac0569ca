// pyroma weight and pyroma db list|export|import: the formula scanner and the
// data-file codecs of the dialogs, with text and CSV in and out.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>

#include "app/cli_commands.h"
#include "chem/formula.h"
#include "core/fixed_text.h"
#include "db/formula_sort.h"
#include "db/record_csv.h"
#include "db/record_listing.h"
#include "db/thermo_record.h"
#include "platform/file_io.h"

namespace app::cli {
namespace {

// The records of a data file in calorie units, as the file holds them, read
// a block at a time so that no command holds the whole file; a tail shorter
// than a record is left out, as the program always reads it, and said so.
class DataFileRecords {
 public:
  // False with the message on err when the file cannot be opened.
  bool Open(const std::string& path, std::ostream& err) {
    path_ = path;
    if (platform::IoStatus s = platform::OpenFile(path, platform::OpenMode::kRead, &file_); !s) {
      err << CannotOpenText(path, s);
      return false;
    }
    std::uint64_t size = 0;
    if (platform::IoStatus s = file_.Size(&size); !s) {
      err << IoErrorText(s, path);
      return false;
    }
    count_ = size / db::kRecordSize;
    err << StrayBytesWarning(path, size);
    return true;
  }
  // The next record; false at the end, or on a read error with the message
  // on err (failed() then tells).
  bool Next(db::ThermoRecord* r, std::ostream& err) {
    if (at_ == inBlock_) {
      if (next_ == count_) return false;
      const std::uint64_t n = std::min<std::uint64_t>(kBlockRecords, count_ - next_);
      block_.resize(static_cast<std::size_t>(n) * db::kRecordSize);
      if (platform::IoStatus s = file_.ReadExactAt(next_ * db::kRecordSize, block_); !s) {
        err << IoErrorText(s, path_);
        failed_ = true;
        return false;
      }
      next_ += n;
      inBlock_ = static_cast<std::size_t>(n);
      at_ = 0;
    }
    *r = db::DecodeRecord(db::RecordAt(block_, at_++ * db::kRecordSize));
    return true;
  }
  bool failed() const { return failed_; }

 private:
  static constexpr std::uint64_t kBlockRecords = 1024;
  std::string path_;
  platform::File file_;
  std::uint64_t count_ = 0, next_ = 0;
  std::vector<std::uint8_t> block_;
  std::size_t inBlock_ = 0, at_ = 0;
  bool failed_ = false;
};

}  // namespace

int RunWeight(const std::vector<std::string>& formulas, bool json, Streams io) {
  struct Weight {
    std::string formula;
    double grams = 0;
  };
  std::vector<Weight> weights;
  // Every formula that can be weighed is; each one that cannot gets one line
  // on standard error, and the exit status tells that one was refused.
  bool refused = false;
  for (std::string f : formulas) {
    if (!ProgramText(f, "formula " + f, io.err)) {
      refused = true;
      continue;
    }
    std::string why;
    chem::ElementCounts counts;
    if (f.size() > chem::kFormulaScanLength) {
      why = "A formula has at most " + std::to_string(chem::kFormulaScanLength) + " characters";
    } else if (const chem::FormulaScan scan = chem::ScanFormula(f, 1.0, &counts); !scan.ok) {
      why = scan.Text();
    }
    if (!why.empty()) {
      io.err << "pyroma: Cannot interpret chemical formula " << Utf8(f) << ": " << Utf8(why)
             << "\n";
      refused = true;
      continue;
    }
    weights.push_back({f, chem::FormulaWeight(counts)});
  }
  if (json) {
    nlohmann::ordered_json j = nlohmann::ordered_json::array();
    for (const Weight& w : weights) {
      j.push_back(
          {{"formula", Utf8(w.formula)}, {"weight", {{"value", w.grams}, {"unit", "g/mol"}}}});
    }
    io.out << j.dump(2) << "\n";
  } else {
    for (const Weight& w : weights) {
      std::string name = w.formula;
      name.resize(chem::kFormulaScanLength, ' ');
      io.out << Utf8(name) << core::FixedText(w.grams, 8, 3) << " g/mol\n";
    }
  }
  if (!FlushedOk(io)) return kExitIoError;
  return refused ? kExitBadInput : kExitResult;
}

int RunDbList(const std::string& dataFile, bool joule, Streams io) {
  DataFileRecords records;
  if (!records.Open(dataFile, io.err)) return kExitIoError;
  for (const std::string& line : db::ListHeader(!joule)) io.out << line << "\n";
  int n = 0;
  db::ThermoRecord r;
  while (io.out && records.Next(&r, io.err)) {
    if (joule) db::ConvertEnergyUnits(r, db::UnitDirection::kToJoule);
    io.out << Utf8(db::ListLine(++n, r)) << "\n";
  }
  if (records.failed()) return kExitIoError;
  return FlushedOk(io) ? kExitResult : kExitIoError;
}

int RunDbExport(const std::string& dataFile, const std::string& csvFile, Streams io) {
  DataFileRecords records;
  if (!records.Open(dataFile, io.err)) return kExitIoError;
  const bool ok = WriteOutputStreamed(csvFile, io, [&](const Emit& emit) {
    if (!emit(std::string(db::kRecordCsvHeader) + "\n")) return true;
    db::ThermoRecord r;
    while (records.Next(&r, io.err)) {
      if (!emit(db::RecordToCsvLine(r) + "\n")) return true;
    }
    return !records.failed();
  });
  return ok ? kExitResult : kExitIoError;
}

int RunDbImport(const std::string& csvFile, const std::string& outFile, bool force, Streams io) {
  platform::File csv;
  if (platform::IoStatus s = platform::OpenFile(csvFile, platform::OpenMode::kRead, &csv); !s) {
    io.err << CannotOpenText(csvFile, s);
    return kExitIoError;
  }
  // The records go to a work file as they are read, in the order of the
  // text; only their formulas stay in memory, for the sort.
  RemoveLeftoversBeside(outFile, io.err);
  const bool toStdout = IsStandardOutput(outFile);
  // Beside the file that is replaced, where there is room for it; in the
  // temporary folder for the standard output, a device or pipe written
  // through (whose folder, /dev, is no place for it) or a file system
  // without unnamed files.
  std::error_code noStatus;
  const std::filesystem::file_status kind = std::filesystem::status(outFile, noStatus);
  const bool writtenThrough = std::filesystem::is_character_file(kind) ||
                              std::filesystem::is_fifo(kind) || std::filesystem::is_socket(kind);
  const std::string beside =
      toStdout || writtenThrough ? std::string() : platform::DirectoryOf(outFile);
  platform::File work;
  std::string temp = beside;
  platform::IoStatus made = platform::IoStatus::Fail(EOPNOTSUPP, "creating a work file in");
  if (!beside.empty()) made = platform::CreateScratchFile(beside, &work);
  if (made.err == EOPNOTSUPP || made.err == EISDIR || made.err == EINVAL) {
    std::error_code noTemp;
    temp = std::filesystem::temp_directory_path(noTemp).string();
    if (noTemp) temp = "/tmp";
    made = platform::CreateScratchFile(temp, &work);
  }
  if (!made) {
    io.err << IoErrorText(made, temp);
    return kExitIoError;
  }
  // Never more than the CSV held when it was opened: a file that grows while
  // it is read cannot keep the import going.
  std::uint64_t csvSize = 0;
  if (platform::IoStatus s = csv.Size(&csvSize); !s) {
    io.err << IoErrorText(s, csvFile);
    return kExitIoError;
  }

  platform::IoStatus readStatus;
  std::uint64_t readAt = 0;
  db::CsvRecordReader reader([&](std::span<char> buf) -> std::size_t {
    std::size_t got = 0;
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), csvSize - readAt));
    readStatus = csv.ReadAt(
        readAt, std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(buf.data()), n), &got);
    if (!readStatus) return 0;
    readAt += got;
    return got;
  });

  struct Slot {
    std::array<char, db::kFormulaCapacity> formula{};
    std::uint8_t size = 0;
    std::uint32_t position = 0;
    std::string_view text() const { return {formula.data(), size}; }
  };
  std::vector<Slot> slots;
  std::vector<std::uint8_t> block;
  std::uint64_t workAt = 0;
  platform::IoStatus workStatus;
  auto flushWork = [&] {
    if (block.empty() || !workStatus) return;
    workStatus = work.WriteAt(workAt, block);
    workAt += block.size();
    block.clear();
  };
  bool sorted = true;
  std::string refusal;  // the first formula the scanner refuses, or a record that cannot be stored
  db::ThermoRecord r;
  int line = 0;
  while (reader.Next(&r, &line)) {
    if (!refusal.empty()) continue;  // the text is still checked to its end
    const chem::FormulaScan scan = chem::ScanFormula(r.formula, 1.0, nullptr);
    if (!scan.ok) {
      refusal = "pyroma: " + csvFile + ":" + std::to_string(line) +
                ": Cannot interpret chemical formula " + Utf8(scan.formula) + ": " +
                Utf8(scan.Text()) + "\n";
      continue;
    }
    // The codec has rounded every number to a value the format holds.
    const std::optional<db::RecordBytes> rec = db::EncodeRecord(r);
    if (!rec) {
      refusal = "pyroma: " + csvFile + ": record " + Utf8(r.formula) + " cannot be stored\n";
      continue;
    }
    // Endothermic compounds exist, so a negative -dHf is kept; but it is most
    // often a heat of formation copied with the tables' sign.
    if (r.minusDHf < 0) {
      char value[32];
      std::snprintf(value, sizeof value, "%.6g", -r.minusDHf);
      io.err << "pyroma: " << csvFile << ":" << line
             << ": warning: minus_dHf_kcal is negative: " << Utf8(r.formula)
             << " would form endothermically (\u0394Hf = +" << value << " kcal/mol); kept\n";
    }
    Slot slot;
    std::copy(r.formula.begin(), r.formula.end(), slot.formula.begin());
    slot.size = static_cast<std::uint8_t>(r.formula.size());
    slot.position = static_cast<std::uint32_t>(slots.size());
    if (!slots.empty() && db::FormulaLess(slot.text(), slots.back().text())) sorted = false;
    slots.push_back(slot);
    block.insert(block.end(), rec->begin(), rec->end());
    if (block.size() >= 1024 * db::kRecordSize) flushWork();
  }
  flushWork();
  if (!readStatus) {
    io.err << IoErrorText(readStatus, csvFile);
    return kExitIoError;
  }
  if (reader.error()) {
    io.err << "pyroma: " << csvFile << ":" << reader.error()->line << ": "
           << reader.error()->message << "\n";
    return kExitBadInput;
  }
  if (!refusal.empty()) {
    io.err << refusal;
    return kExitBadInput;
  }
  if (!workStatus) {
    io.err << IoErrorText(workStatus, "a work file in " + temp);
    return kExitIoError;
  }

  if (!toStdout) {
    bool exists = false;
    if (platform::IoStatus s = platform::PathExists(outFile, &exists); !s) {
      io.err << IoErrorText(s, outFile);
      return kExitIoError;
    }
    if (exists && !force) {
      io.err << "pyroma: " << outFile << " exists; give --force to replace it\n";
      return kExitBadInput;
    }
  }

  // A file in the program's order is kept as it is: the heap sort is not
  // stable, and re-sorting would swap tying formulas (NB, Nb), so that an
  // exported file would not come back byte for byte.
  if (!sorted) {
    db::HeapSortSlots(std::span<Slot>(slots), [](const Slot& x, const Slot& y) {
      return db::FormulaLess(x.text(), y.text());
    });
  }
  // Without --force the check above can be overtaken (another import
  // between it and our rename): the new file is then linked under the name,
  // which never replaces, and whoever was first keeps his file.  With it,
  // the file is replaced under the writers' lock.
  bool refused = false;
  const bool written = WriteDataFile(
      outFile, io,
      [&](const Emit& emit) {
        std::vector<std::uint8_t> recs(1024 * db::kRecordSize);
        for (std::size_t k = 0; k < slots.size();) {
          std::size_t n = 0;
          if (sorted) {
            n = std::min<std::size_t>(1024, slots.size() - k);
            workStatus = work.ReadExactAt(
                k * db::kRecordSize, std::span<std::uint8_t>(recs.data(), n * db::kRecordSize));
          } else {
            for (; n < 1024 && k + n < slots.size() && workStatus; ++n) {
              workStatus = work.ReadExactAt(
                  std::uint64_t{slots[k + n].position} * db::kRecordSize,
                  std::span<std::uint8_t>(recs.data() + n * db::kRecordSize, db::kRecordSize));
            }
          }
          if (!workStatus) {
            io.err << IoErrorText(workStatus, "a work file in " + temp);
            return false;
          }
          if (!emit(std::string_view(reinterpret_cast<const char*>(recs.data()),
                                     n * db::kRecordSize)))
            return true;
          k += n;
        }
        return true;
      },
      force, &refused);
  if (!written) return refused ? kExitBadInput : kExitIoError;
  if (toStdout) {
    io.err << slots.size() << " records written to the standard output\n";
    return kExitResult;
  }
  io.out << slots.size() << " records written to " << outFile << "\n";
  return FlushedOk(io) ? kExitResult : kExitIoError;
}

}  // namespace app::cli
