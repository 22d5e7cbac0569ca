/*
 * Names the cause of a stopped search by testing the products twice, first for missing melt data
 * and then for a heat content that does not rise, and falls back to the range itself.
 */
#include "calc/search_failure.h"

#include <algorithm>

namespace calc {

CalcError SearchFailure(const CalcState& s, SearchStatus status, bool meltingModel) {
  // The products are tested at the clamped temperature, while the range error reports the
  // unclamped one.
  double t = std::clamp(s.temperature, kMinSearchTemperature, kMaxSearchTemperature);
  const ProductTable& pt = s.products;
  CalcError e;
  e.kind = CalcError::Kind::kNoProductData;
  for (int i = 0; i < pt.count; ++i) {
    if (meltingModel && s.noMeltCp[i] && t >= pt.terms[i].meltTemperature) {
      e.formula = pt.terms[i].formula;
      e.reason = kReasonNoMeltCp;
      return e;
    }
  }
  for (int i = 0; i < pt.count; ++i) {
    double n = pt.terms[i].amount;
    // Multiplying by the amount also catches a negative amount with a positive heat capacity. A
    // zero amount is passed over.
    if (n != 0 && n * HeatCapacityAt(pt, i, t, meltingModel) <= 0) {
      e.formula = pt.terms[i].formula;
      e.reason = kReasonHeatFalls;
      return e;
    }
  }
  e.kind = CalcError::Kind::kOutOfRange;
  e.temperature = s.temperature;
  e.reason = status == SearchStatus::kAboveRange ? kReasonAboveRange : kReasonBelowRange;
  return e;
}

}  // namespace calc
