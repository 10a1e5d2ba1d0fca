#pragma once

#include <string>
#include <vector>

#include "host/terminal/glyph_table.h"
#include "host/terminal/sgr.h"
#include "host/terminal/terminal_grid.h"

namespace zorb::host {

// Turns pictures into few bytes that bring the terminal up to date: it keeps what the terminal
// shows and writes only the cells that differ, positions each run with an absolute cursor move
// (wide-drawn glyphs in some CJK set-ups make advance widths untrustworthy) and sends SGR only
// when the colours change. Runs are written in the order that needs the fewest colour changes,
// since 24-bit SGR costs more than the moves it saves.
class FrameEncoder {
 public:
  FrameEncoder(bool utf8, bool truecolor);

  // Appends the bytes from what the terminal shows to `wanted`, which it then shows.
  void encode(const TerminalGrid& wanted, std::string& out);
  // The terminal was cleared with SGR 0 (or is in an unknown state): the next encode writes
  // every cell, and names both colours before the first.
  void forget();

 private:
  // Changed cells of one row in one pen, with the unchanged cells between them that are
  // cheaper to write again than to move past.
  struct Run {
    int row;
    int first;
    int last;
    Pen pen;
  };

  void collect_runs(const TerminalGrid& wanted);
  bool extend(Run& run, const TerminalGrid& wanted, int col) const;
  void order_runs();
  int cost_of(const Run& run, Pen pen, int row, int col);
  void write_run(const Run& run, const TerminalGrid& wanted, std::string& out);
  void move_to(int row, int col, std::string& out);
  void write_cell(const TerminalCell& cell, int col, std::string& out);
  bool fill_gap(int row, int col, std::string& out);

  GlyphTable glyphs_;
  bool truecolor_;
  TerminalGrid shown_{};
  Pen pen_;
  int cursor_row_ = 0;  // 0: not known
  int cursor_col_ = 0;
  std::vector<Run> runs_;
  std::vector<Run> ordered_;
  std::string scratch_;
};

}  // namespace zorb::host
