/*
 * Checks the lines that size_notice_lines() gives for a terminal that is too small: fixed cases
 * for the wording and a sweep over sizes for the limits.
 */
#include "vt/size_notice.h"

#include <gtest/gtest.h>

namespace zorb::host {
namespace {

using Lines = std::vector<std::string>;

TEST(SizeNotice, WrapsToTheTerminalKeepingTheSizeAndTheWayOutWhole) {
  struct Case {
    int rows;
    int cols;
    Lines lines;
  };
  // The full sentence has 64 characters, so at 60 columns it breaks before the bracket. At 3 by 20
  // it would need four lines, so the short wording steps in; that takes 35 characters on one line,
  // too many for 30 columns, which leaves "80x25", itself cut to fit 3 columns.
  const Case cases[] = {
      {24, 80, {"Please enlarge the terminal to at least 80 x 25 (Esc or E: quit)"}},
      {20, 60, {"Please enlarge the terminal to at least 80 x 25", "(Esc or E: quit)"}},
      {5, 20, {"Please enlarge the", "terminal to at least", "80 x 25", "(Esc or E: quit)"}},
      {3, 20, {"Enlarge to 80 x 25", "(Esc or E: quit)"}},
      {1, 40, {"Enlarge to 80 x 25 (Esc or E: quit)"}},
      {1, 30, {"80x25"}},
      {5, 19, {"80x25"}},
      {2, 3, {"80x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(size_notice_lines(c.rows, c.cols), c.lines) << c.rows << " x " << c.cols;
  }
}

// The text is ASCII, so a line's size in bytes is its width in columns.
TEST(SizeNotice, NoLineIsWiderThanTheTerminalAndNoneTooMany) {
  for (int cols = 1; cols <= 80; ++cols) {
    for (int rows = 1; rows <= 24; ++rows) {
      const Lines lines = size_notice_lines(rows, cols);
      EXPECT_LE(lines.size(), static_cast<std::size_t>(rows)) << rows << " x " << cols;
      for (const std::string& line : lines) {
        EXPECT_LE(line.size(), static_cast<std::size_t>(cols)) << rows << " x " << cols;
      }
    }
  }
}

}  // namespace
}  // namespace zorb::host
