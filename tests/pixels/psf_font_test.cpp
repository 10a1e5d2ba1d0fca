#include "pixels/generators/psf_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"

namespace zorb::host {
namespace {

constexpr std::uint8_t kHasTable = 0x02;
constexpr std::uint8_t k512Glyphs = 0x01;
constexpr char16_t kSequence = 0xFFFE;

using Table = std::vector<std::vector<char16_t>>;  // each glyph's characters

// A PSF version 1 font whose glyph g holds its own number in its first two rows, so a test sees
// which glyph went where, and the table given (none when empty).
std::vector<std::uint8_t> font(std::size_t glyph_count, const Table& table, int rows = 16) {
  const auto mode = static_cast<std::uint8_t>((glyph_count == 512 ? k512Glyphs : 0) |
                                              (table.empty() ? 0 : kHasTable));
  std::vector<std::uint8_t> bytes = {0x36, 0x04, mode, static_cast<std::uint8_t>(rows)};
  for (std::size_t glyph = 0; glyph < glyph_count; ++glyph) {
    for (int row = 0; row < rows; ++row) {
      const std::size_t mark = row == 0 ? glyph & 0xFF : row == 1 ? glyph >> 8 : 0;
      bytes.push_back(static_cast<std::uint8_t>(mark));
    }
  }
  for (const std::vector<char16_t>& entry : table) {
    for (const char16_t value : entry) {
      bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    bytes.push_back(0xFF);
    bytes.push_back(0xFF);
  }
  return bytes;
}

// Glyph g shows the character of code `code_of(g)`.
template <typename CodeOf>
Table table_of(std::size_t glyph_count, CodeOf code_of) {
  Table table(glyph_count);
  for (std::size_t glyph = 0; glyph < 256 && glyph < glyph_count; ++glyph) {
    table[glyph] = {static_cast<char16_t>(cp437_code_point(code_of(glyph)))};
  }
  return table;
}

Table pc_order() {
  return table_of(256, [](std::size_t glyph) { return static_cast<std::uint8_t>(glyph); });
}

// The glyph number each code took, from its marks; -1 for a blank glyph.
std::vector<int> placed(const std::vector<std::uint8_t>& psf) {
  const auto glyphs = read_cp437_glyphs(psf);
  std::vector<int> numbers;
  for (const GlyphBitmap& glyph : glyphs) {
    bool blank = true;
    for (const std::uint8_t row : glyph) blank = blank && row == 0;
    numbers.push_back(blank ? -1 : glyph[0] | glyph[1] << 8);
  }
  return numbers;
}

// What each code takes when code c is glyph `glyph_of(c)`; the blanks none.
template <typename GlyphOf>
std::vector<int> expected(GlyphOf glyph_of) {
  std::vector<int> numbers(256);
  for (int code = 0; code < 256; ++code) {
    numbers[static_cast<std::size_t>(code)] =
        cp437_is_blank(static_cast<std::uint8_t>(code)) ? -1 : glyph_of(code);
  }
  return numbers;
}

TEST(PsfFont, EachCodeTakesTheGlyphThatTheUnicodeTableGivesItsCharacter) {
  const auto same = [](int code) { return code; };
  const auto reversed = [](int code) { return 255 - code; };
  // A font in the PC's order, one in the opposite order, and one without a table (the PC's).
  EXPECT_EQ(placed(font(256, pc_order())), expected(same));
  EXPECT_EQ(
      placed(font(
          256,
          table_of(256, [](std::size_t glyph) { return static_cast<std::uint8_t>(255 - glyph); }))),
      expected(reversed));
  EXPECT_EQ(placed(font(256, {})), expected(same));
}

TEST(PsfFont, OtherCharactersOfAGlyphCountAndItsCombiningSequencesDoNot) {
  Table table = pc_order();
  // Code 16 found as the second character of a glyph in the top half of a 512-glyph font; code 1
  // in a sequence (which it must not take) before its own glyph.
  table.resize(512);
  table[0] = {0x2008, kSequence, 0x263A, 0x0301};
  table[16] = {0x2192};  // the right arrow's, which code 26 takes first
  table[300] = {0x25B6, 0x25BA};
  const std::vector<int> codes = placed(font(512, table));
  EXPECT_EQ(codes[16], 300);
  EXPECT_EQ(codes[26], 16) << "the first glyph that shows a character serves it";
  EXPECT_EQ(codes[1], 1);
  EXPECT_EQ(codes[2], 2);
}

TEST(PsfFont, AFontThatCannotServeEveryCodeIsRefusedWithTheReason) {
  Table without_face = pc_order();
  without_face[1] = {0x263C};
  without_face[219] = {};
  std::vector<std::uint8_t> cut_glyphs = font(256, {});
  cut_glyphs.resize(4 + 255 * 16);
  std::vector<std::uint8_t> cut_table = font(256, pc_order());
  cut_table.resize(cut_table.size() - 3);
  std::vector<std::uint8_t> version2 = font(256, {});
  version2[0] = 0x72;
  version2[1] = 0xB5;
  version2[2] = 0x4A;
  version2[3] = 0x86;
  std::vector<std::uint8_t> other = font(256, {});
  other[1] = 0x05;
  struct Case {
    std::string what;
    std::vector<std::uint8_t> psf;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {"characters missing",
       font(256, without_face),
       {"no glyph for code 1 (U+263A), code 219 (U+2588)"}},
      {"8 x 14", font(256, {}, 14), {"8 x 14 pixels, not 8 x 16"}},
      {"glyphs cut short", cut_glyphs, {"ends inside its glyphs"}},
      {"table cut short", cut_table, {"ends inside its Unicode table"}},
      {"version 2", version2, {"PSF version 2"}},
      {"another file", other, {"not a PSF version 1 font"}},
      {"empty", {}, {"not a PSF version 1 font"}},
  };
  for (const Case& c : cases) {
    try {
      read_cp437_glyphs(c.psf);
      ADD_FAILURE() << c.what << ": the font was taken";
    } catch (const PsfFontError& error) {
      for (const std::string& part : c.said) {
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos)
            << c.what << ": " << error.what();
      }
    }
  }
}

}  // namespace
}  // namespace zorb::host
