#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "support/expected_screen.h"

namespace zorb::testing {

// The 80-column play screen as the drawing rules leave it, for working out what a terminal
// should show. Only the writes that play makes are modelled: text that fits in its row, one line
// end that never scrolls, tabs forward. Anything else is a fault of the model and throws.
class ModelScreen {
 public:
  void set_colors(int fg, int bg);
  void set_cursor(int row, int col);
  void clear();
  void write_text(std::string_view cp437);
  void write_line(std::string_view cp437);
  void write_number(std::int32_t n);
  void tab_to(int col);

  ExpectedScreen expected() const;

 private:
  struct Cell {
    std::uint8_t code = 32;
    int fg = 7;
    int bg = 0;
  };

  std::array<std::array<Cell, kExpectedColumns>, kExpectedRows> cells_{};
  int fg_ = 7;
  int bg_ = 0;
  int row_ = 1;
  int col_ = 1;
};

// The glyph a terminal shows for a code page 437 character of play (printable ASCII and the
// pictures the game draws).
std::string_view cp437_glyph(std::uint8_t code);

}  // namespace zorb::testing
