// The 6-byte real: every 6 bytes of the input are decoded, every 8 bytes are
// also taken as a double and rounded.
//
// Invariants: every decoded value is finite and encodes back to its own bytes
// (all six zero when the exponent byte is 0), so decode(encode(x)) == x for
// every value the format holds; rounding a double is idempotent, monotonic,
// within half a unit of the last place, and agrees with the encoder about
// what fits; the fixed-point text of any value is at least as wide as asked.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "core/fixed_text.h"
#include "core/real6.h"
#include "fuzz/fuzz_support.h"

namespace {

void CheckBytes(std::span<const std::uint8_t, 6> b, std::uint8_t textSeed) {
  const double x = core::DecodeReal6(b);
  FUZZ_CHECK(std::isfinite(x));
  FUZZ_CHECK(core::RoundReal6(x) == x);
  std::optional<core::Real6Bytes> again = core::EncodeReal6(x);
  FUZZ_CHECK(again.has_value());
  if (b[0] == 0) {
    FUZZ_CHECK(x == 0);
    for (std::uint8_t v : *again) FUZZ_CHECK(v == 0);
  } else {
    FUZZ_CHECK(std::memcmp(again->data(), b.data(), 6) == 0);
  }
  FUZZ_CHECK(core::DecodeReal6(*again) == x);

  const int width = textSeed % 16, decimals = (textSeed >> 4) % 12;
  const std::string text = core::FixedText(x, width, decimals);
  FUZZ_CHECK(text.size() >= static_cast<std::size_t>(width));
  FUZZ_CHECK(text.find_first_not_of(" -.0123456789") == std::string::npos);
}

double CheckDouble(double v) {
  const double r = core::RoundReal6(v);
  std::optional<core::Real6Bytes> bytes = core::EncodeReal6(v);
  FUZZ_CHECK(core::FitsReal6(v) == bytes.has_value());
  if (std::isnan(v)) {
    FUZZ_CHECK(std::isnan(r) && !bytes);
    return r;
  }
  if (!bytes) {
    FUZZ_CHECK(std::isinf(r) && std::signbit(r) == std::signbit(v));
    return r;
  }
  FUZZ_CHECK(core::DecodeReal6(*bytes) == r);
  FUZZ_CHECK(core::RoundReal6(r) == r);
  if (r == 0) {
    FUZZ_CHECK(std::fabs(v) < 0x1p-128);
  } else {
    FUZZ_CHECK(std::signbit(r) == std::signbit(v));
    FUZZ_CHECK(std::fabs(r - v) <= std::fabs(v) * 0x1p-40);
  }
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t i = 0; i + 6 <= size; i += 6)
    CheckBytes(std::span<const std::uint8_t, 6>(data + i, 6), data[i] ^ data[i + 5]);

  bool havePrevious = false;
  double previous = 0, previousRounded = 0;
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, data + i, 8);
    const double v = std::bit_cast<double>(bits);
    const double r = CheckDouble(v);
    if (havePrevious && !std::isnan(v) && !std::isnan(previous)) {
      if (previous <= v) FUZZ_CHECK(previousRounded <= r);
      if (v <= previous) FUZZ_CHECK(r <= previousRounded);
    }
    havePrevious = true;
    previous = v;
    previousRounded = r;
  }
  return 0;
}
