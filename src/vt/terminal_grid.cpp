/*
 * Turns a picture's characters and attributes into the terminal's 80-column grid, one cell at a
 * time. Cells that show only their background become the same blank, so that comparing them finds
 * no difference.
 */
#include "vt/terminal_grid.h"

#include <algorithm>

#include "console/cp437.h"

namespace zorb::host {

namespace {

TerminalCell blank(int bg) {
  return TerminalCell{32, kAnyForeground, static_cast<std::int8_t>(bg)};
}

TerminalCell terminal_cell(Cell cell, bool blink_shown) {
  // Attribute 0x1E gives background 1 and foreground 14; the mask keeps the top bit out of the
  // background.
  const int bg = (cell.attr >> 4) & 0x07;
  if (cp437_is_blank(cell.code) || ((cell.attr & kBlinkBit) != 0 && !blink_shown)) return blank(bg);
  return TerminalCell{cell.code, static_cast<std::int8_t>(cell.attr & 0x0F),
                      static_cast<std::int8_t>(bg)};
}

}  // namespace

void lay_out(const Picture& picture, bool blink_shown, TerminalGrid& grid) {
  const bool doubled = picture.width == 40;
  const int width = doubled ? 40 : kTerminalColumns;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= width; ++col) {
      const Cell cell = picture.at(row, col);
      if (!doubled) {
        cell_at(grid, row, col) = terminal_cell(cell, blink_shown);
        continue;
      }
      const int first = terminal_column(picture.width, col);
      cell_at(grid, row, first) = terminal_cell(cell, blink_shown);
      // The glyph is not repeated: column 40 puts it in 79 and leaves 80 blank.
      cell_at(grid, row, first + 1) = blank((cell.attr >> 4) & 0x07);
    }
  }
}

}  // namespace zorb::host
