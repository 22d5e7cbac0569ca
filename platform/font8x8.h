// The 8x8 font of the graphics screen: our own glyphs for the printable
// ASCII codes 32..126, drawn as pictures in font8x8.cpp and turned into byte
// rows at compile time.  Row 0 is the top; bit 7 of a row is the leftmost
// pixel.  Capitals stand in rows 0..6 and columns 1..5, descenders reach row
// 7, so text set at 8-pixel steps keeps a gap between letters and lines.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

using Glyph = std::array<std::uint8_t, 8>;

// Codes outside 32..126 show as a hollow box.
const Glyph& GlyphOf(unsigned char code);

}  // namespace platform
