#include "core/fixed_text.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace core {

namespace {

// True when |v| * 10^decimals lies exactly half way between two integers.
// Exact: |v| = M * 2^k with a 64-bit M, and M * 5^decimals fits in 128 bits.
// A GNU extension, hence __extension__: -Wpedantic would name it otherwise.
__extension__ using Uint128 = unsigned __int128;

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

}  // namespace

std::string FixedText(long double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) {
    std::string s = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    return s.size() < static_cast<std::size_t>(width) ? std::string(width - s.size(), ' ') + s : s;
  }
  bool negative = std::signbit(value);
  std::string text = RoundedDigits(fabsl(value), decimals);
  bool allZero = text.find_first_not_of("0.") == std::string::npos;
  if (negative && !allZero) text.insert(text.begin(), '-');
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace core
