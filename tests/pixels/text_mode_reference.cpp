/*
 * Draws a text picture into RGBA bytes the slow, obvious way, so that a test can compare a faster
 * renderer with it. Each cell's pixels are decided one at a time from the glyph table, the cell's
 * attribute, the blink phase and the cursor, then stored by row and column. A separate comparison
 * turns the first differing byte offset back into a pixel position for the failure message.
 */
#include "pixels/text_mode_reference.h"

#include <cstdio>

#include "pixels/font.h"

namespace zorb::testing {

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 400;

// The colour must be 0 to 15, as it indexes the table unchecked. Alpha is always 255.
void put_pixel(std::vector<std::uint8_t>& pixels, int x, int y, int colour) {
  const std::uint32_t rgb = kTextModeRgb[static_cast<std::size_t>(colour)];
  std::uint8_t* pixel = &pixels[static_cast<std::size_t>(y * kWidth + x) * 4];
  pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
  pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
  pixel[2] = static_cast<std::uint8_t>(rgb);
  pixel[3] = 255;
}

}  // namespace

bool glyph_pixel_lit(std::uint8_t code, int x, int y) {
  const std::uint8_t row = host::kFontGlyphs[code][static_cast<std::size_t>(y)];
  // Bit 7 is the leftmost pixel, so x = 0 shifts by 7 and x = 7 by 0.
  if (x < 8) return ((row >> (7 - x)) & 1) != 0;
  return code >= 0xC0 && code <= 0xDF && (row & 1) != 0;
}

std::vector<std::uint8_t> reference_pixels(const Picture& picture, bool blink_shown,
                                           host::CursorCell cursor) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth * kHeight) * 4);
  const int columns = picture.width;
  // This is 1 for 80 columns and 2 for 40, so both widths fill 720 pixels: 40 * 9 * 2.
  const int stretch = 80 / columns;  // screen pixels per glyph pixel, across
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= columns; ++col) {
      const Cell cell = picture.at(row, col);
      const bool blinking = (cell.attr & 0x80) != 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 9 * stretch; ++x) {
          const bool under_cursor = row == cursor.row && col == cursor.col && y >= 14;
          // A hidden blink phase takes away only the glyph; the background stays.
          const bool lit = under_cursor || (glyph_pixel_lit(cell.code, x / stretch, y) &&
                                            (!blinking || blink_shown));
          // Bit 7 means blink, so the background has three bits. Attribute 0x9F is a blinking 15
          // on 1.
          const int colour = lit ? cell.attr & 0x0F : (cell.attr >> 4) & 0x07;
          put_pixel(pixels, (col - 1) * 9 * stretch + x, (row - 1) * 16 + y, colour);
        }
      }
    }
  }
  return pixels;
}

std::string first_difference(const std::vector<std::uint8_t>& got,
                             const std::vector<std::uint8_t>& want) {
  // The loop reads both images at the same offsets, so unequal sizes must end here.
  if (got.size() != want.size()) return "sizes differ";
  for (std::size_t i = 0; i < got.size(); i += 4) {
    bool same = true;
    for (std::size_t b = 0; b < 4; ++b) same = same && got[i + b] == want[i + b];
    if (same) continue;
    char text[96];
    const auto pixel = static_cast<int>(i / 4);
    std::snprintf(text, sizeof text, "%d, %d: got %02X%02X%02X%02X, want %02X%02X%02X%02X",
                  pixel % kWidth, pixel / kWidth, got[i], got[i + 1], got[i + 2], got[i + 3],
                  want[i], want[i + 1], want[i + 2], want[i + 3]);
    return text;
  }
  return "";
}

}  // namespace zorb::testing
