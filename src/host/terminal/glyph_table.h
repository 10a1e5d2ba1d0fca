#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorb::host {

// A printable ASCII stand-in for a code, for terminals whose locale is not UTF-8.
char cp437_ascii(std::uint8_t code);

// The bytes written to the terminal for each code: UTF-8, or the ASCII stand-ins.
class GlyphTable {
 public:
  explicit GlyphTable(bool utf8);
  std::string_view operator[](std::uint8_t code) const { return glyphs_[code]; }

 private:
  std::array<std::string, 256> glyphs_;
};

}  // namespace zorb::host
