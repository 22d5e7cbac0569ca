// Sixel pictures: the raster as one DCS image, palette of the 16 colours,
// each band of six rows written colour by colour with run-length coding.
#include <algorithm>
#include <array>
#include <string>

#include "platform/presenter.h"
#include "platform/shown_picture.h"

namespace platform {
namespace {

// A run of three coded as !3~ is as long as ~~~, so coding saves bytes only from four on.
void AppendRun(std::string& out, char ch, int run) {
  if (run >= 4) {
    out += '!';
    out += std::to_string(run);
    out += ch;
  } else {
    out.append(static_cast<std::size_t>(run), ch);
  }
}

class SixelPresenter : public Presenter {
 public:
  explicit SixelPresenter(GraphicsHost& host) : host_(host) {
    host_.EnterGraphics();
    host_.WriteRaw("\x1b[?25l\x1b[2J");
    // A terminal clears or reflows its pictures when resized: draw it again.
    host_.SetResizeHandler([this] {
      if (!last_) return;
      host_.WriteRaw("\x1b[2J");
      shown_.Forget();
      Show(*last_);
    });
  }
  ~SixelPresenter() override {
    host_.SetResizeHandler(nullptr);
    host_.WriteRaw("\x1b[2J\x1b[H\x1b[?25h");
    host_.LeaveGraphics();
  }
  void Show(const Raster& raster) override {
    last_ = &raster;
    if (!shown_.Stale(raster)) return;
    // As large as the terminal's pixels allow, by a whole factor so that
    // lines stay sharp; one dot a pixel where the terminal gives no size.
    // The last line stays free: a picture down to the bottom would scroll
    // the terminal.
    int factor = 1, width = 0, height = 0;
    if (host_.PixelSize(width, height))
      factor = SixelFactor(raster.Width(), raster.Height(), width,
                           height - height / std::max(1, host_.Lines()));
    host_.WriteRaw("\x1b[H" + EncodeSixel(raster, factor));
    shown_.Mark(raster);
  }

 private:
  GraphicsHost& host_;
  const Raster* last_ = nullptr;  // the mode's raster, which outlives us
  ShownPicture shown_;
};

}  // namespace

int SixelFactor(int width, int height, int areaWidth, int areaHeight) {
  if (width <= 0 || height <= 0) return 1;
  return std::max(1, std::min(areaWidth / width, areaHeight / height));
}

std::string EncodeSixel(const Raster& raster, int factor) {
  factor = std::max(1, factor);
  const int w = raster.Width() * factor, h = raster.Height() * factor;
  auto colour = [&](int x, int y) { return raster.ShownColour(x / factor, y / factor); };
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(w) + ";" + std::to_string(h);
  const auto& pal = StandardPalette();
  for (int i = 0; i < 16; ++i) {
    auto pct = [](int v) { return std::to_string((v * 100 + 127) / 255); };
    out +=
        "#" + std::to_string(i) + ";2;" + pct(pal[i].r) + ";" + pct(pal[i].g) + ";" + pct(pal[i].b);
  }
  std::string row(static_cast<std::size_t>(w), '?');
  for (int top = 0; top < h; top += 6) {
    std::array<bool, 16> present{};
    for (int y = top; y < top + 6 && y < h; ++y)
      for (int x = 0; x < w; x += factor) present[colour(x, y)] = true;
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!present[c]) continue;
      int last = -1;
      for (int x = 0; x < w; ++x) {
        int bits = 0;
        for (int k = 0; k < 6 && top + k < h; ++k)
          if (colour(x, top + k) == c) bits |= 1 << k;
        row[x] = static_cast<char>('?' + bits);
        if (bits) last = x;
      }
      if (!first) out += '$';
      first = false;
      out += "#" + std::to_string(c);
      for (int x = 0; x <= last;) {
        int run = 1;
        while (x + run <= last && row[x + run] == row[x]) ++run;
        AppendRun(out, row[x], run);
        x += run;
      }
    }
    out += '-';
  }
  out += "\x1b\\";
  return out;
}

std::unique_ptr<Presenter> StartSixelPresenter(GraphicsHost& host) {
  return std::make_unique<SixelPresenter>(host);
}

}  // namespace platform
