// Fixed-point text of every number the program writes (fields, windows,
// listings, plot labels): right-aligned in `width`, widened when the number
// needs more room, with an exact decimal half rounded away from zero.
// printf rounds exact halves to even, which the system's numbers never did.
#pragma once

#include <string>

namespace core {

// FixedText(1500.5, 0, 0) == "1501", FixedText(0.125, 0, 2) == "0.13",
// FixedText(-2.5, 0, 0) == "-3", FixedText(3.14159, 8, 3) == "   3.142".
// A value that rounds to zero keeps no minus sign ("-0.001" with 2 decimals is "0.00").
std::string FixedText(long double value, int width, int decimals);
// The same text appended to out.
void AppendFixedText(std::string& out, long double value, int width, int decimals);
// The same texts as AppendFixedText(out, value, ...) and
// AppendFixedText(out, 100.0L * fraction, ...), worked out from the double's
// own bits: most of the time of a single step's rows went into the x87
// round trip of the long double path.
void AppendFixedDouble(std::string& out, double value, int width, int decimals);
void AppendFixedPercent(std::string& out, double fraction, int width, int decimals);

}  // namespace core
