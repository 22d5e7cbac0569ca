/*
 * Compares the list and listing texts character by character with expected ones. The short lines
 * have their expected text in tables, while the full listing is compared with hand-written files
 * in testdata. Listing runs a ListingWriter through Begin, Record and End over four fixture
 * records, repeated as often as needed. The printer tests derive their expected bytes from the
 * same files through ExpectedHead, LaterHead and WithCrLf, so a change to the layout has to be
 * made in those files too.
 */
#include "db/record_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/db_test_util.h"

namespace db {
namespace {

using testing::FileBytes;
using testing::Rec;
using testing::WithCrLf;

TEST(ListLine, Rows) {
  struct Row {
    int n;
    ThermoRecord r;
    std::string line;
  };
  // The values after the formula are the heat of formation, a, b, c, d, the melting temperature,
  // the heat of fusion and cpm. In the third row 44.0 * 4.184 = 184.096 is shown as 184.10. The
  // last row overflows on purpose: 1000 needs four columns instead of three, and 12345.68 fills
  // its eight, so it touches the formula.
  const Row rows[] = {
      {7, Rec("TiC", 44.1, 11.83, 0.80, -3.58, 0, 3340, 17, 15),
       "  7       TiC   44.10   11.83   0.80  -3.58   3340.0    17.00   15.000"},
      {12, Rec("TiB2", 77.4, 15.4, 4.5, -4.3, 0, 3498, 24, 24),
       " 12      TiB2   77.40   15.40   4.50  -4.30   3498.0    24.00   24.000"},
      // 44.0 kcal/mol read in joule units.
      {1, Rec("CO", 184.096, 1, 0, 0, 0, 0, 0, 0),
       "  1        CO  184.10    1.00   0.00   0.00      -        -        -  "},
      // The coefficients' sum decides, and d is not shown.
      {2, Rec("X", 0, 1, -1, 0, 0, 1, 0, 0),
       "  2         X    0.00     -      -      -        1.0      -        -  "},
      {3, Rec("Y", -1.5, 0, 0, 0, 2.5, 0, 0.5, 0),
       "  3         Y   -1.50     -      -      -        -       0.50      -  "},
      {1000, Rec("Al2O3", 12345.678, 0, 0, 0, 0, 0, 0, 0.001),
       "1000     Al2O312345.68     -      -      -        -        -      0.001"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.r.formula);
    EXPECT_EQ(ListLine(r.n, r.r), r.line);
  }
  EXPECT_EQ(ListLine(7, rows[0].r).size(), 70u);
}

TEST(ListHeader, BothUnits) {
  auto cal = ListHeader(true);
  EXPECT_EQ(cal[0], " Rec   Formula   -dHf     a      b      c        Tm      dHm    cp(m) ");
  EXPECT_EQ(cal[1], " Nr.    Name     kcal/M        *10^-3  *10^5      K    kcal/M   cal/MK");
  EXPECT_EQ(cal[2], std::string(71, '-'));
  // Only the line with the units depends on the choice; the names above it stay the same.
  auto joule = ListHeader(false);
  EXPECT_EQ(joule[0], cal[0]);
  EXPECT_EQ(joule[1], " Nr.    Name     kJ/M          *10^-3  *10^5      K     kJ/M     J/MK");
}

TEST(DirectoryLine, Rows) {
  EXPECT_EQ(DirectoryLine("THERMO.TRD", 1680), "   THERMO.TRD   1680 bytes");
  EXPECT_EQ(DirectoryLine("A.TRD", 0), "        A.TRD      0 bytes");
  // Neither a name over 12 characters nor a size over 6 digits is cut; the line just grows.
  EXPECT_EQ(DirectoryLine("VERYLONGNAME.TRD", 1234567), " VERYLONGNAME.TRD 1234567 bytes");
}

TEST(PageBreakAfter, FirstPageNineteenThenTwentyFive) {
  // Collecting every break up to 120 also proves that there is none in between, which checking the
  // five numbers alone would not.
  std::vector<int> breaks;
  for (int n = 1; n <= 120; ++n)
    if (PageBreakAfter(n)) breaks.push_back(n);
  EXPECT_EQ(breaks, (std::vector<int>{19, 44, 69, 94, 119}));
}

// The fields are filled by position, so the date reads day 5, month 3. Size, name and date also
// stand in the title line of the expected files and have to match them.
ListingHead FixtureHead(bool cal) {
  return ListingHead{"LIST.TRD", 420, 5, 3, 1995, cal, cal ? "cal" : "J"};
}

// The fixture of the expected files, in calorie and (converted by hand) joule units.
std::vector<ThermoRecord> FixtureRecords(bool cal) {
  // The joule values are the calorie values times 4.184, for example 400.4 * 4.184 = 1675.2736,
  // while the melting temperature stays in kelvin. O2 has nothing but zeros, and the coefficients
  // of Xx add up to 0, so both show placeholders.
  if (cal)
    return {Rec("Al2O3", 400.4, 27.49, 2.82, -8.38, 0, 2327, 26, 34.6),
            Rec("TiC", 44.1, 11.83, 0.80, -3.58, 0, 3340, 17, 15),
            Rec("O2", 0, 0, 0, 0, 0, 0, 0, 0, ""),
            Rec("Xx", 1.5, 1, -1, 0, 0, 0, 0, 0, "bad formula")};
  return {Rec("Al2O3", 1675.2736, 115.01816, 11.79888, -35.06192, 0, 2327, 108.784, 144.7664),
          Rec("TiC", 184.5144, 49.49672, 3.3472, -14.97872, 0, 3340, 71.128, 62.76),
          Rec("O2", 0, 0, 0, 0, 0, 0, 0, 0, ""),
          Rec("Xx", 6.276, 4.184, -4.184, 0, 0, 0, 0, 0, "bad formula")};
}
// Goes by the same index as FixtureRecords; the empty entry belongs to Xx, the refused formula.
const std::optional<double> kFixtureWeights[] = {101.9612, 59.891, 31.9988, std::nullopt};

// Numbers run on while the four records repeat, so record 5 is Al2O3 again. With 0 records only
// the head and the control codes are left.
std::string Listing(PrinterKind kind, bool cal, int records) {
  ListingWriter w(kind, FixtureHead(cal));
  w.Begin();
  auto recs = FixtureRecords(cal);
  for (int n = 1; n <= records; ++n)
    w.Record(n, recs[static_cast<std::size_t>((n - 1) % 4)], kFixtureWeights[(n - 1) % 4]);
  w.End();
  return w.Bytes();
}

TEST(ListingWriter, AsciiFileMatchesTheHandWrittenListing) {
  for (bool cal : {true, false}) {
    SCOPED_TRACE(cal ? "cal" : "joule");
    std::string want = FileBytes(std::string(PYROMA_SOURCE_DIR "/db/testdata/") +
                                 (cal ? "listing_cal.txt" : "listing_joule.txt"));
    ASSERT_FALSE(want.empty());
    std::string got = Listing(PrinterKind::kAsciiFile, cal, 4);
    EXPECT_EQ(got, want);
    // None of the bytes meant for printers may get into the text file: CR, form feed, escape or
    // the condensed print code.
    EXPECT_EQ(got.find_first_of("\r\f\x1b\x0f"), std::string::npos);
  }
}

// The first-page head as the hand-written file has it (everything before record 1).
std::string ExpectedHead(bool cal) {
  std::string file = FileBytes(std::string(PYROMA_SOURCE_DIR "/db/testdata/") +
                               (cal ? "listing_cal.txt" : "listing_joule.txt"));
  // Cuts just before record 1, whose line starts with the number in three columns and the formula
  // right-aligned in ten. The empty line that closes the head is therefore included.
  return file.substr(0, file.find("  1     Al2O3"));
}

TEST(ListingWriter, EmptyFileOnEachPrinter) {
  struct Row {
    PrinterKind kind;
    std::string start, mode;
  };
  const Row rows[] = {{PrinterKind::kMatrix80, "\x1b@", "\x0f"},
                      {PrinterKind::kMatrix132, "\x1b@", ""},
                      {PrinterKind::kLaserjet,
                       "\x1b"
                       "E",
                       "\x1b(s16.66H"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(PrinterName(r.kind));
    // The start sequence is expected at both ends, the mode sequence only once behind the first.
    EXPECT_EQ(Listing(r.kind, true, 0), r.start + r.mode + WithCrLf(ExpectedHead(true)) + r.start);
  }
  EXPECT_EQ(Listing(PrinterKind::kAsciiFile, true, 0), ExpectedHead(true));
}

// Form feed, rule, title, rule, column header, rule: lines 1-3 and 17-19 of the head.
std::string LaterHead(bool cal) {
  std::string head = ExpectedHead(cal);
  std::vector<std::string> lines;
  // Splits the head into lines that keep their '\n'. The head has to end with a line end: without
  // one, find returns npos, and npos + 1 is 0, which would start the loop again from the top.
  for (std::size_t at = 0; at < head.size();) {
    std::size_t end = head.find('\n', at);
    lines.push_back(head.substr(at, end + 1 - at));
    at = end + 1;
  }
  std::string out = "\f";
  for (int k : {0, 1, 2, 16, 17, 18}) out += lines[static_cast<std::size_t>(k)];
  return WithCrLf(out);
}

TEST(ListingWriter, PrinterPagesBreakAfterNineteenThenEveryTwentyFive) {
  // The head is measured after conversion, since CR LF makes it one byte longer for each line.
  const std::string records = WithCrLf(FileBytes(PYROMA_SOURCE_DIR "/db/testdata/listing_cal.txt"))
                                  .substr(WithCrLf(ExpectedHead(true)).size());
  std::string got = Listing(PrinterKind::kMatrix132, true, 19);
  // Exactly 19 records: the page break and a later head with nothing under it, then the reset.
  ASSERT_GE(got.size(), LaterHead(true).size() + 2);
  EXPECT_EQ(got.substr(got.size() - LaterHead(true).size() - 2), LaterHead(true) + "\x1b@");
  EXPECT_EQ(std::count(got.begin(), got.end(), '\f'), 1);

  // 45 records are the fewest that put something on the third page: the breaks fall after 19 and
  // 44.
  std::string page2 = Listing(PrinterKind::kLaserjet, false, 45);
  EXPECT_EQ(std::count(page2.begin(), page2.end(), '\f'), 2);
  std::size_t firstBreak = page2.find('\f');
  // Five blanks after the number match every fixture record, because the longest formula, Al2O3,
  // leaves five of its ten columns empty.
  std::size_t record19 = page2.find(" 19     ");
  std::size_t record20 = page2.find(" 20     ");
  EXPECT_LT(record19, firstBreak);
  EXPECT_EQ(page2.substr(firstBreak, LaterHead(false).size()), LaterHead(false));
  // Record 20 follows the later head directly; only the first page has an empty line there.
  EXPECT_EQ(record20, firstBreak + LaterHead(false).size());
  std::size_t secondBreak = page2.find('\f', firstBreak + 1);
  EXPECT_LT(page2.find(" 44     "), secondBreak);
  EXPECT_GT(page2.find(" 45     "), secondBreak);
  EXPECT_EQ(page2.substr(page2.size() - 2),
            "\x1b"
            "E");
  // Two bytes of reset and nine of pitch setting, in that order at the very start.
  EXPECT_EQ(page2.substr(0, 2 + 9),
            "\x1b"
            "E"
            "\x1b(s16.66H");

  // The records themselves are the lines of the file, with CR LF.
  std::string four = Listing(PrinterKind::kMatrix80, true, 4);
  EXPECT_EQ(four, "\x1b@\x0f" + WithCrLf(ExpectedHead(true)) + records + "\x1b@");
}

}  // namespace
}  // namespace db
