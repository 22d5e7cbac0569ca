// What a search stopped by the range guard means for the user: the first
// product (term order) whose data make the heat content stop growing there,
// or, with none to blame, the temperature range itself.
#pragma once

#include "calc/calc_error.h"
#include "calc/heat_content.h"
#include "calc/solver.h"

namespace calc {

// status: how the search ended (not kOk); s.temperature: where it stopped.
CalcError SearchFailure(const CalcState& s, SearchStatus status, bool meltingModel);

}  // namespace calc
