/*
 * Keeps a grid of character codes and colours that the writing calls change at a cursor counted
 * from 1. Numbers, tabs and line ends go through write_text(), which stamps the current colours on
 * each cell and moves the cursor on. expected() then turns the codes into UTF-8 glyphs for
 * comparison, and a code without a glyph throws only there.
 */
#include "support/model_screen.h"

#include <stdexcept>
#include <string>

namespace zorb::testing {

namespace {

struct Picture {
  std::uint8_t code;
  std::string_view glyph;
};

constexpr std::array<Picture, 19> kPictures = {{
    {2, "☻"},   {16, "►"},  {17, "◄"},  {127, "⌂"}, {167, "º"}, {176, "░"}, {177, "▒"},
    {178, "▓"}, {179, "│"}, {186, "║"}, {187, "╗"}, {188, "╝"}, {190, "╛"}, {200, "╚"},
    {201, "╔"}, {205, "═"}, {212, "╘"}, {219, "█"}, {240, "≡"},
}};

constexpr std::string_view kAscii =
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

}  // namespace

std::string_view cp437_glyph(std::uint8_t code) {
  if (code >= 32 && code < 127) return kAscii.substr(code - 32u, 1);
  for (const Picture& picture : kPictures) {
    if (picture.code == code) return picture.glyph;
  }
  throw std::logic_error("no glyph for code " + std::to_string(code));
}

void ModelScreen::set_colors(int fg, int bg) {
  fg_ = fg;
  bg_ = bg;
}

void ModelScreen::set_cursor(int row, int col) {
  if (row < 1 || row > kExpectedRows || col < 1 || col > kExpectedColumns) {
    throw std::logic_error("cursor off the screen");
  }
  row_ = row;
  col_ = col;
}

void ModelScreen::clear() {
  // Blanks take the colours set last, so set_colors() has to come before clear() to choose the
  // background.
  for (auto& row : cells_) row.fill(Cell{32, fg_, bg_});
  row_ = 1;
  col_ = 1;
}

void ModelScreen::write_text(std::string_view cp437) {
  // Checked before a cell is touched. From column 78 three characters fit and leave the cursor at
  // 81, just past the row; a fourth would throw.
  if (col_ + static_cast<int>(cp437.size()) > kExpectedColumns + 1) {
    throw std::logic_error("text does not fit in its row");
  }
  for (const char byte : cp437) {
    cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(col_ - 1)] =
        Cell{static_cast<std::uint8_t>(byte), fg_, bg_};
    ++col_;
  }
}

void ModelScreen::write_line(std::string_view cp437) {
  write_text(cp437);
  if (row_ >= 24) throw std::logic_error("a line end that would scroll");
  ++row_;
  col_ = 1;
}

void ModelScreen::write_number(std::int32_t n) {
  // Widened before the sign changes, since the lowest 32-bit value has no positive counterpart in
  // 32 bits. 300 is written as " 300 " and -5 as "-5 ".
  const std::string digits = std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : n);
  write_text((n < 0 ? "-" : " ") + digits + " ");
}

void ModelScreen::tab_to(int col) {
  if (col < col_) throw std::logic_error("a tab backwards");
  // The columns passed over become spaces in the current colours, and a tab to the cursor's own
  // column writes nothing.
  write_text(std::string(static_cast<std::size_t>(col - col_), ' '));
}

ExpectedScreen ModelScreen::expected() const {
  ExpectedScreen screen;
  screen.width = kExpectedColumns;
  screen.checked.fill(true);
  for (int row = 1; row <= kExpectedRows; ++row) {
    for (int col = 1; col <= kExpectedColumns; ++col) {
      const Cell& cell =
          cells_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col - 1)];
      screen.at(row, col) = ExpectedCell{std::string(cp437_glyph(cell.code)), cell.fg, cell.bg};
    }
  }
  return screen;
}

}  // namespace zorb::testing
