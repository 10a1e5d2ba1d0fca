#include "pixels/rasteriser.h"

#include <cstring>

#include "console/cga_palette.h"

namespace zorb::host {

namespace {

constexpr std::uint8_t kAllButBlink = 0x7F;
constexpr std::uint8_t kBackgroundBits = 0x70;
// The PC's text-mode cursor: the cell's bottom two pixel rows.
constexpr std::size_t kCursorTopRow = kGlyphHeight - 2;

// The colour's bytes R, G, B, A in memory order, whatever the machine's byte order.
std::uint32_t rgba_word(std::uint32_t rgb) {
  const std::array<std::uint8_t, 4> bytes = {static_cast<std::uint8_t>(rgb >> 16),
                                             static_cast<std::uint8_t>(rgb >> 8),
                                             static_cast<std::uint8_t>(rgb), 0xFF};
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data(), sizeof word);
  return word;
}

std::uint16_t with_ninth_column(std::uint8_t code, std::uint8_t glyph_row) {
  const bool ninth = repeats_ninth_column(code) && (glyph_row & 1) != 0;
  return static_cast<std::uint16_t>(glyph_row << 1 | (ninth ? 1 : 0));
}

// Paints one cell at `out` from the lit masks of its rows (all bits set where the foreground
// shows). With Compare, returns a non-zero word when any pixel changed (the changed bits of its
// pixels together), which costs reading them; else 0.
template <bool Compare, std::size_t Width>
std::uint32_t paint_cell(std::uint32_t* out, const std::uint16_t* rows,
                         const std::array<std::uint32_t, Width>* masks, std::uint32_t fg,
                         std::uint32_t bg) {
  const std::uint32_t fg_bits = fg ^ bg;
  std::uint32_t difference = 0;
  for (int y = 0; y < kGlyphHeight; ++y) {
    const std::array<std::uint32_t, Width>& lit = masks[rows[y]];
    std::array<std::uint32_t, Width> pixels;  // apart from `out`, so the loops vectorise
    for (std::size_t x = 0; x < Width; ++x) pixels[x] = bg ^ (fg_bits & lit[x]);
    if constexpr (Compare) {
      for (std::size_t x = 0; x < Width; ++x) difference |= out[x] ^ pixels[x];
    }
    std::memcpy(out, pixels.data(), sizeof pixels);
    out += Rasteriser::kWidth;
  }
  return difference;
}

}  // namespace

Rasteriser::Rasteriser()
    : masks_(kRowPatterns),
      wide_masks_(kRowPatterns),
      pixels_(static_cast<std::size_t>(kWidth) * kHeight, rgba_word(0)) {
  for (std::size_t pattern = 0; pattern < kRowPatterns; ++pattern) {
    for (std::size_t x = 0; x < kCellWidth; ++x) {
      const std::uint32_t lit = 0u - ((pattern >> (kCellWidth - 1 - x)) & 1u);
      masks_[pattern][x] = lit;
      wide_masks_[pattern][2 * x] = lit;
      wide_masks_[pattern][2 * x + 1] = lit;
    }
  }
  for (int code = 0; code < kGlyphCount; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    for (std::size_t row = 0; row < kGlyphHeight; ++row) {
      cell_rows_[byte][row] = with_ninth_column(byte, kFontGlyphs[byte][row]);
    }
  }
  for (std::size_t colour = 0; colour < colours_.size(); ++colour) {
    colours_[colour] = rgba_word(kCgaRgb[colour]);
  }
  drawn_.fill(kUnknownLook);
}

std::span<const std::uint8_t> Rasteriser::pixels() const {
  return {reinterpret_cast<const std::uint8_t*>(pixels_.data()),
          pixels_.size() * sizeof(std::uint32_t)};
}

// A blinking cell in its shown phase looks like the same cell without blink; in the other phase
// like a blank in its background, or, under the cursor, a blank whose cursor keeps the colour.
Rasteriser::Look Rasteriser::look_of(Cell cell, bool blink_shown, bool cursor) {
  std::uint8_t code = cell.code;
  std::uint8_t attr = cell.attr;
  if ((attr & kBlinkBit) != 0) {
    attr = blink_shown || cursor ? attr & kAllButBlink : attr & kBackgroundBits;
    if (!blink_shown) code = ' ';
  }
  return static_cast<Look>(code | attr << 8) | (cursor ? kCursorLook : 0);
}

Rasteriser::CellRows Rasteriser::rows_of(Look look) const {
  CellRows rows = cell_rows_[look & 0xFF];
  if ((look & kCursorLook) != 0) {
    for (std::size_t y = kCursorTopRow; y < rows.size(); ++y) {
      rows[y] = static_cast<std::uint16_t>(kRowPatterns - 1);
    }
  }
  return rows;
}

bool Rasteriser::draw(const Picture& picture, bool blink_shown, CursorCell cursor) {
  const int columns = picture.width == 40 ? 40 : kMaxColumns;
  if (columns != drawn_width_) {
    drawn_.fill(kUnknownLook);  // every cell moves
    drawn_width_ = columns;
  }
  const int scale = kMaxColumns / columns;
  bool changed = false;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= columns; ++col) {
      const bool cursor_here = row == cursor.row && col == cursor.col;
      const Look look = look_of(picture.at(row, col), blink_shown, cursor_here);
      Look& drawn = drawn_[static_cast<std::size_t>((row - 1) * kMaxColumns + (col - 1))];
      if (look == drawn) continue;
      if (drawn == kUnknownLook) {
        changed |= draw_cell(row, col, scale, look, true) != 0;
      } else if (!looks_alike(drawn, look)) {
        draw_cell(row, col, scale, look, false);
        changed = true;
      }
      drawn = look;
    }
  }
  return changed;
}

// Whether two looks give the same pixels: where either glyph shows, the colours seen agree.
bool Rasteriser::looks_alike(Look a, Look b) const {
  const CellRows rows_a = rows_of(a);
  const CellRows rows_b = rows_of(b);
  constexpr auto kAllColumns = static_cast<unsigned>(kRowPatterns - 1);
  unsigned both = 0, only_a = 0, only_b = 0, neither = 0;
  for (std::size_t y = 0; y < rows_a.size(); ++y) {
    const unsigned row_a = rows_a[y];
    const unsigned row_b = rows_b[y];
    both |= row_a & row_b;
    only_a |= row_a & ~row_b;
    only_b |= row_b & ~row_a;
    neither |= ~(row_a | row_b) & kAllColumns;
  }
  const int fg_a = (a >> 8) & 0x0F, bg_a = (a >> 12) & 0x07;
  const int fg_b = (b >> 8) & 0x0F, bg_b = (b >> 12) & 0x07;
  return (both == 0 || fg_a == fg_b) && (only_a == 0 || fg_a == bg_b) &&
         (only_b == 0 || bg_a == fg_b) && (neither == 0 || bg_a == bg_b);
}

std::uint32_t Rasteriser::draw_cell(int row, int col, int scale, Look look, bool compare) {
  const CellRows cell_rows = rows_of(look);
  const std::uint16_t* rows = cell_rows.data();
  const std::uint32_t fg = colours_[(look >> 8) & 0x0F];
  const std::uint32_t bg = colours_[(look >> 12) & 0x07];
  std::uint32_t* out =
      pixels_.data() + static_cast<std::size_t>((row - 1) * kGlyphHeight) * kWidth +
      static_cast<std::size_t>(col - 1) * kCellWidth * static_cast<std::size_t>(scale);
  if (scale == 1) {
    return compare ? paint_cell<true>(out, rows, masks_.data(), fg, bg)
                   : paint_cell<false>(out, rows, masks_.data(), fg, bg);
  }
  return compare ? paint_cell<true>(out, rows, wide_masks_.data(), fg, bg)
                 : paint_cell<false>(out, rows, wide_masks_.data(), fg, bg);
}

}  // namespace zorb::host
