// CalcSettings: the few choices of the user that the calculation reads.
//
// The calculation takes these rather than the program's whole Settings, so
// that it depends on nothing it does not use; the tasks and the command line
// make one from their Settings.
#pragma once

#include <string>

#include "core/settings.h"

namespace calc {

struct CalcSettings {
  bool strictCpm = true;         // the melting model with cp of the melt; false: the solid model
  std::string unitName = "cal";  // "cal" or "J": the energy unit of the data and the results
  std::string equationText;      // the heat series' plot text
};

// Joules in one unit of the settings' energy: 4.184 for the calorie.
inline double JoulePerUnit(const CalcSettings& s) {
  return s.unitName == "cal" ? 4.184 : 1.0;
}

inline CalcSettings CalcSettingsOf(const core::Settings& s) {
  return CalcSettings{s.strictCpm, s.unitName, s.equationText};
}

}  // namespace calc
