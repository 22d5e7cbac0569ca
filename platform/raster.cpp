/*
 * Draws lines, bars, circles and text into an in-memory array of one byte per pixel, and reads the
 * picture back as shown colours, digits or a hash. Shapes and glyphs set pixels through Plot,
 * which moves viewport coordinates to the screen and clips them; Reset and ClearViewport fill the
 * array directly. A stored 0 means background and is resolved only on reading. Texts are also kept
 * as records beside their pixels, so code that erases an area has to drop the records too.
 */
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/font8x8.h"

namespace platform {

const std::array<Rgb, 16>& StandardPalette() {
  static constexpr std::array<Rgb, 16> kPalette = {{
      {0x00, 0x00, 0x00},
      {0x00, 0x00, 0xAA},
      {0x00, 0xAA, 0x00},
      {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00},
      {0xAA, 0x00, 0xAA},
      {0xAA, 0x55, 0x00},
      {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55},
      {0x55, 0x55, 0xFF},
      {0x55, 0xFF, 0x55},
      {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55},
      {0xFF, 0x55, 0xFF},
      {0xFF, 0xFF, 0x55},
      {0xFF, 0xFF, 0xFF},
  }};
  return kPalette;
}

// Sizes below 1 become 1, so MaxX and MaxY are never negative and the std::clamp calls in
// SetViewport get a valid range.
Raster::Raster(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0) {
  Reset();
}

void Raster::Reset() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  background_ = 0;
  colour_ = 15;
  fillColour_ = 15;
  lineStyle_ = LineStyle::kSolid;
  fillPattern_ = FillPattern::kSolid;
  vx1_ = 0;
  vy1_ = 0;
  vx2_ = MaxX();
  vy2_ = MaxY();
  clip_ = true;
  curX_ = 0;
  curY_ = 0;
  texts_.clear();
  // Counts on instead of returning to 0, so a reader that remembers the last value still sees a
  // change.
  ++generation_;
}

int Raster::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

int Raster::ShownColour(int x, int y) const {
  int p = Pixel(x, y);
  return p == 0 ? background_ : p;
}

void Raster::SetViewport(int x1, int y1, int x2, int y2, bool clip) {
  // Corners are sorted before clamping: x1 700 and x2 -5 on a 640-wide raster give 0 and 639. An
  // area wholly off the screen still leaves an edge row or column, never an empty viewport.
  vx1_ = std::clamp(std::min(x1, x2), 0, MaxX());
  vy1_ = std::clamp(std::min(y1, y2), 0, MaxY());
  vx2_ = std::clamp(std::max(x1, x2), 0, MaxX());
  vy2_ = std::clamp(std::max(y1, y2), 0, MaxY());
  clip_ = clip;
  curX_ = 0;
  curY_ = 0;
}

void Raster::ClearViewport() {
  for (int y = vy1_; y <= vy2_; ++y)
    std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + vx1_, vx2_ - vx1_ + 1,
                0);
  ForgetTexts(vx1_, vy1_, vx2_, vy2_);
  curX_ = 0;
  curY_ = 0;
  ++generation_;
}

void Raster::ForgetTexts(int x1, int y1, int x2, int y2) {
  // Only the anchor decides: a text that starts left of the area and runs into it keeps its
  // record.
  std::erase_if(texts_, [&](const RasterText& t) {
    return t.x >= x1 && t.x <= x2 && t.y >= y1 && t.y <= y2;
  });
}

void Raster::Plot(int x, int y, int colour) {
  long ax = static_cast<long>(x) + vx1_;
  long ay = static_cast<long>(y) + vy1_;
  // When clipping, this test alone is enough, since SetViewport keeps the viewport on the screen;
  // the next one guards the array when clip_ is off.
  if (clip_ && (ax < vx1_ || ax > vx2_ || ay < vy1_ || ay > vy2_)) return;
  if (ax < 0 || ay < 0 || ax >= width_ || ay >= height_) return;
  pixels_[static_cast<std::size_t>(ay) * width_ + ax] = static_cast<std::uint8_t>(colour & 15);
  ++generation_;
}

void Raster::PutPixel(int x, int y, int colour) {
  Plot(x, y, colour);
}

namespace {

// Liang-Barsky on doubles: the part of the segment inside [lo, hi] on both
// axes, or false when none is.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double xlo, double ylo, double xhi,
                 double yhi) {
  double t0 = 0, t1 = 1;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - xlo, xhi - x1, y1 - ylo, yhi - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    // Negative p enters across this edge and raises t0, positive p leaves and lowers t1; once the
    // two cross, nothing is left inside.
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // The new start is held back because the new end is still computed from the old x1 and y1.
  const double nx1 = x1 + t0 * dx, ny1 = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = nx1;
  y1 = ny1;
  return true;
}

}  // namespace

void Raster::DrawLine(int x1, int y1, int x2, int y2) {
  long long dxl = std::llabs(static_cast<long long>(x2) - x1);
  long long dyl = std::llabs(static_cast<long long>(y2) - y1);
  // Only a wild rescale makes lines this long; clip them first so that they
  // cost nothing (their pixels inside may then differ by one from the
  // unclipped line's, which no one can see).
  if (std::max(dxl, dyl) > 4 * (width_ + height_)) {
    double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
    // The bounds are the screen plus one pixel on each side, in viewport coordinates. The
    // viewport's own edges are left to Plot.
    if (!ClipSegment(fx1, fy1, fx2, fy2, -1.0 - vx1_, -1.0 - vy1_, width_ - vx1_, height_ - vy1_))
      return;
    x1 = static_cast<int>(std::lround(fx1));
    y1 = static_cast<int>(std::lround(fy1));
    x2 = static_cast<int>(std::lround(fx2));
    y2 = static_cast<int>(std::lround(fy2));
  }
  // Bresenham with one error term for all directions. From (0,0) to (5,2), dx is 5, dy is -2 and
  // err starts at 3; e2 of 6 steps x only, then e2 of 2 steps both, giving (0,0), (1,0), (2,1),
  // (3,1), (4,2), (5,2).
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  for (int step = 0;; ++step) {
    if (lineStyle_ == LineStyle::kSolid || DottedOn(step)) Plot(x, y, colour_);
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void Raster::Line(int x1, int y1, int x2, int y2) {
  DrawLine(x1, y1, x2, y2);
}

void Raster::LineTo(int x, int y) {
  DrawLine(curX_, curY_, x, y);
  curX_ = x;
  curY_ = y;
}

void Raster::Rectangle(int x1, int y1, int x2, int y2) {
  DrawLine(x1, y1, x2, y1);
  DrawLine(x2, y1, x2, y2);
  DrawLine(x2, y2, x1, y2);
  DrawLine(x1, y2, x1, y1);
}

void Raster::Bar(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Only the part on the screen (or in the clipping viewport) can change.
  const int lox = (clip_ ? 0 : -vx1_), loy = (clip_ ? 0 : -vy1_);
  // Limits are relative to the viewport: one starting at column 50 of a 640-wide raster, not
  // clipping, allows x from -50 to 589.
  const int hix = (clip_ ? vx2_ - vx1_ : MaxX() - vx1_),
            hiy = (clip_ ? vy2_ - vy1_ : MaxY() - vy1_);
  x1 = std::max(x1, lox);
  y1 = std::max(y1, loy);
  x2 = std::min(x2, hix);
  y2 = std::min(y2, hiy);
  if (x1 <= x2 && y1 <= y2) ForgetTexts(x1 + vx1_, y1 + vy1_, x2 + vx1_, y2 + vy1_);
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      // The gaps of the pattern are written as 0, so they erase what was there. The dots use
      // absolute coordinates and so line up between neighbouring bars.
      bool on = fillPattern_ == FillPattern::kSolid || CloseDotsOn(x + vx1_, y + vy1_);
      Plot(x, y, on ? fillColour_ : 0);
    }
}

void Raster::Circle(int cx, int cy, int radius) {
  if (radius <= 0) {
    Plot(cx, cy, colour_);
    return;
  }
  // Midpoint circle over one eighth, mirrored eight ways. Radius 2 plots (2,0) with err -1 and
  // (2,1) with err 2; the next point would be (1,2), which mirroring has already covered, so the
  // loop ends.
  int x = radius, y = 0, err = 1 - radius;
  while (x >= y) {
    const int pts[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
    for (const auto& p : pts) Plot(cx + p[0], cy + p[1], colour_);
    ++y;
    if (err < 0) {
      err += 2 * y + 1;
    } else {
      --x;
      err += 2 * (y - x) + 1;
    }
  }
}

void Raster::OutText(std::string_view text) {
  const long ax = static_cast<long>(curX_) + vx1_, ay = static_cast<long>(curY_) + vy1_;
  // Kept when its anchor is shown: inside the raster and, clipping, the viewport.
  const bool shown = ax >= 0 && ay >= 0 && ax < width_ && ay < height_ &&
                     (!clip_ || (ax >= vx1_ && ax <= vx2_ && ay >= vy1_ && ay <= vy2_));
  if (shown && !text.empty()) {
    RasterText t{static_cast<int>(ax), static_cast<int>(ay), std::string(text), colour_};
    auto same = std::find_if(texts_.begin(), texts_.end(),
                             [&](const RasterText& o) { return o.x == t.x && o.y == t.y; });
    // Erased and appended rather than overwritten in place, which keeps the list in drawing order.
    if (same != texts_.end()) texts_.erase(same);
    texts_.push_back(std::move(t));
    ++generation_;
  }
  for (char ch : text) {
    const Glyph& g = GlyphOf(static_cast<unsigned char>(ch));
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col)
        if (g[row] & (0x80 >> col)) Plot(curX_ + col, curY_ + row, colour_);
    curX_ += 8;
  }
}

std::string Raster::DigitTable(int x1, int y1, int x2, int y2) const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (int y = y1; y <= y2; ++y) {
    // Background and stored pixels are both masked to 0..15, so the index stays inside kDigits;
    // places outside the raster print as the background.
    for (int x = x1; x <= x2; ++x) out += kDigits[ShownColour(x, y)];
    out += '\n';
  }
  return out;
}

std::uint64_t Raster::Checksum() const {
  std::uint64_t h = 1469598103934665603ULL;
  auto mix = [&h](std::uint64_t byte) {
    h ^= byte;
    h *= 1099511628211ULL;
  };
  // The size goes in first, so that the same run of pixels in another shape gives another starting
  // state.
  for (int v : {width_, height_}) {
    mix(static_cast<std::uint64_t>(v) & 0xFF);
    mix(static_cast<std::uint64_t>(v) >> 8);
  }
  for (std::uint8_t p : pixels_) mix(p == 0 ? static_cast<std::uint64_t>(background_) : p);
  return h;
}

}  // namespace platform
