// Writes the program's icon as a desktop's icon theme keeps it, drawn from the same glyph table as
// the window: DIR/scalable/apps/zorbellion.svg and DIR/NxN/apps/zorbellion.png for each size that
// desktops look for. Run by the build as icon_gen DIR; DIR is then the hicolor theme's tree.
#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "console/cga_palette.h"
#include "pixels/generators/png_writer.h"
#include "pixels/icon.h"

namespace {

// 192 and 512 for the page's web app manifest, which names those two.
constexpr std::array kPngSizes = {16, 24, 32, 48, 64, 128, 192, 256, 512};

// The icon's colour numbers as indices into a palette of the colours it uses, black first.
std::string icon_png(int size) {
  const zorb::host::IconArt icon = zorb::host::cow_icon(size);
  std::vector<int> colours = {0};
  std::vector<std::uint8_t> indices;
  indices.reserve(icon.colours.size());
  for (const int colour : icon.colours) {
    std::size_t index = 0;
    while (index < colours.size() && colours[index] != colour) ++index;
    if (index == colours.size()) colours.push_back(colour);
    indices.push_back(static_cast<std::uint8_t>(index));
  }
  std::vector<std::uint32_t> palette;
  palette.reserve(colours.size());
  for (const int colour : colours)
    palette.push_back(zorb::kCgaRgb[static_cast<std::size_t>(colour)]);
  return zorb::host::encode_png({size, size, indices, palette});
}

bool write(const std::filesystem::path& path, const std::string& contents) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary);
  if (!(out << contents) || !out.flush()) {
    std::cerr << "icon_gen: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: icon_gen DIR\n";
    return 2;
  }
  const std::filesystem::path theme = argv[1];
  if (!write(theme / "scalable/apps/zorbellion.svg", zorb::host::cow_icon_svg())) return 1;
  for (const int size : kPngSizes) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    if (!write(theme / folder / "apps/zorbellion.png", icon_png(size))) return 1;
  }
  return 0;
}
