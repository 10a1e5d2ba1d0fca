/*
 * Tests the cursor moves in two ways. One plays each move into an emulated screen and looks where
 * the cursor ends up; the other compares the exact bytes for chosen cases, to pin down which form
 * wins. The choice depends on the starting place, on whether its column can be trusted, and on
 * what a line feed does on the terminal.
 */
#include "vt/cursor_moves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/terminal/vterm_screen.h"

namespace zorb::host {
namespace {

using testing::VtermScreen;

// What the terminal receives: with the driver's newline translation LF arrives as CR LF.
std::string as_received(const std::string& bytes, LineFeed line_feed) {
  // Only this mode adds a carriage return: a line feed then a backspace becomes CR, LF, backspace.
  if (line_feed != LineFeed::kToNextRowStart) return bytes;
  std::string out;
  for (const char byte : bytes) out += byte == '\n' ? std::string("\r\n") : std::string(1, byte);
  return out;
}

std::string place_cursor(int row, int col) {
  return "\x1b[" + std::to_string(row) + ';' + std::to_string(col) + 'H';
}

// Every move lands where it was asked to, from every kind of start, on every kind of terminal.
TEST(CursorMoves, EveryMoveLandsOnItsTarget) {
  const std::vector<LineFeed> modes = {LineFeed::kUnknown, LineFeed::kToNextRowStart,
                                       LineFeed::kToNextRowSameColumn,
                                       LineFeed::kReturnsTranslated};
  // A row or column of 0 stands for unknown. With 4 modes and 10 targets, these 6 starts make 240
  // moves.
  const std::vector<CursorPlace> starts = {{0, 0, false},  {5, 0, false}, {5, 40, true},
                                           {5, 40, false}, {1, 1, true},  {25, 80, true}};
  const std::vector<std::pair<int, int>> targets = {{1, 1},  {5, 1},  {5, 37}, {5, 44},  {6, 40},
                                                    {7, 39}, {4, 40}, {9, 1},  {25, 80}, {1, 80}};
  for (const LineFeed mode : modes) {
    for (const CursorPlace& from : starts) {
      for (const auto& [row, col] : targets) {
        std::string move;
        append_cheapest_move(move, from, row, col, mode);
        // The size is computed separately from the bytes, so the two must be kept in step.
        EXPECT_EQ(move.size(), cheapest_move_size(from, row, col, mode));
        // A carriage return would not arrive as one in this mode, so a move must do without it.
        if (mode == LineFeed::kReturnsTranslated) {
          EXPECT_EQ(move.find('\r'), std::string::npos);
        }
        if (mode == LineFeed::kUnknown) {
          EXPECT_EQ(move.find('\n'), std::string::npos);
        }
        // A new screen for each move, so no state carries over from the last one.
        VtermScreen screen(25, 80);
        // An untrusted column is off by one, as after a glyph drawn double-width.
        const int real_col = from.col == 0 ? 17 : from.col + (from.col_trusted ? 0 : 1);
        // Unknown places get a real position, row 12 or column 17, that the move is not told
        // about. A start at an untrusted column 40 really sits at 41, so a relative column step
        // would miss by one.
        screen.feed("\x1b[?7l" + place_cursor(from.row == 0 ? 12 : from.row, real_col) +
                    as_received(move, mode));
        EXPECT_EQ(screen.cursor_row(), row) << "from " << from.row << "," << from.col;
        EXPECT_EQ(screen.cursor_col(), col) << "from " << from.row << "," << from.col;
      }
    }
  }
}

TEST(CursorMoves, TakeTheCheapestOfTheEquivalentForms) {
  struct Case {
    CursorPlace from;
    int row;
    int col;
    LineFeed mode;
    std::string move;
  };
  // Length decides, and a tie goes to the absolute form. From 11,41 to 12,40, one down plus a
  // backspace is 4 bytes against 8 for the full address. With an untrusted column the backspace is
  // out: one down (3) plus an absolute column (5) ties at 8, so the full address wins. Likewise 9
  // rows down is relative at 4 bytes against 5, while 14 rows down ties at 5 and goes absolute.
  const std::vector<Case> cases = {
      {{0, 0, false}, 12, 40, LineFeed::kUnknown, "\x1b[12;40H"},
      {{0, 0, false}, 1, 1, LineFeed::kUnknown, "\x1b[H"},
      {{0, 0, false}, 1, 40, LineFeed::kUnknown, "\x1b[;40H"},
      {{11, 41, true}, 12, 40, LineFeed::kUnknown, "\x1b[B\b"},      // a beam one row down
      {{11, 41, false}, 12, 40, LineFeed::kUnknown, "\x1b[12;40H"},  // ties go to the absolute
      {{11, 41, true}, 12, 40, LineFeed::kToNextRowSameColumn, "\n\b"},
      {{11, 41, true}, 12, 1, LineFeed::kToNextRowStart, "\n"},
      {{11, 41, true}, 11, 1, LineFeed::kUnknown, "\r"},
      {{11, 41, true}, 11, 1, LineFeed::kReturnsTranslated, "\x1b[G"},
      {{11, 41, true}, 11, 44, LineFeed::kUnknown, "\x1b[3C"},
      {{11, 41, true}, 11, 39, LineFeed::kUnknown, "\b\b"},
      {{11, 41, true}, 11, 20, LineFeed::kUnknown, "\x1b[20G"},
      {{11, 41, true}, 20, 41, LineFeed::kUnknown, "\x1b[9B"},
      {{11, 41, true}, 25, 41, LineFeed::kUnknown, "\x1b[25d"},
      {{11, 41, true}, 10, 41, LineFeed::kUnknown, "\x1b[A"},
  };
  for (const Case& c : cases) {
    std::string move;
    append_cheapest_move(move, c.from, c.row, c.col, c.mode);
    EXPECT_EQ(move, c.move) << "to " << c.row << "," << c.col;
  }
}

}  // namespace
}  // namespace zorb::host
