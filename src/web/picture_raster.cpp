/*
 * Keeps an RGBA image of the text screen and redraws only the cells that need it. draw() compares
 * each cell with the picture of the last call, passes those that differ to draw_cell, then stores
 * the picture and blink phase for the next comparison.
 */
#include "web/picture_raster.h"

#include <array>

namespace zorb::web {

namespace {

constexpr int kCellHeight = 16;
constexpr int kCellWidth = 9;

constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

bool blank(std::uint8_t code) {
  return code == 0 || code == ' ' || code == 255;
}

}  // namespace

PictureRaster::PictureRaster() : pixels_(std::size_t{kWidth} * kHeight * 4, 0) {
  // draw_cell writes only red, green and blue, so the opaque alpha set here lasts.
  for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

bool PictureRaster::draw(const Picture& picture, bool blink_shown) {
  bool changed = false;
  // At another width the cells lie elsewhere in the image, so the old picture cannot be compared.
  const bool all = !have_drawn_ || picture.width != drawn_.width;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= picture.width; ++col) {
      const Cell cell = picture.at(row, col);
      const bool blinks = (cell.attr & 0x80) != 0;
      // A new phase changes how a blinking cell looks though its code and attribute stay the same.
      const bool blink_changed = blinks && blink_shown != drawn_blink_shown_;
      if (!all && cell == drawn_.at(row, col) && !blink_changed) continue;
      draw_cell(row, col, picture.width, cell, blink_shown);
      changed = true;
    }
  }
  drawn_ = picture;
  drawn_blink_shown_ = blink_shown;
  have_drawn_ = true;
  return changed;
}

void PictureRaster::draw_cell(int row, int col, int width, Cell cell, bool blink_shown) {
  const int scale = width == kMaxColumns ? 1 : 2;
  const bool glyph = !blank(cell.code) && (blink_shown || (cell.attr & 0x80) == 0);
  const std::uint32_t fg = kPalette[cell.attr & 0x0f];
  const std::uint32_t bg = kPalette[(cell.attr >> 4) & 0x07];
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth * scale; ++x) {
      const bool ink = glyph && y >= 4 && y < 12 && x >= scale && x < 7 * scale;
      const std::uint32_t colour = ink ? fg : bg;
      // Row 2, column 3 at scale 1 starts at (16 * 720 + 18) * 4 = 46152.
      const std::size_t at =
          (std::size_t{(row - 1) * kCellHeight + static_cast<unsigned>(y)} * kWidth +
           static_cast<std::size_t>((col - 1) * kCellWidth * scale + x)) *
          4;
      pixels_[at] = static_cast<std::uint8_t>(colour >> 16);
      pixels_[at + 1] = static_cast<std::uint8_t>(colour >> 8);
      pixels_[at + 2] = static_cast<std::uint8_t>(colour);
    }
  }
}

}  // namespace zorb::web
