// Code page 437: the character set of the PC text screen, as Unicode.
//
// The screen model holds CP437 bytes; the terminal shows Unicode.  This module
// is the one table between them, both ways (the reverse direction lets typed
// characters such as "é" or "°" reach the program as their PC codes), plus
// plain-ASCII stand-ins for terminals whose locale cannot show Unicode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The glyph the PC shows for a byte.  Code 0 shows as a blank on the PC and
// is given as U+0020; 1..31 and 127 are the PC's pictures (smileys, arrows),
// not control characters.
char32_t Cp437ToUnicode(std::uint8_t code);

// The CP437 byte that shows the code point, if there is one.  U+0020 gives 32
// (not 0), U+00A0 gives 255.
std::optional<std::uint8_t> UnicodeToCp437(char32_t cp);

// A printable ASCII stand-in for a byte (letters lose their accents, box
// pieces become '+', '-', '|', '=', shades '#'); never a control character.
char Cp437ToAscii(std::uint8_t code);

// For the line-drawing set of a non-Unicode terminal: the VT100 alternate
// character set letter ('l' top-left corner, 'q' horizontal, 'x' vertical,
// 'a' shade, '0' block ...) that stands for a box or shade byte, or 0 when
// the byte has none.  Double lines map to the single-line pieces.
char Cp437ToAcsLetter(std::uint8_t code);

// Text of the data files (CP437) as UTF-8 for files and streams that other
// programs read.  Bytes below 128 are ASCII and stay as they are (line ends,
// tabs and other controls too); 128..255 become the characters the screen
// shows for them.
std::string Cp437TextToUtf8(std::string_view cp437);

// The UTF-8 bytes of one code point, appended to out.
void AppendUtf8(std::string& out, char32_t cp);

// Why a UTF-8 text has no CP437 form: the first character without a CP437
// byte, or the first bytes that are not UTF-8 at all.
struct Cp437Refusal {
  std::size_t offset = 0;  // of the character in the UTF-8 text
  char32_t character = 0;  // the character; 0 when the bytes are not UTF-8
};

// The reverse of Cp437TextToUtf8: every character below U+0080 as itself,
// every other one as its byte 128..255.  Characters that CP437 shows only as
// pictures of its control bytes (the smileys, arrows, the house) are refused
// like any character it lacks, so that the round trip is exact.
std::optional<std::string> Utf8TextToCp437(std::string_view utf8, Cp437Refusal* refusal = nullptr);

// "U+00B0" style name of a character, with the character itself when it is
// printable: "\"°\" (U+00B0)".
std::string DescribeCharacter(char32_t character);

}  // namespace platform
