// Real6: the 6-byte real of the data files.
//
// Byte 0 is the exponent e with bias 129 (e = 0 means 0, whatever follows);
// bytes 1..5 are a 40-bit little-endian word whose bits 0..38 hold the fraction
// f and whose bit 39 is the sign.  Value = (-1)^s * (1 + f/2^39) * 2^(e-129).
// Encoding rounds to nearest with a discarded half away from zero; magnitudes
// below 2^-128 become zero.  Every value the program stores goes through
// RoundReal6 so that sums and temperatures come out as the format dictates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace core {

using Real6Bytes = std::array<std::uint8_t, 6>;

// Largest finite magnitude: (2 - 2^-39) * 2^126.
inline constexpr double kReal6Max = 1.7014118346015974e38;

// The nearest Real6 value of v (exact in a double: 40 significant bits).
// Returns +-infinity when v is beyond the range (or is infinite), NaN for NaN.
double RoundReal6(long double v);

// True when v can be stored (finite and within range after rounding).
bool FitsReal6(long double v);

// Encodes v; nullopt when v is not finite or beyond the range.
std::optional<Real6Bytes> EncodeReal6(long double v);

// Decodes six bytes; never fails.
double DecodeReal6(std::span<const std::uint8_t, 6> bytes);

}  // namespace core
