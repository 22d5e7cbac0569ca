#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "chem/chem_error.h"
#include "chem/formula.h"
#include "core/error_text.h"
#include "platform/cp437.h"
#include "platform/fatal.h"
#include "platform/printer_spool.h"
#include "tasks/db_tasks.h"
#include "tasks/file_messages.h"
#include "tasks/formula_tasks.h"

namespace db {
namespace {

// The printer-not-ready message and its question; returns Enter or Esc.
int NotOnline(ui::Console& c) {
  ui::GotoXY(c, 2, 2);
  ui::WriteLn(c, "ERROR : LPT1: not online");
  c.screen.ClrEol();
  c.screen.SetTextColor(ui::kYellow);
  ui::Write(c, " Hit <enter> to retry, <esc> to exit ");
  int key = 0;
  do {
    key = ui::ReadMenuKey(c);
  } while (key != ui::kEnterKey && key != ui::EscKey);
  c.screen.SetTextColor(ui::kWhite);
  return key;
}

ListingHead HeadOf(const core::Settings& settings, const platform::File& data) {
  ListingHead head;
  head.dataFileName = settings.dataFileName;
  head.unitsCal = settings.unitsCal;
  head.unitName = settings.unitName;
  struct stat st {};
  if (::fstat(data.fd(), &st) != 0)
    platform::FatalIoError(errno, "reading the date of " + settings.dataFileName);
  head.sizeBytes = static_cast<std::uintmax_t>(st.st_size);
  std::tm t{};
  const std::time_t mtime = st.st_mtime;
  if (::localtime_r(&mtime, &t) != nullptr) {
    head.day = t.tm_mday;
    head.month = t.tm_mon + 1;
    head.year = t.tm_year + 1900;
  }
  return head;
}

// Silent: a file of many bad records would otherwise ask for Esc at each.
std::optional<double> MolecularWeight(const std::string& formula, chem::FormulaScan& scan) {
  chem::ElementCounts counts;
  scan = chem::ScanFormula(formula, 1.0, &counts);
  if (!scan.ok) return std::nullopt;
  return chem::FormulaWeight(counts);
}

// The records whose formula the scanner refused, in one window after the
// listing: how many, and the first of them with the scanner's message.
void ShowBadFormulas(ui::Console& c, std::size_t count, int firstRecord,
                     const chem::FormulaScan& first) {
  // The last two rows are those of the formula dialog's own window.
  const core::ErrorText bad = chem::DescribeError(chem::FormulaError(first));
  std::vector<std::string> rows = {" " + std::to_string(count) +
                                       (count == 1 ? " record holds" : " records hold") +
                                       " a formula that cannot be interpreted,",
                                   " listed with _ as its molecular weight. The first, record " +
                                       std::to_string(firstRecord) + " :"};
  rows.insert(rows.end(), bad.rows.begin(), bad.rows.end());
  ui::ErrorWindow(c, 8, 14, 73, 21, bad.title, rows, false);
}

}  // namespace

bool CheckDataFileExists(ui::Console& c, std::string_view name) {
  bool exists = false;
  if (platform::PathExists(name, &exists) && exists) return true;
  ui::ErrorWindow(c, 20, 16, 68, 22, " File not found ",
                  {" Could not find file " + std::string(name)}, true);
  return false;
}

int SelectPrinter(ui::Console& c) {
  ui::OpenWindow(c, 16, 11, 75, 23, " Select printer ");
  int key = 0;
  for (;;) {
    ui::SetColours(c, ui::kGreen, ui::kYellow, true);
    ui::WriteLn(c);
    ui::WriteLn(c, "  Select one of the following printer options : ");
    ui::WriteLn(c);
    ui::WriteLn(c, "  (1) Epson/IBM compatible matrix printer, 80 char wide");
    ui::WriteLn(c, "  (2) Epson/IBM compatible matrix printer, 132 char wide");
    ui::WriteLn(c, "  (3) HP Laserjet series printer");
    ui::WriteLn(c, "  (4) Write ASCII file only and print later from DOS");
    ui::WriteLn(c);
    ui::WriteLn(c, "  Press number to select a print option or ");
    ui::Write(c, "  hit <Esc> key to return to main menu ");
    key = ui::ReadMenuKey(c);
    if ((key >= '1' && key <= '4') || key == ui::EscKey) break;
  }
  ui::CloseWindow(c);
  return key;
}

void PrintDataFile(ui::Console& c, core::Settings& settings) {
  const std::string& name = settings.dataFileName;
  ui::OpenWindow(c, 12, 9, 77, 15, " Print thermodynamic data file ");
  ui::SetColours(c, ui::kCyan, ui::kWhite, true);
  platform::File data;
  if (!CheckDataFileExists(c, name) || !OpenDataFileChecked(c, name, &data)) {
    ui::CloseWindow(c);
    return;
  }
  const int key = SelectPrinter(c);
  if (key == ui::EscKey) {
    ui::CloseWindow(c);
    return;
  }
  const auto kind = static_cast<PrinterKind>(key - '0');
  const std::string prn = SiblingFileName(name, ".PRN");

  ui::SetColours(c, ui::kCyan, ui::kWhite, false);
  ui::GotoXY(c, 2, 2);
  if (IsPrinter(kind)) {
    ui::WriteLn(c, "Sending binary data file " + name + " to " + std::string(PrinterName(kind)));
  } else {
    ui::WriteLn(
        c, "Binary data file " + name + " sent to " + std::string(PrinterName(kind)) + " " + prn);
  }

  // The spooler takes the whole job at the end; here the printer counts as
  // ready when there is a spooler to take it.
  std::optional<platform::SpoolerCommand> spooler;
  if (IsPrinter(kind)) {
    while (!(spooler = platform::FindSpooler())) {
      if (NotOnline(c) == ui::EscKey) {
        ui::CloseWindow(c);
        return;
      }
    }
    ui::GotoXY(c, 2, 3);
    c.screen.ClrEol();
    ui::Write(c, "Printing.............. ");
  }

  ListingWriter listing(kind, HeadOf(settings, data));
  listing.Begin();
  std::uint64_t size = 0;
  if (platform::IoStatus s = data.Size(&size); !s) FatalFileError(s, name);
  std::size_t badCount = 0;
  int firstBad = 0;
  chem::FormulaScan firstScan, scan;
  for (std::uint64_t n = 1; n <= size / kRecordSize; ++n) {
    const ThermoRecord r = ReadThermoRecord(data, name, settings.unitsCal, static_cast<int>(n));
    const std::optional<double> weight = MolecularWeight(r.formula, scan);
    if (!weight && badCount++ == 0) {
      firstBad = static_cast<int>(n);
      firstScan = scan;
    }
    listing.Record(static_cast<int>(n), r, weight);
  }
  listing.End();
  (void)data.Close();
  if (badCount > 0) ShowBadFormulas(c, badCount, firstBad, firstScan);

  if (IsPrinter(kind)) {
    // A job the spooler refuses (no default printer, say) or does not take
    // within the wait is the printer not being online: the same question, and
    // Enter hands the job over again.  After a break the next screen
    // operation ends the program.
    // Shown before the wait; a break typed meanwhile is taken here.
    (void)c.keys.KeyPressed();
    for (;;) {
      const platform::SpoolResult r = platform::SubmitToSpooler(*spooler, listing.Bytes());
      if (r == platform::SpoolResult::kTaken || r == platform::SpoolResult::kInterrupted) break;
      if (NotOnline(c) == ui::EscKey) break;
      if (std::optional<platform::SpoolerCommand> again = platform::FindSpooler()) spooler = again;
    }
  } else {
    // A file is read by today's editors and viewers: UTF-8, not the printer's CP437.
    const std::string bytes = platform::Cp437TextToUtf8(listing.Bytes());
    std::span<const std::uint8_t> content(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
    if (platform::IoStatus s = platform::ReplaceFile(prn, content); !s) {
      ShowFileError(c, s, prn);  // " Cannot create THERMO.PRN: Permission denied"
    } else {
      ui::Write(c, " Hit <esc> to resume ");
      ui::WaitForEsc(c);
    }
  }
  ui::CloseWindow(c);
}

}  // namespace db
