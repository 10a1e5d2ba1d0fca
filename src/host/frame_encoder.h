#pragma once

#include <string>

#include "host/cp437.h"
#include "host/sgr.h"
#include "host/terminal_grid.h"

namespace zorb::host {

// Turns pictures into the fewest bytes that bring the terminal up to date: it keeps what the
// terminal shows and writes only the cells that differ, positions each run with an absolute
// cursor move (wide-drawn glyphs in some CJK set-ups make advance widths untrustworthy) and
// sends SGR only when the colours change.
class FrameEncoder {
 public:
  FrameEncoder(bool utf8, bool truecolor);

  // Appends the bytes from what the terminal shows to `wanted`, which it then shows.
  void encode(const TerminalGrid& wanted, std::string& out);
  // The terminal was cleared with SGR 0 (or is in an unknown state): the next encode writes
  // every cell, and names both colours before the first.
  void forget();

 private:
  void move_to(int row, int col, std::string& out);
  void write_cell(const TerminalCell& cell, int col, std::string& out);
  bool fill_gap(int row, int col, std::string& out);

  GlyphTable glyphs_;
  bool truecolor_;
  TerminalGrid shown_{};
  Pen pen_;
  int cursor_row_ = 0;  // 0: not known
  int cursor_col_ = 0;
};

}  // namespace zorb::host
