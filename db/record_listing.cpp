/*
 * Builds the fixed-width texts that show records, for the screen and for a printer or text file.
 * ListLine and ListingLine share their leading and melting columns and differ in the coefficients
 * between them. ListingWriter gathers a whole listing in one string: Begin comes first, then
 * Record for each record, then End, after which Bytes is complete. The printer kind decides the
 * control codes, the line ends and whether pages are broken.
 */
#include "db/record_listing.h"

#include <utility>

#include "core/fixed_text.h"

namespace db {
namespace {

// Each placeholder for coefficients is exactly as wide as the numbers it replaces: 22 is 8 + 7 +
// 7, and 29 has another 7 for d. The later columns shift if these blanks change.
constexpr std::string_view kCoefficientsNotGiven22 = "     -      -      -  ";
constexpr std::string_view kCoefficientsNotGiven29 = "     -      -      -      -  ";
constexpr std::string_view kValueNotGiven = "      -  ";
constexpr std::string_view kWeightNotKnown = "     _  ";

// Text longer than the width is kept whole and pushes the rest of the line to the right. The test
// before the subtraction is needed because the sizes are unsigned and the difference would wrap to
// a huge count.
std::string RightAligned(std::string_view text, std::size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}

// Zero stands for "not given" in these fields. The placeholder is always nine columns wide
// whatever the width argument says, so callers have to pass 9 to keep the columns in line.
std::string OrPlaceholder(double v, int width, int decimals) {
  return v == 0 ? std::string(kValueNotGiven) : core::FixedText(v, width, decimals);
}

// The number, formula and heat of formation each line starts with.
std::string LeadColumns(int n, const ThermoRecord& r) {
  // 3 + 10 + 8 = 21 columns as long as each part fits.
  return core::FixedText(n, 3, 0) + RightAligned(r.formula, 10) + core::FixedText(r.minusDHf, 8, 2);
}

// The three value columns that both lines share.
std::string MeltingColumns(const ThermoRecord& r) {
  return OrPlaceholder(r.tm, 9, 1) + OrPlaceholder(r.dHm, 9, 2) + OrPlaceholder(r.cpm, 9, 3);
}

}  // namespace

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// a kind is added. A value outside the enumeration ends up as the ASCII file.
std::string_view PrinterName(PrinterKind kind) {
  switch (kind) {
    case PrinterKind::kMatrix80:
      return "Matrix 80 char";
    case PrinterKind::kMatrix132:
      return "Matrix 132 char";
    case PrinterKind::kLaserjet:
      return "Laserjet II";
    case PrinterKind::kAsciiFile:
      break;
  }
  return "ASCII file";
}

std::string_view PrinterStartSequence(PrinterKind kind) {
  switch (kind) {
    case PrinterKind::kMatrix80:
    case PrinterKind::kMatrix132:
      return "\x1b@";
    case PrinterKind::kLaserjet:
      // Written as two literals because E is a hex digit and would be read as part of the escape
      // \x1b.
      return "\x1b"
             "E";
    case PrinterKind::kAsciiFile:
      break;
  }
  return {};
}

std::string_view PrinterModeSequence(PrinterKind kind) {
  switch (kind) {
    case PrinterKind::kMatrix80:
      return "\x0f";
    case PrinterKind::kLaserjet:
      return "\x1b(s16.66H";
    case PrinterKind::kMatrix132:
    case PrinterKind::kAsciiFile:
      break;
  }
  return {};
}

// 21 leading columns, 22 for the coefficients and 27 for the melting values make 70. Field d is
// neither shown nor counted in the sum.
std::string ListLine(int n, const ThermoRecord& r) {
  std::string s = LeadColumns(n, r);
  // The sum, not each value: a = 1, b = -1 shows as "not given" too.
  if (r.a + r.b + r.c == 0) {
    s += kCoefficientsNotGiven22;
  } else {
    s += core::FixedText(r.a, 8, 2) + core::FixedText(r.b, 7, 2) + core::FixedText(r.c, 7, 2);
  }
  return s + MeltingColumns(r);
}

std::array<std::string, 3> ListHeader(bool unitsCal) {
  return {" Rec   Formula   -dHf     a      b      c        Tm      dHm    cp(m) ",
          unitsCal ? " Nr.    Name     kcal/M        *10^-3  *10^5      K    kcal/M   cal/MK"
                   : " Nr.    Name     kJ/M          *10^-3  *10^5      K     kJ/M     J/MK",
          std::string(71, '-')};
}

std::string DirectoryLine(std::string_view name, std::uintmax_t sizeBytes) {
  return " " + RightAligned(name, 12) + " " + RightAligned(std::to_string(sizeBytes), 6) + " bytes";
}

// Here d takes part in the sum, so a record with only d set shows its four numbers. With a known
// weight the columns come to 21 + 29 + 27 + 9 = 86, and the comment follows after two blanks.
std::string ListingLine(int n, const ThermoRecord& r, std::optional<double> molecularWeight) {
  std::string s = LeadColumns(n, r);
  if (r.a + r.b + r.c + r.d == 0) {
    s += kCoefficientsNotGiven29;
  } else {
    s += core::FixedText(r.a, 8, 3) + core::FixedText(r.b, 7, 3) + core::FixedText(r.c, 7, 3) +
         core::FixedText(r.d, 7, 3);
  }
  s += MeltingColumns(r);
  s += molecularWeight ? core::FixedText(*molecularWeight, 9, 3) : std::string(kWeightNotKnown);
  return s + "  " + r.comment;
}

std::string ListingTitle(const ListingHead& head) {
  return " Program PYROMA V 5.1 - ASCII listing of binary file " + head.dataFileName + ", " +
         std::to_string(head.sizeBytes) + " bytes, last revised on " + std::to_string(head.day) +
         "/" + std::to_string(head.month) + "/" + std::to_string(head.year);
}

// The unit name comes without its prefix: the text puts a k before it where needed, so "cal" gives
// "kcal/mol" and "cal/K.mol". Some entries are adjacent literals that join into one line, so a
// comma added or lost changes the number of lines, now twelve, and with it the length of the first
// page.
std::vector<std::string> ListingExplanation(std::string_view unitName) {
  const std::string u(unitName);
  return {
      " Each entry in the thermodynamic data listing contains of following items :",
      " 1. Record Number : this unique number is assigned to each data record",
      " 2. Chemical formula : a correct chemical formula, used when checking the balance of the "
      "reaction equation",
      " 3. Standard heat of formation, dHf : in units of k" + u +
          "/mol, negative : for dHf = -44.0 k" + u + "/mol enter 44.0",
      " 4,5,6,7 : are coefficients for the polynomial expression for the specific heat :"
      " Cp(T) = a + bT + c/T^2 + dT^2",
      "         units are " + u + "/K.mol for Cp, so a is in units of " + u +
          "/K.mol, b is in 10^-3*" + u + "/K^2.mol,",
      "         c is in 10^5 " + u + ".K/mol and d in 10^-6 " + u + "/K^3.mol",
      "         If Cp is known at one temperature only, one may enter this value for a; b,c and d "
      "are set to 0",
      " 8. Melting temperature : in K ",
      " 9. Heat of fusion : in k" + u + "/mol ",
      "10. Specific heat of the melt : in " + u + "/K.mol (optional) ",
      "11. Comments include reference : " + std::string(kListingReference),
  };
}

std::array<std::string, 2> ListingColumnHeader(bool unitsCal) {
  std::string first =
      "Rec    Formula   -dHf     a      b      c     d        Tm      dHm  "
      "   cpm       MW    Comments";
  std::string second = unitsCal
                           ? "Nr.     Name     kcal/M       *10^-3  *10^5  *10^-6     K    kcal/M "
                             "  cal/MK   g/mol"
                           : "Nr.     Name     kJ/M         *10^-3  *10^5  *10^-6     K     kJ/M  "
                             "   J/MK    g/mol";
  return {first, second};
}

// Works on the number of the next record: 20 opens the second page, and from there every 25th
// opens another. For n = 44, next is 45 and (45 - 20) % 25 is 0; for n = 43 the remainder is 24.
bool PageBreakAfter(int n) {
  const int next = n + 1;
  return next == 20 || (next > 24 && (next - 20) % 25 == 0);
}

ListingWriter::ListingWriter(PrinterKind kind, ListingHead head)
    : kind_(kind), head_(std::move(head)) {}

void ListingWriter::Line(std::string_view text) {
  out_ += text;
  out_ += IsPrinter(kind_) ? "\r\n" : "\n";
}

void ListingWriter::Rule() {
  Line(std::string(132, '-'));
}

// The start sequence resets the printer, so it has to come before the mode sequence; the other way
// round it would undo the condensed print. The head takes 20 lines, which with 19 records of two
// lines each makes 58.
void ListingWriter::Begin() {
  out_ += PrinterStartSequence(kind_);
  out_ += PrinterModeSequence(kind_);
  Rule();
  Line(ListingTitle(head_));
  Rule();
  for (const std::string& l : ListingExplanation(head_.unitName)) Line(l);
  Rule();
  for (const std::string& l : ListingColumnHeader(head_.unitsCal)) Line(l);
  Rule();
  Line();
}

// Leaves out the explanation and the closing empty line, so the head is 6 lines and a page of 25
// records comes to 56. The mode sequence is not sent again, as no reset has come in between.
void ListingWriter::LaterPageHead() {
  out_ += '\f';
  Rule();
  Line(ListingTitle(head_));
  Rule();
  for (const std::string& l : ListingColumnHeader(head_.unitsCal)) Line(l);
  Rule();
}

// The page break depends on the record number and not on a count of calls, so records have to be
// numbered from 1 without gaps. The next head is written at once, even if no further record
// follows.
void ListingWriter::Record(int n, const ThermoRecord& r, std::optional<double> molecularWeight) {
  Line(ListingLine(n, r, molecularWeight));
  Line();
  if (IsPrinter(kind_) && PageBreakAfter(n)) LaterPageHead();
}

void ListingWriter::End() {
  out_ += PrinterStartSequence(kind_);
}

}  // namespace db
