#include "core/fixed_text.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace core {

namespace {

// True when |v| * 10^decimals lies exactly half way between two integers.
// Exact: |v| = M * 2^k with a 64-bit M, and M * 5^decimals fits in 128 bits.
// A GNU extension, hence __extension__: -Wpedantic would name it otherwise.
__extension__ using Uint128 = unsigned __int128;

// p * 2^shift rounded to a whole number, a half up; false when that needs
// more than 64 bits.
bool RoundShifted(Uint128 p, int shift, std::uint64_t& n) {
  if (shift >= 0) {
    if (shift > 63 || (p >> (64 - shift)) != 0) return false;
    n = static_cast<std::uint64_t>(p << shift);
    return true;
  }
  const int s = -shift;
  if (s >= 128) {  // the callers' p stay below 2^99: far below one half
    n = 0;
    return true;
  }
  Uint128 q = p >> s;
  const Uint128 rest = p - (q << s);
  if (rest >= (Uint128{1} << (s - 1))) ++q;
  if ((q >> 64) != 0) return false;
  n = static_cast<std::uint64_t>(q);
  return true;
}

bool IsDecimalTie(long double mag, int decimals) {
  if (mag == 0) return false;
  int e = 0;
  long double m = frexpl(mag, &e);  // mag = m * 2^e, 0.5 <= m < 1
  auto mant = static_cast<unsigned long long>(ldexpl(m, 64));
  Uint128 p = mant;
  for (int i = 0; i < decimals; ++i) p *= 5;
  int shift = e - 64 + decimals;  // mag * 10^d = p * 2^shift
  if (shift >= 0) return false;
  int s = -shift;
  if (s > 127) return false;  // p < 2^99: the fraction is far below one half
  Uint128 one = 1;
  Uint128 frac = p & ((one << s) - 1);
  return frac == (one << (s - 1));
}

std::string Print(long double mag, int decimals) {
  char small[64];
  int len = std::snprintf(small, sizeof small, "%.*Lf", decimals, mag);
  if (len < static_cast<int>(sizeof small)) return small;
  std::vector<char> buf(static_cast<std::size_t>(len) + 1);
  std::snprintf(buf.data(), buf.size(), "%.*Lf", decimals, mag);
  return buf.data();
}

// printf rounds correctly except at exact ties, where it picks the even
// digit; a tie has exactly decimals+1 digits, so print those and round up.
std::string RoundedDigits(long double mag, int decimals) {
  if (decimals > 15 || !IsDecimalTie(mag, decimals)) return Print(mag, decimals);
  std::string text = Print(mag, decimals + 1);
  text.pop_back();                     // the 5
  if (decimals == 0) text.pop_back();  // the point
  int i = static_cast<int>(text.size()) - 1;
  while (i >= 0 && (text[i] == '9' || text[i] == '.')) {
    if (text[i] == '9') text[i] = '0';
    --i;
  }
  if (i < 0)
    text.insert(text.begin(), '1');
  else
    ++text[i];
  return text;
}

// The same digits straight from the bits of an x87 extended real, without
// printf (most of the time of a calculation's rows went there):
// |v| * 10^decimals = M * 5^decimals * 2^shift exactly, rounded to an integer
// with a half away from zero.  False when that integer would not fit 64 bits
// (or the real is no x87 one): printf takes over.  The text goes to a buffer
// of its own (at most 21 characters), zero tells whether every digit is 0.
struct Digits {
  char text[32];
  int length = 0;
  bool zero = false;
};
void WriteDigits(std::uint64_t n, int decimals, Digits& out) {
  out.zero = n == 0;
  char digits[32];
  int len = 0;
  do {
    digits[len++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (len <= decimals) digits[len++] = '0';
  int at = 0;
  for (int i = len - 1; i >= 0; --i) {
    out.text[at++] = digits[i];
    if (i == decimals && decimals > 0) out.text[at++] = '.';
  }
  out.length = at;
}
bool ExactDigits(long double mag, int decimals, Digits& out) {
  if constexpr (std::numeric_limits<long double>::digits != 64 ||
                std::numeric_limits<long double>::max_exponent != 16384) {
    return false;
  } else {
    if (decimals > 15) return false;
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &mag, sizeof mag);
    std::uint64_t mant = 0;
    std::memcpy(&mant, bytes, 8);
    std::uint64_t n = 0;
    if (mant != 0) {
      // The exponent from the nearest double, as in RoundReal6: a load of the
      // real's exponent bytes is not forwarded from its store and stalls.
      const std::uint64_t dbits = std::bit_cast<std::uint64_t>(static_cast<double>(mag));
      const int biased = static_cast<int>((dbits >> 52) & 0x7ff);
      // Beyond the range of a double, or below it (denormal reals among
      // them): printf, whose text there is the same.
      if (biased == 0x7ff || biased == 0 || (mant >> 63) == 0) return false;
      int exponent = biased - 1023;  // mag = mant * 2^(exponent-63)
      if ((dbits & ((std::uint64_t{1} << 52) - 1)) == 0 && (mant >> 62) == 3) --exponent;
      Uint128 p = mant;
      for (int i = 0; i < decimals; ++i) p *= 5;
      if (!RoundShifted(p, exponent - 63 + decimals, n)) return false;
    }
    WriteDigits(n, decimals, out);
    return true;
  }
}

// |value| * 10^power rounded to a whole number, a half away from zero,
// straight from a double's bits: |value| = m * 2^shift with a 53-bit m, so
// m * 10^power is exact.  False where the double is zero, denormal, infinite
// or NaN, or the number needs more than 64 bits: the long double path then.
bool ScaledDoubleDigits(std::uint64_t bits, int power, std::uint64_t& n) {
  static constexpr std::uint64_t kTen[] = {1, 10, 100, 1000, 10000};
  if (power < 0 || power > 4) return false;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  if (biased == 0 || biased == 0x7ff) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const Uint128 p = Uint128{m} * kTen[power];
  return RoundShifted(p, biased - 1075, n);
}

// The text of |value| * 10^(decimals + extraPower) with `decimals` decimals,
// appended in one piece; false where the long double path must do it.
bool AppendDoubleDigits(std::string& out, double value, int extraPower, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  std::uint64_t n = 0;
  if (!ScaledDoubleDigits(bits, decimals + extraPower, n)) return false;
  Digits d;
  WriteDigits(n, decimals, d);
  const bool sign = (bits >> 63) != 0 && !d.zero;
  const int size = d.length + (sign ? 1 : 0);
  char text[64];
  int at = 0;
  for (; at < width - size && at < 32; ++at) text[at] = ' ';
  if (at < width - size) return false;  // a field wider than any row: the general path
  if (sign) text[at++] = '-';
  std::memcpy(text + at, d.text, static_cast<std::size_t>(d.length));
  out.append(text, static_cast<std::size_t>(at + d.length));
  return true;
}

}  // namespace

void AppendFixedText(std::string& out, long double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) {
    const char* s = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    const int size = static_cast<int>(std::strlen(s));
    out.append(static_cast<std::size_t>(std::max(0, width - size)), ' ');
    out += s;
    return;
  }
  bool negative = std::signbit(value);
  // Appended in place: the rows of a calculation are many such texts.
  if (Digits d; ExactDigits(fabsl(value), decimals, d)) {
    const bool sign = negative && !d.zero;
    const int size = d.length + (sign ? 1 : 0);
    out.append(static_cast<std::size_t>(std::max(0, width - size)), ' ');
    if (sign) out += '-';
    out.append(d.text, static_cast<std::size_t>(d.length));
    return;
  }
  std::string text = RoundedDigits(fabsl(value), decimals);
  bool allZero = text.find_first_not_of("0.") == std::string::npos;
  if (negative && !allZero) text.insert(text.begin(), '-');
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
  out += text;
}

void AppendFixedDouble(std::string& out, double value, int width, int decimals) {
  if (!AppendDoubleDigits(out, value, 0, width, decimals))
    AppendFixedText(out, value, width, decimals);
}

void AppendFixedPercent(std::string& out, double fraction, int width, int decimals) {
  // 100 * fraction is exact in a long double (53 + 5 bits), so both paths
  // round the same number.
  if (!AppendDoubleDigits(out, fraction, 2, width, decimals))
    AppendFixedText(out, 100.0L * fraction, width, decimals);
}

std::string FixedText(long double value, int width, int decimals) {
  std::string text;
  AppendFixedText(text, value, width, decimals);
  return text;
}

}  // namespace core
