/*
 * Converts the bytes of code page 437 to Unicode and back, to plain ASCII and to terminal
 * line-drawing letters, and whole texts to and from UTF-8. The reverse table is built at compile
 * time from the same glyph lookup as the forward direction, so the two cannot drift apart. Single
 * codes below 0x20 count as glyphs, whereas the text conversions leave everything below 0x80 as it
 * is, control characters included. Text going to the code page is refused whole at the first
 * character that does not fit.
 */
#include "platform/cp437.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

// The PC's glyphs for 0x00..0x1F and 0x7F..0xFF; 0x20..0x7E are ASCII.
constexpr std::array<char32_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char32_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// ASCII stand-ins for 0x00..0x1F and 0x80..0xFF (0x7F, the house, is '^').
constexpr char kLowAscii[] = " oo*****#o#mf!!*><|!PS-|^v><L-^v";
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
// 33 is 32 characters and the closing null, 129 is 128 and the null: a character lost from a row
// would shift the codes after it, and this stops the build instead.
static_assert(sizeof(kLowAscii) == 33 && sizeof(kHighAscii) == 129);

constexpr char32_t Glyph(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code < 127) return code;
  if (code == 127) return 0x2302;
  return kHigh[code - 128u];
}

// Sorted (code point, byte) pairs for the reverse direction.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 256> MakeReverse() {
  std::array<std::pair<char32_t, std::uint8_t>, 256> r{};
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    // Byte 0 also shows as a blank; the blank itself is 32.
    r[code] = {c == 0 ? char32_t{0} : Glyph(code), code};
  }
  std::sort(r.begin(), r.end());
  return r;
}
constexpr auto kReverse = MakeReverse();

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  return Glyph(code);
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t cp) {
  if (cp == 0) return std::nullopt;
  // The pairs sort by code point first and 0 is the lowest byte, so this lands on the entry for cp
  // if there is one.
  auto it =
      std::lower_bound(kReverse.begin(), kReverse.end(), std::pair<char32_t, std::uint8_t>{cp, 0});
  if (it == kReverse.end() || it->first != cp) return std::nullopt;
  return it->second;
}

char Cp437ToAscii(std::uint8_t code) {
  if (code < 32) return kLowAscii[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return kHighAscii[code - 128u];
}

// Gives the letters of the VT100 line-drawing set, as curses uses them. That set has single lines
// only, so double and mixed box pieces share the letter of the single form: 0xC9 and 0xDA both
// give l. A return of 0 means there is no letter, and the caller has to test for it.
char Cp437ToAcsLetter(std::uint8_t code) {
  switch (code) {
    case 0xB3:
    case 0xBA:
      return 'x';
    case 0xC4:
    case 0xCD:
      return 'q';
    case 0xDA:
    case 0xC9:
    case 0xD5:
    case 0xD6:
      return 'l';
    case 0xBF:
    case 0xBB:
    case 0xB7:
    case 0xB8:
      return 'k';
    case 0xC0:
    case 0xC8:
    case 0xD3:
    case 0xD4:
      return 'm';
    case 0xD9:
    case 0xBC:
    case 0xBD:
    case 0xBE:
      return 'j';
    case 0xC3:
    case 0xCC:
    case 0xC6:
    case 0xC7:
      return 't';
    case 0xB4:
    case 0xB9:
    case 0xB5:
    case 0xB6:
      return 'u';
    case 0xC1:
    case 0xCA:
    case 0xCF:
    case 0xD0:
      return 'v';
    case 0xC2:
    case 0xCB:
    case 0xD1:
    case 0xD2:
      return 'w';
    case 0xC5:
    case 0xCE:
    case 0xD7:
    case 0xD8:
      return 'n';
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return 'a';
    case 0xDB:
      // The digit character, not the number 0 that the default case returns.
      return '0';
    case 0xF8:
      return 'f';
    case 0xF1:
      return 'g';
    case 0xF3:
      return 'y';
    case 0xF2:
      return 'z';
    case 0xE3:
      return '{';
    case 0x9C:
      return '}';
    case 0x07:
    case 0xF9:
    case 0xFA:
      return '~';
    default:
      return 0;
  }
}

// Expects a valid code point and does not check it. For 0x2502 the bytes are E2 94 82: the top 4
// bits, then 6 bits twice.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

// The code point that starts at text[at] and its length; nullopt for bytes
// that are not well-formed UTF-8 (overlong forms and surrogates included).
std::optional<std::pair<char32_t, std::size_t>> DecodeUtf8(std::string_view text, std::size_t at) {
  const auto b0 = static_cast<std::uint8_t>(text[at]);
  if (b0 < 0x80) return std::pair<char32_t, std::size_t>{b0, 1};
  std::size_t n = 0;
  // least is the lowest code point that needs n bytes, which exposes overlong forms: C0 AF decodes
  // to 0x2F, below 0x80.
  char32_t cp = 0, least = 0;
  if ((b0 & 0xE0) == 0xC0) {
    n = 2, cp = b0 & 0x1F, least = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 3, cp = b0 & 0x0F, least = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 4, cp = b0 & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (at + n > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<std::uint8_t>(text[at + i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return std::pair<char32_t, std::size_t>{cp, n};
}

}  // namespace

std::string Cp437TextToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const auto code = static_cast<std::uint8_t>(ch);
    // Byte 0x0A stays a line feed here and does not become its glyph 0x25D9.
    if (code < 0x80) {
      out += ch;
    } else {
      AppendUtf8(out, Glyph(code));
    }
  }
  return out;
}

std::optional<std::string> Utf8TextToCp437(std::string_view utf8, Cp437Refusal* refusal) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const auto decoded = DecodeUtf8(utf8, at);
    std::optional<std::uint8_t> code;
    if (decoded && decoded->first < 0x80) {
      code = static_cast<std::uint8_t>(decoded->first);
    } else if (decoded) {
      code = UnicodeToCp437(decoded->first);
      // A glyph such as 0x263A has byte 1, which the opposite conversion would give back as a
      // control character, so it is refused.
      if (code && *code < 0x80) code.reset();
    }
    if (!code) {
      // The position is a byte offset into utf8. Code point 0 marks malformed bytes and cannot be
      // confused with a real U+0000, which passes as ASCII above.
      if (refusal) *refusal = {at, decoded ? decoded->first : char32_t{0}};
      return std::nullopt;
    }
    out += static_cast<char>(*code);
    at += decoded->second;
  }
  return out;
}

std::string DescribeCharacter(char32_t character) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(character));
  // Control characters are given by number only, since they have no visible form to quote; others
  // get both, so 0xE9 gives the quoted letter followed by (U+00E9).
  if (character < 0x20 || character == 0x7F || (character >= 0x80 && character < 0xA0)) {
    return name;
  }
  std::string text = "\"";
  AppendUtf8(text, character);
  return text + "\" (" + name + ")";
}

}  // namespace platform
