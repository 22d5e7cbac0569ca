#include "db/record_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/real6.h"
#include "platform/cp437.h"

namespace db {
namespace {

constexpr int kColumns = 10;
constexpr const char* kNumberColumns[] = {"minus_dHf_kcal", "a",        "b",  "c", "d",
                                          "tm_K",           "dHm_kcal", "cpm"};
// Runs parallel to kNumberColumns, and both follow the order of the header line: entry i belongs
// to CSV field i + 1, because field 0 is the formula. Change the two arrays and the header
// together.
constexpr double ThermoRecord::*kNumberFields[] = {
    &ThermoRecord::minusDHf, &ThermoRecord::a,  &ThermoRecord::b,   &ThermoRecord::c,
    &ThermoRecord::d,        &ThermoRecord::tm, &ThermoRecord::dHm, &ThermoRecord::cpm};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Quotes a field just when the text needs it and doubles each quote inside: say "x" is written as
// "say ""x""".
void AppendField(std::string& out, std::string_view s) {
  bool quote = !s.empty() && (IsBlank(s.front()) || IsBlank(s.back()));
  for (char c : s) quote = quote || c == ',' || c == '"' || c == '\n' || c == '\r';
  if (!quote) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// Locale-free on purpose: the terminal program runs under the user's locale,
// whose decimal comma must not leak into the file.  The shortest decimal that
// is stored as the same 6 bytes: a value typed as 7.6998 comes back as 7.6998,
// not as the 17 digits of its binary form.
void AppendNumber(std::string& out, double v) {
  char buf[40];
  const std::optional<core::Real6Bytes> stored = core::EncodeReal6(v);
  for (int digits = 1; digits <= 17; ++digits) {
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, digits);
    double back = 0;
    std::from_chars(buf, res.ptr, back);
    if (digits == 17 || (stored && core::EncodeReal6(back) == stored)) {
      // The double of those digits in its own shortest form: 3340, not 3.34e+03.
      res = std::to_chars(buf, buf + sizeof buf, back);
      out.append(buf, res.ptr);
      return;
    }
  }
}

// The power of ten of the first nonzero digit of a plain decimal: 2 for
// "345.6", -3 for "0.00123", 397 for "1e400".  Only its sign matters, so the
// exponent is cut off where it is far beyond every double.
long long LeadingPower(std::string_view s) {
  // Traced: "345.6" has three integer digits, so 3 - 1 = 2; "0.00123" has none and two zeros after
  // the point, so -2 - 1 = -3; "1e400" gives 0 + 400. Zeros before the first nonzero digit of the
  // integer part are not counted.
  long long intDigits = 0, leadingZeros = 0, exponent = 0;
  bool point = false, nonzero = false, negativeExponent = false;
  std::size_t i = 0;
  for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
    if (s[i] == '.') {
      point = true;
    } else if (s[i] >= '0' && s[i] <= '9') {
      nonzero = nonzero || s[i] != '0';
      if (!point && nonzero) ++intDigits;
      if (point && !nonzero) ++leadingZeros;
    }
  }
  // The increment steps over the 'e'. Without an exponent i is already at the end and the loop
  // does not run.
  for (++i; i < s.size(); ++i) {
    if (s[i] == '-') negativeExponent = true;
    if (s[i] >= '0' && s[i] <= '9' && exponent < 1000000) exponent = exponent * 10 + (s[i] - '0');
  }
  const long long lead = intDigits > 0 ? intDigits - 1 : -leadingZeros - 1;
  return lead + (negativeExponent ? -exponent : exponent);
}

// A plain decimal: [+-] digits [. digits] [e [+-] digits], blanks around.
bool ParseNumber(std::string_view s, double* v) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  // The syntax is checked by hand first because from_chars would also take "nan" and "inf", and
  // would stop quietly before the x of "4.9x".
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Digits on both sides of the point are added up, so ".5" and "5." pass while "." alone fails.
  std::size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  if (i != s.size()) return false;
  if (s.front() == '+') s.remove_prefix(1);  // from_chars takes no plus sign
  auto res = std::from_chars(s.data(), s.data() + s.size(), *v);
  // from_chars leaves *v untouched in this case and does not say whether the number was too large
  // or too small, so the size is worked out from the text.
  if (res.ec == std::errc::result_out_of_range) {
    // Beyond a double either way: too large is refused by the caller's range
    // check, too small is stored as zero like anything below the 6-byte range.
    *v = LeadingPower(s) < 0 ? 0.0 : HUGE_VAL;
    return true;
  }
  return res.ec == std::errc{} && res.ptr == s.data() + s.size();
}

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Splits CSV text into records of fields, keeping the line where each starts.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {
    if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);  // a spreadsheet's BOM
  }
  bool atEnd() const { return pos_ >= text_.size(); }
  int line() const { return line_; }

  // Reads the next non-blank record; false at the end or on an error.
  bool Next(std::vector<std::string>* fields, int* startLine, std::optional<CsvError>* error) {
    fields->clear();
    // Blank lines are skipped but still counted, so that later errors name the right line.
    while (!atEnd() && (Peek() == '\n' || (Peek() == '\r' && Peek(1) == '\n'))) {
      pos_ += Peek() == '\r' ? 2 : 1;
      ++line_;
    }
    if (atEnd()) return false;
    *startLine = line_;
    for (;;) {
      std::string field;
      if (Peek() == '"') {
        ++pos_;
        for (;;) {
          if (atEnd()) {
            *error = CsvError{*startLine, "unterminated quoted field"};
            return false;
          }
          char c = text_[pos_++];
          if (c == '"') {
            // The closing quote has been consumed here; a second one right behind it stands for a
            // quote in the data, so "a""b" reads as a"b.
            if (Peek() != '"') break;
            ++pos_;
          }
          // A line break inside quotes belongs to the field, yet it moves the line count on. The
          // record keeps the line where it started in *startLine.
          if (c == '\n') ++line_;
          field += c;
        }
        if (!atEnd() && Peek() != ',' && Peek() != '\n' && !(Peek() == '\r' && Peek(1) == '\n')) {
          *error = CsvError{line_, "text after a closing quote"};
          return false;
        }
      } else {
        while (!atEnd() && Peek() != ',' && Peek() != '\n') {
          if (Peek() == '"') {
            *error = CsvError{line_, "quote inside an unquoted field"};
            return false;
          }
          field += text_[pos_++];
        }
        // The loop above collects '\r' like any other character; it is dropped just where it
        // belongs to the line end, and one in the middle of a field stays.
        if (!field.empty() && field.back() == '\r' && (atEnd() || Peek() == '\n')) field.pop_back();
      }
      fields->push_back(std::move(field));
      if (!atEnd() && Peek() == '\r') ++pos_;  // after a quoted field, before '\n'
      if (atEnd()) return true;
      // After a comma the loop runs once more even at the end of the text, so a final comma still
      // yields an empty last field.
      char sep = text_[pos_++];
      if (sep == '\n') {
        ++line_;
        return true;
      }
    }
  }

 private:
  // Gives '\0' past the end, which lets callers look ahead without a bounds check. A NUL byte in
  // the text looks the same, so the end itself is tested with atEnd.
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Starts from a fresh CsvImport, so the records parsed before the error are dropped.
CsvImport Fail(int line, std::string message) {
  CsvImport out;
  out.error = CsvError{line, std::move(message)};
  return out;
}

}  // namespace

std::string RecordToCsvLine(const ThermoRecord& r) {
  std::string out;
  AppendField(out, platform::Cp437TextToUtf8(r.formula));
  for (auto field : kNumberFields) {
    out += ',';
    AppendNumber(out, r.*field);
  }
  out += ',';
  AppendField(out, platform::Cp437TextToUtf8(r.comment));
  return out;
}

std::string RecordsToCsv(const std::vector<ThermoRecord>& records) {
  std::string out(kRecordCsvHeader);
  out += '\n';
  for (const ThermoRecord& r : records) {
    out += RecordToCsvLine(r);
    out += '\n';
  }
  return out;
}

CsvImport RecordsFromCsv(std::string_view utf8) {
  CsvRecordReader reader([&utf8](std::span<char> buf) {
    const std::size_t n = std::min(buf.size(), utf8.size());
    std::copy_n(utf8.data(), n, buf.data());
    utf8.remove_prefix(n);
    return n;
  });
  CsvImport out;
  ThermoRecord r;
  int line = 0;
  while (reader.Next(&r, &line)) out.records.push_back(std::move(r));
  if (reader.error()) return Fail(reader.error()->line, reader.error()->message);
  return out;
}

int CsvRecordReader::Peek(std::size_t ahead) {
  while (pos_ + ahead >= buffer_.size()) {
    if (sourceEnded_) return -1;
    // What has been read is dropped before the next block comes in.
    buffer_.erase(0, pos_);
    pos_ = 0;
    constexpr std::size_t kBlock = 1 << 16;
    const std::size_t had = buffer_.size();
    buffer_.resize(had + kBlock);
    const std::size_t got = source_(std::span<char>(buffer_.data() + had, kBlock));
    buffer_.resize(had + got);
    if (got == 0) sourceEnded_ = true;
  }
  return static_cast<unsigned char>(buffer_[pos_ + ahead]);
}

// The text of the next record that is not a blank line, up to the line end
// that is outside quotes (not included).
bool CsvRecordReader::RawRecord(std::string* raw, int* startLine, bool* endedAtLineEnd) {
  if (!started_) {
    started_ = true;
    if (Peek(0) == 0xEF && Peek(1) == 0xBB && Peek(2) == 0xBF) pos_ += 3;  // a spreadsheet's BOM
  }
  for (;;) {
    const int c = Peek(0);
    if (c < 0) return false;
    if (c == '\n' || (c == '\r' && Peek(1) == '\n')) {
      pos_ += c == '\r' ? 2 : 1;
      ++line_;
      continue;
    }
    break;
  }
  *startLine = line_;
  raw->clear();
  *endedAtLineEnd = false;
  bool quoted = false;
  for (int c; (c = Peek(0)) >= 0;) {
    ++pos_;
    if (c == '"') quoted = !quoted;
    if (c == '\n') {
      ++line_;
      if (!quoted) {
        *endedAtLineEnd = true;
        break;
      }
    }
    raw->push_back(static_cast<char>(c));
  }
  return true;
}

std::optional<CsvError> CsvRecordReader::FirstDuplicate() const {
  std::vector<std::uint32_t> order(keys_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    const int c = keys_[a].text().compare(keys_[b].text());
    return c != 0 ? c < 0 : keys_[a].line < keys_[b].line;
  });
  // The first repeat in the text: the earliest second occurrence of any formula.
  std::optional<CsvError> first;
  for (std::size_t i = 1; i < order.size(); ++i) {
    const Key& a = keys_[order[i - 1]];
    const Key& b = keys_[order[i]];
    if (a.text() != b.text() || (i >= 2 && keys_[order[i - 2]].text() == b.text())) continue;
    if (!first || b.line < first->line) {
      first = CsvError{b.line, "formula given twice: " + Quoted(b.text()) + " (first on line " +
                                   std::to_string(a.line) + ")"};
    }
  }
  return first;
}

bool CsvRecordReader::Refuse(int line, std::string message) {
  done_ = true;
  error_ = CsvError{line, std::move(message)};
  if (std::optional<CsvError> dup = FirstDuplicate(); dup && dup->line <= line) error_ = dup;
  return false;
}

bool CsvRecordReader::Next(ThermoRecord* r, int* recordLine) {
  if (done_) return false;
  std::string raw;
  int start = 0;
  bool atLineEnd = false;
  if (!RawRecord(&raw, &start, &atLineEnd)) {
    if (!headerRead_) return Refuse(1, "missing header line");
    done_ = true;
    error_ = FirstDuplicate();
    return false;
  }
  if (!headerRead_) {
    // Old Mac line ends would make the whole file one line with a wrong header.
    const std::size_t cr = raw.find('\r');
    if (cr != std::string::npos && cr + 1 < raw.size()) {
      return Refuse(start, "the lines end with CR alone; save the file with LF or CR LF line ends");
    }
  }
  if (atLineEnd && !raw.empty() && raw.back() == '\r') raw.pop_back();
  // The file holds CP437, one byte a character, so the text is converted
  // before it is split and the length limits count characters.
  platform::Cp437Refusal refusal;
  const std::optional<std::string> text = platform::Utf8TextToCp437(raw, &refusal);
  if (!text) {
    const int line =
        start + static_cast<int>(std::count(raw.begin(), raw.begin() + refusal.offset, '\n'));
    if (refusal.character == 0) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X",
                    static_cast<unsigned>(static_cast<std::uint8_t>(raw[refusal.offset])));
      return Refuse(line, std::string("not UTF-8 text: byte ") + byte);
    }
    return Refuse(line, "character " + platform::DescribeCharacter(refusal.character) +
                            " is not in the data file's character set (CP437)");
  }
  CsvReader reader(*text);
  std::vector<std::string> fields;
  int sub = 1;
  std::optional<CsvError> error;
  if (!reader.Next(&fields, &sub, &error)) {
    return Refuse(error ? start + error->line - 1 : start, error ? error->message : "empty record");
  }
  if (!headerRead_) {
    headerRead_ = true;
    std::string header;
    for (std::size_t i = 0; i < fields.size(); ++i) header += (i ? "," : "") + fields[i];
    if (header != kRecordCsvHeader) {
      return Refuse(start, "the header must be \"" + std::string(kRecordCsvHeader) + "\"");
    }
    return Next(r, recordLine);
  }

  const int line = start;
  if (fields.size() != kColumns) {
    return Refuse(line, "expected 10 fields, found " + std::to_string(fields.size()));
  }
  *r = ThermoRecord{};
  r->formula = fields[0];
  if (r->formula.empty()) return Refuse(line, "empty formula");
  if (r->formula.size() > kFormulaCapacity) {
    return Refuse(line, "formula longer than 10 characters: " + Quoted(r->formula));
  }
  Key key;
  std::copy(r->formula.begin(), r->formula.end(), key.formula.begin());
  key.size = static_cast<std::uint8_t>(r->formula.size());
  key.line = line;
  keys_.push_back(key);
  for (int i = 0; i < 8; ++i) {
    double v = 0;
    const std::string& f = fields[static_cast<std::size_t>(i + 1)];
    if (!ParseNumber(f, &v)) {
      return Refuse(line,
                    std::string("bad number in column ") + kNumberColumns[i] + ": " + Quoted(f));
    }
    double stored = core::RoundReal6(v);
    if (!std::isfinite(stored)) {
      return Refuse(line, std::string("number out of range in column ") + kNumberColumns[i] + ": " +
                              Quoted(f));
    }
    r->*kNumberFields[i] = stored;
  }
  if (r->tm < 0) {
    return Refuse(line, "melting temperature below 0 K in column tm_K: " + Quoted(fields[6]));
  }
  r->comment = fields[9];
  if (r->comment.size() > kCommentCapacity) {
    return Refuse(line, "comment longer than 45 characters");
  }
  *recordLine = line;
  return true;
}

}  // namespace db
