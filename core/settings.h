// Settings: the program-wide record of the user's choices and of the current
// data file. Made once in main and passed by reference; never written to disk,
// so every run starts from SetDefaults.
#pragma once

#include <string>

namespace core {

struct Settings {
  bool checkBalance = true;      // test the element balance of an equation
  bool strictCpm = true;         // melting model with cp of the melt; false: solid model
  bool demoEquation = false;     // every calculation starts with the demonstration equation
  bool unitsCal = true;          // calorie units; false: joule units
  std::string unitName = "cal";  // "cal" exactly when unitsCal, else "J"
  std::string dataFileName = "THERMO.TRD";  // up to 255 characters
  bool reloadIndex = true;   // the index must be loaded before the main menu is shown
  std::string equationText;  // at most 66 characters, offered again at the next calculation
  // The phase-resolved model on the NASA Glenn data (every phase change,
  // boiling included); false: the record model of the data file.
  bool phasesModel = false;
};

// Every field back to its default (also the data file, the equation and reloadIndex).
inline void SetDefaults(Settings& s) {
  s = Settings{};
}

// Switches between calorie and joule units; unitName follows unitsCal.
inline void SetUnitsCal(Settings& s, bool cal) {
  s.unitsCal = cal;
  s.unitName = cal ? "cal" : "J";
}

inline constexpr const char* kDemoEquation =
    "1 ZrB2 + 2 Al + 1 WO3 + 1 C = 1 ZrB2 + 1 Al2O3 + 1 WC";
inline constexpr std::size_t kMaxEquationLength = 66;
inline constexpr std::size_t kMaxFileNameLength = 255;

}  // namespace core
