#pragma once

#include <array>
#include <istream>
#include <stdexcept>
#include <string>

#include "host/raster/font.h"

namespace zorb::host {

// What makes a font unusable for the text mode: a code page 437 glyph that is missing, not 8 x 16
// pixels, or a line of the font file that cannot be read.
class HexFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 256 code page 437 glyphs read from a font in the hex format (one "CODEPOINT:ROWS" line per
// glyph, 32 hex digits for an 8 x 16 glyph), each code taken to its code point through the
// program's code page 437 table. The blank codes are blank whatever the font holds.
std::array<GlyphBitmap, kGlyphCount> read_cp437_glyphs(std::istream& hex);

}  // namespace zorb::host
