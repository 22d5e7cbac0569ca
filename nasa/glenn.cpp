#include "nasa/glenn.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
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

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({line, ++number});
    pos = end + 1;
  }
  return lines;
}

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

class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(SplitLines(text)) {}

  ReadResult Run() {
    ReadResult result;
    if (!Parse()) {
      result.error = error_;
      return result;
    }
    BuildFamilies();
    result.database = std::move(db_);
    return result;
  }

 private:
  bool Fail(int line, std::string message) {
    error_ = ReadError{line, std::move(message)};
    return false;
  }

  // The next line that is not a comment or blank, or null at the end.
  const Line* NextContent() {
    while (next_ < lines_.size()) {
      const Line& l = lines_[next_++];
      if (!l.text.empty() && l.text.front() == '!') continue;
      if (Trim(l.text).empty()) continue;
      return &l;
    }
    return nullptr;
  }

  // The next data line of the current record, which must exist and be a
  // full 80 columns wide.  Data lines begin with a blank or a sign; a line
  // that begins otherwise is the next record's name or an END line.
  const Line* NextDataLine(const Line& count_line, const std::string& name, const char* what) {
    const Line* l = NextContent();
    if (l == nullptr || (l->text.front() != ' ' && l->text.front() != '-')) {
      std::string why = std::string(what) == "formula"
                            ? std::string()
                            : std::string(": the interval count runs past the end of the record");
      Fail(count_line.number, "record " + name + " has no " + what + " line" + why);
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
    Phase p;
    p.line = name_line.number;
    p.reactant_only = reactant_only;
    std::string_view name_field =
        name_line.text.substr(0, std::min<std::size_t>(18, name_line.text.size()));
    if (name_field.front() == ' ') {
      return Fail(name_line.number, "a species name must start in column 1");
    }
    p.name = std::string(Trim(name_field));
    const Line* l2 = NextDataLine(name_line, p.name, "formula");
    if (l2 == nullptr) return false;
    int count = 0;
    if (!ParseInt(Columns(l2->text, 1, 2), &count) || count < 0 || count > 9) {
      return Fail(l2->number, "bad interval count in columns 1-2: \"" +
                                  std::string(Trim(Columns(l2->text, 1, 2))) + "\"");
    }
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

  bool SkipCoefficients(const Line& count_line, const std::string& name) {
    for (int j = 0; j < 2; ++j) {
      if (NextDataLine(count_line, name, "coefficient") == nullptr) return false;
    }
    return true;
  }

  // A record named like the one just before it continues that phase above
  // its range (Fe(a) below and above the magnetic transition).
  bool Add(Phase p) {
    if (!db_.phases.empty()) {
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

  std::vector<Line> lines_;
  std::size_t next_ = 0;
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

ReadResult ReadDatabase(std::string_view text) {
  return Reader(text).Run();
}

ReadResult ReadDatabaseFile(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  platform::IoStatus st = platform::ReadWholeFile(path, &bytes);
  if (!st.ok()) {
    ReadResult r;
    // Named as the data file's refusals name it: the kind of a name that is
    // no file (a FIFO, a directory) or the system's reason.
    const bool opening = std::string_view(st.what) == "opening";
    r.error = ReadError{0, std::string(opening ? "Could not open file " : "Could not read file ") +
                               path + ": " + platform::ReasonText(st)};
    return r;
  }
  return ReadDatabase(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
