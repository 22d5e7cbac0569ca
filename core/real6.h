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
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>

namespace core {

using Real6Bytes = std::array<std::uint8_t, 6>;

// Largest finite magnitude: (2 - 2^-39) * 2^126.
inline constexpr double kReal6Max = 1.7014118346015974e38;

// The rounding by arithmetic, for any long double format.
double RoundReal6Portable(long double v);

// The nearest Real6 value of v (exact in a double: 40 significant bits).
// Returns +-infinity when v is beyond the range (or is infinite), NaN for NaN.
// Inline: the calculation rounds every value it keeps, and on an x87
// extended real the rounding is a few operations on the bits.
inline double RoundReal6(long double v) {
  if constexpr (std::numeric_limits<long double>::digits == 64 &&
                std::numeric_limits<long double>::max_exponent == 16384) {
    // 64-bit mantissa with explicit integer bit.  The sign and the exponent
    // come from the nearest double: a load of the real's own exponent bytes
    // cannot be forwarded from the store of the real and stalls.
    const double nearest = static_cast<double>(v);
    const std::uint64_t dbits = std::bit_cast<std::uint64_t>(nearest);
    const int biased = static_cast<int>((dbits >> 52) & 0x7ff);
    if (biased == 0x7ff) return nearest;  // NaN, infinity, or beyond the double range
    if (biased == 0) return 0.0;          // zero, or far below 2^-128
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &v, sizeof v);
    std::uint64_t mant = 0;
    std::memcpy(&mant, bytes, 8);
    int k = biased - 1023;  // |v| = mant * 2^(k-63)
    // Rounded up to a power of two: v lies just below it.
    if ((dbits & ((std::uint64_t{1} << 52) - 1)) == 0 && (mant >> 62) == 3) --k;
    if (k < -128) return 0.0;      // below 2^-128
    std::uint64_t r = mant >> 24;  // the 40 bits kept
    if (mant & 0x800000) ++r;      // a discarded half goes away from zero
    if (r >> 40) {
      r >>= 1;
      ++k;
    }
    const std::uint64_t sign = dbits & (std::uint64_t{1} << 63);
    if (k > 126) return sign ? -HUGE_VAL : HUGE_VAL;
    std::uint64_t bits =
        sign | (std::uint64_t(k + 1023) << 52) | ((r & ((std::uint64_t{1} << 39) - 1)) << 13);
    return std::bit_cast<double>(bits);
  } else {
    return RoundReal6Portable(v);
  }
}

// True when v can be stored (finite and within range after rounding).
bool FitsReal6(long double v);

// Encodes v; nullopt when v is not finite or beyond the range.
std::optional<Real6Bytes> EncodeReal6(long double v);

// Decodes six bytes; never fails.
double DecodeReal6(std::span<const std::uint8_t, 6> bytes);

}  // namespace core
