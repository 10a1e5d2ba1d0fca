#include "pixels/icon.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "console/cga_palette.h"
#include "pixels/font.h"

namespace zorb::host {

namespace {

constexpr int kCellPixels = kGlyphWidth + 1;
constexpr int kBodyColour = 10;
constexpr int kEyeColour = 12;
// The cow takes this many tenths of the icon's width, so it stands clear of the edges.
constexpr int kCowShare = 8;

struct IconCell {
  std::uint8_t code;
  int colour;
};
constexpr std::array<IconCell, 3> kCow = {
    {{212, kBodyColour}, {167, kEyeColour}, {190, kBodyColour}}};

bool lit(std::uint8_t code, int x, int y) {
  const std::uint8_t row = kFontGlyphs[code][static_cast<std::size_t>(y)];
  if (x == kGlyphWidth) return repeats_ninth_column(code) && (row & 1) != 0;
  return (row >> (kGlyphWidth - 1 - x) & 1) != 0;
}

// The three cells side by side, every glyph pixel with its colour number.
IconArt whole_cells() {
  IconArt art{kCellPixels * static_cast<int>(kCow.size()), kGlyphHeight, {}};
  art.colours.resize(static_cast<std::size_t>(art.width * art.height));
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      const IconCell& cell = kCow[static_cast<std::size_t>(x / kCellPixels)];
      art.colours[static_cast<std::size_t>(y * art.width + x)] =
          lit(cell.code, x % kCellPixels, y) ? cell.colour : 0;
    }
  }
  return art;
}

IconArt cropped(const IconArt& art) {
  int left = art.width, right = -1, top = art.height, bottom = -1;
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width; ++x) {
      if (art.at(x, y) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  IconArt out{right - left + 1, bottom - top + 1, {}};
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) out.colours.push_back(art.at(x, y));
  }
  return out;
}

std::string hex_colour(int colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X",
                static_cast<unsigned>(kCgaRgb[static_cast<std::size_t>(colour)]));
  return text;
}

std::string svg_rect(int x, int y, int width, int height, int colour) {
  return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" fill=\"" +
         hex_colour(colour) + "\"/>\n";
}

// The document up to its drawing: a square of `side` units on black.
std::string svg_start(int side) {
  const std::string extent = std::to_string(side);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
         extent + "\" height=\"" + extent + "\" viewBox=\"0 0 " + extent + " " + extent +
         "\" shape-rendering=\"crispEdges\">\n<title>Zorbellion</title>\n" +
         svg_rect(0, 0, side, side, 0);
}

}  // namespace

IconArt cow_art() {
  return cropped(whole_cells());
}

std::vector<std::uint8_t> cow_icon_rgba(int size) {
  if (size < kMinIconSize)
    throw std::invalid_argument("icon size below " + std::to_string(kMinIconSize));
  const IconArt art = cow_art();
  const int scale_x = std::max(1, size * kCowShare / 10 / art.width);
  const int scale_y =
      std::max(1, (scale_x * kShownPixelHeight + kShownPixelWidth / 2) / kShownPixelWidth);
  const int left = (size - art.width * scale_x) / 2;
  const int top = (size - art.height * scale_y) / 2;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size) * 4);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int art_x = (x - left) / scale_x;
      const int art_y = (y - top) / scale_y;
      const bool inside = x >= left && y >= top && art_x < art.width && art_y < art.height;
      const std::uint32_t rgb =
          kCgaRgb[static_cast<std::size_t>(inside ? art.at(art_x, art_y) : 0)];
      std::uint8_t* pixel = &rgba[static_cast<std::size_t>(y * size + x) * 4];
      pixel[0] = static_cast<std::uint8_t>(rgb >> 16);
      pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
      pixel[2] = static_cast<std::uint8_t>(rgb);
      pixel[3] = 0xFF;
    }
  }
  return rgba;
}

std::string cow_icon_svg() {
  const IconArt art = cow_art();
  // Units of a fortieth and a fifty-fourth of a glyph pixel, so every edge falls on a whole unit.
  const int pixel_width = 2 * kShownPixelWidth;
  const int pixel_height = 2 * kShownPixelHeight;
  const int side = (art.width * pixel_width * 10 / kCowShare + 1) / 2 * 2;
  const int left = (side - art.width * pixel_width) / 2;
  const int top = (side - art.height * pixel_height) / 2;
  std::string svg = svg_start(side);
  for (int y = 0; y < art.height; ++y) {
    for (int x = 0; x < art.width;) {
      const int colour = art.at(x, y);
      int run = 1;
      while (x + run < art.width && art.at(x + run, y) == colour) ++run;
      if (colour != 0) {
        svg += svg_rect(left + x * pixel_width, top + y * pixel_height, run * pixel_width,
                        pixel_height, colour);
      }
      x += run;
    }
  }
  return svg + "</svg>\n";
}

}  // namespace zorb::host
