// The NASA Glenn thermo.inp reader on arbitrary text.
//
// Invariants: a refusal names a line of the text (or 0 for a text without
// its data section) and keeps nothing; a text that reads gives phases whose
// intervals ascend without gaps, families whose phases are condensed and in
// temperature order with one transition between each two, and a stable phase
// that holds the temperature asked for.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "nasa/glenn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const nasa::ReadResult r = nasa::ReadDatabase(text);
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (!r.ok()) {
    FUZZ_CHECK(r.database.phases.empty() && r.database.families.empty());
    FUZZ_CHECK(r.error->line >= 0 && static_cast<std::size_t>(r.error->line) <= lines);
    FUZZ_CHECK(!r.error->message.empty());
    return 0;
  }
  const nasa::Database& db = r.database;
  for (const nasa::Phase& p : db.phases) {
    FUZZ_CHECK(!p.name.empty() && !p.composition.empty());
    FUZZ_CHECK(p.line >= 1 && static_cast<std::size_t>(p.line) <= lines);
    for (std::size_t k = 0; k < p.intervals.size(); ++k) {
      FUZZ_CHECK(p.intervals[k].t_high > p.intervals[k].t_low);
      if (k > 0) FUZZ_CHECK(p.intervals[k].t_low == p.intervals[k - 1].t_high);
    }
    if (!p.intervals.empty()) {
      const double mid = 0.5 * (p.t_low() + p.t_high());
      FUZZ_CHECK(nasa::IntervalAt(p, mid) != nullptr);
      (void)nasa::G(p, mid);
      (void)nasa::Cp(p, mid);
    }
  }
  for (const nasa::Family& f : db.families) {
    FUZZ_CHECK(!f.phases.empty());
    FUZZ_CHECK(f.transitions.size() == f.phases.size() - 1);
    for (std::size_t k = 0; k < f.phases.size(); ++k) {
      const nasa::Phase& p = db.phases.at(f.phases[k]);
      FUZZ_CHECK(p.condensed && !p.reactant_only && !p.intervals.empty());
      if (k > 0) FUZZ_CHECK(db.phases.at(f.phases[k - 1]).t_low() <= p.t_low());
    }
    if (f.gas) FUZZ_CHECK(!db.phases.at(*f.gas).condensed);
    const nasa::Phase& first = db.phases.at(f.phases.front());
    auto stable = nasa::StablePhase(db, f, first.t_high());
    FUZZ_CHECK(stable.has_value() && db.phases.at(*stable).holds(first.t_high()));
    if (auto bp = nasa::BoilingPoint(db, f)) FUZZ_CHECK(std::isfinite(*bp));
  }
  return 0;
}
