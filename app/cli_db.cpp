// pyroma weight and pyroma db list|export|import: the formula scanner and the
// data-file codecs of the dialogs, with text and CSV in and out.
#include <algorithm>
#include <cstdio>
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
// than a record is left out, as the program always reads it.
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

// The line on which each record after the header starts, for a text that
// RecordsFromCsv has accepted: blank lines are skipped and a quoted field may
// hold line breaks, so the record number alone does not give it.
std::vector<int> RecordStartLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<int> lines;
  int line = 1;
  std::size_t i = 0;
  bool header = true;
  while (i < text.size()) {
    if (text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      i += text[i] == '\r' ? 2 : 1;
      ++line;
      continue;
    }
    if (!header) lines.push_back(line);
    header = false;
    bool quoted = false;
    for (; i < text.size(); ++i) {
      if (text[i] == '"') quoted = !quoted;
      if (text[i] != '\n') continue;
      ++line;
      if (!quoted) {
        ++i;
        break;
      }
    }
  }
  return lines;
}

bool InSortedOrder(const std::vector<db::ThermoRecord>& records) {
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (db::FormulaLess(records[i].formula, records[i - 1].formula)) return false;
  }
  return true;
}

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
  std::vector<std::uint8_t> bytes;
  if (!ReadInputFile(csvFile, bytes, io.err)) return kExitIoError;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  db::CsvImport parsed = db::RecordsFromCsv(text);
  if (!parsed.ok()) {
    io.err << "pyroma: " << csvFile << ":" << parsed.error->line << ": " << parsed.error->message
           << "\n";
    return kExitBadInput;
  }
  const std::vector<int> lines = RecordStartLines(text);
  for (std::size_t i = 0; i < parsed.records.size(); ++i) {
    const chem::FormulaScan scan = chem::ScanFormula(parsed.records[i].formula, 1.0, nullptr);
    if (scan.ok) continue;
    io.err << "pyroma: " << csvFile << ":" << (i < lines.size() ? lines[i] : 0)
           << ": Cannot interpret chemical formula " << Utf8(scan.formula) << ": "
           << Utf8(scan.Text()) << "\n";
    return kExitBadInput;
  }
  // Endothermic compounds exist, so a negative -dHf is kept; but it is most
  // often a heat of formation copied with the tables' sign.
  for (std::size_t i = 0; i < parsed.records.size(); ++i) {
    const db::ThermoRecord& r = parsed.records[i];
    if (r.minusDHf >= 0) continue;
    char value[32];
    std::snprintf(value, sizeof value, "%.6g", -r.minusDHf);
    io.err << "pyroma: " << csvFile << ":" << (i < lines.size() ? lines[i] : 0)
           << ": warning: minus_dHf_kcal is negative: " << Utf8(r.formula)
           << " would form endothermically (\u0394Hf = +" << value << " kcal/mol); kept\n";
  }

  bool exists = false;
  if (platform::IoStatus s = platform::PathExists(outFile, &exists); !s) {
    io.err << IoErrorText(s, outFile);
    return kExitIoError;
  }
  if (exists && !force) {
    io.err << "pyroma: " << outFile << " exists; give --force to replace it\n";
    return kExitBadInput;
  }

  // A file in the program's order is kept as it is: the heap sort is not
  // stable, and re-sorting would swap tying formulas (NB, Nb), so that an
  // exported file would not come back byte for byte.
  std::vector<std::size_t> order(parsed.records.size());
  if (InSortedOrder(parsed.records)) {
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  } else {
    std::vector<std::string> formulas;
    for (const db::ThermoRecord& r : parsed.records) formulas.push_back(r.formula);
    order = db::SortedRecordOrder(formulas);
  }
  std::vector<std::uint8_t> out;
  out.reserve(order.size() * db::kRecordSize);
  for (std::size_t k : order) {
    // The codec has rounded every number to a value the format holds.
    const std::optional<db::RecordBytes> rec = db::EncodeRecord(parsed.records[k]);
    if (!rec) {
      io.err << "pyroma: " << csvFile << ": record " << Utf8(parsed.records[k].formula)
             << " cannot be stored\n";
      return kExitBadInput;
    }
    out.insert(out.end(), rec->begin(), rec->end());
  }
  if (platform::IoStatus s = platform::ReplaceFile(outFile, out); !s) {
    io.err << IoErrorText(s, outFile);
    return kExitIoError;
  }
  io.out << parsed.records.size() << " records written to " << outFile << "\n";
  return FlushedOk(io) ? kExitResult : kExitIoError;
}

}  // namespace app::cli
