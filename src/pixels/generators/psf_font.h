#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "pixels/font.h"

namespace zorb::host {

// What makes a screen font unusable for the text mode: not a PSF version 1 file, glyphs that are
// not 8 x 16, a file cut short, or a code page 437 code whose character it has no glyph for.
class PsfFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 256 code page 437 glyphs of a console screen font in the PSF version 1 format (the bytes of
// the file, uncompressed). With the font's Unicode table, each code takes the glyph that the table
// gives the code's character in the program's code page 437 table, wherever the font keeps it;
// a font without one is taken to hold the PC's glyphs in the PC's order. The blank codes are
// blank whatever the font holds.
std::array<GlyphBitmap, kGlyphCount> read_cp437_glyphs(std::span<const std::uint8_t> psf);

}  // namespace zorb::host
