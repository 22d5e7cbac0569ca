// Terminal key translation on random byte sequences, as a terminal may send
// them: the first byte chooses UTF-8 or Latin-1 and how the bytes are cut
// into the reads the terminal back end would see.
//
// Invariants: every key decodes to PC codes the program can take (a code of
// 1 to 255, the break request, or 0 followed by a scan code of 1 to 255);
// decoding always moves on once no more bytes follow, and leaves nothing
// behind; bytes that arrive in pieces give the same keys as the bytes at
// once, however they are cut.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/key_translate.h"

namespace {

void CheckCodes(const std::vector<int>& codes) {
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) {
      FUZZ_CHECK(i + 1 < codes.size());
      FUZZ_CHECK(codes[i + 1] >= 1 && codes[i + 1] <= 255);
      ++i;
    } else {
      FUZZ_CHECK(c == platform::kBreakCode || (c >= 1 && c <= 255));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const std::uint8_t flags = in.Byte();
  const bool utf8 = flags & 1;
  const std::string_view bytes = in.Rest();

  // Key by key, as a complete input.
  std::vector<int> single;
  for (std::string_view rest = bytes; !rest.empty();) {
    platform::DecodedKey k = platform::DecodeKey(rest, utf8, true);
    FUZZ_CHECK(k.consumed >= 1 && k.consumed <= rest.size());
    CheckCodes(k.codes);
    single.insert(single.end(), k.codes.begin(), k.codes.end());
    rest.remove_prefix(k.consumed);
  }

  // All at once.
  std::string buffer(bytes);
  const std::vector<int> whole = platform::DecodeKeys(buffer, utf8, true);
  FUZZ_CHECK(buffer.empty());
  FUZZ_CHECK(whole == single);

  // In pieces: each read adds a few bytes and decodes what is finished; only
  // the last decode knows that nothing more follows.
  std::vector<int> pieces;
  buffer.clear();
  std::size_t pos = 0, step = 0;
  while (pos < bytes.size()) {
    const std::size_t cut =
        1 + ((flags >> 1) + step * 7 + static_cast<std::uint8_t>(bytes[pos])) % 9;
    buffer.append(bytes.substr(pos, cut));
    pos += std::min(cut, bytes.size() - pos);
    ++step;
    const std::size_t held = buffer.size();
    std::vector<int> got = platform::DecodeKeys(buffer, utf8, false);
    FUZZ_CHECK(buffer.size() <= held);
    pieces.insert(pieces.end(), got.begin(), got.end());
  }
  std::vector<int> tail = platform::DecodeKeys(buffer, utf8, true);
  FUZZ_CHECK(buffer.empty());
  pieces.insert(pieces.end(), tail.begin(), tail.end());
  FUZZ_CHECK(pieces == whole);
  return 0;
}
