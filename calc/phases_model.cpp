/*
 * Models each species as a chain of enthalpy pieces over temperature and finds where the products'
 * summed enthalpy reaches a target. AssemblePhaseReaction picks a source per species, NASA data or
 * a data file record, and Balance takes the heat of reaction at T0; if that is negative,
 * MixProducts adds the pieces into one polynomial per temperature interval. SolvePhases and
 * SolvePhasesTemperature read only those bounds and sums to locate the temperature, so a change of
 * T0, products or amounts needs them rebuilt first. PhaseResultLines turns the solution into text.
 * The boiling point lookups at the end work from the reaction alone and need no assembled data.
 */
#include "calc/phases_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "calc/heat_content.h"
#include "chem/formula.h"
#include "core/fixed_text.h"

namespace calc {
namespace {

constexpr double kR = nasa::kGasConstant;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Symbols are put in upper case, so that Al becomes AL and compares equal however the other side
// spells it. A formula the scanner rejects gives nullopt, which the callers pass on as "not
// found".
std::optional<std::vector<nasa::ElementAmount>> Composition(const std::string& formula) {
  chem::ElementCounts counts;
  if (!chem::ScanFormula(formula, 1.0, &counts).ok) return std::nullopt;
  std::vector<nasa::ElementAmount> out;
  for (int i = 0; i < counts.count; ++i)
    out.push_back({Upper(counts.symbols[i]), counts.amounts[i]});
  return out;
}

// Takes its arguments by value because it sorts them: the order in which a formula names its
// elements must not matter. Amounts may differ by 1e-6, so fractional subscripts need not match to
// the last bit.
bool SameComposition(std::vector<nasa::ElementAmount> a, std::vector<nasa::ElementAmount> b) {
  if (a.size() != b.size()) return false;
  auto bySymbol = [](const nasa::ElementAmount& x, const nasa::ElementAmount& y) {
    return Upper(x.symbol) < Upper(y.symbol);
  };
  std::sort(a.begin(), a.end(), bySymbol);
  std::sort(b.begin(), b.end(), bySymbol);
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i].symbol) != Upper(b[i].symbol) || std::fabs(a[i].amount - b[i].amount) > 1e-6)
      return false;
  }
  return true;
}

// The first matching gas wins. Entries without intervals are skipped because they would give a
// species no piece to evaluate. The pointer refers into db.phases and lasts only as long as that
// vector is left alone.
const nasa::Phase* FindGas(const nasa::Database& db,
                           const std::vector<nasa::ElementAmount>& composition) {
  for (const nasa::Phase& p : db.phases) {
    if (!p.condensed && !p.reactant_only && !p.intervals.empty() &&
        SameComposition(p.composition, composition))
      return &p;
  }
  return nullptr;
}

// Integrates the NASA heat capacity polynomial term by term, so a[3]*T becomes a[3]/2 * T^2. The
// slots hold the factors of 1/T, ln T, T, T^2, T^3, T^4 and T^5, then the constant;
// EvaluateEnthalpy and RecordSpecies rely on the same order.
EnthalpyTerms NasaTerms(const nasa::Interval& iv) {
  const auto& a = iv.a;
  return {-kR * a[0],    kR * a[1],     kR * a[2],     kR * a[3] / 2,
          kR * a[4] / 3, kR * a[5] / 4, kR * a[6] / 5, kR * iv.b1};
}

// The phase's intervals that hold part of [from, to), the first one from
// `from` on.  Beyond the phase's data its end intervals are extrapolated.
void AddPhasePieces(PhaseSpecies& s, const nasa::Phase& phase, double from, double to, int index) {
  bool first = true;
  for (std::size_t j = 0; j < phase.intervals.size(); ++j) {
    const nasa::Interval& iv = phase.intervals[j];
    const bool last = j + 1 == phase.intervals.size();
    // The last interval is kept even when it ends below `from`; otherwise a phase whose data stop
    // short of its transition would get no piece at all.
    if (iv.t_high <= from && !last) continue;
    // Tested only after the first piece, so a phase whose data begin above `to` still gets one
    // piece, extrapolated downwards.
    if (!first && iv.t_low >= to) break;
    // The first piece starts at exactly `from`, not at the interval's own t_low. SolvePhases later
    // compares a transition's temperature with this value for equality.
    s.pieces.push_back({first ? from : std::max(from, iv.t_low), NasaTerms(iv), index});
    first = false;
  }
}

// Above the top of the phase's data, H rises with the heat capacity at the top.
void AddTopPiece(PhaseSpecies& s, const nasa::Phase& phase, int index) {
  const double top = phase.t_high();
  // Adds nothing when the last piece already starts at or above the top, since piece starts must
  // keep rising for PieceIndex.
  if (s.pieces.empty() || !(top > s.pieces.back().from)) return;
  const EnthalpyTerms& c = s.pieces.back().terms;
  const double cp = EvaluateHeatCapacity(c, top);
  // The constant H(top) - cp*top makes the straight line meet the polynomial at the top, so no
  // false jump in H appears there. c refers into s.pieces, but the new piece is computed before
  // push_back can move the storage.
  s.pieces.push_back({top, {0, 0, cp, 0, 0, 0, 0, EvaluateEnthalpy(c, top) - cp * top}, index});
}

SpeciesPhase NasaPhaseName(const nasa::Phase& p) {
  if (!p.condensed) return {p.name + "(g)", PhaseState::kGas};
  return {p.name, p.liquid() ? PhaseState::kLiquid : PhaseState::kSolid};
}

// One phase from 0 K upwards with no transitions: the species stays in this phase at whatever
// temperature it is evaluated.
PhaseSpecies SinglePhase(const std::string& formula, const nasa::Phase& p) {
  PhaseSpecies s;
  s.formula = formula;
  s.phases.push_back(NasaPhaseName(p));
  AddPhasePieces(s, p, 0, std::numeric_limits<double>::infinity(), 0);
  AddTopPiece(s, p, 0);
  return s;
}

// The phase of the family stable at t0 (lowest G); outside every phase's
// range the one whose transitions hold t0.
const nasa::Phase& StableAt(const nasa::Database& db, const nasa::Family& family, double t0) {
  std::optional<std::size_t> stable = nasa::StablePhase(db, family, t0);
  if (!stable) {
    // Counts the transitions at or below t0: with transitions at 500 and 900 K and t0 = 600 this
    // gives i = 1, the second phase. It relies on the family having one more phase than
    // transitions.
    std::size_t i = 0;
    while (i < family.transitions.size() && family.transitions[i].temperature <= t0) ++i;
    stable = family.phases[i];
  }
  return db.phases[*stable];
}

}  // namespace

// The powers of T are nested to save multiplications. t must be above 0 because of the 1/T and ln
// T terms, even though the first piece nominally starts at 0.
double EvaluateEnthalpy(const EnthalpyTerms& c, double t) {
  const double poly = t * (c[2] + t * (c[3] + t * (c[4] + t * (c[5] + t * c[6]))));
  return c[0] / t + c[1] * std::log(t) + poly + c[7];
}

// The exact derivative of EvaluateEnthalpy, which SolveInInterval needs for its Newton steps. A
// change to the terms of one must be made in the other.
double EvaluateHeatCapacity(const EnthalpyTerms& c, double t) {
  const double poly = c[2] + t * (2 * c[3] + t * (3 * c[4] + t * (4 * c[5] + t * 5 * c[6])));
  return -c[0] / (t * t) + c[1] / t + poly;
}

namespace {

// The last piece that starts at or below t, or piece 0 when t lies below them all. With starts 0,
// 933 and 2000, t = 933 gives piece 1, so exactly at a transition the upper phase counts. The
// species must have at least one piece.
int PieceIndex(const PhaseSpecies& s, double t) {
  int k = 0;
  while (k + 1 < static_cast<int>(s.pieces.size()) && s.pieces[k + 1].from <= t) ++k;
  return k;
}

}  // namespace

double PhaseSpecies::Enthalpy(double t) const {
  return EvaluateEnthalpy(pieces[PieceIndex(*this, t)].terms, t);
}

int PhaseSpecies::PhaseAt(double t) const {
  return pieces[PieceIndex(*this, t)].phase;
}

namespace {

// The NASA gas of a composition that has no condensed phase there.  An
// element whose gas is its reference state (H 0 at 298.15 K) is meant as
// that gas; anything else is a stand-in the output names.
PhaseSpecies GasOnly(const std::string& formula, const nasa::Phase& gas,
                     const std::vector<nasa::ElementAmount>& composition) {
  PhaseSpecies s = SinglePhase(formula, gas);
  // The fitted polynomial gives a reference element only nearly 0 at 298.15 K, hence the margin of
  // 1 J/mol. The negated comparison also flags a NaN.
  s.gasOnly = composition.size() != 1 || !(std::fabs(s.Enthalpy(nasa::kReferenceTemperature)) < 1);
  return s;
}

}  // namespace

// Chains the phases of the condensed family from 0 K upwards, each joined to the one before by a
// transition, and adds the gas only for an element that boils. Pieces start at 0 rather than T0,
// so a product need not be rebuilt when T0 moves.
std::optional<PhaseSpecies> NasaProduct(const nasa::Database& db, const std::string& formula) {
  const std::optional<std::vector<nasa::ElementAmount>> composition = Composition(formula);
  if (!composition) return std::nullopt;
  const nasa::Family* family = db.FindFamily(*composition);
  if (family == nullptr || family->phases.empty()) {
    const nasa::Phase* gas = FindGas(db, *composition);
    if (gas == nullptr) return std::nullopt;
    return GasOnly(formula, *gas, *composition);
  }
  PhaseSpecies s;
  s.formula = formula;
  const std::optional<double> boiling = nasa::BoilingPoint(db, *family);
  s.boilingPoint = boiling;
  const double inf = std::numeric_limits<double>::infinity();
  // Boiling to its own gas is how an element vaporises; a compound's gas
  // crossing (Al2O3's lies above 5600 K) stands for a vaporisation that in
  // truth decomposes it, which the stated product set cannot hold.
  const bool element = composition->size() == 1;
  const bool boils = element && boiling && family->gas;
  const double top = boils ? *boiling : inf;
  const std::size_t n = family->phases.size();
  for (std::size_t i = 0; i < n; ++i) {
    const double from = i == 0 ? 0 : family->transitions[i - 1].temperature;
    // Phases that would begin at or above the boiling point are left out, so the gas follows the
    // last condensed phase that is really reached.
    if (from >= top) break;
    const double to = i + 1 < n ? family->transitions[i].temperature : inf;
    const nasa::Phase& p = db.phases[family->phases[i]];
    if (i > 0) {
      const nasa::Transition& tr = family->transitions[i - 1];
      // The loop never skips a phase, so i is also its index in s.phases and the transition can
      // name its two sides as i - 1 and i.
      s.transitions.push_back({tr.temperature, static_cast<int>(i) - 1, static_cast<int>(i),
                               tr.enthalpy_step,
                               p.liquid() ? TransitionKind::kMelts : TransitionKind::kTransforms});
    }
    s.phases.push_back(NasaPhaseName(p));
    AddPhasePieces(s, p, from, std::min(to, top), static_cast<int>(i));
  }
  if (boils) {
    const nasa::Phase& gas = db.phases[*family->gas];
    const int from = static_cast<int>(s.phases.size()) - 1;
    // Must be taken before the gas pieces are added: afterwards s.Enthalpy at the boiling point
    // would pick the gas piece and the step would come out as 0.
    const double step = nasa::H(gas, *boiling) - s.Enthalpy(*boiling);
    s.phases.push_back(NasaPhaseName(gas));
    s.transitions.push_back({*boiling, from, from + 1, step, TransitionKind::kBoils});
    AddPhasePieces(s, gas, *boiling, inf, from + 1);
    AddTopPiece(s, gas, from + 1);
  } else {
    const nasa::Phase& last = db.phases[family->phases.back()];
    // Without boiling, top is infinite and the loop never breaks early, so the last phase has
    // index n - 1.
    AddTopPiece(s, last, static_cast<int>(n) - 1);
    // The curve still goes on above this limit; SolvePhases only marks results beyond it as not
    // modelled.
    s.notModelledAbove = last.t_high();
    if (boiling) s.notModelledAbove = std::min(s.notModelledAbove, *boiling);
    s.decomposes = !element && !last.liquid();
  }
  return s;
}

// Unlike a product, a reactant is only needed at T0, so it gets the one phase stable there and no
// transitions.
std::optional<PhaseSpecies> NasaReactant(const nasa::Database& db, const std::string& formula,
                                         double t0) {
  const std::optional<std::vector<nasa::ElementAmount>> composition = Composition(formula);
  if (!composition) return std::nullopt;
  const nasa::Family* family = db.FindFamily(*composition);
  if (family == nullptr || family->phases.empty()) {
    const nasa::Phase* gas = FindGas(db, *composition);
    if (gas == nullptr) return std::nullopt;
    return GasOnly(formula, *gas, *composition);
  }
  PhaseSpecies s = SinglePhase(formula, StableAt(db, *family, t0));
  // Kept so that MoveInitialTemperature can choose the phase again. The reaction therefore must
  // not outlive the database.
  s.family = family;
  return s;
}

// Builds a solid and, when tm is above 0, a melt that has the solid's enthalpy curve raised by the
// heat of fusion. With a unit of 4.184 J, dHm = 10 gives a step of 41840 J/mol at tm.
PhaseSpecies RecordSpecies(const std::string& formula, const chem::SpeciesData& d,
                           double joulePerUnit) {
  // Cp = a + b 1e-3 T + c 1e5 / T^2 + d 1e-6 T^2, H(298.15) = -(-dHf).
  PhaseSpecies s;
  s.formula = formula;
  s.origin = SpeciesOrigin::kDataFile;
  EnthalpyTerms c{-d.c * 1e5, 0, d.a, d.b * 5e-4, d.d * 1e-6 / 3, 0, 0, 0};
  for (double& x : c) x *= joulePerUnit;
  // c[7] is still 0 here, so the evaluation gives the bare polynomial at 298.15 K, and the
  // difference becomes the constant that fixes H there. The other terms must already be scaled to
  // joules.
  c[7] = -d.minusDHf * 1000 * joulePerUnit - EvaluateEnthalpy(c, nasa::kReferenceTemperature);
  s.phases.push_back({formula + "(s)", PhaseState::kSolid});
  s.pieces.push_back({0, c, 0});
  if (d.tm > 0) {
    EnthalpyTerms liquid = c;
    const double step = d.dHm * 1000 * joulePerUnit;
    liquid[7] += step;
    s.phases.push_back({formula + "(L)", PhaseState::kLiquid});
    s.pieces.push_back({d.tm, liquid, 1});
    s.transitions.push_back({d.tm, 0, 1, step, TransitionKind::kMelts});
  }
  return s;
}

// Splits the range above T0 wherever some product changes its piece and sums amount times terms
// for each interval. With T0 = 298.15 and pieces starting at 0 and 933 for one product and 0 and
// 1000 for another, the bounds are 298.15, 933 and 1000. bounds[0] stays T0 because only larger
// starts are added.
void MixProducts(PhaseReaction& data) {
  data.bounds.assign(1, data.t0);
  for (const PhaseSpecies& s : data.products) {
    for (const EnthalpyPiece& p : s.pieces) {
      if (p.from > data.t0) data.bounds.push_back(p.from);
    }
  }
  std::sort(data.bounds.begin(), data.bounds.end());
  data.bounds.erase(std::unique(data.bounds.begin(), data.bounds.end()), data.bounds.end());
  data.sums.assign(data.bounds.size(), EnthalpyTerms{});
  for (std::size_t i = 0; i < data.products.size(); ++i) {
    const PhaseSpecies& s = data.products[i];
    const double n = data.productAmounts[i];
    int k = 0;
    // k carries over from one bound to the next, which works because both the bounds and the piece
    // starts rise.
    for (std::size_t b = 0; b < data.bounds.size(); ++b) {
      while (k + 1 < static_cast<int>(s.pieces.size()) && s.pieces[k + 1].from <= data.bounds[b])
        ++k;
      for (int j = 0; j < 8; ++j) data.sums[b][j] += n * s.pieces[k].terms[j];
    }
  }
}

namespace {

// The reactants' H at T0, the heat of reaction and the products' sums; a
// reaction that gives off no heat is refused.
std::optional<CalcError> Balance(PhaseReaction& d, double joulePerUnit) {
  d.reactantEnthalpy = 0;
  for (std::size_t i = 0; i < d.reactants.size(); ++i)
    d.reactantEnthalpy += d.reactantAmounts[i] * d.reactants[i].Enthalpy(d.t0);
  double productsAtT0 = 0;
  for (std::size_t i = 0; i < d.products.size(); ++i)
    productsAtT0 += d.productAmounts[i] * d.products[i].Enthalpy(d.t0);
  d.standardHeat = productsAtT0 - d.reactantEnthalpy;
  // Written as a negation so that a NaN is refused too. The refusal comes before MixProducts, so
  // bounds and sums are not updated.
  if (!(d.standardHeat < 0)) {
    return CalcError{CalcError::Kind::kNotExothermic, "", "",
                     d.standardHeat / (1000 * joulePerUnit), 0};
  }
  MixProducts(d);
  return std::nullopt;
}

}  // namespace

PhaseAssembly AssemblePhaseReaction(const chem::Reaction& reaction, double t0,
                                    const nasa::Database& db, const RecordLookup& records,
                                    const CalcSettings& settings) {
  PhaseAssembly out;
  PhaseReaction& d = out.data;
  d.reaction = reaction;
  d.t0 = t0;
  const double joulePerUnit = JoulePerUnit(settings);
  std::vector<std::string> missing;
  // The condensed family first; a composition the NASA data know only as a
  // gas (FeO, NiO) takes the data file's record when there is one, else the
  // gas, flagged.  An element whose gas is its reference state (N2, O2) is
  // that gas.
  auto find = [&](const std::string& formula, bool product) -> PhaseSpecies {
    std::optional<PhaseSpecies> s =
        product ? NasaProduct(db, formula) : NasaReactant(db, formula, t0);
    // The record's coefficients must sum to at least 0.0001 to count; an all-zero record leaves
    // the gas in place.
    if (s && s->gasOnly && records) {
      std::optional<chem::SpeciesData> r = records->Find(formula);
      if (r && r->a + r->b + r->c + r->d >= 0.0001) return RecordSpecies(formula, *r, joulePerUnit);
    }
    if (s) return *s;
    if (records) {
      std::optional<chem::SpeciesData> r = records->Find(formula);
      if (r && r->a + r->b + r->c + r->d >= 0.0001) return RecordSpecies(formula, *r, joulePerUnit);
    }
    // A formula on both sides, such as a diluent, is named once in the message.
    if (std::find(missing.begin(), missing.end(), formula) == missing.end())
      missing.push_back(formula);
    PhaseSpecies none;
    none.formula = formula;
    return none;
  };
  for (int i = 0; i < reaction.reactantCount; ++i) {
    d.reactants.push_back(find(reaction.reactants[i].formula, false));
    d.reactantAmounts.push_back(std::fabs(reaction.reactants[i].coefficient));
  }
  for (int i = 0; i < reaction.productCount; ++i) {
    d.products.push_back(find(reaction.products[i].formula, true));
    d.productAmounts.push_back(std::fabs(reaction.products[i].coefficient));
  }
  // A missing species is a placeholder without pieces, so the function must return before Balance
  // tries to evaluate it.
  if (!missing.empty()) {
    std::string names;
    for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
    out.error = CalcError{CalcError::Kind::kNoSpeciesData, names, "", 0, 0};
    return out;
  }
  out.error = Balance(d, joulePerUnit);
  return out;
}

// Picks the stable phase of the NASA reactants again and redoes the balance. If it returns an
// error, bounds and sums still belong to the earlier T0, so d must not be solved until a later
// call succeeds.
std::optional<CalcError> MoveInitialTemperature(PhaseReaction& d, double t0,
                                                const nasa::Database& db,
                                                const CalcSettings& settings) {
  d.t0 = t0;
  for (PhaseSpecies& s : d.reactants) {
    // Data file and gas-only reactants have no family and keep their single description at any T0.
    if (s.family == nullptr) continue;
    const nasa::Family* family = s.family;
    s = SinglePhase(s.formula, StableAt(db, *family, t0));
    s.family = family;
  }
  return Balance(d, JoulePerUnit(settings));
}

namespace {

// The root of H(T) = target in [lo, hi], where H rises: Newton's steps kept
// inside a shrinking bracket.
double SolveInInterval(const EnthalpyTerms& c, double lo, double hi, double target) {
  double flo = EvaluateEnthalpy(c, lo) - target, fhi = EvaluateEnthalpy(c, hi) - target;
  // A target at or outside an end returns that end exactly, which keeps a temperature on a bound
  // equal to the bound bit for bit.
  if (flo >= 0) return lo;
  if (fhi <= 0) return hi;
  // Starts where the chord crosses the target: lo = 1000, hi = 2000, flo = -30 and fhi = 70 give
  // 1300.
  double t = lo - flo * (hi - lo) / (fhi - flo);
  for (int i = 0; i < 100; ++i) {
    const double f = EvaluateEnthalpy(c, t) - target;
    if (f == 0) return t;
    if (f < 0)
      lo = t;
    else
      hi = t;
    const double cp = EvaluateHeatCapacity(c, t);
    double next = cp > 0 ? t - f / cp : (lo + hi) / 2;
    // A Newton step that leaves the bracket, or is not a number, is replaced by bisection, so the
    // root stays enclosed.
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    if (std::fabs(next - t) <= 1e-13 * t) return next;
    t = next;
  }
  return t;
}

struct Located {
  double temperature = 0;
  int interval = -1;  // the interval the root lies in; -1: outside the range
  bool plateau = false;
  double fraction = 0;
};

// Walks the intervals upwards and stops at the first one whose end reaches the target, or at a
// jump of H between two intervals that contains it. A target below H at T0 returns T0, one above
// the range returns the maximum, both with interval -1.
Located Locate(const PhaseReaction& d, double target) {
  Located r;
  const std::size_t n = d.bounds.size();
  for (std::size_t k = 0; k < n; ++k) {
    const double lo = d.bounds[k];
    const double hi = k + 1 < n ? d.bounds[k + 1] : kMaxSearchTemperature;
    if (k == 0 && target < EvaluateEnthalpy(d.sums[0], lo)) {
      r.temperature = lo;
      return r;
    }
    const double atHi = EvaluateEnthalpy(d.sums[k], hi);
    if (target <= atHi) {
      r.temperature = SolveInInterval(d.sums[k], lo, hi, target);
      r.interval = static_cast<int>(k);
      return r;
    }
    if (k + 1 == n) break;
    const double next = EvaluateEnthalpy(d.sums[k + 1], hi);
    if (target < next) {
      r.temperature = hi;
      r.interval = static_cast<int>(k);
      r.plateau = true;
      // The share of the jump already paid for: H = 100 below, 150 above and a target of 120 give
      // 0.4. The tests before leave the target strictly between the two, so the divisor is
      // positive.
      r.fraction = (target - atHi) / (next - atHi);
      return r;
    }
  }
  r.temperature = kMaxSearchTemperature;
  return r;
}

}  // namespace

double SolvePhasesTemperature(const PhaseReaction& data, double target) {
  const Located r = Locate(data, target);
  return r.interval < 0 ? std::numeric_limits<double>::quiet_NaN() : r.temperature;
}

// When the target is out of range, products stays empty; PhaseResultLines bounds its loops by that
// size as well.
PhaseSolve SolvePhases(const PhaseReaction& d, double target) {
  PhaseSolve out;
  const Located r = Locate(d, target);
  out.temperature = r.temperature;
  if (r.interval < 0) {
    // Locate reports T0 for a target that is too low and the maximum for one too high, so the
    // temperature alone tells them apart.
    const bool below = r.temperature < kMaxSearchTemperature;
    out.error = CalcError{CalcError::Kind::kOutOfRange, "",
                          below ? kReasonBelowRange : kReasonAboveRange, 0, r.temperature};
    return out;
  }
  const double t = r.temperature;
  for (const PhaseSpecies& s : d.products) {
    ProductPhaseState st;
    st.phase = s.PhaseAt(t);
    for (std::size_t j = 0; j < s.transitions.size(); ++j) {
      const SpeciesTransition& tr = s.transitions[j];
      // Exact equality holds because the plateau temperature is a bound copied from the piece that
      // starts at the transition. If two products change at the same temperature, both get the
      // same fraction.
      if (r.plateau && tr.temperature == t) {
        st.plateauTransition = static_cast<int>(j);
        st.fraction = r.fraction;
        // PhaseAt gives the upper phase at exactly t, but on a plateau part of the product is
        // still in the lower one.
        st.phase = tr.from;
        out.plateau = true;
        break;
      }
      // Counting suffices because transitions rise in temperature: the ones passed are the first
      // transitionsPassed entries.
      if (tr.temperature < t || (tr.temperature == t && !r.plateau)) ++st.transitionsPassed;
    }
    st.notModelled = s.notModelledAbove > 0 && t > s.notModelledAbove;
    out.products.push_back(st);
  }
  return out;
}

const char* NotModelledName(const PhaseSpecies& s) {
  return s.decomposes ? "decomposition" : "vaporisation";
}

const char* TransitionVerb(TransitionKind kind) {
  switch (kind) {
    case TransitionKind::kMelts:
      return "molten";
    case TransitionKind::kBoils:
      return "boiled";
    case TransitionKind::kTransforms:
      break;
  }
  return "transformed";
}

const char* TransitionName(TransitionKind kind) {
  switch (kind) {
    case TransitionKind::kMelts:
      return "melting";
    case TransitionKind::kBoils:
      return "boiling";
    case TransitionKind::kTransforms:
      break;
  }
  return "transformation";
}

const char* PhaseStateName(PhaseState state) {
  switch (state) {
    case PhaseState::kLiquid:
      return "liquid";
    case PhaseState::kGas:
      return "gas";
    case PhaseState::kSolid:
      break;
  }
  return "solid";
}

namespace {

std::string Percent(double fraction) {
  return core::FixedText(100 * fraction, 5, 1) + " %";
}

std::string TransitionLine(const PhaseSpecies& s, const SpeciesTransition& tr) {
  return " " + s.phases[tr.from].name + " -> " + s.phases[tr.to].name + " at " +
         core::FixedText(tr.temperature, 5, 0) + " K";
}

}  // namespace

std::vector<std::string> GasOnlyLines(const PhaseReaction& d) {
  std::vector<std::string> lines;
  auto note = [&](const PhaseSpecies& s) {
    if (!s.gasOnly) return;
    const std::string line = " " + s.formula + " : gas only in the NASA data (no condensed phase)";
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  };
  for (const PhaseSpecies& s : d.reactants) note(s);
  for (const PhaseSpecies& s : d.products) note(s);
  return lines;
}

std::vector<std::string> PhaseResultLines(const PhaseReaction& d, const PhaseSolve& solve,
                                          std::size_t maxRows) {
  std::vector<std::string> lines;
  std::string fromFile;
  auto note = [&](const PhaseSpecies& s) {
    // The leading space and trailing comma make this a whole-name search, so Al is not taken as
    // listed because Al2O3 is.
    if (s.origin == SpeciesOrigin::kDataFile &&
        fromFile.find(" " + s.formula + ",") == std::string::npos)
      fromFile += " " + s.formula + ",";
  };
  for (const PhaseSpecies& s : d.reactants) note(s);
  for (const PhaseSpecies& s : d.products) note(s);
  if (fromFile.empty()) {
    lines.push_back(" Species data : NASA Glenn");
  } else {
    fromFile.pop_back();
    lines.push_back(" Species data : NASA Glenn; data file for" + fromFile);
  }
  // Next to the source, since they say what its figures stand for.
  const std::vector<std::string> gasOnly = GasOnlyLines(d);
  lines.insert(lines.end(), gasOnly.begin(), gasOnly.end());
  // Taken after the source and gas lines, since the folding below removes rows from this index on.
  const std::size_t firstPassed = lines.size();
  // The transitions passed, in the order of their temperatures.
  struct Passed {
    double t;
    std::string line;
  };
  std::vector<Passed> passed;
  for (std::size_t i = 0; i < d.products.size() && i < solve.products.size(); ++i) {
    const PhaseSpecies& s = d.products[i];
    const ProductPhaseState& st = solve.products[i];
    for (int j = 0; j < st.transitionsPassed; ++j)
      passed.push_back({s.transitions[j].temperature, TransitionLine(s, s.transitions[j])});
  }
  // Stable, so transitions at equal temperatures stay in the order of the products.
  std::stable_sort(passed.begin(), passed.end(),
                   [](const Passed& a, const Passed& b) { return a.t < b.t; });
  for (const Passed& p : passed) lines.push_back(p.line);
  for (std::size_t i = 0; i < d.products.size() && i < solve.products.size(); ++i) {
    const PhaseSpecies& s = d.products[i];
    const ProductPhaseState& st = solve.products[i];
    if (st.plateauTransition < 0) continue;
    const SpeciesTransition& tr = s.transitions[st.plateauTransition];
    lines.push_back(TransitionLine(s, tr));
    lines.push_back(" " + Percent(st.fraction) + " of " + s.formula + " " +
                    TransitionVerb(tr.kind));
  }
  for (std::size_t i = 0; i < d.products.size() && i < solve.products.size(); ++i) {
    const PhaseSpecies& s = d.products[i];
    if (solve.products[i].notModelled) {
      lines.push_back(" " + s.formula + " : " + NotModelledName(s) + " not modelled above " +
                      core::FixedText(s.notModelledAbove, 5, 0) + " K");
    }
  }
  // The state of every product at the result.
  for (std::size_t i = 0; i < d.products.size() && i < solve.products.size(); ++i) {
    const PhaseSpecies& s = d.products[i];
    const ProductPhaseState& st = solve.products[i];
    std::string state = " " + s.formula + " : " + s.phases[st.phase].name;
    if (st.plateauTransition >= 0) {
      const SpeciesTransition& tr = s.transitions[st.plateauTransition];
      state +=
          " " + Percent(1 - st.fraction) + ", " + s.phases[tr.to].name + " " + Percent(st.fraction);
    }
    lines.push_back(state);
  }
  lines.push_back(" Phases model -  Adiabatic temperature " +
                  core::FixedText(solve.temperature, 5, 0) + " K");
  // Rows a window cannot hold would scroll the data source out of it; the
  // earliest transitions are what the state rows tell least about.
  if (maxRows > 0 && lines.size() > maxRows) {
    // The extra 1 makes room for the summary row: 14 rows with maxRows = 10 fold 5 transitions
    // into one line and leave 10.
    const std::size_t folded = std::min(passed.size(), lines.size() - maxRows + 1);
    // Folding a single transition would save no row. With too few transitions to fold, the result
    // stays longer than maxRows.
    if (folded >= 2) {
      const auto from = lines.begin() + static_cast<std::ptrdiff_t>(firstPassed);
      lines.erase(from, from + static_cast<std::ptrdiff_t>(folded));
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(firstPassed),
                   " " + std::to_string(folded) + " transitions from " +
                       core::FixedText(passed.front().t, 5, 0) + " K to " +
                       core::FixedText(passed[folded - 1].t, 5, 0) + " K not listed");
    }
  }
  return lines;
}

// Products whose formula cannot be read are left out, so an index here need not match the
// product's index in the reaction.
std::vector<std::vector<nasa::ElementAmount>> ProductCompositions(const chem::Reaction& reaction) {
  std::vector<std::vector<nasa::ElementAmount>> out;
  for (int i = 0; i < reaction.productCount; ++i) {
    if (std::optional<std::vector<nasa::ElementAmount>> c =
            Composition(reaction.products[i].formula))
      out.push_back(std::move(*c));
  }
  return out;
}

std::optional<double> ProductBoilingPoint(const std::string& formula, const nasa::Database& db) {
  const std::optional<std::vector<nasa::ElementAmount>> composition = Composition(formula);
  if (!composition) return std::nullopt;
  const nasa::Family* family = db.FindFamily(*composition);
  if (family == nullptr || !family->gas) return std::nullopt;
  return nasa::BoilingPoint(db, *family);
}

std::optional<double> ProductBoilingPoint(const std::string& formula,
                                          const nasa::BoilingTable& table) {
  const std::optional<std::vector<nasa::ElementAmount>> composition = Composition(formula);
  if (!composition) return std::nullopt;
  return table.Find(*composition);
}

// The lookup is passed in, so the same test serves the full database and other sources such as a
// boiling table. A product exactly at its boiling point is included; one without a known boiling
// point is not.
std::vector<BoilingProduct> BoilingProducts(
    const chem::Reaction& reaction, double t,
    const std::function<std::optional<double>(const std::string& formula)>& boilingPoint) {
  std::vector<BoilingProduct> out;
  for (int i = 0; i < reaction.productCount; ++i) {
    const std::string& formula = reaction.products[i].formula;
    const std::optional<double> boiling = boilingPoint(formula);
    if (boiling && t >= *boiling) out.push_back({formula, *boiling});
  }
  return out;
}

std::vector<BoilingProduct> BoilingProducts(const chem::Reaction& reaction, double t,
                                            const nasa::Database& db) {
  return BoilingProducts(
      reaction, t, [&](const std::string& formula) { return ProductBoilingPoint(formula, db); });
}

std::string BoilingWarningLine(const BoilingProduct& p) {
  return " Warning : " + p.formula + " boils at " + core::FixedText(p.boilingPoint, 5, 0) +
         " K (NASA Glenn data)";
}

}  // namespace calc
