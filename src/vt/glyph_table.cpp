/*
 * Prepares, once for each GlyphTable, the string written for each of the 256 codes and a flag
 * telling whether that string surely fills one column. The text comes from cp437_code_point as
 * UTF-8 or from the ASCII tables, and the flag is then derived from the text's length and the
 * ambiguous ranges.
 */
#include "vt/glyph_table.h"

#include <string_view>

#include "console/cp437.h"

namespace zorb::host {

namespace {

// Look-alikes: arrows and triangles as < > ^ v, faces as @, lines as | - = +, shades as . : #.
constexpr std::string_view kAsciiLow = " @@****.#o#mfdd*><|!PS_|^v><L-^v";
// Indexed by code - 128, sixteen codes to a row: 177 is entry 49, the ':' in the fourth row.
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><||/~o..vn2# ";

// The codes whose glyphs Unicode gives East Asian Width A (ambiguous); none of them is W.
struct CodeRange {
  // Both ends are inclusive, so a single code is written as {3, 3}.
  std::uint8_t first;
  std::uint8_t last;
};
constexpr CodeRange kAmbiguousWidth[] = {
    {3, 3},     {5, 7},     {9, 9},     {11, 13},   {18, 18},   {20, 21},   {24, 31},   {129, 130},
    {133, 133}, {136, 136}, {138, 138}, {141, 141}, {145, 146}, {149, 149}, {151, 151}, {160, 163},
    {166, 168}, {171, 173}, {177, 221}, {223, 229}, {231, 243}, {246, 248}, {250, 254}};

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Three bytes reach U+FFFF at most; U+2588 becomes E2 96 88.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

char cp437_ascii(std::uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  if (code == 127) return '^';
  if (code < 128) return static_cast<char>(code);
  return kAsciiHigh[code - 128];
}

bool cp437_may_draw_wide(std::uint8_t code) {
  for (const CodeRange& range : kAmbiguousWidth) {
    if (code >= range.first && code <= range.last) return true;
  }
  return false;
}

GlyphTable::GlyphTable(bool utf8) {
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    std::string& glyph = glyphs_[byte];
    if (utf8) {
      append_utf8(glyph, cp437_code_point(byte));
    } else {
      glyph = cp437_ascii(byte);
    }
    // One byte means ASCII, which is narrow even for a code in the ranges: 3 written as '@' counts
    // as one column.
    one_column_[byte] = glyph.size() == 1 || !cp437_may_draw_wide(byte);
  }
}

}  // namespace zorb::host
