// Writes the canvas frame that a screen file's picture should give: 720 x 400 RGBA bytes, drawn
// by the page's rasteriser, for the browser test to compare the page's canvas with.
// Usage: expected_frame SCREEN_FILE OUTPUT
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>

#include "pixels/rasteriser.h"
#include "support/expected_screen.h"
#include "support/screen_picture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: expected_frame SCREEN_FILE OUTPUT\n", stderr);
    return 2;
  }
  try {
    zorb::host::Rasteriser raster;
    raster.draw(zorb::testing::picture_of(zorb::testing::load_expected_screen(argv[1])), true);
    const std::span<const std::uint8_t> pixels = raster.pixels();
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(pixels.data()),
              static_cast<std::streamsize>(pixels.size()));
    return out ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "expected_frame: %s\n", error.what());
    return 1;
  }
}
