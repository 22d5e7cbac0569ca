// ProductTerm: one reaction product as the heat-content formulas use it.
//
// Prepared once per calculation from the product's species data: the heat
// capacity Cp = a + b*1e-3*T + c*1e5/T^2 + d*1e-6*T^2 is integrated, so the
// heat one mole takes up from T0 to T, in cal (J), is
//   heatLinear*(T - T0) + heatSquare*(T^2 - T0^2)
//     - heatReciprocal*(1/T - 1/T0) + heatCube*(T^3 - T0^3).
// Every value is a Real6 value.
#pragma once

#include <string>

namespace calc {

struct ProductTerm {
  std::string formula;
  double amount = 0;           // mol per turnover; the filler series varies it
  double heatLinear = 0;       // a
  double heatSquare = 0;       // b * 0.0005
  double heatReciprocal = 0;   // c * 100000
  double heatCube = 0;         // d * 3.333E-7 (this constant, not 1E-6/3)
  double meltTemperature = 0;  // K
  double fusionHeat = 0;       // cal (J) per mole: the heat of fusion * 1000
  double meltCp = 0;           // cal (J) per kelvin and mole
};

}  // namespace calc
