// Reaction and ReactionTerm: the parsed equation, at most five terms a side,
// and what the later steps of the calculation add to it.
#pragma once

#include <array>
#include <string>

namespace chem {

inline constexpr int kMaxTerms = 5;
inline constexpr std::size_t kMaxFormulaLength = 10;

struct ReactionTerm {
  std::string formula;  // as typed, cut to 10 characters
  // The eight data of the species' record (record order), filled from the data file.
  double minusDHf = 0, a = 0, b = 0, c = 0, d = 0, tm = 0, dHm = 0, cpm = 0;
  double coefficient = 0;  // as typed; negated for a reactant that is a diluent
};

struct Reaction {
  std::array<ReactionTerm, kMaxTerms> reactants{};  // [0] is term 1
  std::array<ReactionTerm, kMaxTerms> products{};
  int reactantCount = 0;
  int productCount = 0;
  std::array<int, kMaxTerms> diluentOf{};  // per product: 1-based reactant number, 0 if none
  bool hasDiluent = false;
};

}  // namespace chem
