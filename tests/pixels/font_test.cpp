#include "pixels/font.h"

#include <gtest/gtest.h>

#include <set>

namespace zorb::host {
namespace {

int lit_pixels(const GlyphBitmap& glyph) {
  int count = 0;
  for (const std::uint8_t row : glyph) count += __builtin_popcount(row);
  return count;
}

TEST(Font, OnlyTheThreeBlankCodesAreBlank) {
  for (int code = 0; code < kGlyphCount; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(lit_pixels(kFontGlyphs[static_cast<std::size_t>(code)]) == 0, blank) << code;
  }
}

TEST(Font, TheBlocksFillTheirShareOfTheCell) {
  struct Case {
    std::uint8_t code;
    std::uint8_t top_row;     // rows 0-6
    std::uint8_t bottom_row;  // rows 7-15: the PC's lower half block is the taller one
  };
  const Case cases[] = {{0xDB, 0xFF, 0xFF},
                        {0xDC, 0x00, 0xFF},
                        {0xDD, 0xF0, 0xF0},
                        {0xDE, 0x0F, 0x0F},
                        {0xDF, 0xFF, 0x00}};
  for (const Case& c : cases) {
    for (int row = 0; row < kGlyphHeight; ++row) {
      EXPECT_EQ(kFontGlyphs[c.code][static_cast<std::size_t>(row)],
                row < 7 ? c.top_row : c.bottom_row)
          << "code " << int{c.code} << ", row " << row;
    }
  }
}

TEST(Font, GlyphsAreThePcTextModesAsTheConsoleFontFileHoldsThem) {
  // Rows as the file's glyphs of these codes hold them: two-pixel strokes, the faces, the
  // triangles that point, a shade, and box pieces that meet the cell's edges.
  struct Case {
    std::uint8_t code;
    GlyphBitmap rows;
  };
  const Case cases[] = {
      {0, {}},
      {1, {0x00, 0x00, 0x7E, 0x81, 0xA5, 0x81, 0x81, 0xBD, 0x99, 0x81, 0x81, 0x7E, 0, 0, 0, 0}},
      {2, {0x00, 0x00, 0x7E, 0xFF, 0xDB, 0xFF, 0xFF, 0xC3, 0xE7, 0xFF, 0xFF, 0x7E, 0, 0, 0, 0}},
      {16, {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFE, 0xF8, 0xF0, 0xE0, 0xC0, 0x80, 0, 0, 0, 0}},
      {17, {0x00, 0x02, 0x06, 0x0E, 0x1E, 0x3E, 0xFE, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0, 0, 0, 0}},
      {'0', {0x00, 0x00, 0x7C, 0xC6, 0xC6, 0xCE, 0xDE, 0xF6, 0xE6, 0xC6, 0xC6, 0x7C, 0, 0, 0, 0}},
      {176,
       {0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11,
        0x44}},
      {201,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36, 0x36,
        0x36}},
      {219,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF}},
  };
  for (const Case& c : cases) EXPECT_EQ(kFontGlyphs[c.code], c.rows) << "code " << int{c.code};
}

TEST(Font, TheLowCodesAreTheirOwnPicturesNotControlCodes) {
  // Faces, suits, arrows and the rest: every code from 1 to 31 and 127 a glyph of its own.
  std::set<GlyphBitmap> seen;
  for (int code = 1; code < 32; ++code) seen.insert(kFontGlyphs[static_cast<std::size_t>(code)]);
  seen.insert(kFontGlyphs[127]);
  EXPECT_EQ(seen.size(), 32u);
  EXPECT_NE(kFontGlyphs[1], kFontGlyphs[2]);  // the hollow and the filled face
}

}  // namespace
}  // namespace zorb::host
