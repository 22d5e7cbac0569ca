#include "core/fixed_text.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace core {

std::string FixedText(long double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (!std::isfinite(value)) {
    std::string s = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    return s.size() < static_cast<std::size_t>(width) ? std::string(width - s.size(), ' ') + s : s;
  }
  bool negative = std::signbit(value);
  long double mag = fabsl(value);
  // glibc prints the exact binary value for any precision, so with enough
  // extra digits the digits behind `decimals` show whether this is a true tie.
  const int extra = 200;
  int len = std::snprintf(nullptr, 0, "%.*Lf", decimals + extra, mag);
  std::vector<char> buf(static_cast<std::size_t>(len) + 1);
  std::snprintf(buf.data(), buf.size(), "%.*Lf", decimals + extra, mag);
  std::string exact(buf.data());
  std::size_t point = exact.find('.');
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
  std::string rest = exact.substr(point + 1 + decimals);
  bool roundUp = !rest.empty() && rest[0] >= '5';
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) digits.insert(digits.begin(), '1');
    else ++digits[i];
  }
  std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
  std::string text = digits.substr(0, intLen);
  if (decimals > 0) text += "." + digits.substr(intLen);
  bool allZero = digits.find_first_not_of('0') == std::string::npos;
  if (negative && !allZero) text.insert(text.begin(), '-');
  if (text.size() < static_cast<std::size_t>(width)) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace core
