// Raster: the 16-colour graphics screen the plots are drawn on, in memory.
//
// Pixels hold colour numbers 0..15 of the standard palette; number 0 is the
// background and is shown in whatever the background colour is (setting the
// background recolours every pixel 0 at once, as on the old adapters).  On
// top sit the drawing operations the plot screen needs: drawing colour, line
// style, fill style, current position, a viewport whose coordinates are
// relative to its top-left corner and which clips or not, lines, rectangles,
// filled bars, pixels, circles and text in the 8x8 font.  Presenters (window,
// sixel, character cells) and the PNG writer read it through ShownColour.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kRasterWidth = 640;
inline constexpr int kVgaHeight = 480;
inline constexpr int kEgaHeight = 350;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
// The 16 standard colours: 0 black, 1 blue, ... 7 light grey, 8 dark grey, ... 15 white.
const std::array<Rgb, 16>& StandardPalette();

enum class LineStyle { kSolid, kDotted };

// A text as OutText drew it: top-left corner in absolute pixels, the drawing
// colour.  Presenters that cannot show the 8x8 font legibly (character cells)
// write these as characters instead.
struct RasterText {
  int x = 0, y = 0;
  std::string text;
  int colour = 15;
  bool operator==(const RasterText&) const = default;
};
enum class FillPattern { kSolid, kCloseDots };

class Raster {
 public:
  explicit Raster(int width = kRasterWidth, int height = kVgaHeight);

  int Width() const { return width_; }
  int Height() const { return height_; }
  int MaxX() const { return width_ - 1; }
  int MaxY() const { return height_ - 1; }

  // Every pixel 0, background 0, colour 15, solid lines, solid fill in 15,
  // the whole screen as a clipping viewport, position (0,0): the state of a
  // freshly entered graphics mode.
  void Reset();

  // Absolute pixel access; outside the raster: 0 / ignored.
  int Pixel(int x, int y) const;
  int ShownColour(int x, int y) const;  // pixel 0 as the background colour
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

  void SetBackground(int colour) {
    background_ = colour & 15;
    ++generation_;
  }
  int Background() const { return background_; }
  void SetColour(int colour) { colour_ = colour & 15; }
  int Colour() const { return colour_; }
  void SetLineStyle(LineStyle s) { lineStyle_ = s; }
  void SetFillStyle(FillPattern p, int colour) {
    fillPattern_ = p;
    fillColour_ = colour & 15;
  }

  // Absolute corners, inclusive; the position goes to the viewport's (0,0).
  void SetViewport(int x1, int y1, int x2, int y2, bool clip);
  void ClearViewport();  // fills the viewport with 0 and homes the position

  // From here on coordinates are relative to the viewport.
  void MoveTo(int x, int y) {
    curX_ = x;
    curY_ = y;
  }
  void LineTo(int x, int y);  // draws and moves the position
  int CurrentX() const { return curX_; }
  int CurrentY() const { return curY_; }
  void Line(int x1, int y1, int x2, int y2);  // the position stays
  void Rectangle(int x1, int y1, int x2, int y2);
  void Bar(int x1, int y1, int x2, int y2);  // fill pattern, no border
  void PutPixel(int x, int y, int colour);
  void Circle(int x, int y, int radius);  // radius 0 is one pixel
  // Top-left anchored at the position, in the drawing colour (the cells'
  // blank bits stay as they are); the position moves 8 pixels a character.
  void OutText(std::string_view text);

  // The texts drawn and not cleared since: one per anchor (a text drawn again
  // where one stands replaces it); a clear of the viewport or a bar removes
  // those anchored inside it, Reset all of them.  In drawing order.
  const std::vector<RasterText>& Texts() const { return texts_; }

  // For tests: the shown colours of a rectangle as rows of hex digits.
  std::string DigitTable(int x1, int y1, int x2, int y2) const;
  // FNV-1a over the size and the shown colours: a fingerprint of the picture.
  std::uint64_t Checksum() const;
  // Bumped by every change of a pixel or the background; presenters skip
  // frames that did not change.
  std::uint64_t Generation() const { return generation_; }
  // The picture counts as changed, so that it is shown again.
  void Touch() { ++generation_; }

  // The dotted style: one pixel on, two off, counted from each line's start.
  static bool DottedOn(int step) { return step % 3 == 0; }
  // The closely spaced dots, anchored to the screen.
  static bool CloseDotsOn(int x, int y) { return y % 2 == 0 && (x + y) % 4 == 0; }

 private:
  void Plot(int x, int y, int colour);  // viewport-relative, clipped as set
  void DrawLine(int x1, int y1, int x2, int y2);
  void ForgetTexts(int x1, int y1, int x2, int y2);  // absolute, inclusive

  int width_, height_;
  std::vector<std::uint8_t> pixels_;
  int background_ = 0, colour_ = 15, fillColour_ = 15;
  LineStyle lineStyle_ = LineStyle::kSolid;
  FillPattern fillPattern_ = FillPattern::kSolid;
  int vx1_ = 0, vy1_ = 0, vx2_ = 0, vy2_ = 0;
  bool clip_ = true;
  int curX_ = 0, curY_ = 0;
  std::uint64_t generation_ = 0;
  std::vector<RasterText> texts_;
};

}  // namespace platform
