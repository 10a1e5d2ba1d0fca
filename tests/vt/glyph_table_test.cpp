#include "vt/glyph_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace zorb::host {
namespace {

TEST(GlyphTable, NoCodeIsWrittenAsAControlCharacterInEitherMode) {
  for (const bool utf8 : {true, false}) {
    const GlyphTable glyphs(utf8);
    for (int code = 0; code < 256; ++code) {
      const std::string_view bytes = glyphs[static_cast<std::uint8_t>(code)];
      ASSERT_FALSE(bytes.empty()) << code;
      for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "code " << code;
        EXPECT_TRUE(utf8 || b < 0x80) << "code " << code;
      }
      // No C1 control either (U+0080 to U+009F would be C2 80 to C2 9F).
      const bool c1 = bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) == 0xC2 &&
                      static_cast<unsigned char>(bytes[1]) < 0xA0;
      EXPECT_FALSE(c1) << "code " << code;
    }
  }
}

// East Asian Ambiguous width as Unicode gives it: the box lines, shades and blocks, most Greek
// letters; not the faces, the gunner's triangles, the accented letters or the light shade.
TEST(GlyphTable, TheGlyphsOfAmbiguousWidthAreTheOnesCjkSetUpsMayDrawWide) {
  for (const int code : {3, 5, 7, 24, 31, 167, 177, 178, 179, 196, 205, 212, 219, 223, 224, 254}) {
    EXPECT_TRUE(cp437_may_draw_wide(static_cast<std::uint8_t>(code))) << code;
  }
  for (const int code : {0, 1, 2, 4, 16, 17, 32, 65, 127, 128, 131, 155, 176, 222, 230, 255}) {
    EXPECT_FALSE(cp437_may_draw_wide(static_cast<std::uint8_t>(code))) << code;
  }
  const GlyphTable utf8(true);
  const GlyphTable ascii(false);
  EXPECT_FALSE(utf8.one_column(212));
  EXPECT_TRUE(ascii.one_column(212));  // its look-alike is ASCII
  EXPECT_TRUE(utf8.one_column(2));
}

TEST(GlyphTable, AsciiLookAlikesKeepTheGunnerAndTheBoxesReadable) {
  const GlyphTable glyphs(false);
  std::string gunner;
  for (const std::uint8_t code : std::array<std::uint8_t, 5>{32, 17, 2, 16, 32})
    gunner += glyphs[code];
  EXPECT_EQ(gunner, " <@> ");
  std::string box;
  for (const std::uint8_t code :
       std::array<std::uint8_t, 8>{201, 205, 187, 186, 200, 188, 219, 176}) {
    box += glyphs[code];
  }
  EXPECT_EQ(box, "+=+|++#.");
}

}  // namespace
}  // namespace zorb::host
