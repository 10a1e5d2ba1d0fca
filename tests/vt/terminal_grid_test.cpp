/*
 * Checks how lay_out() turns a Picture of character and attribute cells into the TerminalGrid,
 * including the hidden phase of blinking cells and the spreading of 40 columns over 80.
 */
#include "vt/terminal_grid.h"

#include <gtest/gtest.h>

namespace zorb::host {
namespace {

TEST(TerminalGrid, CellsBecomeGlyphsInTheirColoursAndBlanksShowOnlyTheirBackground) {
  struct Case {
    Cell cell;
    bool blink_shown;
    TerminalCell expected;
  };
  // The low four bits of the attribute are the foreground, the next three the background, the top
  // bit blink: 172 is 0xAC, so foreground 12, background 2, blinking. Codes 0 and 255 become a
  // space.
  const Case cases[] = {
      {{'A', 0x1E}, true, {'A', 14, 1}},
      {{0, 0x1E}, true, {32, kAnyForeground, 1}},
      {{255, 0x4F}, true, {32, kAnyForeground, 4}},
      {{167, 172}, true, {167, 12, 2}},
      {{167, 172}, false, {32, kAnyForeground, 2}},
      {{'A', 0x1E}, false, {'A', 14, 1}},  // not blinking: the same in both phases
  };
  for (const Case& c : cases) {
    Picture picture;
    picture.at(7, 9) = c.cell;
    TerminalGrid grid;
    lay_out(picture, c.blink_shown, grid);
    EXPECT_EQ(cell_at(grid, 7, 9), c.expected) << int{c.cell.code} << "/" << int{c.cell.attr};
  }
}

// Column c lands on 2c - 1, so 40 goes to 79, and the column after it is a blank in the same
// background.
TEST(TerminalGrid, FortyColumnsTakeTwoTerminalColumnsACell) {
  Picture picture;
  picture.width = 40;
  picture.at(2, 1) = Cell{'L', 0x2F};
  picture.at(2, 40) = Cell{'R', 0x3E};
  TerminalGrid grid;
  lay_out(picture, true, grid);
  EXPECT_EQ(cell_at(grid, 2, 1), (TerminalCell{'L', 15, 2}));
  EXPECT_EQ(cell_at(grid, 2, 2), (TerminalCell{32, kAnyForeground, 2}));
  EXPECT_EQ(cell_at(grid, 2, 79), (TerminalCell{'R', 14, 3}));
  EXPECT_EQ(cell_at(grid, 2, 80), (TerminalCell{32, kAnyForeground, 3}));
  EXPECT_FALSE(picture.has_blinking_cells());
  // 0x87 has the blink bit set; the very last cell is used, so the search must cover the whole
  // picture.
  picture.at(25, 40).attr = 0x87;
  EXPECT_TRUE(picture.has_blinking_cells());
}

}  // namespace
}  // namespace zorb::host
