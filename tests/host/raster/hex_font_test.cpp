/*
 * Checks the reader that turns a font of CODEPOINT:ROWS lines into a table of glyphs by character
 * code. The tests start from a made-up good font kept as a map, which read() turns into text and
 * hands to the reader. They then look at the glyphs that come back or at the message of the
 * HexFontError thrown. The refusal cases alter one line of that font or put a bad one before it,
 * so the reason given must come from that change.
 */
#include "host/raster/generators/hex_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "console/cp437.h"

namespace zorb::host {
namespace {

// Pads to four upper-case digits, the form of the map's keys: code 65 is U+0041 and gives "0041".
std::string hex_code_point(char32_t code_point) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code_point));
  return text;
}

// Every code's glyph with each row holding the code itself, so a test sees which glyph went
// where; U+0020 is drawn too, which the blanks must not take; and a wide glyph nobody asks for.
std::map<std::string, std::string> marked_font() {
  std::map<std::string, std::string> lines;
  for (int code = 1; code < 255; ++code) {
    char rows[40] = {};
    // Two digits a row, so row 15 ends at index 31; the null written after each row is overwritten
    // by the next, and the last one closes the string at index 32.
    for (int row = 0; row < 16; ++row) std::snprintf(rows + 2 * row, 3, "%02X", code);
    lines[hex_code_point(cp437_code_point(static_cast<std::uint8_t>(code)))] = rows;
  }
  // Replaces the line the loop wrote for code 32, so a reader that took this glyph would give rows
  // of 0xFF where the test expects 0.
  lines["0020"] = std::string(32, 'F');
  lines["4E00"] = std::string(64, '0');
  return lines;
}

std::array<GlyphBitmap, kGlyphCount> read(const std::map<std::string, std::string>& lines,
                                          const std::string& extra = "") {
  std::string text = extra;
  // The map is sorted by code point, not by code: code 65 (U+0041) comes before code 1 (U+263A),
  // so the reader cannot rely on the order of the lines.
  for (const auto& [code_point, rows] : lines) {
    text.append(code_point).append(":").append(rows).append("\n");
  }
  std::istringstream in(text);
  return read_cp437_glyphs(in);
}

TEST(HexFont, EachCodeTakesTheGlyphOfItsCodePointAndTheBlanksStayBlank) {
  const auto glyphs = read(marked_font());
  for (int code = 0; code < kGlyphCount; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    const auto expected = static_cast<std::uint8_t>(blank ? 0 : code);
    for (const std::uint8_t row : glyphs[static_cast<std::size_t>(code)]) {
      ASSERT_EQ(row, expected) << code;
    }
  }
}

TEST(HexFont, AFontThatCannotServeEveryCodeIsRefusedWithTheReason) {
  struct Case {
    std::string code_point;  // whose line is changed
    std::string rows;        // its new rows; empty takes the line out
    std::string first_line;  // put before the glyphs
    std::vector<std::string> said;
  };
  // A glyph has 16 rows and a hex digit holds 4 pixels, so 64 digits are 16 x 16, 32 are 8 x 16
  // and 16 are 4 x 16. The 32 letters x have the right length and fail for their characters alone.
  const Case cases[] = {
      {"263A", "", "", {"no glyph for code 1 (U+263A)"}},
      {"2588", "", "", {"no glyph for code 219 (U+2588)"}},
      {"263B", std::string(64, '0'), "", {"code 2 (U+263B)", "16 x 16 pixels, not 8 x 16"}},
      {"0041", std::string(16, '0'), "", {"code 65 (U+0041)", "4 x 16 pixels, not 8 x 16"}},
      {"0041", "00", "", {"code 65 (U+0041)", "2 hex digits, not the 32 of an 8 x 16 glyph"}},
      {"0042", std::string(32, 'x'), "", {"not hex digits"}},
      {"0043", std::string(32, '0'), "hello\n", {"line 1", "not CODEPOINT:ROWS"}},
  };
  for (const Case& c : cases) {
    auto lines = marked_font();
    if (c.rows.empty()) {
      lines.erase(c.code_point);
    } else {
      lines[c.code_point] = c.rows;
    }
    try {
      read(lines, c.first_line);
      // Reached only when read() returns; the failure is recorded and the loop goes on to the next
      // case.
      ADD_FAILURE() << c.said.front() << ": the font was taken";
    } catch (const HexFontError& error) {
      // The parts are looked for one by one, so the words between them may change without breaking
      // the test.
      for (const std::string& part : c.said) {
        EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
      }
    }
  }
}

}  // namespace
}  // namespace zorb::host
