#pragma once

#include <string>

namespace zorb::host {

// What a line feed written to the terminal does, as the terminal's output modes make it: with
// the driver's newline translation (OPOST and ONLCR) it reaches the terminal as CR LF.
enum class LineFeed {
  kUnknown,         // LF is not used for moving; CR is
  kToNextRowStart,  // CR LF
  kToNextRowSameColumn,
  kReturnsTranslated,  // the driver may change or drop CR (OCRNL, ONOCR): neither is used
};

// Where the terminal's cursor stands, as far as the encoder knows. A column is trusted only
// while every glyph written since the last absolute column move is one column wide on every
// terminal: glyphs that CJK set-ups draw double-width (East Asian Ambiguous ones) make the
// column after them uncertain, and from an uncertain column only moves that name the column are
// safe.
struct CursorPlace {
  int row = 0;  // 0: not known
  int col = 0;  // 0: not known
  bool col_trusted = false;
};

// The move to (row, col) that names both, counted from 1: every cursor position the program
// writes is built here, the cheapest moves below included.
std::string absolute_move(int row, int col);

// Appends the fewest bytes that take the cursor from `from` to (row, col), among the absolute
// move (CUP), the column-only and row-only moves (CHA, VPA), the relative ones (CUU, CUD, CUF,
// CUB), CR, BS and, where `line_feed` is known, LF. Rows and columns count from 1.
void append_cheapest_move(std::string& out, CursorPlace from, int row, int col, LineFeed line_feed);
std::size_t cheapest_move_size(CursorPlace from, int row, int col, LineFeed line_feed);
// Every such move leaves the cursor at (row, col) with a trusted column: it either keeps a
// trusted column or names the column it goes to.

}  // namespace zorb::host
