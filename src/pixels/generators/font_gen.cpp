// Turns a console screen font (PSF version 1, uncompressed) into the program's table of code
// page 437 glyphs, a C++ source file. Run by the build: font_gen FONT.psf OUTPUT.cpp. Exits 1 with
// the reason when the font lacks a glyph or its glyphs are not 8 x 16.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "pixels/generators/psf_font.h"

namespace {

using zorb::host::GlyphBitmap;
using zorb::host::kGlyphCount;

std::string table_source(const std::array<GlyphBitmap, kGlyphCount>& glyphs) {
  std::ostringstream out;
  out << "// Made by font_gen from the installed screen font; rebuilt with the program.\n"
         "#include \"pixels/font.h\"\n\n"
         "namespace zorb::host {\n\n"
         "const std::array<GlyphBitmap, kGlyphCount> kFontGlyphs = {{\n";
  for (int code = 0; code < kGlyphCount; ++code) {
    out << "    {{";
    for (std::size_t row = 0; row < glyphs[0].size(); ++row) {
      char byte[8];
      std::snprintf(byte, sizeof byte, "%s0x%02X", row == 0 ? "" : ", ",
                    glyphs[static_cast<std::size_t>(code)][row]);
      out << byte;
    }
    out << "}},  // " << code << "\n";
  }
  out << "}};\n\n}  // namespace zorb::host\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: font_gen FONT.psf OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream font(argv[1], std::ios::binary);
  std::ostringstream contents;
  if (!font || !(contents << font.rdbuf())) {
    std::cerr << "font_gen: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string text = contents.str();
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  try {
    const std::string source = table_source(zorb::host::read_cp437_glyphs(bytes));
    std::ofstream out(argv[2], std::ios::binary);
    if (!(out << source) || !out.flush()) {
      std::cerr << "font_gen: cannot write " << argv[2] << "\n";
      return 1;
    }
  } catch (const zorb::host::PsfFontError& error) {
    std::cerr << "font_gen: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
