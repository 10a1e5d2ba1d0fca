/*
 * Builds cursor moves by writing out the candidate byte strings and keeping the shortest.
 * cheapest() sets the absolute move against via_rows(), which picks a row move and leaves the
 * column to horizontal(). Measuring and appending share this path, so equal arguments give equal
 * sizes. No state is kept between calls; the caller tracks the cursor.
 */
#include "vt/cursor_moves.h"

namespace zorb::host {

namespace {

// Repeated one-byte moves (LF, BS) beyond this many cost more than their escape sequences.
constexpr int kMostRepeats = 3;

// A count of 1 is the default and is left out: one column right takes three bytes.
std::string csi(int n, char final_byte) {
  return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final_byte;
}

}  // namespace

std::string absolute_move(int row, int col) {
  std::string move = "\x1b[";
  if (row != 1) move += std::to_string(row);
  // The semicolon stays even without a row: row 1, column 5 gives ESC [ ; 5 H.
  if (col != 1) move += ';' + std::to_string(col);
  return move + 'H';
}

namespace {

// The cheapest way from column `from` to `col` on the same row.
std::string horizontal(CursorPlace from, int col, LineFeed line_feed) {
  if (from.col_trusted && from.col == col) return {};
  const bool returns = line_feed != LineFeed::kReturnsTranslated;
  std::string best = col == 1 && returns ? std::string("\r") : csi(col, 'G');
  // A relative move would carry an uncertain column's error along, so only CR or CHA will do.
  if (!from.col_trusted || from.col == 0) return best;
  const int steps = col - from.col;
  std::string relative = steps > 0 ? csi(steps, 'C') : csi(-steps, 'D');
  // Two columns back is two bytes as BS, four as CUB.
  if (steps < 0 && -steps <= kMostRepeats) relative.assign(static_cast<std::size_t>(-steps), '\b');
  return relative.size() < best.size() ? relative : best;
}

// The cheapest way to `row` followed by the horizontal move it leaves.
std::string via_rows(CursorPlace from, int row, int col, LineFeed line_feed) {
  const int steps = row - from.row;
  CursorPlace same_col = from;
  same_col.row = row;
  std::string best = horizontal(same_col, col, line_feed);
  if (steps == 0) return best;
  const std::string row_only = csi(row, 'd');
  const std::string relative = steps > 0 ? csi(steps, 'B') : csi(-steps, 'A');
  std::string down = row_only.size() <= relative.size() ? row_only : relative;
  best = down + best;
  const bool feeds_move =
      line_feed == LineFeed::kToNextRowStart || line_feed == LineFeed::kToNextRowSameColumn;
  if (steps > 0 && steps <= kMostRepeats && feeds_move) {
    const std::string feeds(static_cast<std::size_t>(steps), '\n');
    std::string by_feeds = feeds + horizontal(same_col, col, line_feed);
    if (line_feed == LineFeed::kToNextRowStart) {
      // The translated feed includes a CR, so column 1 is certain even if the old column was not.
      by_feeds = feeds + horizontal(CursorPlace{row, 1, true}, col, line_feed);
    }
    if (by_feeds.size() < best.size()) best = by_feeds;
  }
  return best;
}

std::string cheapest(CursorPlace from, int row, int col, LineFeed line_feed) {
  std::string best = absolute_move(row, col);
  // With the row unknown, only the move naming both coordinates is sure to arrive.
  if (from.row == 0) return best;
  std::string relative = via_rows(from, row, col, line_feed);
  return relative.size() < best.size() ? relative : best;
}

}  // namespace

void append_cheapest_move(std::string& out, CursorPlace from, int row, int col,
                          LineFeed line_feed) {
  out += cheapest(from, row, col, line_feed);
}

std::size_t cheapest_move_size(CursorPlace from, int row, int col, LineFeed line_feed) {
  return cheapest(from, row, col, line_feed).size();
}

}  // namespace zorb::host
