#include "db/record_csv.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "core/real6.h"
#include "platform/cp437.h"

namespace db {
namespace {

constexpr int kColumns = 10;
constexpr const char* kNumberColumns[] = {"minus_dHf_kcal", "a",        "b",  "c", "d",
                                          "tm_K",           "dHm_kcal", "cpm"};
constexpr double ThermoRecord::*kNumberFields[] = {
    &ThermoRecord::minusDHf, &ThermoRecord::a,  &ThermoRecord::b,   &ThermoRecord::c,
    &ThermoRecord::d,        &ThermoRecord::tm, &ThermoRecord::dHm, &ThermoRecord::cpm};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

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
  std::size_t i = 0;
  auto digits = [&] {
    std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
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
            if (Peek() != '"') break;
            ++pos_;
          }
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
        if (!field.empty() && field.back() == '\r' && (atEnd() || Peek() == '\n')) field.pop_back();
      }
      fields->push_back(std::move(field));
      if (!atEnd() && Peek() == '\r') ++pos_;  // after a quoted field, before '\n'
      if (atEnd()) return true;
      char sep = text_[pos_++];
      if (sep == '\n') {
        ++line_;
        return true;
      }
    }
  }

 private:
  char Peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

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
  // The file holds CP437, one byte a character, so the text is converted
  // before it is split and the length limits count characters.
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);  // a spreadsheet's BOM
  // Old Mac line ends would make the whole file one line with a wrong header.
  const std::string_view headerLine = utf8.substr(0, utf8.find('\n'));
  const std::size_t cr = headerLine.find('\r');
  if (cr != std::string_view::npos && cr + 1 < headerLine.size()) {
    return Fail(1, "the lines end with CR alone; save the file with LF or CR LF line ends");
  }
  platform::Cp437Refusal refusal;
  const std::optional<std::string> text = platform::Utf8TextToCp437(utf8, &refusal);
  if (!text) {
    const std::string_view before = utf8.substr(0, refusal.offset);
    const int line = 1 + static_cast<int>(std::count(before.begin(), before.end(), '\n'));
    if (refusal.character == 0) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "0x%02X",
                    static_cast<unsigned>(static_cast<std::uint8_t>(utf8[refusal.offset])));
      return Fail(line, std::string("not UTF-8 text: byte ") + byte);
    }
    return Fail(line, "character " + platform::DescribeCharacter(refusal.character) +
                          " is not in the data file's character set (CP437)");
  }
  CsvReader reader(*text);
  std::vector<std::string> fields;
  int line = 1;
  std::optional<CsvError> error;
  if (!reader.Next(&fields, &line, &error)) {
    return error ? Fail(error->line, error->message) : Fail(1, "missing header line");
  }
  std::string header;
  for (std::size_t i = 0; i < fields.size(); ++i) header += (i ? "," : "") + fields[i];
  if (header != kRecordCsvHeader) {
    return Fail(line, "the header must be \"" + std::string(kRecordCsvHeader) + "\"");
  }

  CsvImport out;
  std::unordered_map<std::string, int> firstLine;
  while (reader.Next(&fields, &line, &error)) {
    if (fields.size() != kColumns) {
      return Fail(line, "expected 10 fields, found " + std::to_string(fields.size()));
    }
    ThermoRecord r;
    r.formula = fields[0];
    if (r.formula.empty()) return Fail(line, "empty formula");
    if (r.formula.size() > kFormulaCapacity) {
      return Fail(line, "formula longer than 10 characters: " + Quoted(r.formula));
    }
    auto [it, fresh] = firstLine.emplace(r.formula, line);
    if (!fresh) {
      return Fail(line, "formula given twice: " + Quoted(r.formula) + " (first on line " +
                            std::to_string(it->second) + ")");
    }
    for (int i = 0; i < 8; ++i) {
      double v = 0;
      const std::string& f = fields[static_cast<std::size_t>(i + 1)];
      if (!ParseNumber(f, &v)) {
        return Fail(line,
                    std::string("bad number in column ") + kNumberColumns[i] + ": " + Quoted(f));
      }
      double stored = core::RoundReal6(v);
      if (!std::isfinite(stored)) {
        return Fail(line, std::string("number out of range in column ") + kNumberColumns[i] + ": " +
                              Quoted(f));
      }
      r.*kNumberFields[i] = stored;
    }
    if (r.tm < 0)
      return Fail(line, "melting temperature below 0 K in column tm_K: " + Quoted(fields[6]));
    r.comment = fields[9];
    if (r.comment.size() > kCommentCapacity) {
      return Fail(line, "comment longer than 45 characters");
    }
    out.records.push_back(std::move(r));
  }
  if (error) return Fail(error->line, error->message);
  return out;
}

}  // namespace db
