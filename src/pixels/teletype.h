#pragma once

#include <string_view>

#include "ports/display.h"

namespace zorb::host {

// Where console output written over a picture goes next, in 80 terminal columns.
struct TeletypeCursor {
  int row = 1;
  int col = 1;  // 81: past the last column, wrapped by the next character
};

// The picture as a terminal shows it, in 80 columns: at 40 columns each cell takes two columns,
// its glyph and then a blank in its background.
Picture in_terminal_columns(const Picture& picture);

// Where a terminal's cursor stands when the program's cursor is at (row, col) of a picture of
// this width; a column past the edge stands on the last column.
TeletypeCursor terminal_cursor(int width, int row, int col);

// Writes text into an 80-column picture as a terminal writes it at its cursor after the display
// handed it back: in the default colours (grey on black), CR to the first column, LF down a row
// with the picture scrolling up at the bottom row, long lines wrapping.
void write_teletype(Picture& picture, TeletypeCursor& cursor, std::string_view text);

}  // namespace zorb::host
