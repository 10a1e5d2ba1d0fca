#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorb::host {

// A printable ASCII stand-in for a code, for terminals whose locale is not UTF-8.
char cp437_ascii(std::uint8_t code);

// Whether the code's glyph is East Asian Ambiguous in width: terminals set up for CJK text draw
// it two columns wide (most of the box, block and Greek glyphs, some arrows and symbols).
bool cp437_may_draw_wide(std::uint8_t code);

// The bytes written to the terminal for each code: UTF-8, or the ASCII stand-ins.
class GlyphTable {
 public:
  explicit GlyphTable(bool utf8);
  std::string_view operator[](std::uint8_t code) const { return glyphs_[code]; }
  // Whether every terminal draws the glyph one column wide, so that the column after it is
  // known: ASCII, and the glyphs of narrow width.
  bool one_column(std::uint8_t code) const { return one_column_[code]; }
  // The terminal was seen to draw the glyphs of ambiguous width one column wide too.
  void take_every_glyph_as_one_column() { one_column_.fill(true); }

 private:
  std::array<std::string, 256> glyphs_;
  std::array<bool, 256> one_column_{};
};

}  // namespace zorb::host
