// The screen files that the replays are checked against: what each line of one means.
#include <gtest/gtest.h>

#include <stdexcept>

#include "support/expected_screen.h"

namespace zorb::testing {
namespace {

// The tests hand small screen files as strings to parse_expected_screen and ask the result about
// single cells, with rows and columns counted from 1. They go through colour keys and blanks, then
// rows left out, then texts that must throw.
TEST(ScreenFile, RowsTakeWholeColoursOrOneKeyPerCellAndTheRestIsBlank) {
  const ExpectedScreen screen = parse_expected_screen(
      "# a comment\n"
      "width 40\n"
      "blank 1\n"
      "key e 28/10\n"
      "key g 10/0\n"
      " 1 | A·| 14/1\n"
      "25 |╘º |\n"
      "   |ge |\n");
  EXPECT_EQ(screen.width, 40);
  EXPECT_TRUE(screen.is_checked(1));
  EXPECT_FALSE(screen.is_checked(2)) << "without \"all rows\" only the rows given";
  EXPECT_EQ(screen.at(1, 1).bg, 1) << "a blank of a whole-colour row takes its colours";
  EXPECT_EQ(screen.at(1, 2).glyph, "A");
  EXPECT_EQ(screen.at(1, 2).fg, 14);
  // The middle dot in column 3 stands for a cell where any glyph will do.
  EXPECT_TRUE(screen.at(1, 3).any_glyph());
  EXPECT_TRUE(screen.at(1, 4).blank());
  EXPECT_EQ(screen.at(1, 4).bg, 1) << "past the text: blanks on the blank background";
  EXPECT_EQ(screen.at(25, 1).glyph, "╘");
  EXPECT_EQ(screen.at(25, 1).fg, 10);
  // Key e gives this cell 28/10: it blinks and is seen as 12 on 2, that is 28 - 16 and 10 - 8.
  EXPECT_TRUE(screen.at(25, 2).blinks());
  EXPECT_EQ(screen.at(25, 2).seen_fg(), 12);
  EXPECT_EQ(screen.at(25, 2).seen_bg(), 2);
  // A space in both the text and the key line leaves a blank on the blank background; a glyph over
  // a space is refused, as tested below.
  EXPECT_EQ(screen.at(25, 3).bg, 1);
}

TEST(ScreenFile, AllRowsChecksTheRowsNotGivenAsBlanks) {
  const ExpectedScreen screen = parse_expected_screen("all rows\n3 |x| 7/0\n");
  for (int row = 1; row <= kExpectedRows; ++row) EXPECT_TRUE(screen.is_checked(row));
  EXPECT_TRUE(screen.at(4, 80).blank());
}

TEST(ScreenFile, WhatCannotBeReadIsRefusedWithItsLine) {
  // Each text has a single fault, so a case that does not throw points at one rule.
  const char* const kBad[] = {
      "1 |x|\n",                                                        // keys never given
      "1 |x|\n  |q|\n",                                                 // an unknown key
      "1 |x|\n  | |\n",                                                 // a glyph without colours
      "width 40\n1 |01234567890123456789012345678901234567890| 7/0\n",  // 41 cells
      "26 |x| 7/0\n",                                                   // no such row
      "width 64\n",                                                     // no such width
      "hello\n",                                                        // not a line of the format
  };
  for (const char* text : kBad) {
    EXPECT_THROW(parse_expected_screen(text), std::runtime_error) << text;
  }
}

}  // namespace
}  // namespace zorb::testing
