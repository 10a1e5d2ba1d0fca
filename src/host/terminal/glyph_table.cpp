/*
 * Builds the bytes for all 256 codes once, so that a lookup while drawing neither converts nor
 * allocates.
 */
#include "host/terminal/glyph_table.h"

#include <string_view>

#include "console/cp437.h"

namespace zorb::host {

namespace {

// Look-alikes: arrows and triangles as < > ^ v, faces as @, lines as | - = +, shades as . : #.
constexpr std::string_view kAsciiLow = " @@****.#o#mfdd*><|!PS_|^v><L-^v";
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    ".:#|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFTOd8fen"
    "=+><||/~o..vn2# ";

// Writes at most three bytes, so the code point must lie below 0x10000: 0x2588 becomes E2 96 88.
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

char cp437_ascii(std::uint8_t code) {
  if (code < 32) return kAsciiLow[code];
  // DEL is a control character, so it must be caught before the codes that stand for themselves.
  if (code == 127) return '^';
  if (code < 128) return static_cast<char>(code);
  // Code 130 reads index 2, an e.
  return kAsciiHigh[code - 128];
}

GlyphTable::GlyphTable(bool utf8) {
  // An int counter, since an eight-bit one would wrap at 255 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    std::string& glyph = glyphs_[byte];
    if (utf8) {
      append_utf8(glyph, cp437_code_point(byte));
    } else {
      glyph = cp437_ascii(byte);
    }
  }
}

}  // namespace zorb::host
