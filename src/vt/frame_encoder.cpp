#include "vt/frame_encoder.h"

#include "vt/run_order.h"

namespace zorb::host {

namespace {

// Rewriting a few unchanged cells is often cheaper than a cursor move past them.
constexpr int kLongestGapFilled = 8;
// Beyond this many runs (a picture that changed everywhere) reading order is good enough.
constexpr std::size_t kMostRunsOrdered = 32;

// Whether a cell can be written in the pen without a colour change, and the pen it then needs.
bool fits_pen(Pen& pen, const TerminalCell& cell) {
  if (cell.bg != pen.bg) return false;
  if (cell.fg == kAnyForeground) return true;
  if (pen.fg == kAnyForeground) pen.fg = cell.fg;
  return pen.fg == cell.fg;
}

}  // namespace

FrameEncoder::FrameEncoder(bool utf8, bool truecolor, LineFeed line_feed)
    : glyphs_(utf8), truecolor_(truecolor), line_feed_(line_feed) {}

void FrameEncoder::forget() {
  shown_.fill(TerminalCell{});
  pen_ = Pen{};
  cursor_ = CursorPlace{};
}

void FrameEncoder::encode(const TerminalGrid& wanted, std::string& out) {
  collect_runs(wanted);
  order_runs();
  for (const Run& run : ordered_) write_run(run, wanted, out);
}

void FrameEncoder::collect_runs(const TerminalGrid& wanted) {
  runs_.clear();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kTerminalColumns; ++col) {
      const TerminalCell& cell = cell_at(wanted, row, col);
      if (cell_at(shown_, row, col) == cell) continue;
      if (!runs_.empty() && runs_.back().row == row && extend(runs_.back(), wanted, col)) {
        continue;
      }
      runs_.push_back(Run{row, col, col, Pen{cell.fg, cell.bg}, glyphs_.one_column(cell.code)});
    }
  }
}

// The changed cell at `col` joins the run when it and every cell between fit the run's pen and
// the cells between cost fewer bytes than a move.
bool FrameEncoder::extend(Run& run, const TerminalGrid& wanted, int col) const {
  if (col - run.last - 1 > kLongestGapFilled) return false;
  Pen pen = run.pen;
  std::size_t gap_bytes = 0;
  for (int c = run.last + 1; c <= col; ++c) {
    const TerminalCell& cell = cell_at(wanted, run.row, c);
    if (!fits_pen(pen, cell)) return false;
    if (c < col) gap_bytes += glyphs_[cell.code].size();
  }
  const CursorPlace after_run{run.row, run.last + 1, run.plain};
  if (col > run.last + 1 && gap_bytes >= cheapest_move_size(after_run, run.row, col, line_feed_)) {
    return false;
  }
  for (int c = run.last + 1; c <= col; ++c) {
    run.plain = run.plain && glyphs_.one_column(cell_at(wanted, run.row, c).code);
  }
  run.pen = pen;
  run.last = col;
  return true;
}

// The run order with the fewest bytes of colour changes and moves in all.
void FrameEncoder::order_runs() {
  ordered_.clear();
  const std::size_t n = runs_.size();
  if (n > kMostRunsOrdered) {
    ordered_ = runs_;
    return;
  }
  std::vector<int> start(n);
  std::vector<int> step(n * n);
  for (std::size_t j = 0; j < n; ++j) {
    start[j] = cost_of(runs_[j], pen_, cursor_);
    for (std::size_t i = 0; i < n; ++i) {
      const Run& from = runs_[i];
      const int col = from.last < kTerminalColumns ? from.last + 1 : 0;
      step[i * n + j] = cost_of(runs_[j], from.pen, CursorPlace{from.row, col, from.plain});
    }
  }
  for (const int index : cheapest_order(start, step)) {
    ordered_.push_back(runs_[static_cast<std::size_t>(index)]);
  }
}

int FrameEncoder::cost_of(const Run& run, Pen pen, CursorPlace from) {
  scratch_.clear();
  append_sgr(scratch_, pen, run.pen, truecolor_);
  int cost = static_cast<int>(scratch_.size());
  if (from.row != run.row || from.col != run.first || !from.col_trusted) {
    cost += static_cast<int>(cheapest_move_size(from, run.row, run.first, line_feed_));
  }
  return cost;
}

void FrameEncoder::write_run(const Run& run, const TerminalGrid& wanted, std::string& out) {
  move_to(run.row, run.first, out);
  for (int col = run.first; col <= run.last; ++col) {
    const TerminalCell& cell = cell_at(wanted, run.row, col);
    write_cell(cell, col, out);
    cell_at(shown_, run.row, col) = cell;
  }
}

void FrameEncoder::move_to(int row, int col, std::string& out) {
  if (cursor_.row == row && cursor_.col == col && cursor_.col_trusted) return;
  if (fill_gap(row, col, out)) return;
  append_cheapest_move(out, cursor_, row, col, line_feed_);
  cursor_ = CursorPlace{row, col, true};
}

// Writes the unchanged cells between the cursor and `col` again when that takes fewer bytes
// than the move.
bool FrameEncoder::fill_gap(int row, int col, std::string& out) {
  if (cursor_.row != row || cursor_.col == 0 || !cursor_.col_trusted || cursor_.col > col ||
      col - cursor_.col > kLongestGapFilled) {
    return false;
  }
  scratch_.clear();
  Pen pen = pen_;
  bool plain = true;
  for (int c = cursor_.col; c < col; ++c) {
    const TerminalCell& cell = cell_at(shown_, row, c);
    if (cell.code == 0) return false;  // not known
    append_sgr(scratch_, pen, Pen{cell.fg, cell.bg}, truecolor_);
    scratch_ += glyphs_[cell.code];
    plain = plain && glyphs_.one_column(cell.code);
  }
  if (scratch_.size() >= cheapest_move_size(cursor_, row, col, line_feed_)) return false;
  out += scratch_;
  pen_ = pen;
  cursor_ = CursorPlace{row, col, plain};
  return true;
}

void FrameEncoder::write_cell(const TerminalCell& cell, int col, std::string& out) {
  append_sgr(out, pen_, Pen{cell.fg, cell.bg}, truecolor_);
  out += glyphs_[cell.code];
  // With autowrap off the cursor stays on the last column, and on its row; take the column as
  // unknown there.
  cursor_.col_trusted = cursor_.col_trusted && glyphs_.one_column(cell.code);
  cursor_.col = col < kTerminalColumns ? col + 1 : 0;
}

}  // namespace zorb::host
