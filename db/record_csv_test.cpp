/*
 * Holds the CSV codec to its contract in both directions: records written as text and read back
 * must give the same stored bytes, and text from outside must give either records or one error
 * with its line. The round trips go through RecordsToCsv, RecordsFromCsv and TrdBytes, so they
 * compare the bytes a data file would hold. Tables of accepted and refused texts pin the parser's
 * limits and the exact messages. The last test feeds CsvRecordReader in small pieces and measures
 * it against what RecordsFromCsv makes of the whole text.
 */
#include "db/record_csv.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <span>

#include "core/real6.h"
#include "db/db_test_util.h"
#include "platform/test_temp_dir.h"

namespace db {
namespace {

using platform::FileBytes;

using testing::TrdBytes;

// Cuts the bytes into steps of kRecordSize and decodes each one. The loop condition asks for a
// full record, so a shorter remainder at the end is dropped without a word and empty input gives
// no records.
std::vector<ThermoRecord> Decoded(const std::string& bytes) {
  std::vector<ThermoRecord> out;
  for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    out.push_back(DecodeRecord(
        RecordAt(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size()),
                 at)));
  }
  return out;
}

// A std::string made from the string_view constant, because the tests build their texts with + and
// that needs a string operand.
const std::string kHeader(kRecordCsvHeader);

// Comparing the whole file also fixes the order of the records, which has to be that of the CSV
// lines.
TEST(RecordCsv, SampleTableGivesTheSampleFile) {
  const std::string trd = FileBytes(PYROMA_REFERENCE_DIR "/sample.TRD");
  CsvImport in = RecordsFromCsv(FileBytes(PYROMA_REFERENCE_DIR "/sample.csv"));
  ASSERT_TRUE(in.ok()) << in.error->line << ": " << in.error->message;
  ASSERT_EQ(in.records.size(), 16u);
  const std::vector<std::uint8_t> bytes = TrdBytes(in.records);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), trd);
}

TEST(RecordCsv, ExportThenImportGivesTheSameBytes) {
  const std::string trd = FileBytes(PYROMA_REFERENCE_DIR "/sample.TRD");
  std::vector<ThermoRecord> records = Decoded(trd);
  // Values at the edges of the 6-byte real: the largest magnitude with a minus sign and a very
  // small power of two. 1/3 and the other decimals go through RoundReal6 first, since import
  // returns stored values and the unrounded doubles would not compare equal at the end of the
  // test.
  ThermoRecord odd;
  odd.formula = "Xy";
  odd.minusDHf = -core::kReal6Max;
  odd.a = 0x1p-128;
  odd.b = core::RoundReal6(1.0 / 3.0);
  odd.c = core::RoundReal6(-298.15);
  odd.d = core::RoundReal6(6.02214076e23);
  odd.comment = "a, \"quoted\" one";
  records.push_back(odd);
  // Outer blanks are part of the text here: "CO " must come back with three characters, which
  // works only if export quotes the field and import leaves quoted blanks alone.
  ThermoRecord blanks;
  blanks.formula = "CO ";
  blanks.comment = " leading and trailing ";
  records.push_back(blanks);
  const std::string csv = RecordsToCsv(records);
  CsvImport back = RecordsFromCsv(csv);
  ASSERT_TRUE(back.ok()) << back.error->line << ": " << back.error->message;
  EXPECT_EQ(TrdBytes(back.records), TrdBytes(records));
  EXPECT_EQ(back.records, records);
}

TEST(RecordCsv, ExportText) {
  ThermoRecord r;
  r.formula = "TiC";
  r.minusDHf = 44.0;
  r.a = core::RoundReal6(11.83);
  r.tm = 3340;
  r.comment = "Ref. \"JANAF\", 1985";
  // The comment needs quoting for both its comma and its quotes, and each inner quote is doubled.
  // 11.83 has no exact binary form, yet it prints as typed because those digits already lead back
  // to the same 6 bytes.
  EXPECT_EQ(RecordsToCsv({r}),
            kHeader + "\nTiC,44,11.83,0,0,0,3340,0,0,\"Ref. \"\"JANAF\"\", 1985\"\n");
  // No records still give the header line, so the export of an empty table can be imported again.
  EXPECT_EQ(RecordsToCsv({}), kHeader + "\n");
}

// Each number as the shortest decimal stored as the same 6 bytes; the double
// of those digits in its plain form where that is the shorter one.
TEST(RecordCsv, NumbersAreTheShortestDecimalOfTheStoredValue) {
  // The plain and the exponent form compete on length: 1e-05 takes 5 characters against 7 for
  // 0.00001, while -0.00123 takes 8 against 9 for -1.23e-03.
  struct Case {
    double typed;
    const char* text;
  } cases[] = {{7.6998, "7.6998"},    {-298.15, "-298.15"}, {3340, "3340"},
               {0.1, "0.1"},          {1e-5, "1e-05"},      {6.02214076e23, "6.02214076e+23"},
               {-0.00123, "-0.00123"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ThermoRecord r;
    r.formula = "B";
    r.a = core::RoundReal6(c.typed);
    EXPECT_EQ(RecordToCsvLine(r), std::string("B,0,") + c.text + ",0,0,0,0,0,0,");
  }
  // Whatever the digits, they import to the same bytes.
  std::mt19937_64 random(17);
  // The formulas X0 to X1999 are all different and at most five characters long, because import
  // refuses a repeat and anything over ten characters.
  std::vector<ThermoRecord> many;
  for (int i = 0; i < 2000; ++i) {
    ThermoRecord r;
    r.formula = "X" + std::to_string(i);
    const double mantissa = std::uniform_real_distribution<double>(-10, 10)(random);
    const int exponent = std::uniform_int_distribution<int>(-30, 30)(random);
    // Field a gets arbitrary digits with magnitudes up to about 1e31, which the 6-byte real can
    // hold. Field b gets the same mantissa cut to four decimals, for example 3.14159 as 3.1416, so
    // short decimals are tried as well as long ones.
    r.a = core::RoundReal6(mantissa * std::pow(10.0, exponent));
    r.b = core::RoundReal6(std::round(mantissa * 1e4) / 1e4);
    many.push_back(r);
  }
  CsvImport back = RecordsFromCsv(RecordsToCsv(many));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(TrdBytes(back.records), TrdBytes(many));
}

// The file's CP437 comes out as UTF-8 and goes back to the same bytes; the
// length limits count characters.
TEST(RecordCsv, TextIsUtf8BothWays) {
  ThermoRecord r;
  r.formula = "Al2O3";
  // The literal is split after \xF8 because a hex escape takes every hex digit that follows, and
  // the C of the unit would become part of it.
  r.comment =
      "melts at 2054 \xF8"
      "C; \x8F for \xE0 phase";  // °, Å, α
  const std::string csv = RecordsToCsv({r});
  EXPECT_EQ(csv,
            kHeader + "\nAl2O3,0,0,0,0,0,0,0,0,melts at 2054 \u00B0C; \u00C5 for \u03B1 phase\n");
  CsvImport back = RecordsFromCsv(csv);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(TrdBytes(back.records), TrdBytes({r}));

  // Two bytes for each of 44 letters and one for the x: a limit counted in UTF-8 bytes would
  // refuse this comment, though it takes only 45 bytes once converted to CP437.
  std::string full;  // 45 characters, 89 bytes
  for (int i = 0; i < 44; ++i) full += "\u00C5";
  full += "x";
  CsvImport longest = RecordsFromCsv(kHeader + "\nAl,0,0,0,0,0,0,0,0," + full + "\n");
  ASSERT_TRUE(longest.ok()) << longest.error->message;
  EXPECT_EQ(longest.records[0].comment, std::string(44, '\x8F') + "x");
}

TEST(RecordCsv, RefusesTextOutsideUtf8OrCp437) {
  const std::string h = kHeader + "\nAl,0,0,0,0,0,0,0,0,ok\n";
  struct Row {
    std::string text;
    CsvError error;
  } rows[] = {
      {h + "Fe,0,0,0,0,0,0,0,0,\"two\nlines \u0416\"\n",
       {4, "character \"\u0416\" (U+0416) is not in the data file's character set (CP437)"}},
      {h + "Fe,0,0,0,0,0,0,0,0,25 \xF8"
           "C\n",
       {3, "not UTF-8 text: byte 0xF8"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error.message);
    CsvImport in = RecordsFromCsv(row.text);
    ASSERT_FALSE(in.ok());
    EXPECT_EQ(*in.error, row.error);
  }
}

// The program runs under the user's locale; a decimal comma must not leak in.
TEST(RecordCsv, NumbersIgnoreTheLocale) {
  // setlocale returns null when the system lacks this locale and then changes nothing, so the test
  // can be skipped without restoring anything.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no locale with a decimal comma";
  ThermoRecord r;
  r.formula = "B";
  r.a = 4.5;
  EXPECT_EQ(RecordToCsvLine(r), "B,0,4.5,0,0,0,0,0,0,");
  CsvImport in = RecordsFromCsv(kHeader + "\nB,0,4.5,0,0,0,0,0,0,\n");
  // The locale belongs to the whole process. It is put back before the first ASSERT, which may
  // leave the function early and would otherwise pass the decimal comma on to later tests.
  std::setlocale(LC_NUMERIC, "C");
  ASSERT_TRUE(in.ok());
  EXPECT_EQ(in.records[0].a, 4.5);
}

// For rows with a count of 0 the expected value and comment are not looked at.
TEST(RecordCsv, AcceptedForms) {
  struct Row {
    const char* name;
    std::string text;
    std::size_t count;
    double firstA;
    std::string firstComment;
  };
  const std::string line = "Al,0,4.94,0,0,0,933.47,2.56,7.59,made-up";
  // "number forms" covers a plus sign, blanks around a number, a point without digits on one side
  // and a capital E. Minus zero passes as a melting point because it is not below 0. A single CR
  // at the very end is tolerated after the header. Numbers too small for the 6-byte real, or even
  // for a double, become 0 and are not refused, unlike numbers that are too large.
  const Row rows[] = {
      {"plain", kHeader + "\n" + line + "\n", 1, 4.94, "made-up"},
      {"no last line end", kHeader + "\n" + line, 1, 4.94, "made-up"},
      {"crlf", kHeader + "\r\n" + line + "\r\n", 1, 4.94, "made-up"},
      {"blank lines", kHeader + "\n\n" + line + "\n\r\n\n", 1, 4.94, "made-up"},
      {"bom", "\xEF\xBB\xBF" + kHeader + "\n" + line + "\n", 1, 4.94, "made-up"},
      {"header only", kHeader + "\n", 0, 0, ""},
      {"number forms", kHeader + "\nAl,0,+4.94e0, -1.5 ,.5,5.,1E3,0,0,\n", 1, 4.94, ""},
      {"melting point zero and minus zero", kHeader + "\nAl,0,4.94,0,0,0,-0,0,0,\n", 1, 4.94, ""},
      {"one CR before the end", kHeader + "\r", 0, 0, ""},
      {"quoted", kHeader + "\nAl,0,\"4.94\",0,0,0,0,0,0,\"x,\"\"y\"\"\nz\"\n", 1, 4.94,
       "x,\"y\"\nz"},
      {"empty comment quoted", kHeader + "\nAl,0,4.94,0,0,0,0,0,0,\"\"\n", 1, 4.94, ""},
      {"tiny number", kHeader + "\nAl,0,1e-60,0,0,0,0,0,0,\n", 1, 0.0, ""},
      {"number below every double", kHeader + "\nAl,0,1e-400,0,0,0,0,0,0,\n", 1, 0.0, ""},
      {"long number below every double",
       kHeader + "\nAl,0,-0." + std::string(400, '0') + "5,0,0,0,0,0,0,\n", 1, 0.0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CsvImport in = RecordsFromCsv(row.text);
    ASSERT_TRUE(in.ok()) << in.error->line << ": " << in.error->message;
    ASSERT_EQ(in.records.size(), row.count);
    if (row.count == 0) continue;
    EXPECT_EQ(in.records[0].formula, "Al");
    // Import returns the stored value, so the expected number is rounded in the same way; 4.94 as
    // a plain double would differ.
    EXPECT_EQ(in.records[0].a, core::RoundReal6(row.firstA));
    EXPECT_EQ(in.records[0].comment, row.firstComment);
  }
}

const std::string kCrOnly = "the lines end with CR alone; save the file with LF or CR LF line ends";

TEST(RecordCsv, RefusalsWithTheirLine) {
  struct Row {
    std::string text;
    CsvError error;
  };
  // Ends with its own '\n'. The rows for CR line ends cut that character off with substr before
  // adding theirs.
  const std::string ok = "Al,0,4.94,0,0,0,933.47,2.56,7.59,made-up\n";
  const std::string h = kHeader + "\n";
  const Row rows[] = {
      {"", {1, "missing header line"}},
      {"formula,a\n" + ok, {1, "the header must be \"" + kHeader + "\""}},
      {h + ok + "Fe,0,1,2\n", {3, "expected 10 fields, found 4"}},
      {h + ok + "Fe,0,1,2,3,4,5,6,7,8,9\n", {3, "expected 10 fields, found 11"}},
      {h + ",0,1,2,3,4,5,6,7,x\n", {2, "empty formula"}},
      {h + "ABCDEFGHIJK,0,1,2,3,4,5,6,7,x\n",
       {2, "formula longer than 10 characters: \"ABCDEFGHIJK\""}},
      {h + "ABCDEFGHIJ,0,1,2,3,4,5,6,7,x\n" + ok + "\n" + ok,
       {5, "formula given twice: \"Al\" (first on line 3)"}},
      {h + "Al,0,4.9x,0,0,0,0,0,0,\n", {2, "bad number in column a: \"4.9x\""}},
      {h + "Al,0,1,2,3,4,5,6,,\n", {2, "bad number in column cpm: \"\""}},
      {h + "Al,nan,1,2,3,4,5,6,7,\n", {2, "bad number in column minus_dHf_kcal: \"nan\""}},
      {h + "Al,0,1,2,3,0x10,5,6,7,\n", {2, "bad number in column d: \"0x10\""}},
      {h + "Al,0,1,2,3,4,1e,6,7,\n", {2, "bad number in column tm_K: \"1e\""}},
      {h + "Al,0,1,2,3,4,5,2e38,7,\n", {2, "number out of range in column dHm_kcal: \"2e38\""}},
      {h + "Al,0,1,2,1e400,4,5,6,7,\n", {2, "number out of range in column c: \"1e400\""}},
      {h + "Al,0,1,2,3,-1" + std::string(400, '0') + "e-30,5,6,7,\n",
       {2, "number out of range in column d: \"-1" + std::string(400, '0') + "e-30\""}},
      {h + "Al,0,1,2,3,4,5,6,7," + std::string(46, 'c') + "\n",
       {2, "comment longer than 45 characters"}},
      {h + ok + "Fe,0,1,2,3,4,5,6,7,\"open\n\n", {3, "unterminated quoted field"}},
      {h + "Fe,0,1,2,3,4,5,6,7,\"a\"b\n", {2, "text after a closing quote"}},
      {h + "Fe,0,1,2,3,4,5,6,7,a\"b\n", {2, "quote inside an unquoted field"}},
      {h + "Fe,0,1,2,3,4,5,6,7,\"two\nlines\"\nFe,0,1,2,3,4,5,6,7,\n",
       {4, "formula given twice: \"Fe\" (first on line 2)"}},
      {h + "Al,0,1,2,3,4,-933.47,6,7,\n",
       {2, "melting temperature below 0 K in column tm_K: \"-933.47\""}},
      {h + "Al,0,1,2,3,4, -0.01 ,6,7,\n",
       {2, "melting temperature below 0 K in column tm_K: \" -0.01 \""}},
      {kHeader + "\r" + ok.substr(0, ok.size() - 1) + "\r", {1, kCrOnly}},
      {"\xEF\xBB\xBF" + kHeader + "\r" + ok.substr(0, ok.size() - 1), {1, kCrOnly}},
      {kHeader + "\r\r", {1, kCrOnly}},
      // The first fault of the text is the one named, a repeat among them.
      {h + ok + ok + "Fe,0,x,0,0,0,0,0,0,\n", {3, "formula given twice: \"Al\" (first on line 2)"}},
      {h + "Fe,0,x,0,0,0,0,0,0,\n" + ok + ok, {2, "bad number in column a: \"x\""}},
      {h + ok + "Al,0,x,0,0,0,0,0,0,\n", {3, "formula given twice: \"Al\" (first on line 2)"}},
      {h + ok + "Fe,0,0,0,0,0,0,0,0,\nFe,0,0,0,0,0,0,0,0,\n" + ok,
       {4, "formula given twice: \"Fe\" (first on line 3)"}},
      {h + ok + ok + ok, {3, "formula given twice: \"Al\" (first on line 2)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    CsvImport in = RecordsFromCsv(row.text);
    ASSERT_FALSE(in.ok());
    EXPECT_EQ(*in.error, row.error);
    // Holds even where good records came before the fault, so a caller never gets part of a table.
    EXPECT_TRUE(in.records.empty());
  }
}

// The text in pieces of any size (down to single bytes, which split every
// UTF-8 character and every CR LF) gives the records and faults of the whole
// text.
TEST(RecordCsv, TextInPiecesReadsAsTheWholeText) {
  const std::string h = kHeader + "\r\n";
  // The second text puts a byte order mark, CR LF inside and outside quotes, doubled quotes and
  // two-byte characters in one place, so that small pieces cut through each of them.
  const std::string texts[] = {
      FileBytes(PYROMA_REFERENCE_DIR "/sample.csv"),
      "\xEF\xBB\xBF" + h +
          "Al,0,1,2,3,4,5,6,7,\"a\r\nb, \"\"\xC3\xA9\xC3\xA9\"\"\"\r\n\r\nFe,0,1,2,3,4,5,6,7,x\r\n",
      h + "Al,0,1,2,3,4,5,6,7,\xE2\x82\xAC\n",        // a character CP437 lacks
      h + "Al,0,1,2,3,4,5,6,7,\xC3\n",                // a UTF-8 character cut short
      h + "Al,0,1,2,3,4,5,6,7,\"open\nstill open\n",  // unterminated
      h + "Al,0,1,2,3,4,5,6,7,\nFe,0,1,2,3,4,5,6,7,\nAl,0,1,2,3,4,5,6,7,\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    const CsvImport whole = RecordsFromCsv(text);
    for (std::size_t piece : {1, 2, 3, 7, 64}) {
      SCOPED_TRACE(piece);
      std::string_view rest = text;
      // Hands out at most piece bytes and never more than the buffer holds. Once rest is empty n
      // is 0, which tells the reader that the text has ended. The lambda refers to rest and piece,
      // so both must outlive the reader.
      CsvRecordReader reader([&](std::span<char> buf) {
        const std::size_t n = std::min({buf.size(), piece, rest.size()});
        std::copy_n(rest.data(), n, buf.data());
        rest.remove_prefix(n);
        return n;
      });
      std::vector<ThermoRecord> records;
      ThermoRecord r;
      int line = 0;
      while (reader.Next(&r, &line)) records.push_back(r);
      EXPECT_EQ(reader.error(), whole.error);
      // Only faultless texts have their records compared: the reader passes on records before it
      // meets a later fault, whereas RecordsFromCsv returns none when it refuses.
      if (whole.ok()) {
        EXPECT_EQ(records, whole.records);
      }
    }
  }
  // Two readings that agree could both be wrong, so one comment is also checked against fixed
  // bytes: the CR LF inside the quotes stays, doubled quotes become single, and each two-byte
  // character becomes 0x82.
  EXPECT_EQ(RecordsFromCsv(texts[1]).records.at(0).comment, "a\r\nb, \"\x82\x82\"");
}

}  // namespace
}  // namespace db
