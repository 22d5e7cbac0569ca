// Reaction and ReactionTerm: the parsed equation, at most five terms a side,
// with the diluents the balance step finds.  Formulas and amounts only: the
// species' data come from a SpeciesLookup (species_data.h).
#pragma once

#include <array>
#include <string>

namespace chem {

inline constexpr int kMaxTerms = 5;
inline constexpr std::size_t kMaxFormulaLength = 10;

struct ReactionTerm {
  std::string formula;     // as typed, cut to 10 characters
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
