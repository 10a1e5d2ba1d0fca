#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorb::testing {

// A PNG file's pixels as a desktop reads them, through libpng: 0xRRGGBB per pixel and whether
// every pixel is opaque. Empty (width 0) with libpng's message when it refuses the bytes.
struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  bool opaque = true;
  std::string error;

  std::uint32_t at(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

PngPixels read_png(const std::string& bytes);
PngPixels read_png_file(const std::string& path);

}  // namespace zorb::testing
