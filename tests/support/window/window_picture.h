#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ports/display.h"
#include "support/window/x_client.h"

namespace zorb::testing {

// The text mode's 720 x 400 pixels as 0xRRGGBB, row by row.
struct TextModePixels {
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 400;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
};

// The picture as the rasteriser draws it, blinking cells in their shown phase.
TextModePixels rasterised(const Picture& picture);

// How many pixels of the shown image differ from the text mode's pixels scaled to its size
// with sharp pixels: each shown pixel is the text-mode pixel under its centre, and where that
// centre falls on the border between two of them, either may show.
int scaled_mismatches(const XImageCopy& shown, const TextModePixels& expected);

// How far each pixel of a shown image strays from the text-mode pixels filtered down to its size
// by area, each shown pixel the mean of the text-mode pixels it covers, as a legible smaller
// picture shows them: the largest difference of a colour channel, as a share of the full range,
// row by row.
std::vector<double> strays_from_area_scaled(const XImageCopy& shown,
                                            const TextModePixels& expected);

// The text-mode pixels that a shown image of any size was scaled from, each read from the shown
// pixel at the middle of its span.
TextModePixels unscaled(const XImageCopy& shown);

// Whether the cell at (row, col) of an 80-column picture shows the code in the attribute.
bool shows_cell(const TextModePixels& pixels, int row, int col, std::uint8_t code,
                std::uint8_t attr);

// Whether the cell at (row, col) of an 80-column picture is blank in black but for its bottom
// two pixel rows, which are in the colour (0xRRGGBB): the cursor's place, shown or not.
bool shows_cursor(const TextModePixels& pixels, int row, int col, std::uint32_t rgb);

// The leftmost column of row 25 whose cell has a yellow pixel: where the gunner stands.
std::optional<int> gunner_column(const TextModePixels& pixels);

}  // namespace zorb::testing
