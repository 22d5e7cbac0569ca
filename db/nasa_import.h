// NASA Glenn families as records of the data file.
//
// A record holds a four-term solid heat capacity, Cp = a + b 1e-3 T +
// c 1e5/T^2 + d 1e-6 T^2 cal/(K mol), a melting point with its heat of
// fusion and one heat capacity of the melt.  The calculation integrates Cp
// as a + 0.0005 b T^2 - 1e5 c/T + 3.333e-7 d T^3, so the coefficients are a
// least-squares fit of that heat content to the family's H(T) - H(298.15)
// over the solid phases, solid-solid transition steps included, with the
// value at the melting point held exact: the heat the calculation needs to
// bring the solid to its melting point is then the database's.
//
// Pure functions over a read database: no files, no screen.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/thermo_record.h"
#include "nasa/glenn.h"

namespace db {

inline constexpr double kJoulePerCalorie = 4.184;
// The top of the fit for a family without a liquid, and for a gas.
inline constexpr double kNoLiquidTop = 4000.0;

// How well a record follows the family over the fitted range.
struct FitReport {
  std::string formula;  // the record's formula, or the family's first record name when left out
  std::string records;  // the record names used, "Fe(a) Fe(c) Fe(d) Fe(L)"
  double t_low = 0, t_high = 0;  // fitted range, K
  // The coefficients fitted, "abcd", or fewer ("ab", "a") where the free fit
  // would not extrapolate soundly; the others are zero.
  std::string coefficients;
  // Cp relative to the database's; H - H(298.15) relative to its value at
  // the top of the range (the heat that matters for the balance).
  double cp_max_rel = 0, cp_max_at = 0, cp_rms_rel = 0;
  double h_max_rel = 0, h_max_at = 0, h_rms_rel = 0;
  std::string transitions;  // folded in: "Fe(a)>Fe(c) 1184 K 0.215 kcal; ..."
  std::string note;         // "no liquid", or why the family was left out
  bool imported = false;
};

struct ImportedRecord {
  std::optional<ThermoRecord> record;  // in calorie units, numbers rounded to the format
  FitReport report;
};

// The program's formula for a composition ("AL" 2, "O" 3 gives "Al2O3"),
// elements in the file's order; nullopt with the reason when it cannot be
// written (an element the program lacks, an amount that is not a whole 1 to
// 9, more than 10 characters).
std::optional<std::string> ProgramFormula(const std::vector<nasa::ElementAmount>& composition,
                                          std::string* reason);

// The record of a condensed family, or the reason it is left out (no phase
// at 298.15 K, a formula the program cannot write).
ImportedRecord ImportFamily(const nasa::Database& db, const nasa::Family& family);
// The record of a gas (N2, O2): Cp fitted from 298.15 to 4000 K, no melting
// point, cp(m) the mean Cp over the range.
ImportedRecord ImportGas(const nasa::Database& db, std::size_t phase);

// Every family that imports and the gases N2 and O2, in file order; the
// reports of all of them and of every family left out.
struct ImportSet {
  std::vector<ThermoRecord> records;
  std::vector<FitReport> reports;
};
ImportSet ImportAll(const nasa::Database& db);

// The report as CSV: a header line and one line per report.
std::string FitReportCsv(const std::vector<FitReport>& reports);

}  // namespace db
