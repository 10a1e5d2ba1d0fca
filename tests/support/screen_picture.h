#pragma once

#include <cstdint>
#include <string_view>

#include "ports/display.h"
#include "support/expected_screen.h"

namespace zorb::testing {

// The code page 437 code that shows as the UTF-8 glyph; throws std::runtime_error for a glyph
// that no code shows as.
std::uint8_t cp437_code_of(std::string_view glyph);

// The picture whose cells a screen file gives: blanks as code 32 in their background, every cell
// in its colours. Throws std::runtime_error for a cell that names no glyph (any glyph at all).
Picture picture_of(const ExpectedScreen& screen);

}  // namespace zorb::testing
