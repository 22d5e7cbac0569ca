#include "core/real6.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace core {
namespace {

constexpr long double kMinMagnitude = 0x1p-128L;

// Splits |v| into a 40-bit mantissa (2^39 <= m < 2^40) and exponent byte,
// rounding the discarded bits to nearest, a half away from zero.
// Returns false when v is out of range.
bool Split(long double v, std::uint64_t& mant, int& expByte) {
  long double mag = fabsl(v);
  if (mag < kMinMagnitude) {
    mant = 0;
    expByte = 0;
    return true;
  }
  int e = 0;
  long double m = frexpl(mag, &e);     // mag = m * 2^e, 0.5 <= m < 1
  long double scaled = ldexpl(m, 40);  // exact: long double has 64 bits
  long double whole = floorl(scaled);
  std::uint64_t r = static_cast<std::uint64_t>(whole);
  if (scaled - whole >= 0.5L) ++r;
  if (r == (std::uint64_t{1} << 40)) {
    r >>= 1;
    ++e;
  }
  expByte = e + 128;
  if (expByte > 255) return false;
  mant = r;
  return true;
}

}  // namespace

double RoundReal6Portable(long double v) {
  if (std::isnan(v)) return static_cast<double>(v);
  if (std::isinf(v)) return static_cast<double>(v);
  std::uint64_t mant = 0;
  int expByte = 0;
  if (!Split(v, mant, expByte)) return v < 0 ? -HUGE_VAL : HUGE_VAL;
  if (expByte == 0) return 0.0;
  double mag = std::ldexp(static_cast<double>(mant), expByte - 128 - 40);
  return v < 0 ? -mag : mag;
}

bool FitsReal6(long double v) {
  return std::isfinite(RoundReal6(v));
}

std::optional<Real6Bytes> EncodeReal6(long double v) {
  if (!std::isfinite(v)) return std::nullopt;
  std::uint64_t mant = 0;
  int expByte = 0;
  if (!Split(v, mant, expByte)) return std::nullopt;
  Real6Bytes out{};
  if (expByte == 0) return out;
  std::uint64_t word = mant & ((std::uint64_t{1} << 39) - 1);  // drop the hidden bit
  if (v < 0) word |= std::uint64_t{1} << 39;
  out[0] = static_cast<std::uint8_t>(expByte);
  for (int i = 0; i < 5; ++i) out[1 + i] = static_cast<std::uint8_t>(word >> (8 * i));
  return out;
}

double DecodeReal6(std::span<const std::uint8_t, 6> b) {
  if (b[0] == 0) return 0.0;
  std::uint64_t word = 0;
  for (int i = 0; i < 5; ++i) word |= std::uint64_t{b[1 + i]} << (8 * i);
  std::uint64_t frac = word & ((std::uint64_t{1} << 39) - 1);
  double mag = std::ldexp(static_cast<double>(frac | (std::uint64_t{1} << 39)), b[0] - 129 - 39);
  return (word >> 39) ? -mag : mag;
}

}  // namespace core
