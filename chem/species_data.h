// Species data: the thermodynamic values of one species as its source gives
// them, and the one interface through which the calculation finds them.
//
// A reaction holds formulas and amounts only; what a species is made of
// thermally comes from a SpeciesLookup.  The data file of records (db/) is
// one implementation; another source of data is another class implementing
// the same Find, with no change here or in the calculation.  The lookup is
// asked once per species, when the calculation needs it, in the order the
// calculation needs them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chem {

// In the user's energy unit: kcal (kJ) per mole for the energies, cal (J)
// per kelvin and mole for the heat capacities.  A value the source does not
// have is 0, as in a record.
struct SpeciesData {
  double minusDHf = 0;                // minus the standard heat of formation at 298 K
  double a = 0, b = 0, c = 0, d = 0;  // Cp = a + b*1e-3*T + c*1e5/T^2 + d*1e-6*T^2
  double tm = 0;                      // melting temperature, K
  double dHm = 0;                     // heat of fusion
  double cpm = 0;                     // heat capacity of the melt
  std::string source;                 // where the values came from, e.g. the data file's name
};

class SpeciesLookup {
 public:
  virtual ~SpeciesLookup() = default;
  // The species whose formula equals `formula` byte for byte, or nullopt when
  // the source has none.
  virtual std::optional<SpeciesData> Find(std::string_view formula) const = 0;
};

}  // namespace chem
