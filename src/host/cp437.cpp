/*
 * Turns code page 437 bytes into what a terminal can print: a Unicode code point, an ASCII
 * look-alike, and a flag for glyphs that may be drawn two columns wide. Both conversions split the
 * codes alike, with a table below 32, a special case for 127, the byte itself for the rest of
 * ASCII and a second table from 128 up. The GlyphTable constructor runs them once per code and
 * keeps the results, so nothing is converted again when a cell is drawn.
 */
#include "host/cp437.h"

#include <string_view>

namespace zorb::host {

namespace {

// 1-31 as the PC draws them (faces, suits, arrows, ...), not as control codes.
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by code - 128, so the order must stay that of the code page; the last entry gives 255 a
// plain space.
constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x0020};

// Look-alikes: arrows and triangles as < > ^ v, faces as @, lines as | - = +, shades as . : #.
constexpr std::string_view kAsciiLow = " @@****.#o#mfdd*><|!PS_|^v><L-^v";
// Eight rows of 16, also indexed by code - 128: 219 gives 91, row 5 and column 11 from zero, a '#'
// where kHigh has 0x2588.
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
  std::uint8_t first;
  std::uint8_t last;
};
// Both ends count, so a lone code has first equal to last.
constexpr CodeRange kAmbiguousWidth[] = {
    {3, 3},     {5, 7},     {9, 9},     {11, 13},   {18, 18},   {20, 21},   {24, 31},   {129, 130},
    {133, 133}, {136, 136}, {138, 138}, {141, 141}, {145, 146}, {149, 149}, {151, 151}, {160, 163},
    {166, 168}, {171, 173}, {177, 221}, {223, 229}, {231, 243}, {246, 248}, {250, 254}};

// Writes three bytes at most, so `code` must be below 0x10000, which the char16_t tables ensure.
// 0x2588 becomes E2 96 88.
void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

char32_t cp437_code_point(std::uint8_t code) {
  if (code < 32) return kLow[code];
  // Has to come before the ASCII test, which would pass 127 through as the DEL control code.
  if (code == 127) return 0x2302;
  if (code < 128) return code;
  return kHigh[code - 128];
}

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
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    std::string& glyph = glyphs_[byte];
    if (utf8) {
      append_utf8(glyph, cp437_code_point(byte));
    } else {
      glyph = cp437_ascii(byte);
    }
    // A one-byte glyph is ASCII and takes one column, so without UTF-8 every entry is true
    // whatever the ranges say.
    one_column_[byte] = glyph.size() == 1 || !cp437_may_draw_wide(byte);
  }
}

}  // namespace zorb::host
