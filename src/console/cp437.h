#pragma once

#include <cstdint>

namespace zorb {

// The character each code page 437 code shows, as a Unicode code point: the PC's graphic glyphs
// for 1-31 and 127 (faces, suits, arrows, a house), never a control character; 0, 32 and 255 are
// blanks. Every front end draws the screen's characters through this one table.
char32_t cp437_code_point(std::uint8_t code);

// Whether the code shows as an empty cell (only its background is seen).
constexpr bool cp437_is_blank(std::uint8_t code) {
  return code == 0 || code == 32 || code == 255;
}

}  // namespace zorb
