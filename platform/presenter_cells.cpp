// Character-cell pictures: each terminal cell shows 2x4 braille dots, a dot
// standing for a block of raster pixels.  A dot is set when its block holds
// anything but the background; the cell takes the colour that most of its
// set pixels have, where the textures (grey grid dots, magenta strip dots)
// count less than lines and text, so that a curve is not lost in its grid.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/presenter.h"

namespace platform {
namespace {

// PC colour number to the terminal's ANSI colour number.
constexpr std::array<int, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::string Sgr(int pcForeground, int pcBackground) {
  int f = kAnsi[pcForeground], b = kAnsi[pcBackground];
  return "\x1b[" + std::to_string(f < 8 ? 30 + f : 90 + f - 8) + ";" +
         std::to_string(b < 8 ? 40 + b : 100 + b - 8) + "m";
}

void AppendUtf8(std::string& out, unsigned cp) {
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

int Weight(int colour) {
  return colour == 7 || colour == 13 ? 1 : 4;
}

class CellsPresenter : public Presenter {
 public:
  explicit CellsPresenter(GraphicsHost& host) : host_(host) {
    host_.EnterGraphics();
    host_.WriteRaw("\x1b[?25l\x1b[0m\x1b[2J");
  }
  ~CellsPresenter() override {
    host_.WriteRaw("\x1b[0m\x1b[2J\x1b[H\x1b[?25h");
    host_.LeaveGraphics();
  }
  void Show(const Raster& raster) override {
    int cols = host_.Columns(), lines = host_.Lines();
    if (shown_ && raster.Generation() == generation_ && cols == cols_ && lines == lines_) return;
    if (cols != cols_ || lines != lines_) host_.WriteRaw("\x1b[0m\x1b[2J");
    host_.WriteRaw(RenderCells(raster, cols, lines));
    shown_ = true;
    generation_ = raster.Generation();
    cols_ = cols;
    lines_ = lines;
  }

 private:
  GraphicsHost& host_;
  bool shown_ = false;
  std::uint64_t generation_ = 0;
  int cols_ = 0, lines_ = 0;
};

}  // namespace

std::string RenderCells(const Raster& raster, int columns, int lines) {
  columns = std::max(columns, 1);
  lines = std::max(lines, 1);
  const int w = raster.Width(), h = raster.Height();
  // Raster pixels per dot, the same both ways: square dots keep the shape.
  const double scale =
      std::max(static_cast<double>(w) / (columns * 2), static_cast<double>(h) / (lines * 4));
  const int dotsW = std::max(1, static_cast<int>(w / scale));
  const int dotsH = std::max(1, static_cast<int>(h / scale));
  const int cellsW = std::min(columns, (dotsW + 1) / 2);
  const int cellsH = std::min(lines, (dotsH + 3) / 4);
  const int left = (columns - cellsW) / 2 + 1;
  const int bg = raster.Background();
  static constexpr int kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

  std::string out;
  for (int cy = 0; cy < cellsH; ++cy) {
    out += "\x1b[" + std::to_string(cy + 1) + ";" + std::to_string(left) + "H";
    int lastF = -1, lastB = -1;
    for (int cx = 0; cx < cellsW; ++cx) {
      std::array<int, 16> count{};
      int bits = 0;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) {
          const int dx = cx * 2 + c, dy = cy * 4 + r;
          const int x0 = static_cast<int>(dx * scale), y0 = static_cast<int>(dy * scale);
          const int x1 = std::min(w, std::max(x0 + 1, static_cast<int>((dx + 1) * scale)));
          const int y1 = std::min(h, std::max(y0 + 1, static_cast<int>((dy + 1) * scale)));
          bool on = false;
          for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
              int p = raster.ShownColour(x, y);
              if (p != bg) {
                on = true;
                ++count[p];
              }
            }
          if (on) bits |= kDotBit[r][c];
        }
      int fg = bg, best = 0;
      for (int k = 0; k < 16; ++k)
        if (count[k] * Weight(k) > best) {
          best = count[k] * Weight(k);
          fg = k;
        }
      if (fg != lastF || bg != lastB) {
        out += Sgr(fg, bg);
        lastF = fg;
        lastB = bg;
      }
      if (bits)
        AppendUtf8(out, 0x2800u + static_cast<unsigned>(bits));
      else
        out += ' ';
    }
    out += "\x1b[0m";
  }
  return out;
}

std::unique_ptr<Presenter> StartCellsPresenter(GraphicsHost& host) {
  return std::make_unique<CellsPresenter>(host);
}

}  // namespace platform
