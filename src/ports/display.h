// The display port: the picture of the text screen that a front end shows, and the device that
// shows it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorb {

inline constexpr int kScreenRows = 25;
inline constexpr int kMaxColumns = 80;

// One character cell: a code page 437 code and an attribute (bit 7 blink, bits 6-4 background,
// bits 3-0 foreground).
inline constexpr std::uint8_t kBlinkBit = 0x80;

// The PC's text blink, which every display shows the same way: blinking cells show their glyph,
// then only their background, this long each (about 1.87 Hz), the glyph first.
inline constexpr std::int64_t kBlinkPhaseNs = 267'000'000;

// The phases of a blink on the clock's time line: from `since_ns` on, shown then hidden, each
// `phase_ns` long.
struct BlinkPhases {
  std::int64_t since_ns = 0;
  std::int64_t phase_ns = kBlinkPhaseNs;

  bool shown_at(std::int64_t now_ns) const { return ((now_ns - since_ns) / phase_ns) % 2 == 0; }
  // When the phase that holds at now_ns ends.
  std::int64_t next_change_after(std::int64_t now_ns) const {
    return since_ns + ((now_ns - since_ns) / phase_ns + 1) * phase_ns;
  }
};
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// What the display must show: the visible page of the text screen. Cells are row-major with a
// stride of kMaxColumns whatever the width; rows and columns count from 1 in at().
struct Picture {
  int width = 80;
  std::array<Cell, kScreenRows * kMaxColumns> cells{};
  int cursor_row = 1;  // the program's cursor, where the terminal's is left at the end
  int cursor_col = 1;  // 1 to width + 1

  const Cell& at(int row, int col) const { return cells[index(row, col)]; }
  Cell& at(int row, int col) { return cells[index(row, col)]; }
  // Where cell (row, col) lies in a row-major array of stride kMaxColumns; row and col are on the
  // screen.
  static std::size_t index(int row, int col) {
    return static_cast<std::size_t>((row - 1) * kMaxColumns + (col - 1));
  }
  bool has_blinking_cells() const {
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= width; ++col) {
        if ((at(row, col).attr & kBlinkBit) != 0) return true;
      }
    }
    return false;
  }
};

// The column, of the 80 a terminal shows, where a cell of a picture of this width starts: at 40
// columns every cell takes two (its glyph, then a blank in its background), so that the picture
// keeps its shape.
constexpr int terminal_column(int width, int col) {
  return width == 40 ? 2 * col - 1 : col;
}

// The device that shows the text screen: the terminal's display, the window's or the page's pixels,
// or nothing.
class Display {
 public:
  virtual ~Display() = default;
  // Makes the device show the picture now. Called only when the picture changed.
  virtual void show(const Picture& picture) = 0;
  // The same within a few milliseconds, for a picture that may be replaced at once: one shown
  // meanwhile takes its place, and the device shows only that.
  virtual void show_soon(const Picture& picture) { show(picture); }
  // Hands the device back at the end of the run: the last picture stays, the cursor mark shows at
  // the given place (a column past the edge shows at the last column).
  virtual void release(int cursor_row, int cursor_col) = 0;
};

class NullDisplay final : public Display {
 public:
  void show(const Picture&) override {}
  void release(int, int) override {}
};

}  // namespace zorb
