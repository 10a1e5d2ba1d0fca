#pragma once

#include <string>
#include <vector>

#include "vt/cursor_moves.h"
#include "vt/glyph_table.h"
#include "vt/sgr.h"
#include "vt/terminal_grid.h"

namespace zorb::host {

// Turns pictures into few bytes that bring the terminal up to date: it keeps what the terminal
// shows and writes only the cells that differ, moves the cursor between runs by the cheapest of
// the equivalent moves (naming the column wherever a glyph that some CJK set-ups draw
// double-width makes the cursor's column uncertain) and sends SGR only when the colours change.
// Runs are written in the order that needs the fewest colour changes, since 24-bit SGR costs more
// than the moves it saves.
class FrameEncoder {
 public:
  // line_feed: what LF does on this terminal, as its output modes say; kUnknown: LF is not used.
  FrameEncoder(bool utf8, bool truecolor, LineFeed line_feed = LineFeed::kUnknown);

  // The terminal draws the glyphs that CJK set-ups draw two columns wide in one: the column after
  // every glyph is known.
  void take_every_glyph_as_one_column() { glyphs_.take_every_glyph_as_one_column(); }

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
    bool plain = true;  // only glyphs one column wide everywhere: the column after it is certain
  };

  void collect_runs(const TerminalGrid& wanted);
  bool extend(Run& run, const TerminalGrid& wanted, int col) const;
  void order_runs();
  int cost_of(const Run& run, Pen pen, CursorPlace from);
  void write_run(const Run& run, const TerminalGrid& wanted, std::string& out);
  void move_to(int row, int col, std::string& out);
  void write_cell(const TerminalCell& cell, int col, std::string& out);
  bool fill_gap(int row, int col, std::string& out);

  GlyphTable glyphs_;
  bool truecolor_;
  LineFeed line_feed_;
  TerminalGrid shown_{};
  Pen pen_;
  CursorPlace cursor_;
  std::vector<Run> runs_;
  std::vector<Run> ordered_;
  std::string scratch_;
};

}  // namespace zorb::host
