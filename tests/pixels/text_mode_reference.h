#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pixels/rasteriser.h"
#include "ports/display.h"

namespace zorb::testing {

// The text mode's colours as the PC shows them, 0xRRGGBB by colour number.
inline constexpr std::array<std::uint32_t, 16> kTextModeRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Whether a pixel of the text mode's 9 x 16 cell is in the foreground, from the glyph table:
// columns 0-7 the glyph, column 8 the eighth again for 0xC0 to 0xDF and nothing otherwise.
bool glyph_pixel_lit(std::uint8_t code, int x, int y);

// The 720 x 400 RGBA pixels of a picture, built cell by cell and pixel by pixel as plainly as
// possible, to hold the rasteriser against. The cursor lights the bottom two pixel rows of its
// cell in the cell's foreground colour, whatever the blink.
std::vector<std::uint8_t> reference_pixels(const Picture& picture, bool blink_shown,
                                           host::CursorCell cursor = {});

// The first pixel where two 720 x 400 RGBA images differ, as "x, y: got ..., want ...", or "".
std::string first_difference(const std::vector<std::uint8_t>& got,
                             const std::vector<std::uint8_t>& want);

}  // namespace zorb::testing
