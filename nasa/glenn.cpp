#include "nasa/glenn.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "platform/file_io.h"

namespace nasa {

namespace {

// One line of the text with its 1-based number; the line end ("\n" or
// "\r\n") is not part of it.
struct Line {
  std::string_view text;
  int number = 0;
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool StartsWithWord(std::string_view line, std::string_view word) {
  line = Trim(line);
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(line[i])) != word[i]) return false;
  }
  return true;
}

// Columns first..last (1-based, inclusive) of a line the caller has checked
// to be long enough.
std::string_view Columns(std::string_view line, std::size_t first, std::size_t last) {
  return line.substr(first - 1, last - first + 1);
}

// A fixed-column Fortran number: blanks around it, 'D' or 'd' for the
// exponent.  False for an empty field or anything else.
bool ParseNumber(std::string_view field, double* out) {
  field = Trim(field);
  if (field.empty() || field.size() > 40) return false;
  char buf[48] = {};
  std::size_t n = 0;
  for (char ch : field) {
    if (ch == 'D' || ch == 'd') ch = 'E';
    buf[n++] = ch;
  }
  const char* first = buf;
  const char* last = buf + n;
  if (*first == '+') ++first;
  if (first == last) return false;
  double value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return false;
  *out = value;
  return true;
}

bool ParseInt(std::string_view field, int* out) {
  field = Trim(field);
  if (field.empty()) return false;
  int value = 0;
  auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (ec != std::errc() || ptr != field.data() + field.size()) return false;
  *out = value;
  return true;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

// The composition with symbols upper-cased, sorted by symbol, for comparing.
std::vector<ElementAmount> Canonical(const std::vector<ElementAmount>& composition) {
  std::vector<ElementAmount> out;
  for (const ElementAmount& e : composition) {
    std::string symbol = Upper(e.symbol);
    auto it = std::find_if(out.begin(), out.end(),
                           [&](const ElementAmount& x) { return x.symbol == symbol; });
    if (it == out.end()) {
      out.push_back({symbol, e.amount});
    } else {
      it->amount += e.amount;
    }
  }
  std::sort(out.begin(), out.end(),
            [](const ElementAmount& x, const ElementAmount& y) { return x.symbol < y.symbol; });
  return out;
}

// A text that two compositions share exactly when they hold the same
// elements (case aside) in the same amounts to 1e-6, whatever their order.
std::string KeyOf(const std::vector<ElementAmount>& composition) {
  std::string key;
  for (const ElementAmount& e : Canonical(composition)) {
    key += e.symbol;
    key += ':';
    key += std::to_string(std::llround(e.amount * 1e6));
    key += ';';
  }
  return key;
}

// The phase label of a condensed record's name: the text in its last
// parentheses when the name ends with ')'.
std::string LabelOf(std::string_view name) {
  if (name.empty() || name.back() != ')') return {};
  std::size_t open = name.rfind('(');
  if (open == std::string_view::npos) return {};
  return std::string(name.substr(open + 1, name.size() - open - 2));
}

constexpr std::size_t kDataWidth = 80;
constexpr double kExponents[8] = {-2, -1, 0, 1, 2, 3, 4, 0};

// The compositions a partial read keeps: each one's key, and its symbols
// upper-cased and sorted, which most records fail before a number is read.
struct Wanted {
  std::vector<std::string> keys;
  std::vector<std::vector<std::uint16_t>> symbols;
};

// A symbol of one or two letters as a number, case aside.
std::uint16_t SymbolCode(std::string_view symbol) {
  std::uint16_t code = 0;
  for (char ch : symbol.substr(0, 2))
    code = static_cast<std::uint16_t>(code << 8 | std::toupper(static_cast<unsigned char>(ch)));
  return code;
}

// Named as the data file's refusals name it: the kind of a name that is no
// file (a FIFO, a directory) or the system's reason.
std::string UnreadableText(const platform::IoStatus& st, const std::string& path) {
  const bool opening = std::string_view(st.what) == "opening";
  return std::string(opening ? "Could not open file " : "Could not read file ") + path + ": " +
         platform::ReasonText(st);
}

Wanted WantedOf(const std::vector<std::vector<ElementAmount>>& compositions) {
  Wanted wanted;
  for (const std::vector<ElementAmount>& c : compositions) {
    wanted.keys.push_back(KeyOf(c));
    std::vector<std::uint16_t> symbols;
    for (const ElementAmount& e : Canonical(c)) symbols.push_back(SymbolCode(e.symbol));
    std::sort(symbols.begin(), symbols.end());
    wanted.symbols.push_back(std::move(symbols));
  }
  return wanted;
}

class Reader {
 public:
  explicit Reader(std::string_view text, const Wanted* wanted = nullptr)
      : text_(text), wanted_(wanted) {}
  // A file read a block at a time, never past the size it had when opened:
  // the whole file is never held, so a read of a few records pays for
  // neither its memory nor the page faults of a buffer that size.
  Reader(const platform::File& file, std::uint64_t size, const std::string& path,
         const Wanted* wanted)
      : file_(&file), size_(size), path_(&path), block_(kReadBlock), wanted_(wanted) {}

  ReadResult Run() {
    ReadResult result;
    const bool parsed = Parse();
    if (ioError_) {
      result.error = ReadError{0, *ioError_};
      return result;
    }
    if (!parsed) {
      result.error = error_;
      return result;
    }
    BuildFamilies();
    result.database = std::move(db_);
    return result;
  }

 private:
  static constexpr std::size_t kReadBlock = 1 << 16;

  bool Fail(int line, std::string message) {
    error_ = ReadError{line, std::move(message)};
    return false;
  }

  // The next line of the text or the file with its end cut off; false at
  // the end (or when the file cannot be read, ioError_ then says why).
  bool NextRawLine(std::string_view& line) {
    if (file_ == nullptr) {
      if (pos_ >= text_.size()) return false;
      std::size_t end = text_.find('\n', pos_);
      if (end == std::string_view::npos) end = text_.size();
      line = text_.substr(pos_, end - pos_);
      pos_ = end + 1;
      return true;
    }
    for (;;) {
      const std::string_view held(block_.data() + pos_, blockEnd_ - pos_);
      const std::size_t nl = held.find('\n');
      if (nl != std::string_view::npos) {
        line = held.substr(0, nl);
        pos_ += nl + 1;
        return true;
      }
      if (atEnd_) {
        if (held.empty()) return false;
        line = held;
        pos_ = blockEnd_;
        return true;
      }
      // Keep the start of the line, read on behind it.
      std::copy(held.begin(), held.end(), block_.begin());
      blockEnd_ = held.size();
      pos_ = 0;
      if (blockEnd_ == block_.size()) block_.resize(block_.size() * 2);
      const std::size_t want = static_cast<std::size_t>(
          std::min<std::uint64_t>(block_.size() - blockEnd_, size_ - offset_));
      std::size_t got = 0;
      if (want > 0) {
        const platform::IoStatus st = file_->ReadAt(
            offset_, std::span(reinterpret_cast<std::uint8_t*>(block_.data() + blockEnd_), want),
            &got);
        if (!st) {
          ioError_ = UnreadableText(st, *path_);
          return false;
        }
      }
      offset_ += got;
      blockEnd_ += got;
      if (got < want || want == 0) atEnd_ = true;
    }
  }

  // The next line that is not a comment or blank, its end cut off; false
  // at the end.
  bool NextContentText(std::string_view& text) {
    while (NextRawLine(text)) {
      ++number_;
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      if (!text.empty() && text.front() == '!') continue;
      if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; }))
        continue;
      return true;
    }
    return false;
  }

  // The same as a line the caller may hold, or null at the end.
  const Line* NextContent() {
    std::string_view text;
    if (!NextContentText(text)) return nullptr;
    // A record holds at most five lines at once, so a few slots keep every
    // one it holds valid; a file's block is read over, so its lines are
    // copied into their slot.
    Held& h = held_[heldNext_++ % held_.size()];
    if (file_ != nullptr) {
      h.copy.assign(text);
      text = h.copy;
    }
    h.line = Line{text, number_};
    return &h.line;
  }

  // The next data line of the current record, which must exist and be a
  // full 80 columns wide.  Data lines begin with a blank or a sign; a line
  // that begins otherwise is the next record's name or an END line.
  const Line* NextDataLine(const Line& count_line, std::string_view name, const char* what) {
    const Line* l = NextContent();
    if (l == nullptr || (l->text.front() != ' ' && l->text.front() != '-')) {
      std::string why = std::string(what) == "formula"
                            ? std::string()
                            : std::string(": the interval count runs past the end of the record");
      Fail(count_line.number, "record " + std::string(name) + " has no " + what + " line" + why);
      return nullptr;
    }
    if (l->text.size() < kDataWidth) {
      Fail(l->number, std::string("short line: ") + std::to_string(l->text.size()) +
                          " columns, the " + what + " line needs 80");
      return nullptr;
    }
    return l;
  }

  bool Number(const Line& l, std::size_t first, std::size_t last, const char* what, double* out) {
    if (ParseNumber(Columns(l.text, first, last), out)) return true;
    return Fail(l.number, std::string("bad number in columns ") + std::to_string(first) + "-" +
                              std::to_string(last) + " (" + what + "): \"" +
                              std::string(Trim(Columns(l.text, first, last))) + "\"");
  }

  bool Parse() {
    // The data begin after the line "thermo" and the global ranges under it.
    const Line* l = nullptr;
    while ((l = NextContent()) != nullptr) {
      if (Upper(Trim(l->text)) == "THERMO") break;
    }
    if (l == nullptr) return Fail(0, "no \"thermo\" line: not a thermo.inp file");
    const Line* ranges = NextContent();
    if (ranges == nullptr) return Fail(l->number, "the file ends after \"thermo\"");
    bool reactants = false;
    while ((l = NextContent()) != nullptr) {
      if (StartsWithWord(l->text, "END PRODUCTS")) {
        reactants = true;
        continue;
      }
      if (StartsWithWord(l->text, "END REACTANTS")) return true;
      if (!Record(*l, reactants)) return false;
    }
    return true;
  }

  bool Record(const Line& name_line, bool reactant_only) {
    std::string_view name_field =
        name_line.text.substr(0, std::min<std::size_t>(18, name_line.text.size()));
    // A tab is a blank too: a name field of tabs is no name.
    if (name_field.front() == ' ' || name_field.front() == '\t') {
      return Fail(name_line.number, "a species name must start in column 1");
    }
    const std::string_view name = Trim(name_field);
    const Line* l2 = NextDataLine(name_line, name, "formula");
    if (l2 == nullptr) return false;
    int count = 0;
    if (!ParseInt(Columns(l2->text, 1, 2), &count) || count < 0 || count > 9) {
      return Fail(l2->number, "bad interval count in columns 1-2: \"" +
                                  std::string(Trim(Columns(l2->text, 1, 2))) + "\"");
    }
    if (wanted_ && !WantedSymbols(*l2)) return Skip(count);
    Phase p;
    p.line = name_line.number;
    p.reactant_only = reactant_only;
    p.name = std::string(name);
    for (int k = 0; k < 5; ++k) {
      std::size_t col = 11 + 8 * static_cast<std::size_t>(k);
      std::string_view symbol = Trim(Columns(l2->text, col, col + 1));
      double amount = 0;
      if (symbol.empty() && Trim(Columns(l2->text, col + 2, col + 7)).empty()) continue;
      if (!Number(*l2, col + 2, col + 7, "element amount", &amount)) return false;
      if (symbol.empty()) {
        if (amount != 0) return Fail(l2->number, "an element amount without its symbol");
        continue;
      }
      if (amount != 0) p.composition.push_back({std::string(symbol), amount});
    }
    if (p.composition.empty()) return Fail(l2->number, "record " + p.name + " has no elements");
    if (wanted_ && std::find(wanted_->keys.begin(), wanted_->keys.end(), KeyOf(p.composition)) ==
                       wanted_->keys.end())
      return Skip(count);
    double flag = 0;
    if (!Number(*l2, 51, 52, "phase", &flag)) return false;
    p.condensed = flag != 0;
    if (!Number(*l2, 53, 65, "molecular weight", &p.molecular_weight)) return false;
    if (!Number(*l2, 66, 80, "heat of formation", &p.formation_enthalpy)) return false;
    if (p.condensed) p.label = LabelOf(p.name);

    if (count == 0) {
      // An assigned enthalpy at one temperature, no polynomial.
      const Line* l3 = NextContent();
      if (l3 == nullptr)
        return Fail(l2->number, "record " + p.name + " ends early: no temperature line");
      if (l3->text.size() < 11)
        return Fail(l3->number, "short line: no temperature in columns 1-11");
      if (!Number(*l3, 1, 11, "temperature", &p.assigned_temperature)) return false;
      return Add(std::move(p));
    }
    for (int k = 0; k < count; ++k) {
      Interval iv;
      const Line* l3 = NextDataLine(*l2, p.name, "interval");
      if (l3 == nullptr) return false;
      if (!Number(*l3, 1, 11, "T low", &iv.t_low)) return false;
      if (!Number(*l3, 12, 22, "T high", &iv.t_high)) return false;
      int terms = 0;
      if (!ParseInt(Columns(l3->text, 23, 23), &terms) || terms != 7) {
        return Fail(l3->number, "column 23 must give 7 coefficients");
      }
      for (std::size_t e = 0; e < 8; ++e) {
        double exponent = 0;
        if (!Number(*l3, 24 + 5 * e, 28 + 5 * e, "exponent", &exponent)) return false;
        if (exponent != kExponents[e]) {
          return Fail(l3->number, "the exponents of T must be -2 -1 0 1 2 3 4 0");
        }
      }
      if (!(iv.t_high > iv.t_low) || iv.t_low <= 0) {
        // The 2021 revision raised the low end of the ranges to 300 K, also
        // of first intervals that ended below it; such an interval holds no
        // temperature and is left out.  Any other backwards range is a fault.
        if (k == 0 && iv.t_low == 300.0 && iv.t_high > 0 && iv.t_high <= iv.t_low) {
          ++p.dropped_intervals;
          if (!SkipCoefficients(*l2, p.name)) return false;
          continue;
        }
        return Fail(l3->number, "the temperature range goes backwards or is empty");
      }
      if (!p.intervals.empty() && iv.t_low != p.intervals.back().t_high) {
        return Fail(l3->number, "the interval does not start where the one before ends");
      }
      const Line* l4 = NextDataLine(*l2, p.name, "coefficient");
      if (l4 == nullptr) return false;
      for (std::size_t j = 0; j < 5; ++j) {
        if (!Number(*l4, 1 + 16 * j, 16 + 16 * j, "coefficient", &iv.a[j])) return false;
      }
      const Line* l5 = NextDataLine(*l2, p.name, "coefficient");
      if (l5 == nullptr) return false;
      if (!Number(*l5, 1, 16, "coefficient", &iv.a[5])) return false;
      if (!Number(*l5, 17, 32, "coefficient", &iv.a[6])) return false;
      if (!Number(*l5, 49, 64, "b1", &iv.b1)) return false;
      if (!Number(*l5, 65, 80, "b2", &iv.b2)) return false;
      p.intervals.push_back(iv);
    }
    if (p.intervals.empty()) return true;  // nothing but a dropped interval
    return Add(std::move(p));
  }

  // Whether a formula line names every symbol of some wanted composition:
  // a record that lacks one cannot have it (amounts not looked at yet; a
  // symbol given with amount 0 is no element of the record).
  bool WantedSymbols(const Line& l2) const {
    // Unused slots sort last.
    std::array<std::uint16_t, 5> symbols;
    symbols.fill(0xFFFF);
    std::size_t n = 0;
    for (int k = 0; k < 5; ++k) {
      std::size_t col = 11 + 8 * static_cast<std::size_t>(k);
      std::string_view symbol = Trim(Columns(l2.text, col, col + 1));
      if (!symbol.empty()) symbols[n++] = SymbolCode(symbol);
    }
    std::sort(symbols.begin(), symbols.end());
    for (const std::vector<std::uint16_t>& w : wanted_->symbols) {
      if (std::includes(symbols.begin(), symbols.begin() + n, w.begin(), w.end())) return true;
    }
    return false;
  }

  // Steps over the rest of a record a partial read does not keep, by its
  // interval count and unchecked.
  bool Skip(int count) {
    const int lines = count == 0 ? 1 : 3 * count;
    std::string_view unused;
    int k = 0;
    while (k < lines && NextContentText(unused)) ++k;
    skipped_ = true;
    return true;
  }

  bool SkipCoefficients(const Line& count_line, const std::string& name) {
    for (int j = 0; j < 2; ++j) {
      if (NextDataLine(count_line, name, "coefficient") == nullptr) return false;
    }
    return true;
  }

  // A record named like the one just before it continues that phase above
  // its range (Fe(a) below and above the magnetic transition).
  bool Add(Phase p) {
    // Only the record just before continues: not one a partial read stepped over.
    const bool follows = !skipped_;
    skipped_ = false;
    if (follows && !db_.phases.empty()) {
      Phase& last = db_.phases.back();
      if (last.name == p.name && last.condensed == p.condensed && !last.intervals.empty() &&
          !p.intervals.empty()) {
        if (KeyOf(last.composition) != KeyOf(p.composition)) {
          return Fail(p.line, "record " + p.name + " repeats a name with another composition");
        }
        if (p.intervals.front().t_low != last.t_high()) {
          return Fail(p.line, "the second record of " + p.name +
                                  " does not start where the first one ends");
        }
        last.intervals.insert(last.intervals.end(), p.intervals.begin(), p.intervals.end());
        return true;
      }
    }
    db_.phases.push_back(std::move(p));
    return true;
  }

  void BuildFamilies() {
    std::unordered_map<std::string, std::size_t> family_of;
    std::unordered_map<std::string, std::size_t> gas_of;
    for (std::size_t i = 0; i < db_.phases.size(); ++i) {
      const Phase& p = db_.phases[i];
      if (p.reactant_only || p.intervals.empty()) continue;
      std::string key = KeyOf(p.composition);
      if (!p.condensed) {
        gas_of.emplace(std::move(key), i);  // the first gas of a composition
        continue;
      }
      auto [it, added] = family_of.emplace(std::move(key), db_.families.size());
      if (added) db_.families.push_back(Family{p.composition, {}, {}, std::nullopt});
      db_.families[it->second].phases.push_back(i);
    }
    for (Family& fam : db_.families) {
      std::stable_sort(fam.phases.begin(), fam.phases.end(), [&](std::size_t x, std::size_t y) {
        return db_.phases[x].t_low() < db_.phases[y].t_low();
      });
      for (std::size_t k = 0; k + 1 < fam.phases.size(); ++k) {
        const Phase& lo = db_.phases[fam.phases[k]];
        const Phase& hi = db_.phases[fam.phases[k + 1]];
        Transition t;
        t.temperature = hi.t_low();
        t.from = fam.phases[k];
        t.to = fam.phases[k + 1];
        t.enthalpy_step = H(hi, t.temperature) - H(lo, t.temperature);
        fam.transitions.push_back(t);
      }
      auto gas = gas_of.find(KeyOf(fam.composition));
      if (gas != gas_of.end()) fam.gas = gas->second;
    }
  }

  struct Held {
    Line line;
    std::string copy;
  };

  std::string_view text_;
  const platform::File* file_ = nullptr;
  std::uint64_t size_ = 0;    // of the file when opened
  std::uint64_t offset_ = 0;  // read so far
  const std::string* path_ = nullptr;
  std::vector<char> block_;
  std::size_t blockEnd_ = 0;
  bool atEnd_ = false;
  std::optional<std::string> ioError_;
  std::size_t pos_ = 0;  // in the text or the block
  int number_ = 0;
  std::array<Held, 8> held_{};
  std::size_t heldNext_ = 0;
  const Wanted* wanted_ = nullptr;
  bool skipped_ = false;
  Database db_;
  ReadError error_;
};

}  // namespace

std::optional<std::size_t> Database::FindPhase(std::string_view name) const {
  for (std::size_t i = 0; i < phases.size(); ++i) {
    if (phases[i].name == name) return i;
  }
  return std::nullopt;
}

const Family* Database::FindFamily(const std::vector<ElementAmount>& composition) const {
  const std::string key = KeyOf(composition);
  for (const Family& f : families) {
    if (KeyOf(f.composition) == key) return &f;
  }
  return nullptr;
}

std::string CompositionKey(const std::vector<ElementAmount>& composition) {
  return KeyOf(composition);
}

ReadResult ReadDatabase(std::string_view text) {
  return Reader(text).Run();
}

ReadResult ReadDatabase(std::string_view text,
                        const std::vector<std::vector<ElementAmount>>& compositions) {
  const Wanted wanted = WantedOf(compositions);
  return Reader(text, &wanted).Run();
}

ReadResult ReadDatabaseFile(const std::string& path,
                            const std::vector<std::vector<ElementAmount>>* compositions) {
  auto refused = [&](const platform::IoStatus& st) {
    ReadResult r;
    r.error = ReadError{0, UnreadableText(st, path)};
    return r;
  };
  platform::File file;
  std::uint64_t size = 0;
  if (platform::IoStatus st = platform::OpenFile(path, platform::OpenMode::kRead, &file); !st)
    return refused(st);
  if (platform::IoStatus st = file.Size(&size); !st) return refused(st);
  if (compositions == nullptr) return Reader(file, size, path, nullptr).Run();
  const Wanted wanted = WantedOf(*compositions);
  return Reader(file, size, path, &wanted).Run();
}

const Interval* IntervalAt(const Phase& phase, double t) {
  if (phase.intervals.empty()) return nullptr;
  for (const Interval& iv : phase.intervals) {
    if (t <= iv.t_high) return &iv;
  }
  return &phase.intervals.back();
}

double Cp(const Interval& interval, double t) {
  const auto& a = interval.a;
  long double T = t;
  long double r = a[0] / (T * T) + a[1] / T + a[2] + a[3] * T + a[4] * T * T + a[5] * T * T * T +
                  a[6] * T * T * T * T;
  return static_cast<double>(r * kGasConstant);
}

double H(const Interval& interval, double t) {
  const auto& a = interval.a;
  long double T = t;
  long double r = -a[0] / (T * T) + a[1] * std::log(T) / T + a[2] + a[3] * T / 2 +
                  a[4] * T * T / 3 + a[5] * T * T * T / 4 + a[6] * T * T * T * T / 5 +
                  interval.b1 / T;
  return static_cast<double>(r * kGasConstant * T);
}

double Cp(const Phase& phase, double t) {
  const Interval* iv = IntervalAt(phase, t);
  return iv == nullptr ? 0 : Cp(*iv, t);
}

double H(const Phase& phase, double t) {
  const Interval* iv = IntervalAt(phase, t);
  return iv == nullptr ? 0 : H(*iv, t);
}

double S(const Phase& phase, double t) {
  const Interval* iv = IntervalAt(phase, t);
  if (iv == nullptr) return 0;
  const auto& a = iv->a;
  long double T = t;
  long double r = -a[0] / (T * T) / 2 - a[1] / T + a[2] * std::log(T) + a[3] * T +
                  a[4] * T * T / 2 + a[5] * T * T * T / 3 + a[6] * T * T * T * T / 4 + iv->b2;
  return static_cast<double>(r * kGasConstant);
}

double G(const Phase& phase, double t) {
  if (phase.intervals.empty()) return 0;
  return static_cast<double>(static_cast<long double>(H(phase, t)) -
                             static_cast<long double>(t) * S(phase, t));
}

std::optional<std::size_t> StablePhase(const Database& db, const Family& family, double t) {
  std::optional<std::size_t> best;
  double best_g = 0;
  for (std::size_t i : family.phases) {
    const Phase& p = db.phases[i];
    if (!p.holds(t)) continue;
    double g = G(p, t);
    if (!best || g < best_g) {
      best = i;
      best_g = g;
    }
  }
  return best;
}

std::optional<double> BoilingPoint(const Database& db, const Family& family) {
  if (!family.gas) return std::nullopt;
  const Phase* liquid = nullptr;
  for (std::size_t i : family.phases) {
    if (db.phases[i].liquid()) liquid = &db.phases[i];
  }
  if (liquid == nullptr) return std::nullopt;
  const Phase& gas = db.phases[*family.gas];
  double lo = std::max(liquid->t_low(), gas.t_low());
  double hi = std::min(liquid->t_high(), gas.t_high());
  if (!(hi > lo)) return std::nullopt;
  auto diff = [&](double t) { return G(*liquid, t) - G(gas, t); };
  // The liquid is stable below the boiling point: G(liquid) - G(gas) rises
  // through zero there.  Walk in 10 K steps, then halve the bracket.
  double a = lo;
  double fa = diff(a);
  if (fa >= 0) return std::nullopt;
  while (a < hi) {
    double b = std::min(a + 10.0, hi);
    double fb = diff(b);
    if (fb >= 0) {
      for (int k = 0; k < 60; ++k) {
        double m = 0.5 * (a + b);
        if (diff(m) < 0) {
          a = m;
        } else {
          b = m;
        }
      }
      return 0.5 * (a + b);
    }
    a = b;
    fa = fb;
  }
  return std::nullopt;
}

}  // namespace nasa
