// Code page 437: the character set of the PC text screen, as Unicode.
//
// The screen model holds CP437 bytes; the terminal shows Unicode.  This module
// is the one table between them, both ways (the reverse direction lets typed
// characters such as "é" or "°" reach the program as their PC codes), plus
// plain-ASCII stand-ins for terminals whose locale cannot show Unicode.
#pragma once

#include <cstdint>
#include <optional>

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

}  // namespace platform
