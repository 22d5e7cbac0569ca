// Character-cell pictures.  The texts of the picture (titles, numbers, the
// key line) become terminal characters at the cells where they stand: the
// 8x8 font in braille dots is unreadable.  Everything else is drawn in
// braille, each cell 2x4 dots, a dot standing for a block of raster pixels;
// without UTF-8 one ASCII character by how many dots are set.  A dot is set
// when its block holds anything but the background (the texts' own pixels
// do not count, and the strips' fill pattern only where it is dense); the cell takes the colour
// that most of its set pixels have, where the textures (grey grid dots, magenta strip dots) count
// less than lines, and a cell of texture only is drawn faint, so that a curve stands out from its
// grid.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/cp437.h"
#include "platform/font8x8.h"
#include "platform/presenter.h"
#include "platform/shown_picture.h"

namespace platform {
namespace {

// PC colour number to the terminal's ANSI colour number.
constexpr std::array<int, 16> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::string Sgr(const PictureCell& c) {
  int f = kAnsi[c.fg & 15], b = kAnsi[c.bg & 15];
  return std::string("\x1b[0;") + (c.dim ? "2;" : "") +
         std::to_string(f < 8 ? 30 + f : 90 + f - 8) + ";" +
         std::to_string(b < 8 ? 40 + b : 100 + b - 8) + "m";
}

// The strips' closely spaced dots.
constexpr int kFillTexture = 13;

bool IsTexture(int colour) {
  return colour == 7 || colour == kFillTexture;
}

int Weight(int colour) {
  return IsTexture(colour) ? 1 : 4;
}

// The ASCII stand-in for a braille cell's dots (bits as in U+2800).
char DensityChar(int bits) {
  int n = 0;
  for (int b = bits; b; b &= b - 1) ++n;
  if (n == 0) return ' ';
  if (n <= 2) return (bits & 0x1B) == bits ? '\'' : '.';  // top two rows only: '
  if (n <= 5) return ':';
  return '#';
}

// Pixels a cell spans and where the picture stands in the terminal.  The
// picture fills the terminal, stretched by at most half again one way
// (a cell taken as twice as high as wide); beyond that it is narrowed and
// centred.
struct Geometry {
  double cellW = 1, cellH = 1;  // raster pixels a cell
  int cellsW = 1, cellsH = 1, left = 0;
};

Geometry Fit(int w, int h, int columns, int lines) {
  constexpr double kMaxStretch = 1.5;
  double dotW = static_cast<double>(w) / (columns * 2);
  double dotH = static_cast<double>(h) / (lines * 4);
  if (dotH > dotW * kMaxStretch) dotW = dotH / kMaxStretch;
  if (dotW > dotH * kMaxStretch) dotH = dotW / kMaxStretch;
  Geometry g;
  g.cellW = dotW * 2;
  g.cellH = dotH * 4;
  g.cellsW = std::clamp(static_cast<int>(std::ceil(w / g.cellW - 1e-9)), 1, columns);
  g.cellsH = std::clamp(static_cast<int>(std::ceil(h / g.cellH - 1e-9)), 1, lines);
  g.left = (columns - g.cellsW) / 2;
  return g;
}

class CellsPresenter : public Presenter {
 public:
  explicit CellsPresenter(GraphicsHost& host) : host_(host) {
    host_.EnterGraphics();
    host_.WriteRaw("\x1b[?25l\x1b[0m\x1b[2J");
    host_.SetResizeHandler([this] {
      if (last_) Show(*last_);
    });
  }
  ~CellsPresenter() override {
    host_.SetResizeHandler(nullptr);
    host_.WriteRaw("\x1b[0m\x1b[2J\x1b[H\x1b[?25h");
    host_.LeaveGraphics();
  }
  void Show(const Raster& raster) override {
    last_ = &raster;
    int cols = host_.Columns(), lines = host_.Lines();
    if (!shown_.Stale(raster, cols, lines)) return;
    if (shown_.SizeChanged(cols, lines)) host_.WriteRaw("\x1b[0m\x1b[2J");
    host_.WriteRaw(RenderCells(raster, cols, lines, host_.Utf8()));
    shown_.Mark(raster, cols, lines);
  }

 private:
  GraphicsHost& host_;
  const Raster* last_ = nullptr;  // the mode's raster, which outlives us
  ShownPicture shown_;
};

}  // namespace

std::string CellPicture::Row(int y) const {
  std::string out;
  for (int x = 0; x < columns; ++x) AppendUtf8(out, At(x, y).ch);
  return out;
}

CellPicture LayoutCells(const Raster& raster, int columns, int lines, bool utf8) {
  columns = std::max(columns, 1);
  lines = std::max(lines, 1);
  const int w = raster.Width(), h = raster.Height();
  const int bg = raster.Background();
  const Geometry g = Fit(w, h, columns, lines);
  CellPicture pic;
  pic.columns = columns;
  pic.lines = lines;
  PictureCell blank;
  blank.fg = bg;
  blank.bg = bg;
  pic.cells.assign(static_cast<std::size_t>(columns) * lines, blank);

  // The texts' own pixels, left out of the dots.
  std::vector<std::uint8_t> glyphPixel(static_cast<std::size_t>(w) * h, 0);
  for (const RasterText& t : raster.Texts())
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      const Glyph& glyph = GlyphOf(static_cast<unsigned char>(t.text[i]));
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
          const int x = t.x + static_cast<int>(i) * 8 + col, y = t.y + row;
          if ((glyph[row] & (0x80 >> col)) && x < w && y < h)
            glyphPixel[static_cast<std::size_t>(y) * w + x] = 1;
        }
    }

  static constexpr int kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  const double dotW = g.cellW / 2, dotH = g.cellH / 4;
  for (int cy = 0; cy < g.cellsH; ++cy)
    for (int cx = 0; cx < g.cellsW; ++cx) {
      std::array<int, 16> count{};
      int bits = 0;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c) {
          const int dx = cx * 2 + c, dy = cy * 4 + r;
          const int x0 = static_cast<int>(dx * dotW), y0 = static_cast<int>(dy * dotH);
          const int x1 = std::min(w, std::max(x0 + 1, static_cast<int>((dx + 1) * dotW)));
          const int y1 = std::min(h, std::max(y0 + 1, static_cast<int>((dy + 1) * dotH)));
          int shapes = 0, fill = 0;
          for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
              if (glyphPixel[static_cast<std::size_t>(y) * w + x]) continue;
              int p = raster.ShownColour(x, y);
              if (p == bg) continue;
              ++count[p];
              ++(p == kFillTexture ? fill : shapes);
            }
          // A few dots of the fill in a large block are its pattern, not a
          // shape: with every dot set the strips would be solid blocks.
          if (shapes > 0 || fill * 4 >= (x1 - x0) * (y1 - y0)) bits |= kDotBit[r][c];
        }
      int fg = bg, best = 0;
      for (int k = 0; k < 16; ++k)
        if (count[k] * Weight(k) > best) {
          best = count[k] * Weight(k);
          fg = k;
        }
      PictureCell& cell = pic.cells[static_cast<std::size_t>(cy) * columns + g.left + cx];
      cell.fg = fg;
      cell.dim = bits != 0 && IsTexture(fg);
      cell.ch = bits == 0 ? U' ' : utf8 ? static_cast<char32_t>(0x2800 + bits) : DensityChar(bits);
    }

  // The texts, top to bottom, each from the cell nearest its first letter
  // and on the line of its middle; one that would cover another moves to the nearest free line
  // (a cell is taller than 8 pixels: lines of text closer than a cell would
  // otherwise be written over each other).
  std::vector<const RasterText*> order;
  for (const RasterText& t : raster.Texts()) order.push_back(&t);
  std::stable_sort(order.begin(), order.end(), [](const RasterText* a, const RasterText* b) {
    return a->y != b->y ? a->y < b->y : a->x < b->x;
  });
  std::vector<std::uint8_t> taken(pic.cells.size(), 0);
  for (const RasterText* t : order) {
    const std::size_t first = t->text.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    std::string text = t->text.substr(first, t->text.find_last_not_of(' ') - first + 1);
    if (static_cast<int>(text.size()) > columns) text.resize(static_cast<std::size_t>(columns));
    const int len = static_cast<int>(text.size());
    const int px = t->x + static_cast<int>(first) * 8;
    int col = g.left + static_cast<int>(std::floor(px / g.cellW + 0.5));
    col = std::clamp(col, 0, columns - len);
    const int want = std::clamp(static_cast<int>(std::floor((t->y + 4) / g.cellH)), 0, lines - 1);
    auto freeAt = [&](int row) {
      for (int x = col; x < col + len; ++x)
        if (taken[static_cast<std::size_t>(row) * columns + x]) return false;
      return true;
    };
    int row = want;
    for (int d = 1; !freeAt(row) && d <= 3; ++d) {
      if (want + d < lines && freeAt(want + d)) {
        row = want + d;
      } else if (want - d >= 0 && freeAt(want - d)) {
        row = want - d;
      }
    }
    const int colour = (t->colour & 15) == bg ? 15 : t->colour & 15;
    for (int i = 0; i < len; ++i) {
      const std::size_t at = static_cast<std::size_t>(row) * columns + col + i;
      PictureCell& cell = pic.cells[at];
      const auto byte = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
      cell.ch = utf8 ? Cp437ToUnicode(byte) : static_cast<char32_t>(Cp437ToAscii(byte));
      if (byte == 0) cell.ch = U' ';
      cell.fg = colour;
      cell.bg = bg;
      cell.dim = false;
      cell.text = true;
      taken[at] = 1;
    }
  }
  return pic;
}

std::string RenderCells(const Raster& raster, int columns, int lines, bool utf8) {
  const CellPicture pic = LayoutCells(raster, columns, lines, utf8);
  std::string out;
  for (int y = 0; y < pic.lines; ++y) {
    out += "\x1b[" + std::to_string(y + 1) + ";1H";
    const PictureCell* last = nullptr;
    for (int x = 0; x < pic.columns; ++x) {
      const PictureCell& c = pic.At(x, y);
      if (!last || c.fg != last->fg || c.bg != last->bg || c.dim != last->dim) out += Sgr(c);
      last = &c;
      AppendUtf8(out, c.ch);
    }
    out += "\x1b[0m";
  }
  return out;
}

std::unique_ptr<Presenter> StartCellsPresenter(GraphicsHost& host) {
  return std::make_unique<CellsPresenter>(host);
}

}  // namespace platform
