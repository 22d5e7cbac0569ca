#include "calc/calc_error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "calc/reaction_data.h"
#include "core/fixed_text.h"

namespace calc {
namespace {

// The widest row of the species window, inside its frame.
constexpr std::size_t kSpeciesRowWidth = 46;

// text as rows of the species window, broken at blanks, the further rows
// indented; a word wider than a row (a long path) is cut into rows.
void AddWrappedRows(std::string_view text, std::vector<std::string>& rows) {
  std::string row = " ";
  std::size_t indent = 1;
  auto next = [&] {
    rows.push_back(row);
    row = "  ";
    indent = 2;
  };
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (row.size() > indent && row.size() + 1 + word.size() > kSpeciesRowWidth) next();
    if (row.size() > indent) row += ' ';
    while (row.size() + word.size() > kSpeciesRowWidth) {
      const std::size_t room = kSpeciesRowWidth - row.size();
      row += word.substr(0, room);
      word.remove_prefix(room);
      next();
    }
    row += word;
  }
  if (row.size() > indent) rows.push_back(row);
}

}  // namespace

namespace {

// A refused initial temperature as the user can recognise it: two decimals
// unless they round it into the allowed range (297.999 is no "298.00"), then
// as many as it takes; a huge one in exponent form instead of its 300 digits.
std::string RefusedTemperatureText(double t) {
  if (std::fabs(t) < 1e7) {
    for (int decimals = 2; decimals <= 6; ++decimals) {
      const std::string text = core::FixedText(t, 1, decimals);
      double shown = 0;
      std::from_chars(text.data(), text.data() + text.size(), shown);
      if (CheckInitialTemperature(shown)) return text;
    }
  }
  char text[32];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, t);
  return std::string(text, r.ptr);
}

}  // namespace

core::ErrorText DescribeError(const CalcError& e, std::string_view unitName) {
  core::ErrorText w;
  switch (e.kind) {
    case CalcError::Kind::kNoReactantData:
      w.title = " No data for reactant ";
      w.rows = {" There were no data found for reactant " + e.formula,
                " Your options are : ", " A) Enter another reaction",
                " B) Enter thermodynamic data for " + e.formula};
      break;
    case CalcError::Kind::kNoProductData:
      w.title = " No data for product ";
      w.rows = {" There are no or unsufficient data for",
                " product " + e.formula + " (" + e.reason + ")",
                " Your options are : ", " A) Enter another reaction",
                " B) Enter adequate data for " + e.formula};
      break;
    case CalcError::Kind::kNotExothermic:
      w.title = " No exothermic reaction ";
      w.rows = {" This reaction does not seem to be exothermic",
                " (dho= +" + core::FixedText(e.heat, 8, 3) + " k" + std::string(unitName) + ")",
                " Your options are : ", " A) Check the reaction equation",
                " B) Check the sign of the heat(s) of formation"};
      break;
    case CalcError::Kind::kOutOfRange:
      // Same frame and option rows as the data windows: the user's way out is the same.
      w.title = " Temperature out of range ";
      w.rows = {" The temperature search stopped at " + core::FixedText(e.temperature, 5, 0) + " K",
                " (" + e.reason + ")", " Your options are : ", " A) Enter another reaction",
                " B) Check the thermodynamic data"};
      break;
    case CalcError::Kind::kNoSpeciesData: {
      w.title = " No data for species ";
      // formula lists them all ("TiGe, HfGe2"): as many rows as the window's
      // 47 columns need.
      std::string row = " There were no data found for";
      for (std::size_t at = 0; at < e.formula.size();) {
        std::size_t end = e.formula.find(", ", at);
        end = end == std::string::npos ? e.formula.size() : end + 1;
        const std::string name = e.formula.substr(at, end - at);
        if (row.size() + 1 + name.size() > kSpeciesRowWidth) {
          w.rows.push_back(row);
          row = "  ";
        }
        row += " " + name;
        at = end < e.formula.size() ? end + 1 : end;
      }
      w.rows.push_back(row);
      const bool several = e.formula.find(", ") != std::string::npos;
      if (e.reason.empty()) {
        w.rows.push_back(" (in neither the NASA data nor the data file)");
      } else {
        // Not "No data" alone: the cause may be the file, not its records.
        w.rows.insert(w.rows.end(),
                      {" (not in the NASA data, and the data file", "  could not be read)"});
        AddWrappedRows(e.reason, w.rows);
      }
      w.rows.insert(w.rows.end(), {" Your options are : ", " A) Enter another reaction",
                                   " B) Enter thermodynamic data for " +
                                       (several ? std::string("them") : e.formula)});
      break;
    }
    case CalcError::Kind::kInitialTemperature:
      w.title = " Initial temperature out of range ";
      w.rows = {" Initial temperature " + RefusedTemperatureText(e.temperature) + " K refused :",
                " the heat-capacity data hold from 298 K (where",
                " they start) up to 6000 K; below 298 K their", " fits give no meaningful heat.",
                " Allowed : 298 to 6000 K"};
      break;
  }
  return w;
}

}  // namespace calc
