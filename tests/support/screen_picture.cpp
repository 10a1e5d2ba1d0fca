/*
 * Turns an expected screen into a display picture, cell by cell, by finding the code page 437 code
 * behind each glyph. The search compares code points, so each UTF-8 glyph is decoded first.
 */
#include "support/screen_picture.h"

#include <stdexcept>
#include <string>

#include "console/cp437.h"
#include "console/text_screen.h"

namespace zorb::testing {

namespace {

char32_t decode_utf8(std::string_view glyph) {
  const auto lead = static_cast<unsigned char>(glyph.front());
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // The mask keeps the lead byte's payload bits. For "☻" (E2 98 BB) the length is 3 and the mask
  // 0x0F, leaving 2; the next two bytes add six bits each, giving 0x263B.
  char32_t code = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (std::size_t k = 1; k < length && k < glyph.size(); ++k) {
    code = (code << 6) | (static_cast<unsigned char>(glyph[k]) & 0x3F);
  }
  return code;
}

}  // namespace

std::uint8_t cp437_code_of(std::string_view glyph) {
  if (!glyph.empty()) {
    const char32_t shown = decode_utf8(glyph);
    // Starts at 1, so code 0 is never the answer, and the lowest matching code wins.
    for (int code = 1; code < 256; ++code) {
      if (cp437_code_point(static_cast<std::uint8_t>(code)) == shown) {
        return static_cast<std::uint8_t>(code);
      }
    }
  }
  throw std::runtime_error("no code page 437 code shows as \"" + std::string(glyph) + "\"");
}

Picture picture_of(const ExpectedScreen& screen) {
  Picture picture;
  picture.width = screen.width;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= screen.width; ++col) {
      const ExpectedCell& cell = screen.at(row, col);
      if (cell.any_glyph()) throw std::runtime_error("a cell of any glyph has no picture");
      const std::uint8_t code = cell.blank() ? ' ' : cp437_code_of(cell.glyph);
      picture.at(row, col) = Cell{code, attribute_of(cell.fg, cell.bg)};
    }
  }
  return picture;
}

}  // namespace zorb::testing
