// The texts that show records: the 70-column line of the screen list with its
// header, the directory line, and the full listing that goes to a printer or
// to the ASCII file (head, explanation block, one line per record, page
// breaks, the printers' control codes).
//
// Pure: records come in already converted to the unit shown; the molecular
// weight comes from the caller (nullopt when the formula was refused).  The
// printer streams end lines with CR LF, which raw printers need; the ASCII
// file is a text file of this system and ends them with LF.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/thermo_record.h"

namespace db {

// Numbered as the printer choice offers them.
enum class PrinterKind : int { kMatrix80 = 1, kMatrix132 = 2, kLaserjet = 3, kAsciiFile = 4 };

std::string_view PrinterName(PrinterKind kind);
// Sent first and once more at the end, where it resets the printer.  Empty for the file.
std::string_view PrinterStartSequence(PrinterKind kind);
// Sent after the start: condensed print for the 80-column matrix printer,
// 16.66 characters per inch for the Laserjet.
std::string_view PrinterModeSequence(PrinterKind kind);
inline bool IsPrinter(PrinterKind kind) {
  return kind != PrinterKind::kAsciiFile;
}

// --- Screen list --------------------------------------------------------
inline constexpr int kListPageSize = 15;
inline constexpr int kDirectoryPageSize = 12;

// Record n in 70 columns (wider when a number needs more room).
std::string ListLine(int n, const ThermoRecord& r);
std::array<std::string, 3> ListHeader(bool unitsCal);
// " " + name right-aligned in 12 + " " + size right-aligned in 6 + " bytes".
std::string DirectoryLine(std::string_view name, std::uintmax_t sizeBytes);

// --- Listing ------------------------------------------------------------
// The reference that the comments of the shipped records name.
inline constexpr std::string_view kListingReference =
    "(NASA Glenn) B.J. McBride, M.J. Zehe, S. Gordon, NASA Glenn Coefficients for Calculating "
    "Thermodynamic Properties of Individual Species, NASA/TP-2002-211556 (2002)";

struct ListingHead {
  std::string dataFileName;
  std::uintmax_t sizeBytes = 0;
  int day = 1, month = 1, year = 1980;  // last change of the data file
  bool unitsCal = true;
  std::string unitName = "cal";
};

// Record n as a listing line (no line end); molecularWeight nullopt shows the
// placeholder of a refused formula.
std::string ListingLine(int n, const ThermoRecord& r, std::optional<double> molecularWeight);
std::string ListingTitle(const ListingHead& head);
std::vector<std::string> ListingExplanation(std::string_view unitName);
std::array<std::string, 2> ListingColumnHeader(bool unitsCal);

// True when a later page head follows record n on a printer: the first page
// holds records 1..19, each later page 25 (breaks after 19, 44, 69, ...).
bool PageBreakAfter(int n);

// Builds the listing as it is sent: Begin writes the start and mode sequences
// and the first-page head, Record one line and the empty line behind it (and
// the later page head where a page ends), End the final reset.
class ListingWriter {
 public:
  ListingWriter(PrinterKind kind, ListingHead head);
  void Begin();
  void Record(int n, const ThermoRecord& r, std::optional<double> molecularWeight);
  void End();
  const std::string& Bytes() const { return out_; }

 private:
  void Line(std::string_view text = {});
  void Rule();
  void LaterPageHead();

  PrinterKind kind_;
  ListingHead head_;
  std::string out_;
};

}  // namespace db
