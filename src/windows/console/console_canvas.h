#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "vt/terminal_grid.h"

namespace zorb::windows {

// How the picture reaches the console: through its virtual-terminal sequences, or, on a console
// that takes none, as cells written into its screen buffer. Both keep what the console shows and
// write only what changed. Rows and columns count from 1 at the top left of the console's window.
class ConsoleCanvas {
 public:
  virtual ~ConsoleCanvas() = default;
  // Brings the console up to the grid; after forget(), every cell.
  virtual void draw(const host::TerminalGrid& grid) = 0;
  // The console may show anything (it was resized): the next draw clears it and writes all.
  virtual void forget() = 0;
  // The console's cursor at the cell, the colours put back, for what is written after the picture.
  virtual void place_cursor(int row, int col) = 0;
  // The notice that asks for a larger console: its lines centred on a cleared window of the size.
  virtual void draw_notice(const std::vector<std::string>& lines, int rows, int cols) = 0;
};

// The size of the console's window, in character cells; 0 x 0 when it cannot be told.
struct ConsoleSize {
  int rows = 0;
  int cols = 0;
  friend bool operator==(const ConsoleSize&, const ConsoleSize&) = default;
};
ConsoleSize console_window_size(HANDLE output);

// Virtual-terminal sequences by the terminal's frame encoder, the CGA colours as 24-bit SGR.
std::unique_ptr<ConsoleCanvas> make_vt_canvas(HANDLE output);
// The cells of the screen buffer, written directly (WriteConsoleOutputW) in the console's own 16
// colours, which are the CGA's in the same order.
std::unique_ptr<ConsoleCanvas> make_cell_canvas(HANDLE output);

// One cell as the screen buffer holds it: the glyph's code point and the colours as attribute
// bits (foreground 0-3, background 4-7). A blank's foreground is light grey.
CHAR_INFO char_info_of(const host::TerminalCell& cell);

// Whether the console acts on virtual-terminal sequences rather than showing them as text: asked
// by writing a cursor move and seeing where the cursor went; what a console without them showed
// of it is blanked and the cursor put back.
bool acts_on_vt_sequences(HANDLE output);

}  // namespace zorb::windows
