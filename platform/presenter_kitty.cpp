// Pictures through the kitty graphics protocol: the raster as a PNG,
// base64 in escape strings of at most 4096 characters, shown at the top of
// the terminal scaled to the cells it is given.  Quiet (q=2): the terminal
// sends no answers that would have to be read as keys.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/png_writer.h"
#include "platform/presenter.h"
#include "platform/shown_picture.h"

namespace platform {
namespace {

// The picture's number in the terminal: ours, to replace and delete it.
constexpr int kImageId = 7261;

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       static_cast<unsigned char>(bytes[i + 1]) << 8 |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int k = 18; k >= 0; k -= 6) out += kDigits[(v >> k) & 63];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                       (two ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0u);
    out += kDigits[(v >> 18) & 63];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string DeleteImage() {
  return "\x1b_Ga=d,d=I,i=" + std::to_string(kImageId) + ",q=2\x1b\\";
}

class KittyPresenter : public Presenter {
 public:
  explicit KittyPresenter(GraphicsHost& host) : host_(host) {
    host_.EnterGraphics();
    host_.WriteRaw("\x1b[?25l\x1b[0m\x1b[2J");
    host_.SetResizeHandler([this] {
      if (last_) Show(*last_);
    });
  }
  ~KittyPresenter() override {
    host_.SetResizeHandler(nullptr);
    host_.WriteRaw(DeleteImage() + "\x1b[0m\x1b[2J\x1b[H\x1b[?25h");
    host_.LeaveGraphics();
  }
  void Show(const Raster& raster) override {
    last_ = &raster;
    const int cols = host_.Columns(), lines = host_.Lines();
    if (!shown_.Stale(raster, cols, lines)) return;
    const KittyPlace place = PlaceKittyPicture(raster.Width(), raster.Height(), cols, lines);
    std::string out = DeleteImage() + "\x1b[0m\x1b[2J";
    out += "\x1b[1;" + std::to_string(place.left + 1) + "H";
    out += EncodeKitty(EncodePng(raster), kImageId, place.columns, place.lines);
    host_.WriteRaw(out);
    shown_.Mark(raster, cols, lines);
  }

 private:
  GraphicsHost& host_;
  const Raster* last_ = nullptr;  // the mode's raster, which outlives us
  ShownPicture shown_;
};

}  // namespace

KittyPlace PlaceKittyPicture(int width, int height, int columns, int lines) {
  columns = std::max(columns, 1);
  lines = std::max(lines, 1);
  // A cell taken as twice as high as wide: the picture's shape in cells.
  const double cellsAcrossPerLine = 2.0 * width / std::max(height, 1);
  KittyPlace p;
  p.lines = lines;
  p.columns = static_cast<int>(std::lround(lines * cellsAcrossPerLine));
  if (p.columns > columns) {
    p.columns = columns;
    p.lines = std::max(1, static_cast<int>(std::lround(columns / cellsAcrossPerLine)));
  }
  p.columns = std::max(p.columns, 1);
  p.left = (columns - p.columns) / 2;
  return p;
}

std::string EncodeKitty(const std::string& png, int id, int columns, int lines) {
  constexpr std::size_t kChunk = 4096;
  const std::string data = Base64(png);
  std::string out;
  std::size_t at = 0;
  do {
    const std::size_t n = std::min(kChunk, data.size() - at);
    const bool more = at + n < data.size();
    out += "\x1b_G";
    if (at == 0)
      out += "a=T,f=100,t=d,i=" + std::to_string(id) + ",q=2,C=1,c=" + std::to_string(columns) +
             ",r=" + std::to_string(lines) + ",";
    out += more ? "m=1;" : "m=0;";
    out.append(data, at, n);
    out += "\x1b\\";
    at += n;
  } while (at < data.size());
  return out;
}

std::unique_ptr<Presenter> StartKittyPresenter(GraphicsHost& host) {
  return std::make_unique<KittyPresenter>(host);
}

}  // namespace platform
