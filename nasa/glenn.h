// The NASA Glenn thermodynamic database (thermo.inp) in memory.
//
// The file is read whole into phase records: one per species and phase, the
// two records that some phases are given as (Fe(a) below and above its
// magnetic transition) joined into one.  Condensed phases of one composition
// form a family, ordered by temperature, with the transitions between them
// and the gas record of the same composition where the file has one.
//
// Each phase is a list of temperature intervals, each with the seven-term
// polynomial Cp/R = a1/T^2 + a2/T + a3 + a4 T + a5 T^2 + a6 T^3 + a7 T^4 and
// the integration constants b1 (enthalpy) and b2 (entropy).  Enthalpies are
// on the database's scale: the elements in their reference state have H = 0
// at 298.15 K, so a reaction's heat is a difference of H.
//
// Pure functions: no screen; only ReadDatabaseFile touches a file.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nasa {

// The gas constant the coefficients were fitted with, J/(mol K).
inline constexpr double kGasConstant = 8.314510;
// The standard reference temperature of the heats of formation, K.
inline constexpr double kReferenceTemperature = 298.15;

struct Interval {
  double t_low = 0;   // K
  double t_high = 0;  // K
  std::array<double, 7> a{};
  double b1 = 0;
  double b2 = 0;
};

// One element of a composition, its symbol as the file spells it ("AL",
// "FE", "E" for the electron).
struct ElementAmount {
  std::string symbol;
  double amount = 0;
  bool operator==(const ElementAmount&) const = default;
};

struct Phase {
  std::string name;   // as in the file: "AL2O3(a)", "Fe(L)", "Fe" for a gas
  std::string label;  // the text in the last parentheses: "a", "L", "cr"; empty for a gas
  std::vector<ElementAmount> composition;  // in the file's order, zero amounts dropped
  double molecular_weight = 0;             // g/mol
  bool condensed = false;
  bool reactant_only = false;  // listed after END PRODUCTS
  // Heat of formation at 298.15 K in J/mol; for a record without intervals
  // the assigned enthalpy at assigned_temperature.
  double formation_enthalpy = 0;
  double assigned_temperature = kReferenceTemperature;
  std::vector<Interval> intervals;  // ascending, contiguous; empty for an assigned-enthalpy record
  int line = 0;                     // line of the record's name in the file (1-based)
  // First intervals left out because their range holds no temperature (a
  // low end raised to 300 K above the high end by the file's 2021 revision).
  int dropped_intervals = 0;

  bool liquid() const { return label == "L"; }
  double t_low() const { return intervals.empty() ? 0 : intervals.front().t_low; }
  double t_high() const { return intervals.empty() ? 0 : intervals.back().t_high; }
  // Whether T lies in the range.  A range that starts at 300 K (the file's
  // 2021 revision raised many low ends from below 298.15 K to 300 K) holds
  // from 298.15 K: the polynomial was fitted there.
  bool holds(double t) const {
    if (intervals.empty()) return false;
    double low = t_low() == 300.0 ? kReferenceTemperature : t_low();
    return t >= low && t <= t_high();
  }
};

struct Transition {
  double temperature = 0;  // K: where the next phase's range begins
  std::size_t from = 0;    // index into Database::phases
  std::size_t to = 0;
  double enthalpy_step = 0;  // H(to) - H(from) at temperature, J/mol
};

struct Family {
  std::vector<ElementAmount> composition;  // that of its phases
  std::vector<std::size_t> phases;         // condensed phases, ascending in temperature
  std::vector<Transition> transitions;     // between consecutive phases
  std::optional<std::size_t> gas;          // the gas record of the same composition
};

struct Database {
  std::vector<Phase> phases;  // every record, in file order (joined records once)
  // Every composition of the condensed products, in file order (the
  // reactant-only records after END PRODUCTS form no family).
  std::vector<Family> families;
  std::optional<std::size_t> FindPhase(std::string_view name) const;
  // The family whose composition equals the given one (order and the
  // spelling of symbols' case do not matter; amounts compared to 1e-6).
  const Family* FindFamily(const std::vector<ElementAmount>& composition) const;
};

// The text by which compositions compare as FindFamily compares them
// (symbols upper-cased and sorted, amounts to 1e-6).
std::string CompositionKey(const std::vector<ElementAmount>& composition);

struct ReadError {
  int line = 0;  // 1-based line of the file where the fault is
  std::string message;
  bool operator==(const ReadError&) const = default;
};

struct ReadResult {
  Database database;
  std::optional<ReadError> error;  // set: database is empty
  bool ok() const { return !error.has_value(); }
};

// Reads the whole text of a thermo.inp file.  Refuses, with the line number,
// a line too short for its fields, a field that is not a number, a record
// whose interval count runs past the end of the data, an interval that goes
// backwards or leaves a gap, and a file without its "thermo" section.
ReadResult ReadDatabase(std::string_view text);
// Only the records of the given compositions (compared as FindFamily
// does), for a run that needs a few families: the other records are stepped
// over by their interval count, unchecked.  The kept records, their
// families and gases are those a whole read gives.
ReadResult ReadDatabase(std::string_view text,
                        const std::vector<std::vector<ElementAmount>>& compositions);
// Either for a file; a file that cannot be read is refused at line 0.
ReadResult ReadDatabaseFile(const std::string& path,
                            const std::vector<std::vector<ElementAmount>>* compositions = nullptr);

// The interval that applies at T: the one holding T, below the range the
// first, above it the last (the polynomial extrapolated).  A phase without
// intervals has none.
const Interval* IntervalAt(const Phase& phase, double t);

// The polynomials of one interval at T (no range check): Cp in J/(mol K),
// H in J/mol.
double Cp(const Interval& interval, double t);
double H(const Interval& interval, double t);

// Per mole, 1 bar standard state; T in K.  Cp and S in J/(mol K), H and G in
// J/mol.  Zero for a phase without intervals.
double Cp(const Phase& phase, double t);
double H(const Phase& phase, double t);
double S(const Phase& phase, double t);
double G(const Phase& phase, double t);

// The phase of the family with the lowest G among those whose range holds
// T, as an index into Database::phases; none when no phase's range holds T.
std::optional<std::size_t> StablePhase(const Database& db, const Family& family, double t);

// The temperature at 1 bar where G of the family's liquid equals G of its
// own gas, K; none when the family has no liquid or no gas or the two do not
// cross in the liquid's range.
std::optional<double> BoilingPoint(const Database& db, const Family& family);

}  // namespace nasa
