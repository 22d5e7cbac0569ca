// pyroma db import-nasa: records of a data file fitted from the NASA Glenn
// database, with a report of how well each fit follows it.
#include <algorithm>
#include <cstdio>
#include <ostream>

#include "app/cli_commands.h"
#include "db/formula_sort.h"
#include "db/nasa_import.h"
#include "db/thermo_record.h"
#include "nasa/glenn.h"
#include "platform/file_io.h"

namespace app::cli {
namespace {

// rel is a fraction of one, so 0.451 gives "45.10 %".
std::string Percent(double rel) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f %%", 100 * rel);
  return buf;
}

// "Fe         298-1809 K  Cp max 45.10 % rms 13.20 %  H max 1.20 % rms 0.40 %"
std::string FitLine(const db::FitReport& r) {
  std::string name = r.formula;
  // The width of kFormulaCapacity + 1 leaves a blank before the range; the max keeps a longer name
  // whole, which resize would otherwise cut.
  name.resize(std::max<std::size_t>(name.size(), db::kFormulaCapacity + 1), ' ');
  char range[48];
  std::snprintf(range, sizeof range, "298-%.0f K", r.t_high);
  std::string line = name + range + "  Cp max " + Percent(r.cp_max_rel) + " rms " +
                     Percent(r.cp_rms_rel) + "  H max " + Percent(r.h_max_rel) + " rms " +
                     Percent(r.h_rms_rel);
  if (!r.note.empty()) line += "  (" + r.note + ")";
  return line;
}

// Names keep the order in which they first appear, and repeats and empty names are dropped: the
// lists "Fe, Ti" and "Ti,Al2O3" give Fe, Ti, Al2O3.
std::vector<std::string> SplitSpecies(const std::vector<std::string>& lists) {
  std::vector<std::string> names;
  for (const std::string& list : lists) {
    std::size_t start = 0;
    // The end is included on purpose: in "Fe," start becomes 3, the size, which yields one empty
    // name that is dropped, and the next start of 4 ends the loop.
    while (start <= list.size()) {
      std::size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      std::string name = list.substr(start, comma - start);
      while (!name.empty() && name.front() == ' ') name.erase(name.begin());
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
      }
      start = comma + 1;
    }
  }
  return names;
}

}  // namespace

// The installed file wins over the one in the source tree. If neither is there the installed path
// is still returned, so the caller's message names it.
std::string DefaultNasaFile() {
  bool exists = false;
  for (const char* path : {PYROMA_NASA_INSTALLED, PYROMA_NASA_SOURCE}) {
    if (platform::PathExists(path, &exists) && exists) return path;
  }
  return PYROMA_NASA_INSTALLED;
}

int RunDbImportNasa(const NasaImportOptions& o, Streams io) {
  const std::string file = o.file.empty() ? DefaultNasaFile() : o.file;
  // Tried before parsing, so that a file that cannot be opened gives kExitIoError and not the
  // kExitBadInput of a malformed one.
  if (!CheckReadable(file, io.err)) return kExitIoError;
  const nasa::ReadResult read = nasa::ReadDatabaseFile(file);
  if (!read.ok()) {
    io.err << "pyroma: " << file << ":" << read.error->line << ": " << read.error->message << "\n";
    return kExitBadInput;
  }
  db::ImportSet all = db::ImportAll(read.database);

  std::vector<db::ThermoRecord> records;
  std::vector<db::FitReport> reports;
  const std::vector<std::string> wanted = SplitSpecies(o.species);
  if (wanted.empty()) {
    records = std::move(all.records);
    reports = std::move(all.reports);
  } else {
    for (const std::string& name : wanted) {
      auto rec = std::find_if(all.records.begin(), all.records.end(),
                              [&](const db::ThermoRecord& r) { return r.formula == name; });
      auto rep = std::find_if(all.reports.begin(), all.reports.end(),
                              [&](const db::FitReport& r) { return r.formula == name; });
      // One name without a record ends the run before any output. A report without a record means
      // the family was found but left out, and its note says why.
      if (rec == all.records.end()) {
        io.err << "pyroma: " << name;
        if (rep != all.reports.end()) {
          io.err << " cannot be imported from " << file << ": " << rep->note << "\n";
        } else {
          io.err << ": no such species in " << file << "\n";
        }
        return kExitBadInput;
      }
      records.push_back(*rec);
      // The report of the family the record came from (a later family of the
      // same formula was left out and keeps its own line).
      auto used = std::find_if(all.reports.begin(), all.reports.end(), [&](const db::FitReport& r) {
        return r.formula == name && r.imported;
      });
      reports.push_back(*used);
    }
  }

  const bool toStdout = IsStandardOutput(o.out);
  if (toStdout && o.report == "-") {
    io.err << "pyroma: the data file and the fit report cannot both go to the standard output\n";
    return kExitBadInput;
  }
  bool exists = false;
  // The status counts for a named file alone; for the standard output the result of this call is
  // ignored.
  if (platform::IoStatus s = platform::PathExists(o.out, &exists); !toStdout && !s) {
    io.err << IoErrorText(s, o.out);
    return kExitIoError;
  }
  if (!toStdout && exists && !o.force) {
    io.err << "pyroma: " << o.out << " exists; give --force to replace it\n";
    return kExitBadInput;
  }
  RemoveLeftoversBeside(o.out, io.err);

  std::vector<std::string> formulas;
  for (const db::ThermoRecord& r : records) formulas.push_back(r.formula);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(records.size() * db::kRecordSize);
  // Indices into records, which stay in place: the file is sorted by formula while reports, and so
  // the printed fit lines, keep the order asked for.
  for (std::size_t k : db::SortedRecordOrder(formulas)) {
    const std::optional<db::RecordBytes> rec = db::EncodeRecord(records[k]);
    if (!rec) {
      io.err << "pyroma: record " << records[k].formula << " cannot be stored\n";
      return kExitBadInput;
    }
    bytes.insert(bytes.end(), rec->begin(), rec->end());
  }
  // Without --force, someone who creates the file after the check above
  // keeps it: the new file is linked under the name, never renamed over it.
  // With it, the file is replaced under the writers' lock.
  bool refused = false;
  // One piece holds the whole file, since the bytes are complete by now. The result of emit can be
  // dropped because WriteDataFile checks for itself whether the writing failed.
  const auto emitAll = [&bytes](const Emit& emit) {
    emit(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return true;
  };
  if (!WriteDataFile(o.out, io, emitAll, o.force, &refused)) {
    return refused ? kExitBadInput : kExitIoError;
  }
  // The test for an empty name is needed: WriteOutput would take it for the standard output.
  // Coming after the data file, the report is not written when that one was refused.
  if (!o.report.empty() && !WriteOutput(o.report, db::FitReportCsv(reports), io)) {
    return kExitIoError;
  }

  // The data file on the standard output: what is said goes to standard error.
  std::ostream& said = toStdout ? io.err : io.out;
  std::size_t left_out = 0;
  // Stays 0 for named species, whose reports were picked with imported set.
  for (const db::FitReport& r : reports) left_out += r.imported ? 0 : 1;
  said << records.size() << " records written to "
       << (toStdout ? std::string("the standard output") : o.out);
  if (left_out > 0) said << "; " << left_out << " families left out";
  said << "\n";
  if (!wanted.empty()) {
    for (const db::FitReport& r : reports) said << FitLine(r) << "\n";
  }
  if (!o.report.empty()) said << "Fit report written to " << o.report << "\n";
  // A failed flush turns the exit code into an I/O error though the files are already written.
  return FlushedOk(io) ? kExitResult : kExitIoError;
}

}  // namespace app::cli
