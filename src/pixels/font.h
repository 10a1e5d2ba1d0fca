#pragma once

#include <array>
#include <cstdint>

namespace zorb::host {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;
inline constexpr int kGlyphCount = 256;

// One glyph of the PC's text mode: a byte per pixel row from the top, bit 7 the leftmost pixel.
using GlyphBitmap = std::array<std::uint8_t, kGlyphHeight>;

// The code page 437 glyphs by code, made at build time from the PC screen font installed. Codes 0,
// 32 and 255 are blank.
extern const std::array<GlyphBitmap, kGlyphCount> kFontGlyphs;

// The text mode's ninth pixel column repeats the eighth for the line-drawing codes 0xC0 to 0xDF,
// so their lines join across cells; it is blank for every other code.
constexpr bool repeats_ninth_column(std::uint8_t code) {
  return code >= 0xC0 && code <= 0xDF;
}

}  // namespace zorb::host
