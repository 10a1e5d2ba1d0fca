/*
 * Writes console text into a picture as a terminal would. A 40-column picture is first spread over
 * 80 columns and the program's cursor translated to match; write_teletype() then moves that cursor
 * along and leaves it ready for the next call, so text can arrive in pieces.
 */
#include "pixels/teletype.h"

#include <algorithm>
#include <cstdint>

namespace zorb::host {

namespace {

constexpr std::uint8_t kDefaultColours = 0x07;

void line_feed(Picture& picture, TeletypeCursor& cursor) {
  if (cursor.row < kScreenRows) {
    ++cursor.row;
    return;
  }
  std::copy(picture.cells.begin() + kMaxColumns, picture.cells.end(), picture.cells.begin());
  std::fill(picture.cells.end() - kMaxColumns, picture.cells.end(), Cell{' ', kDefaultColours});
}

}  // namespace

Picture in_terminal_columns(const Picture& picture) {
  if (picture.width == kMaxColumns) return picture;
  Picture wide = picture;
  wide.width = kMaxColumns;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= picture.width; ++col) {
      // Read from the untouched source: in the copy, column 1 has already spread over columns 1
      // and 2.
      const Cell cell = picture.at(row, col);
      const int first = terminal_column(picture.width, col);
      wide.at(row, first) = cell;
      wide.at(row, first + 1) = Cell{' ', cell.attr};
    }
  }
  return wide;
}

TeletypeCursor terminal_cursor(int width, int row, int col) {
  const int column = std::clamp(col, 1, width);
  return TeletypeCursor{std::clamp(row, 1, kScreenRows), terminal_column(width, column)};
}

void write_teletype(Picture& picture, TeletypeCursor& cursor, std::string_view text) {
  for (const char byte : text) {
    if (byte == '\r') {
      cursor.col = 1;
    } else if (byte == '\n') {
      line_feed(picture, cursor);
    } else {
      // Wrapping waits for the next character, so 80 characters followed by CR LF move down one
      // row, not two.
      if (cursor.col > kMaxColumns) {
        cursor.col = 1;
        line_feed(picture, cursor);
      }
      picture.at(cursor.row, cursor.col++) = Cell{static_cast<std::uint8_t>(byte), kDefaultColours};
    }
  }
  picture.cursor_row = cursor.row;
  picture.cursor_col = cursor.col;
}

}  // namespace zorb::host
