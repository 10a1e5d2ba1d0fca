/*
 * These tests drive the teletype writer directly, without a window or a terminal. Each one fills a
 * picture with a known character and attribute, writes a short string through a cursor, and then
 * checks the cells and the cursor that result. Cells the text doesn't reach keep the filler, so
 * stray writes show up.
 */
#include "pixels/teletype.h"

#include <gtest/gtest.h>

#include <string>

namespace zorb::host {
namespace {

// Columns count from 1 and both ends are included.
std::string row_text(const Picture& picture, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(picture.at(row, col).code);
  return text;
}

Picture filled(int width, std::uint8_t code, std::uint8_t attr) {
  Picture picture;
  picture.width = width;
  for (Cell& cell : picture.cells) cell = Cell{code, attr};
  return picture;
}

TEST(Teletype, ALineBreakThenTextStartsTheNextRowInTheDefaultColours) {
  Picture picture = filled(80, '.', 0x1e);
  TeletypeCursor cursor = terminal_cursor(80, 5, 30);
  // From row 5, column 30, the line break leads to row 6, column 1. The seven letters leave column
  // 8 with its filler, and the closing break puts the cursor on row 7.
  write_teletype(picture, cursor, "\r\nIllegal\r\n");
  EXPECT_EQ(row_text(picture, 6, 1, 8), "Illegal.");
  EXPECT_EQ(picture.at(6, 1).attr, 0x07);
  EXPECT_EQ(picture.at(5, 30).code, '.');
  EXPECT_EQ(cursor.row, 7);
  EXPECT_EQ(cursor.col, 1);
}

TEST(Teletype, ALineFeedOnTheBottomRowScrollsThePictureUp) {
  Picture picture = filled(80, '.', 0x1e);
  picture.at(2, 1).code = 'x';
  TeletypeCursor cursor{25, 1};
  // The line feed on row 25 moves each row up one, so "ab" ends on row 24 and the x of row 2 on
  // row 1. The new bottom row is blank in 0x07, not in the filler.
  write_teletype(picture, cursor, "ab\r\ncd");
  EXPECT_EQ(picture.at(1, 1).code, 'x');
  EXPECT_EQ(row_text(picture, 24, 1, 3), "ab.");
  EXPECT_EQ(row_text(picture, 25, 1, 3), "cd ");
  EXPECT_EQ(picture.at(25, 3).attr, 0x07);
}

TEST(Teletype, TextPastTheLastColumnWrapsToTheNextRow) {
  Picture picture = filled(80, ' ', 0x07);
  TeletypeCursor cursor{3, 79};
  write_teletype(picture, cursor, "abc");
  EXPECT_EQ(row_text(picture, 3, 79, 80), "ab");
  EXPECT_EQ(picture.at(4, 1).code, 'c');
}

TEST(Teletype, FortyColumnsShowAsTheTerminalShowsThemWithTheCursorOnTheGlyphColumn) {
  Picture picture = filled(40, 'g', 0x1e);
  const Picture wide = in_terminal_columns(picture);
  EXPECT_EQ(wide.width, 80);
  EXPECT_EQ(row_text(wide, 1, 1, 4), "g g ");
  EXPECT_EQ(wide.at(1, 2).attr, 0x1e);
  // Column c of 40 becomes 2c - 1, so 10 gives 19. A column past the last is held to it: 41 counts
  // as 40 and gives 79.
  EXPECT_EQ(terminal_cursor(40, 3, 10).col, 19);
  EXPECT_EQ(terminal_cursor(40, 3, 41).col, 79);
  EXPECT_EQ(terminal_cursor(80, 3, 81).col, 80);
}

}  // namespace
}  // namespace zorb::host
