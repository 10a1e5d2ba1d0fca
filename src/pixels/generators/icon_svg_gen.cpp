// Writes the program's icon as an SVG file, drawn from the same glyph table as the window: run by
// the build as icon_svg_gen OUTPUT.svg.
#include <fstream>
#include <iostream>

#include "pixels/icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: icon_svg_gen OUTPUT.svg\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  if (!(out << zorb::host::cow_icon_svg()) || !out.flush()) {
    std::cerr << "icon_svg_gen: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
