#include "calc/kelvin_search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

#include "calc/heat_terms.h"

namespace calc {
namespace {

using heat_terms::LD;
using heat_terms::MeltHeat;
using heat_terms::NegativeSolidHeat;
using heat_terms::Powers;
using heat_terms::R6;

const SearchOverride* gOverride = nullptr;

SearchStatus RangeOf(double t) {
  if (t < kMinSearchTemperature) return SearchStatus::kBelowRange;
  if (t > kMaxSearchTemperature) return SearchStatus::kAboveRange;
  return SearchStatus::kOk;
}
bool InRange(double t) {
  return RangeOf(t) == SearchStatus::kOk;
}

// A Real6 keeps 40 bits: below 2^15 every multiple of 2^-25 is a Real6 value,
// so a walk that starts on that raster takes every step exactly.
constexpr LD kExactSpan = 32768;
bool OnExactRaster(double t) {
  if (!(std::fabs(t) < kExactSpan)) return false;
  // On the bits: no fraction bit of weight below 2^-25 (floorl would cost
  // a change of the x87 control word).
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(t);
  const int exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
  const int dropped = 52 - 25 - exponent;  // fraction bits below 2^-25
  if (dropped <= 0) return true;
  if (dropped > 52) return (bits << 1) == 0;  // only 0 itself
  return (bits & ((std::uint64_t{1} << dropped) - 1)) == 0;
}

// Elsewhere a step is exact until it leaves the binade of a positive Real6
// value (upwards, where the spacing doubles) or reaches 0 (downwards): the
// steps are taken one run at a time, the crossing step rounded as the walk
// rounds it.
double WalkGrid(double v, double step, long n) {
  while (n > 0) {
    if (v > 0 && v < kExactSpan && R6(v) == v) {
      long m;  // exact steps from v
      if (step > 0) {
        int e = 0;
        std::frexp(v, &e);
        const LD top = std::ldexp(1.0L, e);
        m = static_cast<long>(static_cast<double>((top - v) / step));
        while (m > 0 && v + m * static_cast<LD>(step) >= top) --m;
        while (v + (m + 1) * static_cast<LD>(step) < top) ++m;
      } else {
        m = static_cast<long>(v / -step);
        while (m > 0 && v + m * static_cast<LD>(step) <= 0) --m;
        while (v + (m + 1) * static_cast<LD>(step) > 0) ++m;
      }
      if (n <= m) return static_cast<double>(v + n * static_cast<LD>(step));
      v = R6(v + m * static_cast<LD>(step) + step);
      n -= m + 1;
    } else {
      v = R6(static_cast<LD>(v) + step);
      --n;
    }
  }
  return v;
}

// A root of g (value and slope) by Newton's method, kept inside the bracket
// once one is known; NaN when the balance gives no usable figure.  Only a
// hint: the search checks every point it takes from it.  breaks are the
// points where g may jump or bend (the melting points): Newton cannot cross
// them, so a bracket around one is split there first, and a sign change
// across the jump itself is the root (the heat runs out during the melt).
// At and above straightFrom g is a straight line, so a step that starts and
// ends there lands on the root: a further evaluation would only confirm it.
template <class G>
double FindRoot(const G& g, double from, std::span<const double> breaks = {},
                LD straightFrom = INFINITY) {
  LD t = from;
  LD above = NAN, below = NAN;  // points where g > 0 and g < 0
  for (int i = 0; i < 40; ++i) {
    LD slope = 0;
    LD v = g(t, slope);
    if (!std::isfinite(v)) return NAN;
    if (v == 0) return static_cast<double>(t);
    (v > 0 ? above : below) = t;
    LD next = t - v / slope;
    if (t >= straightFrom && next >= straightFrom && next <= 2 * kMaxSearchTemperature)
      return static_cast<double>(next);
    if (!std::isnan(above) && !std::isnan(below)) {
      LD a = std::min(above, below), b = std::max(above, below);
      if (b - a < 0.25L) return static_cast<double>((a + b) / 2);
      if (!(next > a && next < b)) {
        next = (a + b) / 2;
        for (double tm : breaks) {
          if (!(tm > a && tm < b)) continue;
          LD unused = 0;
          const LD left = nextafterl(tm, -INFINITY);
          const LD vLeft = g(left, unused), vAt = g(tm, unused);
          if (!std::isfinite(vLeft) || !std::isfinite(vAt)) return NAN;
          if (vAt == 0 || (vLeft > 0) != (vAt > 0)) return tm;
          // Both sides of the break alike: the root is on the far side.
          const bool rootAbove = (vAt > 0) == (below > tm);
          next = rootAbove ? static_cast<LD>(tm) : left;
          break;
        }
      }
    } else if (!std::isfinite(next)) {
      return NAN;
    }
    next = std::clamp(next, 0.5L, 2 * static_cast<LD>(kMaxSearchTemperature));
    if (fabsl(next - t) < 1e-3L) return static_cast<double>(next);
    t = next;
  }
  return static_cast<double>(t);
}

// The last few balances taken: a phase starts where the last one stopped.
class ValueCache {
 public:
  bool Find(double t, LD& v) const {
    for (const Entry& e : e_)
      if (e.t == t) {
        v = e.v;
        return true;
      }
    return false;
  }
  void Put(double t, LD v) const {
    e_[next_] = {t, v};
    next_ = (next_ + 1) % 4;
  }

 private:
  struct Entry {
    double t = NAN;
    LD v = 0;
  };
  mutable Entry e_[4];
  mutable int next_ = 0;
};

// The coefficients of a heat capacity a + 2bT + c/T^2 + 3dT^2 (per mole, or
// summed over the products).
struct Coefficients {
  LD a, b, c, d;
};
Coefficients Of(const ProductTerm& p) {
  return {p.heatLinear, p.heatSquare, p.heatReciprocal, p.heatCube};
}

// Adds the range of x and y to [lo, hi].
void AddSpan(LD x, LD y, LD& lo, LD& hi) {
  lo += std::min(x, y);
  hi += std::max(x, y);
}

// cp = a + 2bT + c/T^2 + 3dT^2 over [lo, hi] (lo > 0): each part is monotone there.
void HeatCapacitySpan(const Coefficients& p, LD lo, LD hi, LD& cmin, LD& cmax) {
  cmin = cmax = p.a;
  AddSpan(2 * static_cast<LD>(p.b) * lo, 2 * static_cast<LD>(p.b) * hi, cmin, cmax);
  AddSpan(p.c / (lo * lo), p.c / (hi * hi), cmin, cmax);
  AddSpan(3 * static_cast<LD>(p.d) * lo * lo, 3 * static_cast<LD>(p.d) * hi * hi, cmin, cmax);
}

// A bound of |a(T-T0) + b(T^2-T0^2) - c(1/T-1/T0) + d(T^3-T0^3)| over [lo, hi].
LD HeatMagnitude(const Coefficients& p, LD lo, LD hi, const InitialPowers& ip) {
  return fabsl(p.a) * (hi + fabsl(ip.t0)) + fabsl(p.b) * (hi * hi + fabsl(ip.t0Square)) +
         fabsl(p.c) * (1 / lo + fabsl(ip.t0Reciprocal)) +
         fabsl(p.d) * (hi * hi * hi + fabsl(ip.t0Cube));
}

// Two grid points are at least 1 K apart: when the slope keeps clear of the
// rounding of two evaluations over one kelvin, the balances taken at the grid
// points are strictly ordered, and a walk over them stops at most once.
bool ClearOfNoise(LD slopeMin, LD slopeMax, LD noise) {
  return slopeMax < -2 * noise || slopeMin > 2 * noise;
}

// The solid model's F(T), one polynomial in T.
class SolidBalance {
 public:
  SolidBalance(const HeatSums& s, const InitialPowers& ip, double k) : s_(s), ip_(ip), k_(k) {}

  LD Value(double t) const {
    LD v;
    if (!cache_.Find(t, v)) cache_.Put(t, v = SolidModelBalance(t, s_, ip_, k_));
    return v;
  }

  bool Monotone(double lo, double hi) const {
    if (!(lo >= kMinSearchTemperature && hi >= lo)) return false;
    const Coefficients p{s_.sa, s_.sb, s_.sc, s_.sd};
    LD slopeMin = 0, slopeMax = 0;
    HeatCapacitySpan(p, lo, hi, slopeMin, slopeMax);
    // In long double the formula is exact to a few units in 2^-64 of its parts.
    LD noise = 0x1p-56L * (HeatMagnitude(p, lo, hi, ip_) + fabsl(k_));
    return ClearOfNoise(slopeMin, slopeMax, noise);
  }

  double Root(double hr, double from) const {
    // F(T) as SolidModelBalance writes it, with its slope: one division
    // serves both (this is only the hint, checked afterwards).
    auto g = [&](LD t, LD& slope) {
      const Powers w(t);
      slope = s_.sa + 2 * static_cast<LD>(s_.sb) * t + s_.sc * (w.inv * w.inv) +
              3 * static_cast<LD>(s_.sd) * w.t2;
      return static_cast<LD>(s_.sa) * (t - ip_.t0) +
             static_cast<LD>(s_.sb) * (w.t2 - ip_.t0Square) -
             static_cast<LD>(s_.sc) * (w.inv - ip_.t0Reciprocal) +
             static_cast<LD>(s_.sd) * (w.t3 - ip_.t0Cube) - k_ - hr;
    };
    return FindRoot(g, from);
  }

 private:
  const HeatSums& s_;
  const InitialPowers& ip_;
  double k_;
  ValueCache cache_;
};

// The melting model's S(T): one smooth piece between two melting points.
class MeltBalance {
 public:
  MeltBalance(const ProductTable& products, const InitialPowers& ip)
      : pt_(products), ip_(ip), heat_(products, ip) {}

  LD Value(double t) const {
    LD v;
    if (!cache_.Find(t, v)) cache_.Put(t, v = heat_(t));
    return v;
  }

  // Within a piece S falls (or rises) with the heat capacities; at a melting
  // point inside the stretch the heat of fusion makes it jump, which must go
  // the same way.
  bool Monotone(double lo, double hi) const {
    if (!(lo >= kMinSearchTemperature && hi >= lo)) return false;
    const LD low = lo, high = hi;
    LD slopeMin = 0, slopeMax = 0, magnitude = 0;
    bool falls = true, rises = true;
    for (int j = 0; j < pt_.count; ++j) {
      const int i = pt_.meltOrder[j];
      const auto& p = pt_.terms[i];
      const LD n = p.amount, tm = p.meltTemperature;
      const bool solid = !(tm <= low);  // some points below tm (the walk's branch test)
      const bool molten = tm <= high;
      LD cpMin = INFINITY, cpMax = -INFINITY, m = 0;
      if (solid) {
        LD top = molten ? tm : high;
        HeatCapacitySpan(Of(p), low, top, cpMin, cpMax);
        m = HeatMagnitude(Of(p), low, top, ip_);
      }
      if (molten) {
        cpMin = std::min<LD>(cpMin, p.meltCp);
        cpMax = std::max<LD>(cpMax, p.meltCp);
        m = std::max(m, fabsl(heat_.atMelt(j)) + fabsl(p.meltCp) * (high + fabsl(tm)));
      }
      if (solid && molten) {
        LD jump = -n * static_cast<LD>(pt_.moltenFraction[i]) * p.fusionHeat;
        falls = falls && jump <= 0;
        rises = rises && jump >= 0;
      }
      if (n >= 0) {
        slopeMin -= n * cpMax;
        slopeMax -= n * cpMin;
      } else {
        slopeMin -= n * cpMin;
        slopeMax -= n * cpMax;
      }
      magnitude += fabsl(n) * m;
    }
    // Each term and each partial sum is rounded to a Real6 (2^-40 of it).
    LD noise = (pt_.count + 6) * 0x1p-39L * magnitude;
    return (falls && slopeMax < -2 * noise) || (rises && slopeMin > 2 * noise);
  }

  double Root(double hr, double from) const {
    auto g = [&](LD t, LD& slope) {
      const Powers w(t);
      LD sum = 0;
      slope = 0;
      for (int j = 0; j < pt_.count; ++j) {
        const auto& p = pt_.terms[pt_.meltOrder[j]];
        const LD n = p.amount;
        if (t >= p.meltTemperature) {
          sum += n * (heat_.atMelt(j) - static_cast<LD>(p.meltCp) * (t - p.meltTemperature));
          slope -= n * p.meltCp;
        } else {
          sum += n * NegativeSolidHeat(p, w, ip_);
          slope -=
              n * (p.heatLinear + 2 * static_cast<LD>(p.heatSquare) * t +
                   p.heatReciprocal * (w.inv * w.inv) + 3 * static_cast<LD>(p.heatCube) * w.t2);
        }
      }
      return sum - hr;
    };
    std::array<double, chem::kMaxTerms> breaks{};
    for (int j = 0; j < pt_.count; ++j) breaks[j] = pt_.terms[pt_.meltOrder[j]].meltTemperature;
    // Above the highest melting point every product is molten, with a
    // constant heat capacity.
    LD straightFrom = -INFINITY;
    for (int j = 0; j < pt_.count; ++j) straightFrom = std::max<LD>(straightFrom, breaks[j]);
    return FindRoot(g, from, std::span<const double>(breaks.data(), pt_.count), straightFrom);
  }

 private:
  const ProductTable& pt_;
  const InitialPowers& ip_;
  MeltHeat heat_;
  ValueCache cache_;
};

// Where one phase of a walk stops: the first point n >= first outside the
// search range (n >= 1) or whose balance lets the walk go on no further.
struct Stop {
  long n;
  double t;
  SearchStatus status;
};

// The first point n >= 1 outside the range (the grid runs one way).
long LimitIndex(double start, double step) {
  auto at = [&](long n) { return GridPoint(start, step, n); };
  if (!InRange(at(1))) return 1;
  const double bound = step > 0 ? kMaxSearchTemperature : kMinSearchTemperature;
  long n = std::max(1L, 1 + static_cast<long>((bound - at(1)) / step));
  while (InRange(at(n))) ++n;
  while (n > 1 && !InRange(at(n - 1))) --n;
  return n;
}

template <class Balance, class GoOn>
Stop RunPhase(const Balance& b, double start, double step, long first, const GoOn& goOn,
              double root) {
  auto at = [&](long n) { return GridPoint(start, step, n); };
  auto stopAt = [](long n, double t) { return Stop{n, t, RangeOf(t)}; };
  if (!std::isfinite(start)) {  // no grid to reason on: the walk itself
    double t = start;
    for (long n = 0;; ++n) {
      if (n > 0) {
        t = R6(static_cast<LD>(t) + step);
        if (!InRange(t)) return stopAt(n, t);
      }
      if (n >= first && !goOn(b.Value(t))) return stopAt(n, t);
    }
  }

  // The point just past the root, checked with its neighbours.
  // In double: turning a long double into an integer costs an x87 mode switch.
  const double ahead = (root - start) / step;
  if (std::fabs(ahead) < 1e7) {
    long p = first;
    if (ahead > first) {
      p = static_cast<long>(ahead);
      p += p < ahead;
    }
    double tFirst = at(first), tp = at(p);
    double lo = std::min(tFirst, tp), hi = std::max(tFirst, tp);
    if (InRange(tFirst) && InRange(tp) && b.Monotone(lo, hi)) {
      if (goOn(b.Value(tp))) {
        for (int k = 0; k < 3; ++k) {
          tp = at(++p);
          // Every point before goes on when the first and the last one do.
          if (!InRange(tp)) return goOn(b.Value(tFirst)) ? stopAt(p, tp) : stopAt(first, tFirst);
          lo = std::min(lo, tp);
          hi = std::max(hi, tp);
          if (!b.Monotone(lo, hi)) break;
          if (!goOn(b.Value(tp))) return stopAt(p, tp);
        }
      } else {
        for (int k = 0; k < 3 && p > first; ++k, --p) {
          double before = at(p - 1);
          if (goOn(b.Value(before))) return stopAt(p, tp);
          tp = before;
        }
        if (p == first) return stopAt(p, tp);
      }
    }
  }

  // Stretches of the grid: bisected where monotone, walked where not.
  const long limit = LimitIndex(start, step);
  long i = first, length = 64;
  for (;;) {
    if (i >= limit) return stopAt(limit, at(limit));
    long j = std::min(limit - 1, i + length - 1);
    double ti = at(i), tj = at(j);
    if (b.Monotone(std::min(ti, tj), std::max(ti, tj))) {
      if (!goOn(b.Value(ti))) return stopAt(i, ti);
      if (goOn(b.Value(tj))) {
        i = j + 1;
        length = std::min(length * 4, 1L << 20);
        continue;
      }
      long lo = i, hi = j;
      while (hi - lo > 1) {
        long mid = lo + (hi - lo) / 2;
        (goOn(b.Value(at(mid))) ? lo : hi) = mid;
      }
      return stopAt(hi, at(hi));
    }
    if (length > 16) {
      length /= 4;
      continue;
    }
    for (; i <= j; ++i) {
      double t = at(i);
      if (!goOn(b.Value(t))) return stopAt(i, t);
    }
  }
}

// Runs one phase from t; false when the search ends there with st.
template <class Balance, class GoOn>
bool Phase(const Balance& b, double& t, double step, long first, const GoOn& goOn, double root,
           SearchStatus& st) {
  Stop s = RunPhase(b, t, step, first, goOn, root);
  t = s.t;
  st = s.status;
  return st == SearchStatus::kOk;
}

// From a start on the raster every point of a search is start + whole
// kelvins, and where the balance falls strictly over all the points its
// phases can visit, the phases end on the one whole-kelvin point where the
// balance passes hr, whichever way they got there.  That point is taken
// from the root and checked against its neighbour: the phases need not run.
// The lattice offset of the root, rounded down (in double: a long double
// would cost an x87 mode switch).
double WholeKelvinsBelow(double from, double root) {
  double d = root - from;
  double whole = static_cast<double>(static_cast<long>(d));
  return whole > d ? whole - 1 : whole;
}

template <class Balance>
bool Covered(const Balance& b, double lo, double hi) {
  return lo >= kMinSearchTemperature && hi <= kMaxSearchTemperature && b.Monotone(lo, hi);
}

bool LatticeUsable(double t, double root) {
  return OnExactRaster(t) && std::fabs(root - t) < kMaxSearchTemperature;
}

SearchStatus FastSearchSolidModel(double hr, const HeatSums& s, const InitialPowers& ip, double k,
                                  double& t) {
  SearchStatus st = RangeOf(t);
  if (st != SearchStatus::kOk) return st;
  const SolidBalance b(s, ip, k);
  const double root = b.Root(hr, t);
  auto above = [hr](LD v) { return v > hr; };
  auto below = [hr](LD v) { return v < hr; };
  // The end: the lowest point z with F(z) <= hr.  The way there climbs at most
  // 99 K past it (+100 steps) and goes at most 10 K below it (-10 steps).
  if (LatticeUsable(t, root)) {
    const double z = t + WholeKelvinsBelow(t, root) + 1;
    if (Covered(b, std::min(t, z - 12), std::max(t, z + 100)))
      for (double end : {z, z - 1, z + 1})
        if (!above(b.Value(end)) && above(b.Value(end - 1))) {
          t = end;
          return SearchStatus::kOk;
        }
  }
  if (Phase(b, t, 100, 0, above, root, st) && Phase(b, t, -10, 0, below, root, st))
    Phase(b, t, 1, 0, above, root, st);
  return st;
}

SearchStatus FastMeltSearchUp(const ProductTable& products, double hr, double& t,
                              const InitialPowers& ip) {
  const MeltBalance b(products, ip);
  const double root = b.Root(hr, t);
  auto notBelow = [hr](LD v) { return !(v < hr); };
  auto notAbove = [hr](LD v) { return !(v > hr); };
  // The end: the highest point w with S(w) > hr.  The way there starts 10 K
  // up and climbs at most 11 K past it before stepping down.
  if (LatticeUsable(t, root)) {
    const double w = t + WholeKelvinsBelow(t, root);
    if (Covered(b, std::min(t + 10, w - 1), std::max(t + 10, w + 12)))
      for (double end : {w, w - 1, w + 1})
        if (!notAbove(b.Value(end)) && notAbove(b.Value(end + 1))) {
          t = end;
          return SearchStatus::kOk;
        }
  }
  SearchStatus st;
  if (Phase(b, t, 10, 1, notBelow, root, st)) Phase(b, t, -1, 1, notAbove, root, st);
  return st;
}

SearchStatus MeltDownOn(const MeltBalance& b, double hr, double& t) {
  const double root = b.Root(hr, t);
  auto notBelow = [hr](LD v) { return !(v < hr); };
  auto notAbove = [hr](LD v) { return !(v > hr); };
  // The end: the lowest point z with S(z) < hr.  The way there starts 10 K
  // down and goes at most 11 K below it before stepping up.
  if (LatticeUsable(t, root)) {
    const double z = t + WholeKelvinsBelow(t, root) + 1;
    if (Covered(b, std::min(t - 10, z - 12), std::max(t - 10, z + 1)))
      for (double end : {z, z - 1, z + 1})
        if (!notBelow(b.Value(end)) && notBelow(b.Value(end - 1))) {
          t = end;
          return SearchStatus::kOk;
        }
  }
  SearchStatus st;
  if (Phase(b, t, -10, 1, notAbove, root, st)) Phase(b, t, 1, 1, notBelow, root, st);
  return st;
}

SearchStatus FastMeltSearchDown(const ProductTable& products, double hr, double& t,
                                const InitialPowers& ip, double checkAt, double& heatAtCheck) {
  const MeltBalance b(products, ip);
  const SearchStatus st = MeltDownOn(b, hr, t);
  // The balance's S has the molten branches' first steps already taken.
  if (st == SearchStatus::kOk && checkAt < t) heatAtCheck = b.Value(checkAt);
  return st;
}

}  // namespace

double GridPoint(double start, double step, long n) {
  if (n <= 0) return start;
  if (OnExactRaster(start)) {
    LD v = start + n * static_cast<LD>(step);
    if (fabsl(v) < kExactSpan) return static_cast<double>(v);
  }
  return WalkGrid(start, step, n);
}

bool WalkMoltenFraction(long double atMelt, double fusionHeat, double amount, double hr,
                        double& q) {
  if (gOverride) return gOverride->fraction(atMelt, fusionHeat, amount, hr, q);
  auto goesOn = [&](double fraction) {
    return atMelt - static_cast<LD>(fraction) * fusionHeat * amount > hr;
  };
  // The fractions the walk takes are always the same: 0, then +0.01 rounded.
  struct Fractions {
    std::array<double, 128> q{};
    int whole = 0;  // the first q >= 1
    Fractions() {
      while (q[whole] < 1) {
        q[whole + 1] = R6(static_cast<LD>(q[whole]) + 0.01L);
        ++whole;
      }
    }
  };
  static const Fractions kFractions;
  const auto& f = kFractions.q;
  // With a heat of fusion and an amount not below 0 every rounding keeps the
  // order, so the balance cannot rise with q: the first q where it stops
  // going on is bisected.  Anything else is walked.
  if (fusionHeat >= 0 && amount >= 0) {
    if (!goesOn(f[0])) {
      q = f[0];
      return false;
    }
    int lo = 0, hi = kFractions.whole;  // goes on at lo; hi stops (or is 1)
    while (hi - lo > 1) {
      int mid = (lo + hi) / 2;
      (goesOn(f[mid]) ? lo : hi) = mid;
    }
    q = f[hi];
    return hi == kFractions.whole;
  }
  q = 0;
  while (goesOn(q)) {
    q = R6(static_cast<LD>(q) + 0.01L);
    if (q >= 1) return true;
  }
  return false;
}

void OverrideSearches(const SearchOverride* searches) {
  gOverride = searches;
}

SearchStatus SearchSolidModel(double hr, const HeatSums& s, const InitialPowers& ip, double k,
                              double& t) {
  if (gOverride) return gOverride->solid(hr, s, ip, k, t);
  return FastSearchSolidModel(hr, s, ip, k, t);
}

SearchStatus MeltSearchUp(const ProductTable& products, double hr, double& t,
                          const InitialPowers& ip) {
  if (gOverride) return gOverride->up(products, hr, t, ip);
  return FastMeltSearchUp(products, hr, t, ip);
}

SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& ip, double checkAt, double& heatAtCheck) {
  if (gOverride) return gOverride->down(products, hr, t, ip, checkAt, heatAtCheck);
  return FastMeltSearchDown(products, hr, t, ip, checkAt, heatAtCheck);
}

SearchStatus MeltSearchDown(const ProductTable& products, double hr, double& t,
                            const InitialPowers& ip) {
  double unused = 0;
  return MeltSearchDown(products, hr, t, ip, NAN, unused);
}

}  // namespace calc
