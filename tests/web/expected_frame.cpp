// Writes the canvas frame that a screen file's picture should give: 720 x 400 RGBA bytes, drawn
// by the page's rasteriser, for the browser test to compare the page's canvas with.
// Usage: expected_frame SCREEN_FILE OUTPUT
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>

#include "console/text_screen.h"
#include "host/cp437.h"
#include "host/raster/rasteriser.h"
#include "support/expected_screen.h"

namespace {

// The code page 437 code that the terminal shows as this glyph.
std::uint8_t cp437_code_of(const std::string& glyph) {
  static const zorb::host::GlyphTable table(true);
  for (int code = 1; code < 256; ++code) {
    if (table[static_cast<std::uint8_t>(code)] == glyph) return static_cast<std::uint8_t>(code);
  }
  throw std::runtime_error("no code page 437 code for glyph " + glyph);
}

zorb::Picture picture_of(const zorb::testing::ExpectedScreen& screen) {
  zorb::Picture picture;
  picture.width = screen.width;
  for (int row = 1; row <= zorb::kScreenRows; ++row) {
    for (int col = 1; col <= screen.width; ++col) {
      const zorb::testing::ExpectedCell& cell = screen.at(row, col);
      const std::uint8_t code = cell.blank() ? ' ' : cp437_code_of(cell.glyph);
      picture.at(row, col) = zorb::Cell{code, zorb::attribute_of(cell.fg, cell.bg)};
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: expected_frame SCREEN_FILE OUTPUT\n", stderr);
    return 2;
  }
  try {
    zorb::host::Rasteriser raster;
    raster.draw(picture_of(zorb::testing::load_expected_screen(argv[1])), true);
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
