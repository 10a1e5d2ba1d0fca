/*
 * Checks the table of character glyphs bit by bit: which codes are blank, how the block characters
 * fill the 16 rows of a cell, and that the low codes are pictures that differ from one another.
 */
#include "host/raster/font.h"

#include <gtest/gtest.h>

#include <set>

namespace zorb::host {
namespace {

// A row is one byte with a bit for a pixel, so the set bits add up to the lit pixels, and 0 means
// a blank glyph.
int lit_pixels(const GlyphBitmap& glyph) {
  int count = 0;
  for (const std::uint8_t row : glyph) count += __builtin_popcount(row);
  return count;
}

TEST(Font, OnlyTheThreeBlankCodesAreBlank) {
  for (int code = 0; code < kGlyphCount; ++code) {
    // The comparison works both ways: an empty glyph at any other code fails just as a lit pixel
    // at one of these three does.
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(lit_pixels(kFontGlyphs[static_cast<std::size_t>(code)]) == 0, blank) << code;
  }
}

TEST(Font, TheBlocksFillTheirShareOfTheCell) {
  struct Case {
    std::uint8_t code;
    std::uint8_t top_row;     // rows 0-7
    std::uint8_t bottom_row;  // rows 8-15
  };
  // The high bit is the left pixel: 0xDD, the left half block, has 0xF0 in all 16 rows, while
  // 0xDC, the lower half, is dark in rows 0-7.
  const Case cases[] = {{0xDB, 0xFF, 0xFF},
                        {0xDC, 0x00, 0xFF},
                        {0xDD, 0xF0, 0xF0},
                        {0xDE, 0x0F, 0x0F},
                        {0xDF, 0xFF, 0x00}};
  for (const Case& c : cases) {
    for (int row = 0; row < kGlyphHeight; ++row) {
      EXPECT_EQ(kFontGlyphs[c.code][static_cast<std::size_t>(row)],
                row < 8 ? c.top_row : c.bottom_row)
          << "code " << int{c.code} << ", row " << row;
    }
  }
}

TEST(Font, TheLowCodesAreTheirOwnPicturesNotControlCodes) {
  // Faces, suits, arrows and the rest: every code from 1 to 31 and 127 a glyph of its own.
  std::set<GlyphBitmap> seen;
  for (int code = 1; code < 32; ++code) seen.insert(kFontGlyphs[static_cast<std::size_t>(code)]);
  seen.insert(kFontGlyphs[127]);
  // Codes 1 to 31 and 127 make 32 entries; the set drops equal bitmaps, so two codes with the same
  // picture would leave fewer.
  EXPECT_EQ(seen.size(), 32u);
  EXPECT_NE(kFontGlyphs[1], kFontGlyphs[2]);  // the hollow and the filled face
}

}  // namespace
}  // namespace zorb::host
