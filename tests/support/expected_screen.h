#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zorb::testing {

// One cell as the rules say it should look, in the program's own colour numbers.
struct ExpectedCell {
  static constexpr std::string_view kAnyGlyph = "·";  // in screen files: any glyph at all

  std::string glyph = " ";  // UTF-8; " " is a blank, of which only the background is seen
  int fg = 7;               // 0-31: 16 and above blink
  int bg = 0;               // 0-15: 8 and above show as 0-7

  bool blank() const { return glyph == " "; }
  bool any_glyph() const { return glyph == kAnyGlyph; }
  bool blinks() const { return fg >= 16; }
  int seen_fg() const { return fg % 16; }
  int seen_bg() const { return bg % 8; }
};

inline constexpr int kExpectedRows = 25;
inline constexpr int kExpectedColumns = 80;

// A whole screen as expected, 25 rows of 40 or 80 cells. Rows left unchecked are not compared.
struct ExpectedScreen {
  int width = 80;  // at 40 each cell takes two terminal columns, the second a blank
  std::vector<ExpectedCell> cells = std::vector<ExpectedCell>(kExpectedRows * kExpectedColumns);
  std::array<bool, kExpectedRows> checked{};

  ExpectedCell& at(int row, int col) { return cells[index(row, col)]; }
  const ExpectedCell& at(int row, int col) const { return cells[index(row, col)]; }
  static std::size_t index(int row, int col) {
    return static_cast<std::size_t>((row - 1) * kExpectedColumns + (col - 1));
  }
  bool is_checked(int row) const { return checked[static_cast<std::size_t>(row - 1)]; }
  // Gives every glyph of the row the colours, leaving blanks on their background.
  void recolour_row(int row, int fg, int bg);
};

// Reads a screen file: one line per row, attributes beside.
//   # a comment           width 40 | 80          blank <bg>   (background of cells not given)
//   all rows              (rows not listed are checked as blanks too)
//   key g 10/0            (a one-letter name for colours fg/bg)
//   12 |text of row 12| 14/1      (the whole row, its blanks included, in 14 on 1)
//    2 |   ╘º╛|                   (no colours: the next line names each cell's key)
//      |   geg|                   (a blank key: a blank on the blank background)
// Throws std::runtime_error naming the line on anything it cannot read.
ExpectedScreen parse_expected_screen(std::string_view text);
ExpectedScreen load_expected_screen(const std::string& path);

// The UTF-8 characters of a string, one per cell.
std::vector<std::string> split_cells(std::string_view text);

}  // namespace zorb::testing
