#pragma once

#include <string>

#include "console/text_screen.h"

namespace zorb::testing {

// Readable views of the visible page for expectations. Columns first to last (inclusive) of one
// row; text is UTF-8 with the code page 437 glyphs (0, 32 and 255 as blanks).
std::string row_text(const TextScreen& screen, int row, int first_col = 1, int last_col = 80);

// The cells' attributes, run by run: "10 172 10" for three cells, "30*80" for a row of 30s.
std::string row_attrs(const TextScreen& screen, int row, int first_col = 1, int last_col = 80);

// Both, text then attributes: "╘º╛ | 10 172 10".
std::string row_view(const TextScreen& screen, int row, int first_col = 1, int last_col = 80);

// One code page 437 code as UTF-8, as the display shows it.
std::string glyph_utf8(unsigned char code);

}  // namespace zorb::testing
