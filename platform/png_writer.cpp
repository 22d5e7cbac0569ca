/*
 * Turns rasters and RGB pictures into PNG bytes or files and reads PNG files back, through
 * libpng's simplified image functions. Writing is a chain: a raster becomes an RgbImage, that is
 * encoded in memory, and the finished bytes go to ReplaceFile. Encoding and reading both start by
 * asking for one shared table of libpng functions, filled at the first request and kept
 * afterwards.
 */
#include "platform/png_writer.h"

#include <dlfcn.h>
#include <png.h>

#include <cstring>
#include <span>

#include "platform/file_io.h"

namespace platform {
namespace {

// libpng is loaded when the first picture is written or read: most runs
// (every calculation) never need it.  png.h gives the types only.
struct PngApi {
  // The declarations from png.h are only named inside decltype, which calls nothing, so these
  // pointers need no libpng at link time.
  decltype(&png_image_write_to_file) writeToFile = nullptr;
  decltype(&png_image_write_to_memory) writeToMemory = nullptr;
  decltype(&png_image_begin_read_from_file) beginReadFromFile = nullptr;
  decltype(&png_image_finish_read) finishRead = nullptr;
  decltype(&png_image_free) free = nullptr;
};

template <typename F>
bool Resolve(void* library, const char* symbol, F& function) {
  void* address = dlsym(library, symbol);
  // POSIX guarantees that a function's address from dlsym converts back.
  function = reinterpret_cast<F>(address);
  return address != nullptr;
}

// Gives the table, or null with the reason in error, which stays untouched on success. The static
// is initialised once, so a failed load is remembered too: later calls repeat its reason without
// another dlopen.
const PngApi* Png(std::string& error) {
  struct Loaded {
    PngApi api;
    bool ok = false;
    std::string error;
  };
  static const Loaded kLoaded = [] {
    Loaded l;
    void* library = dlopen(kPngLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = dlerror();
      l.error = why ? why : std::string(kPngLibrary) + ": cannot be loaded";
      return l;
    }
    // The chain stops at the first missing symbol and leaves the later pointers null; ok covers
    // all five, so a partly filled table is not handed out.
    l.ok = Resolve(library, "png_image_write_to_file", l.api.writeToFile) &&
           Resolve(library, "png_image_write_to_memory", l.api.writeToMemory) &&
           Resolve(library, "png_image_begin_read_from_file", l.api.beginReadFromFile) &&
           Resolve(library, "png_image_finish_read", l.api.finishRead) &&
           Resolve(library, "png_image_free", l.api.free);
    if (!l.ok) l.error = std::string(kPngLibrary) + " lacks the simplified image functions";
    return l;
  }();
  if (!kLoaded.ok) error = kLoaded.error;
  return kLoaded.ok ? &kLoaded.api : nullptr;
}

}  // namespace

RgbImage ToRgb(const Raster& raster) {
  RgbImage img;
  img.width = raster.Width();
  img.height = raster.Height();
  // The cast comes first so that the product is computed in size_t, not int; 640 x 480 pixels take
  // 921600 bytes.
  img.rgb.resize(static_cast<std::size_t>(img.width) * img.height * 3);
  const auto& pal = StandardPalette();
  std::size_t i = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Rgb& c = pal[raster.ShownColour(x, y)];
      img.rgb[i++] = c.r;
      img.rgb[i++] = c.g;
      img.rgb[i++] = c.b;
    }
  return img;
}

std::string EncodeRgbPng(const RgbImage& image, std::string& error) {
  const PngApi* api = Png(error);
  if (!api) return {};
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  // First the size, then the bytes.
  png_alloc_size_t size = 0;
  std::string out;
  // With a null buffer libpng only stores the size needed. The second call takes size as the
  // buffer's capacity and sets it to the bytes written, to which out is then cut. Row stride 0
  // means rows without padding, as RgbImage keeps them.
  if (api->writeToMemory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr)) {
    out.resize(size);
    if (api->writeToMemory(&png, out.data(), &size, 0, image.rgb.data(), 0, nullptr)) {
      out.resize(size);
      return out;
    }
  }
  error = png.message;
  api->free(&png);
  return {};
}

bool WriteRgbPng(const RgbImage& image, const std::string& path, std::string& error) {
  std::string why;
  const std::string bytes = EncodeRgbPng(image, why);
  // A PNG has at least its signature, so empty bytes mean that encoding failed and why holds the
  // reason.
  if (bytes.empty()) {
    error = "cannot write " + path + ": " + why;
    return false;
  }
  // Through the file layer like every output: a FIFO without a reader is
  // refused instead of waited for, and a full disk leaves the old picture.
  const IoStatus s = ReplaceFile(
      path, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  if (!s) {
    error = "cannot write " + path + ": " + ReasonText(s);
    return false;
  }
  return true;
}

std::string EncodePng(const Raster& raster) {
  std::string unused;
  return EncodeRgbPng(ToRgb(raster), unused);
}

bool WritePng(const Raster& raster, const std::string& path, std::string& error) {
  return WriteRgbPng(ToRgb(raster), path, error);
}

bool ReadPng(const std::string& path, RgbImage& image, std::string& error) {
  std::string why;
  const PngApi* api = Png(why);
  if (!api) {
    error = "cannot read " + path + ": " + why;
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!api->beginReadFromFile(&png, path.c_str())) {
    error = "cannot read " + path + ": " + png.message;
    api->free(&png);
    return false;
  }
  // The format must be set before PNG_IMAGE_SIZE, which depends on it; libpng then converts the
  // file's pixels to three bytes each. From here on image is overwritten, even when finishRead
  // fails.
  png.format = PNG_FORMAT_RGB;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.rgb.assign(PNG_IMAGE_SIZE(png), 0);
  if (!api->finishRead(&png, nullptr, image.rgb.data(), 0, nullptr)) {
    error = "cannot read " + path + ": " + png.message;
    api->free(&png);
    return false;
  }
  return true;
}

}  // namespace platform
