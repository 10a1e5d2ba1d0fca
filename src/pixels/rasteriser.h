#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "pixels/font.h"
#include "ports/display.h"

namespace zorb::host {

// The cell where the text mode's cursor shows, row and column from 1; row 0 for none. The cursor
// is an underline over the cell's bottom two pixel rows, in the cell's foreground colour.
struct CursorCell {
  int row = 0;
  int col = 0;
  friend bool operator==(const CursorCell&, const CursorCell&) = default;
};

// Draws pictures of the text screen as the PC's colour text mode shows them: 720 x 400 pixels,
// cells of 9 x 16 at 80 columns and 18 x 16 at 40 (each glyph pixel doubled across), the CGA
// colours, blinking cells in the phase given, the cursor where asked. It keeps what it drew last
// and redraws only the cells that look different, so a window can call it whenever the picture or
// the blink phase changed and present only when it says that pixels changed. No device, clock or
// thread: the window and the browser page share it.
class Rasteriser {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 400;
  static constexpr int kBytesPerPixel = 4;
  static constexpr int kPitch = kWidth * kBytesPerPixel;  // bytes from one pixel row to the next

  Rasteriser();

  // Brings the pixels up to the picture, its blinking cells showing their foreground when
  // blink_shown and only their background otherwise, with the cursor in the cell given. Returns
  // whether any pixel changed.
  bool draw(const Picture& picture, bool blink_shown, CursorCell cursor = {});

  // The pixels, row by row from the top, each as the bytes R, G, B, A (A always 255): the layout
  // of SDL_PIXELFORMAT_RGBA32 and of a canvas ImageData. Opaque black before the first draw.
  std::span<const std::uint8_t> pixels() const;

 private:
  // A cell's look once its blink is resolved: code, attribute and whether the cursor is on it, or
  // kUnknownLook.
  using Look = std::uint32_t;
  static constexpr Look kUnknownLook = 0xFFFFFFFF;
  static constexpr Look kCursorLook = 1 << 16;
  static constexpr std::size_t kCellWidth = kGlyphWidth + 1;  // the ninth column
  static constexpr std::size_t kRowPatterns = 1 << kCellWidth;
  // Nine pixels a row, bit 8 the leftmost: each glyph with its ninth column.
  using CellRows = std::array<std::uint16_t, kGlyphHeight>;
  // For each row pattern, a word per pixel with all bits set where the foreground shows.
  using RowMasks = std::array<std::uint32_t, kCellWidth>;
  using WideRowMasks = std::array<std::uint32_t, 2 * kCellWidth>;  // each glyph pixel doubled

  static Look look_of(Cell cell, bool blink_shown, bool cursor);
  // The nine-pixel rows a look lights: its glyph's, and the cursor's.
  CellRows rows_of(Look look) const;
  bool looks_alike(Look a, Look b) const;
  // Draws a cell at `scale` pixels per glyph pixel across. With compare, returns non-zero when any
  // of its pixels changed: for cells whose last look is not known.
  std::uint32_t draw_cell(int row, int col, int scale, Look look, bool compare);

  std::array<CellRows, kGlyphCount> cell_rows_{};
  std::vector<RowMasks> masks_;
  std::vector<WideRowMasks> wide_masks_;
  std::array<std::uint32_t, 16> colours_{};  // as the four bytes R, G, B, A in memory
  std::vector<std::uint32_t> pixels_;
  std::array<Look, kScreenRows * kMaxColumns> drawn_{};
  int drawn_width_ = 0;
};

}  // namespace zorb::host
