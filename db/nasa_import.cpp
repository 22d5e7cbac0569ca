/*
 * Converts phases of the NASA database into the program's records by fitting four heat capacity
 * coefficients to the heat content. ImportAll sends families through ImportFamily, then N2 and O2
 * through ImportGas. Both have ProgramFormula check the composition, build a Path upward from
 * 298.15 K and give it to FitSound, which compares FitHeat's results for different sets of terms.
 * MeasureFit then fills in the errors that FitReportCsv prints. Paths point into the Database, so
 * it must stay in place and unchanged during an import.
 */
#include "db/nasa_import.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "chem/elements.h"
#include "chem/formula.h"
#include "core/real6.h"

namespace db {

namespace {

using nasa::Cp;
using nasa::Database;
using nasa::ElementAmount;
using nasa::Family;
using nasa::H;
using nasa::Interval;
using nasa::kReferenceTemperature;
using nasa::Phase;
using nasa::Transition;

using Real = long double;
constexpr Real kT0 = kReferenceTemperature;
// Steps in H below this are no transition (J/mol).
constexpr double kNoStep = 1.0;
// A step inside one record's range at least this large is a hidden melting
// point (J/mol).
constexpr double kHiddenStep = 1000.0;

// The heat content terms as the calculation integrates them, for the stored
// a, b, c, d.  Each is zero at 298.15 K.
Real Basis(int k, Real t) {
  // These are the integrals of the terms in RecordCp: b's 1e-3 T gives 0.0005 T squared, and c's
  // 1e5 / T squared gives -1e5 / T. The factor for d is the rounded third 3.333e-7, so the fit has
  // to use the same figure to reproduce the stored record's heat.
  switch (k) {
    case 0:
      return t - kT0;
    case 1:
      return 0.0005L * (t * t - kT0 * kT0);
    case 2:
      return -1e5L * (1 / t - 1 / kT0);
    default:
      return 3.333e-7L * (t * t * t - kT0 * kT0 * kT0);
  }
}

// The powers of ten keep the stored numbers at a handy size. At 1000 K the result is a + b + 0.1 c
// + d.
Real RecordCp(const std::array<Real, 4>& x, Real t) {
  return x[0] + x[1] * 1e-3L * t + x[2] * 1e5L / (t * t) + x[3] * 1e-6L * t * t;
}

Real RecordHeat(const std::array<Real, 4>& x, Real t) {
  Real h = 0;
  for (int k = 0; k < 4; ++k) h += x[static_cast<std::size_t>(k)] * Basis(k, t);
  return h;
}

// The path of the solid from 298.15 K up: each piece a phase from where it
// takes over.
struct Piece {
  // Borrowed from the Database, not owned.
  const Phase* phase;
  double from;
};

// Needs at least one piece and h298 set before Heat is called; h298 belongs to the first phase at
// 298.15 K, so heats of transition further up count as part of the heat content.
struct Path {
  std::vector<Piece> pieces;
  double h298 = 0;  // J/mol

  const Phase& At(double t) const {
    const Piece* p = &pieces.front();
    for (const Piece& q : pieces) {
      // The last piece that starts below t wins, so pieces must be in rising order. The comparison
      // is strict: at the transition temperature itself the lower phase still applies, and the
      // step shows just above it.
      if (q.from < t) p = &q;
    }
    return *p->phase;
  }
  // H(T) - H(298.15) in cal/mol and Cp in cal/(K mol), the database's.
  Real Heat(double t) const { return (H(At(t), t) - h298) / kJoulePerCalorie; }
  Real HeatCapacity(double t) const { return Cp(At(t), t) / kJoulePerCalorie; }
};

// The temperatures the fit samples: every kelvin from 298.15 K and the top.
std::vector<double> Grid(double top) {
  // For a top of 301 K this gives 299.15, 300.15 and 301. The start at 298.15 K is left out
  // because the heat content is zero there for any coefficients.
  std::vector<double> t;
  for (double x = kReferenceTemperature + 1; x < top; x += 1) t.push_back(x);
  t.push_back(top);
  return t;
}

// Least squares of the heat content with the coefficients in `terms` (a
// always among them, first), the value at the top held exact.  The basis is
// scaled to 1 at the top, a is eliminated by the constraint, and the normal
// equations of the rest are solved by Gaussian elimination with pivoting.
std::array<Real, 4> FitHeat(const Path& path, double top, const std::vector<int>& terms) {
  // Here n is the number of free terms besides a, at most 3. The top must lie above 298.15 K, or
  // the scales would be zero.
  const std::vector<double> grid = Grid(top);
  const Real ym = path.Heat(top);
  const int n = static_cast<int>(terms.size()) - 1;
  std::array<Real, 4> scale{};
  for (int k : terms) scale[static_cast<std::size_t>(k)] = Basis(k, top);
  Real m[3][4] = {};
  for (double t : grid) {
    // With scaled terms the coefficients must add up to ym, so a's share is ym minus the others.
    // Putting that into the fit leaves u, each term less a's term, to be matched to v, the heat
    // less ym times a's term. Both are zero at the top, whatever the other coefficients are.
    const Real g0 = Basis(0, t) / scale[0];
    Real u[3];
    for (int j = 0; j < n; ++j) {
      const int k = terms[static_cast<std::size_t>(j + 1)];
      u[j] = Basis(k, t) / scale[static_cast<std::size_t>(k)] - g0;
    }
    const Real v = path.Heat(t) - ym * g0;
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) m[j][k] += u[j] * u[k];
      // Column 3 holds the right-hand side even when fewer than three terms are free; the columns
      // between stay zero.
      m[j][3] += u[j] * v;
    }
  }
  Real x[3] = {};
  for (int col = 0; col < n; ++col) {
    // Taking the largest remaining entry as pivot avoids dividing by a small one, which would
    // magnify rounding errors among these similar curves.
    int pivot = col;
    for (int r = col + 1; r < n; ++r) {
      if (std::fabs(m[r][col]) > std::fabs(m[pivot][col])) pivot = r;
    }
    for (int k = 0; k < 4; ++k) std::swap(m[col][k], m[pivot][k]);
    for (int r = col + 1; r < n; ++r) {
      const Real f = m[r][col] / m[col][col];
      for (int k = col; k < 4; ++k) m[r][k] -= f * m[col][k];
    }
  }
  // Back substitution runs from the last unknown up, since each row needs the ones below it
  // solved.
  for (int r = n - 1; r >= 0; --r) {
    Real v = m[r][3];
    for (int k = r + 1; k < n; ++k) v -= m[r][k] * x[k];
    x[r] = v / m[r][r];
  }
  // With a alone the loops above do nothing and x0 is ym, so a becomes the mean heat capacity from
  // 298.15 K to the top.
  Real x0 = ym;
  for (int j = 0; j < n; ++j) x0 -= x[j];
  std::array<Real, 4> coef{};
  // Dividing by the scale returns from the scaled terms to the stored units.
  coef[0] = x0 / scale[0];
  for (int j = 0; j < n; ++j) {
    const auto k = static_cast<std::size_t>(terms[static_cast<std::size_t>(j + 1)]);
    coef[k] = x[j] / scale[k];
  }
  // Rounding happens here so that the soundness check, the residual and the reported errors all
  // judge the numbers that go into the record. The value at the top is therefore exact only up to
  // this rounding.
  for (Real& c : coef) c = core::RoundReal6(c);
  return coef;
}

// A fit the calculation can extrapolate: Cp positive and at most three
// times its value at the top from 298.15 K to 1000 K above it, and from the
// top to 6000 K never below 80 % of its smallest value in the fitted range
// (the first estimate of the calculation uses the solid Cp everywhere).
bool Sound(const std::array<Real, 4>& x, double top) {
  // Taken separately because the 1 K steps below need not land on the top.
  const Real at_top = RecordCp(x, top);
  Real lowest = at_top;
  for (double t = kReferenceTemperature; t <= top; t += 1)
    lowest = std::min(lowest, RecordCp(x, t));
  // Written as a negation so that a NaN at the top is refused as well.
  if (!(lowest > 0)) return false;
  for (double t = kReferenceTemperature; t <= top + 1000; t += 1) {
    const Real cp = RecordCp(x, t);
    if (!(cp > 0) || cp > 3 * at_top) return false;
  }
  // If the smallest value in the fitted range is 5, anything under 4 on the way to 6000 K refuses
  // the fit.
  for (double t = top; t <= 6000; t += 1) {
    if (RecordCp(x, t) < 0.8L * lowest) return false;
  }
  return true;
}

// Sums squares over the same grid FitHeat uses, so results for different sets of terms can be
// compared directly.
Real HeatResidual(const Path& path, const std::array<Real, 4>& x, double top) {
  Real sum = 0;
  for (double t : Grid(top)) {
    const Real e = RecordHeat(x, t) - path.Heat(t);
    sum += e * e;
  }
  return sum;
}

// Of the fits that extrapolate soundly, the one closest to the heat content:
// the free four-term fit where it is sound, otherwise the best with some of
// b, c, d left out.  A constant Cp (a alone) is always sound.
std::array<Real, 4> FitSound(const Path& path, double top, std::string* coefficients) {
  // The fit with a alone is the starting best and skips the check, so there is a result even if
  // Sound refuses all the others.
  std::array<Real, 4> best = FitHeat(path, top, {0});
  Real best_residual = HeatResidual(path, best, top);
  *coefficients = "a";
  // Bits 0, 1 and 2 of the mask switch b, c and d on: mask 5 gives terms 0, 1 and 3 and the name
  // abd.
  for (unsigned mask = 1; mask < 8; ++mask) {
    std::vector<int> terms = {0};
    std::string names = "a";
    for (int k = 1; k <= 3; ++k) {
      if (mask & (1u << (k - 1))) {
        terms.push_back(k);
        names += static_cast<char>('a' + k);
      }
    }
    const std::array<Real, 4> x = FitHeat(path, top, terms);
    if (!Sound(x, top)) continue;
    const Real residual = HeatResidual(path, x, top);
    // The strict comparison keeps the earlier fit when two residuals are equal.
    if (residual < best_residual) {
      best = x;
      best_residual = residual;
      *coefficients = names;
    }
  }
  return best;
}

// The maxima are raised from what the report already holds, so it must come in fresh. Heat errors
// are taken relative to the heat at the top, because the heat itself goes to zero near 298.15 K
// and would inflate a local ratio; heat capacity errors use the local value.
void MeasureFit(const Path& path, const std::array<Real, 4>& x, double top, FitReport* r) {
  const Real h_top = path.Heat(top);
  Real cp_sq = 0, h_sq = 0;
  const std::vector<double> grid = Grid(top);
  for (double t : grid) {
    const Real cp = path.HeatCapacity(t);
    const Real cp_rel = std::fabs(RecordCp(x, t) - cp) / std::fabs(cp);
    const Real h_rel = std::fabs(RecordHeat(x, t) - path.Heat(t)) / std::fabs(h_top);
    if (cp_rel > r->cp_max_rel) {
      r->cp_max_rel = static_cast<double>(cp_rel);
      r->cp_max_at = t;
    }
    if (h_rel > r->h_max_rel) {
      r->h_max_rel = static_cast<double>(h_rel);
      r->h_max_at = t;
    }
    cp_sq += cp_rel * cp_rel;
    h_sq += h_rel * h_rel;
  }
  r->cp_rms_rel = static_cast<double>(std::sqrt(cp_sq / static_cast<Real>(grid.size())));
  r->h_rms_rel = static_cast<double>(std::sqrt(h_sq / static_cast<Real>(grid.size())));
}

// Takes J/mol and prints kcal/mol.
std::string Kcal(double joule, int decimals = 3) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, joule / (1000 * kJoulePerCalorie));
  return buf;
}

std::string Kelvin(double t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.0f", t);
  return buf;
}

// Fe(a) gives Fe; a name that does not end in a bracket is returned whole. An empty name has no
// bracket to find, so its last character is never asked for.
std::string BaseName(const std::string& name) {
  std::size_t open = name.rfind('(');
  return open == std::string::npos || name.back() != ')' ? name : name.substr(0, open);
}

// "NASA Glenn Fe(a)-(d),(L) 298-1809": the records used, the first and last
// solid and the liquid, and the range; at most 45 characters.
std::string Comment(const std::vector<const Phase*>& solids, const Phase* liquid, double top,
                    const std::string& suffix) {
  std::string names;
  const std::string base = BaseName(solids.front()->name);
  bool shared = true;
  // The short form with labels works only if every phase used has the same base name; otherwise
  // the names are written out in full.
  for (const Phase* p : solids) shared = shared && BaseName(p->name) == base;
  if (liquid != nullptr) shared = shared && BaseName(liquid->name) == base;
  if (shared) {
    names = solids.front()->name;
    if (solids.size() > 1) names += "-(" + solids.back()->label + ")";
    // When melting was found inside the liquid's record, that record is also the last solid and is
    // not named twice.
    if (liquid != nullptr && liquid != solids.back()) names += ",(" + liquid->label + ")";
  } else {
    for (const Phase* p : solids) names += (names.empty() ? "" : ",") + p->name;
    if (liquid != nullptr && liquid != solids.back()) names += "," + liquid->name;
  }
  const std::string range = " 298-" + Kelvin(top) + suffix;
  std::string c = "NASA Glenn " + names + range;
  if (c.size() > kCommentCapacity) c = "NASA " + names + range;
  if (c.size() > kCommentCapacity) {
    // The names are cut, never the range; the 5 is the length of the prefix with its blank.
    c = "NASA " + names.substr(0, kCommentCapacity - 5 - range.size()) + range;
  }
  return c;
}

// Joins the names with blanks and drops repeats, such as a liquid record that serves as the last
// solid as well.
std::string RecordNames(const std::vector<const Phase*>& phases) {
  std::string s;
  for (const Phase* p : phases) {
    if (!s.empty() && s.back() != ' ') s += ' ';
    if (s.find(p->name + " ") == std::string::npos && !s.ends_with(p->name)) s += p->name;
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The record stays unset, which is how ImportAll tells a refused phase from an imported one; the
// reason goes into the note.
ImportedRecord LeftOut(const std::string& name, std::string why) {
  ImportedRecord out;
  out.report.formula = name;
  out.report.note = std::move(why);
  return out;
}

}  // namespace

// AL with amount 2 and O with amount 3 become Al2O3; an amount of 1 is not written. On refusal the
// result is empty and reason says why; on success reason is left untouched.
std::optional<std::string> ProgramFormula(const std::vector<ElementAmount>& composition,
                                          std::string* reason) {
  std::string formula;
  for (const ElementAmount& e : composition) {
    std::string symbol = e.symbol;
    for (std::size_t i = 0; i < symbol.size(); ++i) {
      const unsigned char ch = static_cast<unsigned char>(symbol[i]);
      symbol[i] = static_cast<char>(i == 0 ? std::toupper(ch) : std::tolower(ch));
    }
    // A result above kElementCount means the symbol was not found.
    if (chem::FindElement(symbol) > chem::kElementCount) {
      *reason = "element " + e.symbol + " is not in the program's table";
      return std::nullopt;
    }
    const double whole = std::round(e.amount);
    // The tolerance forgives rounding in the amount. The limit of 9 matters below, where the
    // amount is written as a single digit.
    if (std::fabs(e.amount - whole) > 1e-9 || whole < 1 || whole > 9) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%g", e.amount);
      *reason = "amount " + std::string(buf) + " of " + symbol + " is not a whole number 1 to 9";
      return std::nullopt;
    }
    formula += symbol;
    if (whole > 1) formula += static_cast<char>('0' + static_cast<int>(whole));
  }
  if (formula.size() > kFormulaCapacity) {
    *reason = "formula " + formula + " has more than 10 characters";
    return std::nullopt;
  }
  if (formula.empty()) {
    *reason = "no elements";
    return std::nullopt;
  }
  // The calculation reads the formula back through the scanner.
  const chem::FormulaScan scan = chem::ScanFormula(formula, 1.0, nullptr);
  if (!scan.ok) {
    *reason = "formula " + formula + ": " + scan.Text();
    return std::nullopt;
  }
  return formula;
}

// Follows the family upward from the phase that holds at 298.15 K, treats everything before the
// first liquid as one solid, and takes the melting data from that liquid. It relies on the family
// listing its phases in rising temperature and having at least one.
ImportedRecord ImportFamily(const Database& db, const Family& family) {
  std::vector<const Phase*> phases;
  for (std::size_t i : family.phases) phases.push_back(&db.phases[i]);
  std::string why;
  const std::optional<std::string> formula = ProgramFormula(family.composition, &why);
  // There is no usable formula yet, so the report goes under the name of the first phase.
  if (!formula) return LeftOut(phases.front()->name, why);

  std::size_t first = 0;
  while (first < phases.size() && !phases[first]->holds(kReferenceTemperature)) ++first;
  if (first == phases.size()) {
    return LeftOut(*formula, "no phase at 298.15 K (" + RecordNames(phases) + " from " +
                                 Kelvin(phases.front()->t_low()) + " K)");
  }

  Path path;
  std::vector<const Phase*> solids;
  const Phase* liquid = nullptr;
  // If the substance is already liquid at 298.15 K, its liquid records are fitted as if solid and
  // no melting point is looked for.
  const bool liquid_at_start = phases[first]->liquid();
  for (std::size_t k = first; k < phases.size(); ++k) {
    if (phases[k]->liquid() && !liquid_at_start) {
      liquid = phases[k];
      // Phases above the first liquid play no part in the record.
      break;
    }
    solids.push_back(phases[k]);
    path.pieces.push_back({phases[k], k == first ? 0.0 : phases[k]->t_low()});
  }
  path.h298 = H(*phases[first], kReferenceTemperature);

  ImportedRecord out;
  FitReport& r = out.report;
  r.formula = *formula;
  double top = 0, dhm = 0, cpm_joule = 0;
  bool melts = liquid != nullptr;
  if (melts) {
    top = liquid->t_low();
    // The heat of melting is the step from the last solid to the liquid where the liquid's record
    // begins.
    dhm = H(*liquid, top) - H(*solids.back(), top);
    // A liquid record that starts level with the solid and steps up at one
    // of its own interval boundaries melts there (ALN(L) at 2700 K): the
    // record's part below that is solid.
    const Interval* above = &liquid->intervals.front();
    // Only a liquid that starts level with the solid is searched, and the first boundary with a
    // large enough step upward is taken as the melting point.
    if (std::fabs(dhm) < kNoStep) {
      for (std::size_t k = 0; k + 1 < liquid->intervals.size(); ++k) {
        const Interval& lo = liquid->intervals[k];
        const Interval& hi = liquid->intervals[k + 1];
        const double step = H(hi, lo.t_high) - H(lo, lo.t_high);
        if (step > kHiddenStep) {
          // The piece has to start at the old top, so it is added before top moves up to the real
          // melting point.
          path.pieces.push_back({liquid, top});
          solids.push_back(liquid);
          top = lo.t_high;
          dhm = step;
          // Two intervals meet at this temperature; the upper one gives the liquid's side of the
          // step, which the mean below starts from.
          above = &hi;
          r.note = "melts inside " + liquid->name + " at " + Kelvin(top) + " K";
          break;
        }
      }
    }
    // The liquid's heat capacity is a mean over 1000 K above melting, or less if the record ends
    // sooner. Melting at 1809 K with data to 2500 K averages over 691 K.
    const double end = std::min(top + 1000, liquid->t_high());
    cpm_joule = (H(*liquid, end) - H(*above, top)) / (end - top);
  } else {
    // Without a liquid the fit ends where the data does, but no higher than kNoLiquidTop.
    top = std::min(solids.back()->t_high(), kNoLiquidTop);
    r.note = liquid_at_start ? "liquid at 298.15 K" : "no liquid";
  }

  // The fit waits until here because melting found inside the liquid's record lengthens the path
  // and raises the top.
  const std::array<Real, 4> x = FitSound(path, top, &r.coefficients);
  r.t_low = kReferenceTemperature;
  r.t_high = top;
  std::vector<const Phase*> used = solids;
  if (liquid != nullptr) used.push_back(liquid);
  r.records = RecordNames(used);
  for (const Transition& t : family.transitions) {
    // Reports transitions between two different phases of the fitted path, whose heat is contained
    // in the coefficients; melting is left out because it has its own field. Comparing addresses
    // works as the solids point into the same phase list.
    const bool folded =
        std::find(solids.begin(), solids.end(), &db.phases[t.to]) != solids.end() &&
        std::find(solids.begin(), solids.end(), &db.phases[t.from]) != solids.end() &&
        &db.phases[t.to] != &db.phases[t.from];
    if (!folded || std::fabs(t.enthalpy_step) < kNoStep) continue;
    if (!r.transitions.empty()) r.transitions += "; ";
    r.transitions += db.phases[t.from].name + ">" + db.phases[t.to].name + " " +
                     Kelvin(t.temperature) + " K " + Kcal(t.enthalpy_step) + " kcal";
  }
  MeasureFit(path, x, top, &r);

  ThermoRecord rec;
  rec.formula = *formula;
  // The record holds the formation enthalpy with its sign turned and in kcal/mol, so a stable
  // compound's negative value is stored as positive.
  rec.minusDHf = core::RoundReal6(-static_cast<Real>(phases[first]->formation_enthalpy) /
                                  (1000 * static_cast<Real>(kJoulePerCalorie)));
  rec.a = static_cast<double>(x[0]);
  rec.b = static_cast<double>(x[1]);
  rec.c = static_cast<double>(x[2]);
  rec.d = static_cast<double>(x[3]);
  // Set even when nothing melts; it then marks the end of the fitted range.
  rec.tm = core::RoundReal6(top);
  if (melts) {
    rec.dHm =
        core::RoundReal6(static_cast<Real>(dhm) / (1000 * static_cast<Real>(kJoulePerCalorie)));
    rec.cpm = core::RoundReal6(static_cast<Real>(cpm_joule) / static_cast<Real>(kJoulePerCalorie));
  } else {
    // With no liquid data the heat capacity carries on above the top at the value the fit has
    // there, without a jump.
    rec.cpm = core::RoundReal6(RecordCp(x, top));
  }
  rec.comment = Comment(solids, melts ? liquid : nullptr, top, melts ? "" : " " + r.note);
  // Comment shortens the names but adds the range and note whole, so this keeps the capacity in
  // any case.
  if (rec.comment.size() > kCommentCapacity) rec.comment.resize(kCommentCapacity);
  r.imported = true;
  out.record = rec;
  return out;
}

// Fits a single gas phase with the same routines, as a path of one piece. An index outside the
// phase list throws.
ImportedRecord ImportGas(const Database& db, std::size_t phase) {
  const Phase& gas = db.phases.at(phase);
  std::string why;
  const std::optional<std::string> formula = ProgramFormula(gas.composition, &why);
  if (!formula) return LeftOut(gas.name, why);
  if (!gas.holds(kReferenceTemperature)) {
    return LeftOut(*formula,
                   "no range at 298.15 K (" + gas.name + " from " + Kelvin(gas.t_low()) + " K)");
  }
  Path path;
  path.pieces.push_back({&gas, 0.0});
  path.h298 = H(gas, kReferenceTemperature);
  const double top = std::min(gas.t_high(), kNoLiquidTop);
  ImportedRecord out;
  FitReport& r = out.report;
  const std::array<Real, 4> x = FitSound(path, top, &r.coefficients);
  r.formula = *formula;
  r.records = gas.name;
  r.t_low = kReferenceTemperature;
  r.t_high = top;
  r.note = "gas";
  MeasureFit(path, x, top, &r);
  ThermoRecord rec;
  rec.formula = *formula;
  rec.minusDHf = core::RoundReal6(-static_cast<Real>(gas.formation_enthalpy) /
                                  (1000 * static_cast<Real>(kJoulePerCalorie)));
  rec.a = static_cast<double>(x[0]);
  rec.b = static_cast<double>(x[1]);
  rec.c = static_cast<double>(x[2]);
  rec.d = static_cast<double>(x[3]);
  // This is the mean heat capacity from 298.15 K to the top, not the value at the top as for a
  // solid without a liquid. No melting temperature or heat is set for a gas.
  rec.cpm = core::RoundReal6(path.Heat(top) / (static_cast<Real>(top) - kT0));
  rec.comment = "NASA Glenn " + gas.name + " gas 298-" + Kelvin(top);
  if (rec.comment.size() > kCommentCapacity) rec.comment.resize(kCommentCapacity);
  r.imported = true;
  out.record = rec;
  return out;
}

// Each family gets a report whether or not it yields a record, so the reports can outnumber the
// records.
ImportSet ImportAll(const Database& db) {
  ImportSet set;
  auto add = [&](ImportedRecord rec) {
    if (rec.record) {
      // The program finds a record by its formula: the first of a kind wins.
      for (const ThermoRecord& r : set.records) {
        if (r.formula != rec.record->formula) continue;
        rec.report.imported = false;
        rec.report.note = "same formula as an earlier family";
        // Clearing the record keeps it out of the set, while its report is still added with the
        // reason.
        rec.record.reset();
        break;
      }
    }
    if (rec.record) set.records.push_back(*rec.record);
    set.reports.push_back(std::move(rec.report));
  };
  for (const Family& f : db.families) add(ImportFamily(db, f));
  // Gases come after the families, so a family with the same formula takes precedence. A name the
  // database lacks is passed over without a report.
  for (const char* name : {"N2", "O2"}) {
    if (std::optional<std::size_t> i = db.FindPhase(name)) add(ImportGas(db, *i));
  }
  return set;
}

std::string FitReportCsv(const std::vector<FitReport>& reports) {
  std::string out =
      "formula,records,fit_range_K,coefficients,cp_max_rel_err,cp_max_at_K,cp_rms_rel_err,"
      "h_max_rel_err,h_max_at_K,h_rms_rel_err,transitions_folded_in,note\n";
  // A field with a comma or quote is put in quotes and its own quotes are doubled: a"b becomes
  // "a""b".
  auto quoted = [](const std::string& s) {
    if (s.find_first_of(",\"") == std::string::npos) return s;
    std::string q = "\"";
    for (char ch : s) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
  };
  for (const FitReport& r : reports) {
    char buf[256];
    if (r.imported) {
      std::snprintf(buf, sizeof buf, "%.2f-%.2f,%s,%.4f,%.2f,%.4f,%.5f,%.2f,%.5f", r.t_low,
                    r.t_high, r.coefficients.c_str(), r.cp_max_rel, r.cp_max_at, r.cp_rms_rel,
                    r.h_max_rel, r.h_max_at, r.h_rms_rel);
    } else {
      // Seven commas stand for the eight empty fields from range to heat error, so the transitions
      // and note stay in their columns.
      std::snprintf(buf, sizeof buf, ",,,,,,,");
    }
    out += quoted(r.formula) + "," + quoted(r.records) + "," + buf + "," + quoted(r.transitions) +
           "," + quoted(r.imported ? r.note : "left out: " + r.note) + "\n";
  }
  return out;
}

}  // namespace db
