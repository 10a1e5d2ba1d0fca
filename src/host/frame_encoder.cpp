#include "host/frame_encoder.h"

namespace zorb::host {

namespace {

// Rewriting a few unchanged cells is often cheaper than a cursor move past them.
constexpr int kLongestGapFilled = 8;

std::string cursor_move(int from_row, int row, int col) {
  if (from_row == row) return col == 1 ? "\x1b[G" : "\x1b[" + std::to_string(col) + 'G';
  if (col == 1) return row == 1 ? "\x1b[H" : "\x1b[" + std::to_string(row) + 'H';
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
}

}  // namespace

FrameEncoder::FrameEncoder(bool utf8, bool truecolor) : glyphs_(utf8), truecolor_(truecolor) {}

void FrameEncoder::forget() {
  shown_.fill(TerminalCell{});
  pen_ = Pen{};
  cursor_row_ = 0;
  cursor_col_ = 0;
}

void FrameEncoder::encode(const TerminalGrid& wanted, std::string& out) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kTerminalColumns; ++col) {
      const TerminalCell& cell = cell_at(wanted, row, col);
      if (cell_at(shown_, row, col) == cell) continue;
      move_to(row, col, out);
      write_cell(cell, col, out);
      cell_at(shown_, row, col) = cell;
    }
  }
}

void FrameEncoder::move_to(int row, int col, std::string& out) {
  if (cursor_row_ == row && cursor_col_ == col) return;
  if (fill_gap(row, col, out)) return;
  out += cursor_move(cursor_row_, row, col);
  cursor_row_ = row;
  cursor_col_ = col;
}

// Writes the unchanged cells between the cursor and `col` again when that takes fewer bytes
// than the move.
bool FrameEncoder::fill_gap(int row, int col, std::string& out) {
  if (cursor_row_ != row || cursor_col_ == 0 || cursor_col_ > col ||
      col - cursor_col_ > kLongestGapFilled) {
    return false;
  }
  std::string gap;
  Pen pen = pen_;
  for (int c = cursor_col_; c < col; ++c) {
    const TerminalCell& cell = cell_at(shown_, row, c);
    append_sgr(gap, pen, Pen{cell.fg, cell.bg}, truecolor_);
    gap += glyphs_[cell.code];
  }
  if (gap.size() >= cursor_move(row, row, col).size()) return false;
  out += gap;
  pen_ = pen;
  cursor_col_ = col;
  return true;
}

void FrameEncoder::write_cell(const TerminalCell& cell, int col, std::string& out) {
  append_sgr(out, pen_, Pen{cell.fg, cell.bg}, truecolor_);
  out += glyphs_[cell.code];
  // With autowrap off the cursor stays on the last column; take it as unknown there.
  cursor_col_ = col < kTerminalColumns ? col + 1 : 0;
  if (cursor_col_ == 0) cursor_row_ = 0;
}

}  // namespace zorb::host
