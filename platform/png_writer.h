// PNG files of the graphics screen: the raster in its shown colours, and
// the reading back of a PNG (for the picture tests, which compare a drawing
// with a reviewed file and write a difference picture when they differ).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/raster.h"

namespace platform {

// libpng, loaded (dlopen) at the first picture written or read; without it
// those fail with the loader's reason and everything else runs.
inline constexpr const char* kPngLibrary = "libpng16.so.16";

// Writes the raster as an 8-bit RGB PNG.  Returns false with the reason in
// error when the file cannot be written.
bool WritePng(const Raster& raster, const std::string& path, std::string& error);

// An RGB picture, rows top to bottom, three bytes a pixel.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};
bool WriteRgbPng(const RgbImage& image, const std::string& path, std::string& error);
// The bytes of the PNG file; empty with the reason in error when libpng fails.
std::string EncodeRgbPng(const RgbImage& image, std::string& error);
bool ReadPng(const std::string& path, RgbImage& image, std::string& error);
// The raster as the bytes of an 8-bit RGB PNG file (for terminals that take
// pictures as PNG); empty when libpng fails.
std::string EncodePng(const Raster& raster);

// The raster in its shown colours.
RgbImage ToRgb(const Raster& raster);

}  // namespace platform
