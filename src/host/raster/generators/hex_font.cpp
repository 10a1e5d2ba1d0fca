/*
 * Reads a bitmap font written as text lines of CODEPOINT:ROWS and picks out the 8 x 16 glyphs that
 * code page 437 needs. It first maps each wanted code point to the codes it serves, then looks up
 * every line of the font in that map and decodes the rows of those that match. Malformed lines,
 * wanted glyphs of another size and glyphs absent at the end are all reported by throwing
 * HexFontError.
 */
#include "host/raster/generators/hex_font.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "console/cp437.h"

namespace zorb::host {

namespace {

constexpr std::size_t kDigitsPerRow = 2;
// A row is two hex digits, eight pixels in one byte, which makes 32 digits for 16 rows.
constexpr std::size_t kNarrowGlyphDigits = kGlyphHeight * kDigitsPerRow;

std::string describe(int code) {
  char name[32];
  std::snprintf(name, sizeof name, "code %d (U+%04X)", code,
                static_cast<unsigned>(cp437_code_point(static_cast<std::uint8_t>(code))));
  return name;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// More than eight digits would shift the first ones out of the 32-bit value, so they are refused,
// as is an empty string.
std::optional<std::uint32_t> parse_hex(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    const int digit = hex_digit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

// The code page 437 codes that each code point of the font serves; the blanks need no glyph.
std::map<char32_t, std::vector<int>> wanted_code_points() {
  std::map<char32_t, std::vector<int>> wanted;
  for (int code = 0; code < kGlyphCount; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (!cp437_is_blank(byte)) wanted[cp437_code_point(byte)].push_back(code);
  }
  return wanted;
}

GlyphBitmap parse_rows(std::string_view digits, int code, int line_number) {
  if (digits.size() != kNarrowGlyphDigits) {
    const std::string where =
        describe(code) + ": the font's glyph (line " + std::to_string(line_number) + ")";
    // Digits that don't divide evenly over the rows have no width to report, so the message gives
    // their number. An even division gives one: 64 digits are 64 * 4 / 16 = 16 pixels wide.
    if (digits.size() % kGlyphHeight != 0) {
      throw HexFontError(where + " has " + std::to_string(digits.size()) +
                         " hex digits, not the 32 of an 8 x 16 glyph");
    }
    const std::size_t width = digits.size() * 4 / kGlyphHeight;
    throw HexFontError(where + " is " + std::to_string(width) + " x 16 pixels, not 8 x 16");
  }
  GlyphBitmap rows{};
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const auto value = parse_hex(digits.substr(row * kDigitsPerRow, kDigitsPerRow));
    if (!value) throw HexFontError("line " + std::to_string(line_number) + ": not hex digits");
    rows[row] = static_cast<std::uint8_t>(*value);
  }
  return rows;
}

}  // namespace

// Reads the stream to its end. If a code point occurs twice the later line wins, and codes that
// count as blank keep all-zero rows.
std::array<GlyphBitmap, kGlyphCount> read_cp437_glyphs(std::istream& hex) {
  const auto wanted = wanted_code_points();
  std::array<GlyphBitmap, kGlyphCount> glyphs{};
  std::array<bool, kGlyphCount> found{};
  std::string line;
  for (int line_number = 1; std::getline(hex, line); ++line_number) {
    // A carriage return left on the line would count as a 33rd digit of a good glyph.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::size_t colon = line.find(':');
    // Without a colon this takes the whole line, and the test below throws before `colon + 1` can
    // wrap to 0.
    const auto code_point = parse_hex(std::string_view(line).substr(0, colon));
    if (colon == std::string::npos || !code_point) {
      throw HexFontError("line " + std::to_string(line_number) + ": not CODEPOINT:ROWS");
    }
    const auto codes = wanted.find(*code_point);
    // Skipped before the rows are looked at, so glyphs nobody wants may have any width.
    if (codes == wanted.end()) continue;
    const std::string_view digits = std::string_view(line).substr(colon + 1);
    for (const int code : codes->second) {
      glyphs[static_cast<std::size_t>(code)] = parse_rows(digits, code, line_number);
      found[static_cast<std::size_t>(code)] = true;
    }
  }
  // Gathers every absent code, in code point order, so that one error names them all.
  std::string missing;
  for (const auto& [code_point, codes] : wanted) {
    for (const int code : codes) {
      if (!found[static_cast<std::size_t>(code)])
        missing += (missing.empty() ? "" : ", ") + describe(code);
    }
  }
  if (!missing.empty()) throw HexFontError("the font has no glyph for " + missing);
  return glyphs;
}

}  // namespace zorb::host
