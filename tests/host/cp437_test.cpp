/*
 * Checks how the 256 character codes of the screen become text for a terminal. cp437_code_point
 * gives the character for a code, GlyphTable the bytes to write, as UTF-8 or as ASCII look-alikes,
 * and cp437_may_draw_wide tells which glyphs some terminals draw two columns wide. Together they
 * let a screen cell be written without sending a control character and show whether it is sure to
 * take one column.
 */
#include "host/cp437.h"

#include <gtest/gtest.h>

namespace zorb::host {
namespace {

TEST(Cp437, TheLowCodesAndDeleteAreTheGraphicGlyphsNotControls) {
  struct Case {
    std::uint8_t code;
    char32_t shown;
  };
  // Codes 0, 32 and 255 all come out as an ordinary space, so a blank cell may hold any of them.
  const Case cases[] = {{1, U'☺'},   {2, U'☻'},  {7, U'•'},  {8, U'◘'},  {10, U'◙'},
                        {13, U'♪'},  {16, U'►'}, {17, U'◄'}, {27, U'←'}, {31, U'▼'},
                        {127, U'⌂'}, {0, U' '},  {32, U' '}, {255, U' '}};
  for (const Case& c : cases) EXPECT_EQ(cp437_code_point(c.code), c.shown) << int{c.code};
}

TEST(Cp437, TheUpperHalfHoldsTheBoxLinesShadesAndLetters) {
  struct Case {
    std::uint8_t code;
    char32_t shown;
  };
  const Case cases[] = {{128, U'Ç'}, {158, U'₧'}, {167, U'º'}, {176, U'░'}, {177, U'▒'},
                        {178, U'▓'}, {179, U'│'}, {186, U'║'}, {187, U'╗'}, {188, U'╝'},
                        {190, U'╛'}, {200, U'╚'}, {201, U'╔'}, {205, U'═'}, {212, U'╘'},
                        {219, U'█'}, {224, U'α'}, {240, U'≡'}, {254, U'■'}};
  for (const Case& c : cases) EXPECT_EQ(cp437_code_point(c.code), c.shown) << int{c.code};
}

TEST(Cp437, NoCodeIsWrittenAsAControlCharacterInEitherMode) {
  for (const bool utf8 : {true, false}) {
    const GlyphTable glyphs(utf8);
    for (int code = 0; code < 256; ++code) {
      const std::string_view bytes = glyphs[static_cast<std::uint8_t>(code)];
      ASSERT_FALSE(bytes.empty()) << code;
      for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // A raw 27, for one, would start a terminal escape sequence instead of showing an arrow.
        // The bytes of longer UTF-8 characters are all 0x80 or more and pass this check.
        EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "code " << code;
        EXPECT_TRUE(utf8 || b < 0x80) << "code " << code;
      }
      // No C1 control either (U+0080 to U+009F would be C2 80 to C2 9F).
      const bool c1 = bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) == 0xC2 &&
                      static_cast<unsigned char>(bytes[1]) < 0xA0;
      // Code 167, º, is C2 BA in UTF-8: it starts like a C1 control, but BA is not below A0, so it
      // passes.
      EXPECT_FALSE(c1) << "code " << code;
    }
  }
}

// East Asian Ambiguous width as Unicode gives it: the box lines, shades and blocks, most Greek
// letters; not the faces, the gunner's triangles, the accented letters or the light shade.
TEST(Cp437, TheGlyphsOfAmbiguousWidthAreTheOnesCjkSetUpsMayDrawWide) {
  for (const int code : {3, 5, 7, 24, 31, 167, 177, 178, 179, 196, 205, 212, 219, 223, 224, 254}) {
    EXPECT_TRUE(cp437_may_draw_wide(static_cast<std::uint8_t>(code))) << code;
  }
  for (const int code : {0, 1, 2, 4, 16, 17, 32, 65, 127, 128, 131, 155, 176, 222, 230, 255}) {
    EXPECT_FALSE(cp437_may_draw_wide(static_cast<std::uint8_t>(code))) << code;
  }
  const GlyphTable utf8(true);
  const GlyphTable ascii(false);
  // Width depends on the mode as well as the code: 212 is one end of the cow, a box line that may
  // be drawn wide in UTF-8.
  EXPECT_FALSE(utf8.one_column(212));
  EXPECT_TRUE(ascii.one_column(212));  // its look-alike is ASCII
  EXPECT_TRUE(utf8.one_column(2));
}

TEST(Cp437, AsciiLookAlikesKeepTheGunnerAndTheBoxesReadable) {
  const GlyphTable glyphs(false);
  std::string gunner;
  // These are the five cells of the gunner as the frame draws it, with its blank at each end.
  for (const std::uint8_t code : {32, 17, 2, 16, 32}) gunner += glyphs[code];
  EXPECT_EQ(gunner, " <@> ");
  std::string box;
  // The four corners, 201, 187, 200 and 188, all become a plus sign, while the horizontal and
  // vertical lines, the full block and the light shade stay distinct.
  for (const std::uint8_t code : {201, 205, 187, 186, 200, 188, 219, 176}) box += glyphs[code];
  EXPECT_EQ(box, "+=+|++#.");
}

}  // namespace
}  // namespace zorb::host
