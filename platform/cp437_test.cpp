/*
 * Checks the CP437 conversions both ways, with chosen pairs and with loops over the byte range.
 * The first tests take single bytes through the glyph table, its reverse and the two fallbacks;
 * the later ones take whole strings, where a refusal must also report its place and character. The
 * tests share no state and may run in any order. SCOPED_TRACE names the failing case, and EXPECT
 * lets the remaining cases run.
 */
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace platform {
namespace {

TEST(Cp437, GlyphsOfSelectedCodes) {
  struct Case {
    int code;
    char32_t cp;
  };
  const Case cases[] = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x0F, 0x263C}, {0x10, 0x25BA},
      {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302},
      {0x80, 0x00C7}, {0x82, 0x00E9}, {0x9B, 0x00A2}, {0x9E, 0x20A7}, {0x9F, 0x0192},
      {0xA9, 0x2310}, {0xAB, 0x00BD}, {0xB0, 0x2591}, {0xB2, 0x2593}, {0xB3, 0x2502},
      {0xBA, 0x2551}, {0xBB, 0x2557}, {0xBC, 0x255D}, {0xC4, 0x2500}, {0xC8, 0x255A},
      {0xC9, 0x2554}, {0xCD, 0x2550}, {0xCE, 0x256C}, {0xDA, 0x250C}, {0xDB, 0x2588},
      {0xDF, 0x2580}, {0xE0, 0x03B1}, {0xE1, 0x00DF}, {0xE6, 0x00B5}, {0xEE, 0x03B5},
      {0xF8, 0x00B0}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFD, 0x00B2}, {0xFE, 0x25A0},
      {0xFF, 0x00A0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.cp);
  }
}

TEST(Cp437, EveryByteButZeroHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  // Starts at 1 because byte 0 shares U+0020 with byte 32, and the reverse lookup gives 32 for it.
  for (int code = 1; code < 256; ++code) {
    SCOPED_TRACE(code);
    char32_t cp = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // Shuts out 0x00..0x1F and 0x7F..0x9F; U+00A0 must pass, being the glyph of byte 255.
    EXPECT_TRUE(cp >= 0x20 && (cp < 0x7F || cp >= 0xA0)) << "a control character";
    EXPECT_TRUE(seen.insert(cp).second) << "glyph used twice";
    EXPECT_EQ(UnicodeToCp437(cp), std::optional<std::uint8_t>(code));
  }
}

TEST(Cp437, TypedCharactersFindTheirCodes) {
  struct Case {
    char32_t cp;
    std::optional<std::uint8_t> code;
  };
  // U+00FF has the value 255 but must give 152, so handing small code points through unchanged
  // would fail here. U+0000 has no byte at all, since byte 0 shows as a blank.
  const Case cases[] = {{U'é', 130},          {U'°', 248},           {U'ü', 129},
                        {U'µ', 230},          {U'²', 253},           {U'£', 156},
                        {U'€', std::nullopt}, {U'\0', std::nullopt}, {U'ÿ', 152}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    EXPECT_EQ(UnicodeToCp437(c.cp), c.code);
  }
}

TEST(Cp437, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    char a = Cp437ToAscii(static_cast<std::uint8_t>(code));
    // The cast matters: isprint is undefined for a negative char other than EOF.
    EXPECT_TRUE(std::isprint(static_cast<unsigned char>(a)));
    if (code >= 32 && code < 127) {
      EXPECT_EQ(a, static_cast<char>(code));
    }
  }
  struct Case {
    int code;
    char ascii;
  };
  const Case cases[] = {{0x00, ' '}, {0x82, 'e'}, {0x8E, 'A'}, {0xB1, '#'},
                        {0xBA, '|'}, {0xBB, '+'}, {0xC4, '-'}, {0xCD, '='},
                        {0xDB, '#'}, {0xE1, 'B'}, {0xF8, 'o'}, {0xFF, ' '}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Cp437ToAscii(static_cast<std::uint8_t>(c.code)), c.ascii);
  }
}

TEST(Cp437, LineDrawingLetters) {
  struct Case {
    int code;
    char letter;
  };
  // The window frame, single lines, shades, and bytes that are no line pieces.
  const Case cases[] = {{201, 'l'}, {187, 'k'}, {200, 'm'}, {188, 'j'}, {205, 'q'}, {186, 'x'},
                        {218, 'l'}, {191, 'k'}, {192, 'm'}, {217, 'j'}, {196, 'q'}, {179, 'x'},
                        {197, 'n'}, {206, 'n'}, {195, 't'}, {180, 'u'}, {193, 'v'}, {194, 'w'},
                        {177, 'a'}, {219, '0'}, {248, 'f'}, {'A', 0},   {' ', 0},   {130, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Cp437ToAcsLetter(static_cast<std::uint8_t>(c.code)), c.letter);
  }
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST(Cp437Text, EveryByteGoesToUtf8AndBack) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  const std::string utf8 = Cp437TextToUtf8(all);
  EXPECT_EQ(utf8.substr(0, 128), all.substr(0, 128));  // ASCII as it is
  // A refusal would compare as unequal here and fail the test, with no empty optional being read.
  EXPECT_EQ(Utf8TextToCp437(utf8), all);
  // The literal is split after \xF8 because a hex escape takes every hex digit that follows, and
  // the C would become part of it.
  EXPECT_EQ(Cp437TextToUtf8("25\xF8"
                            "C, \x8F"),
            "25\u00B0C, \u00C5");
}

TEST(Cp437Text, RefusesCharactersItLacksAndBytesThatAreNotUtf8) {
  struct Case {
    const char* what;
    std::string text;
    std::size_t offset;
    // Offsets count bytes from 0, so "ab" puts the Cyrillic letter at 2. Character 0 marks
    // malformed input: C0 80 spells U+0000 in two bytes, ED A0 80 would be the surrogate U+D800,
    // and E2 94 lacks its third byte.
    char32_t character;
  } cases[] = {
      {"Cyrillic", "ab\u0416c", 2, 0x0416}, {"a control byte's picture", "x\u263A", 1, 0x263A},
      {"the house", "\u2302", 0, 0x2302},   {"lone continuation byte", "ok\xB0", 2, 0},
      {"overlong NUL", "\xC0\x80", 0, 0},   {"surrogate", "a\xED\xA0\x80", 1, 0},
      {"cut short", "\xE2\x94", 0, 0},      {"emoji", "\U0001F600", 0, 0x1F600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so no result is left over from the one before.
    Cp437Refusal refusal;
    EXPECT_EQ(Utf8TextToCp437(c.text, &refusal), std::nullopt);
    EXPECT_EQ(refusal.offset, c.offset);
    EXPECT_EQ(refusal.character, c.character);
  }
}

TEST(Cp437Text, CodePointsBecomeUtf8OfOneToFourBytes) {
  struct Case {
    char32_t cp;
    // Mostly the edges where the length changes: 0x7F is the last one-byte value, 0x7FF the last
    // of two. 0x7FF splits into 11111 and 111111, giving DF BF.
    const char* bytes;
  } cases[] = {
      {0x41, "\x41"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x2800, "\xE2\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.cp));
    // The leading x shows that the bytes are appended and earlier text is kept.
    std::string out = "x";
    AppendUtf8(out, c.cp);
    EXPECT_EQ(out, std::string("x") + c.bytes);
  }
}

TEST(Cp437Text, CharactersAreNamedWithTheirCodePoint) {
  EXPECT_EQ(DescribeCharacter(0x0416), "\"\u0416\" (U+0416)");
  EXPECT_EQ(DescribeCharacter(0x1F600), "\"\U0001F600\" (U+1F600)");
  // A control character gets its code alone, without the quoted form.
  EXPECT_EQ(DescribeCharacter(0x0007), "U+0007");
}

}  // namespace
}  // namespace platform
