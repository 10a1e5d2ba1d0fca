#pragma once

#include <array>
#include <cstdint>

#include "ports/display.h"
#include "vt/sgr.h"

namespace zorb::host {

inline constexpr int kTerminalColumns = 80;

// What one terminal cell shows. Blanks are code 32 with kAnyForeground, since only their
// background is seen; code 0 never appears in a laid-out grid and marks a cell not yet known.
struct TerminalCell {
  std::uint8_t code = 0;
  std::int8_t fg = kAnyForeground;
  std::int8_t bg = 0;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// The 25 x 80 terminal cells the picture takes, row-major.
using TerminalGrid = std::array<TerminalCell, kScreenRows * kTerminalColumns>;

inline TerminalCell& cell_at(TerminalGrid& grid, int row, int col) {
  return grid[static_cast<std::size_t>((row - 1) * kTerminalColumns + (col - 1))];
}
inline const TerminalCell& cell_at(const TerminalGrid& grid, int row, int col) {
  return grid[static_cast<std::size_t>((row - 1) * kTerminalColumns + (col - 1))];
}

// The terminal cells of a picture. At 40 columns cell c takes terminal columns 2c - 1 (its glyph)
// and 2c (a blank in its background). Blinking cells show their glyph when blink_shown and only
// their background otherwise.
void lay_out(const Picture& picture, bool blink_shown, TerminalGrid& grid);

}  // namespace zorb::host
