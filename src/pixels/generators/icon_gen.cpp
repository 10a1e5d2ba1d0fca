// Writes the program's icon, drawn from the same glyph table as the window, as a desktop's icon
// theme keeps it: DIR/scalable/apps/zorbellion.svg and DIR/NxN/apps/zorbellion.png for each size
// that desktops look for (icon_gen DIR; DIR is then the hicolor theme's tree); or as the one icon
// file of a Windows program's resources, an image for each size that Windows shows (icon_gen
// --ico FILE).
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
constexpr std::array kIcoSizes = {16, 20, 24, 32, 40, 48, 64, 256};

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

void append_le(std::string& out, std::size_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Bytes in a row of a Windows bitmap of this many pixels and bits a pixel: whole 32-bit words.
std::size_t bitmap_row_bytes(int width, int bits) {
  return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

// One image of an icon file in the classic form that every Windows reads: a bitmap of four bits
// a pixel, whose sixteen colours are the text mode's, so a colour number is its own index, twice
// as high as the image (the picture, then the mask); rows from the bottom. The mask is all clear:
// the cow stands on black, as in its theme's icons.
std::string icon_image(int size) {
  const zorb::host::IconArt icon = zorb::host::cow_icon(size);
  std::string out;
  append_le(out, 40, 4);  // the bitmap header's size
  append_le(out, static_cast<std::size_t>(size), 4);
  append_le(out, static_cast<std::size_t>(2 * size), 4);
  append_le(out, 1, 2);  // planes
  append_le(out, 4, 2);  // bits a pixel
  out.append(24, '\0');  // no compression, the sizes and colour counts left to their defaults
  for (const std::uint32_t rgb : zorb::kCgaRgb) {
    append_le(out, rgb & 0xFFFFFF, 4);  // blue, green, red, 0
  }
  for (int y = size - 1; y >= 0; --y) {
    std::string row(bitmap_row_bytes(size, 4), '\0');
    for (int x = 0; x < size; ++x) {
      const auto colour = static_cast<unsigned>(icon.at(x, y));
      row[static_cast<std::size_t>(x / 2)] |= static_cast<char>(x % 2 == 0 ? colour << 4 : colour);
    }
    out += row;
  }
  out.append(bitmap_row_bytes(size, 1) * static_cast<std::size_t>(size), '\0');
  return out;
}

// An icon file: its header, a directory entry per image (a size of 256 is written as 0), then the
// images.
std::string icon_file() {
  std::vector<std::string> images;
  images.reserve(kIcoSizes.size());
  for (const int size : kIcoSizes) images.push_back(icon_image(size));
  std::string out;
  append_le(out, 0, 2);
  append_le(out, 1, 2);  // an icon, not a cursor
  append_le(out, images.size(), 2);
  std::size_t offset = 6 + 16 * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto size = static_cast<std::size_t>(kIcoSizes[i] % 256);
    append_le(out, size, 1);
    append_le(out, size, 1);
    append_le(out, 16, 1);  // colours
    append_le(out, 0, 1);
    append_le(out, 1, 2);  // planes
    append_le(out, 4, 2);  // bits a pixel
    append_le(out, images[i].size(), 4);
    append_le(out, offset, 4);
    offset += images[i].size();
  }
  for (const std::string& image : images) out += image;
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--ico") return write(argv[2], icon_file()) ? 0 : 1;
  if (argc != 2) {
    std::cerr << "usage: icon_gen DIR | icon_gen --ico FILE\n";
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
