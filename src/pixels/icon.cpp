#include "pixels/icon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <stdexcept>

#include "console/cga_palette.h"
#include "pixels/font.h"

namespace zorb::host {

namespace {

constexpr int kCellPixels = kGlyphWidth + 1;
constexpr int kBodyColour = 10;
constexpr int kEyeColour = 12;
// The cow takes at most this share of the icon's width, so it stands clear of the edges.
constexpr int kCowShareTop = 17;
constexpr int kCowShareBottom = 20;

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

// How many pixels each column and each row of the art takes in an icon; 0 for one that a
// neighbour just like it stands for.
struct Layout {
  std::vector<int> widths;
  std::vector<int> heights;
};

int total(const std::vector<int>& sizes) {
  return std::accumulate(sizes.begin(), sizes.end(), 0);
}

// Each glyph pixel a block of whole pixels, 20 wide to 27 high as the text mode shows it.
Layout whole_pixels(const IconArt& art, int room) {
  const int scale_x = room / art.width;
  const int scale_y = (scale_x * kShownPixelHeight + kShownPixelWidth / 2) / kShownPixelWidth;
  return {std::vector<int>(static_cast<std::size_t>(art.width), scale_x),
          std::vector<int>(static_cast<std::size_t>(art.height), scale_y)};
}

bool same_columns(const IconArt& art, int a, int b) {
  for (int y = 0; y < art.height; ++y) {
    if (art.at(a, y) != art.at(b, y)) return false;
  }
  return true;
}

bool same_rows(const IconArt& art, int a, int b) {
  for (int x = 0; x < art.width; ++x) {
    if (art.at(x, a) != art.at(x, b)) return false;
  }
  return true;
}

// Runs of neighbours just alike (a stroke's width, a gap) shrunk by `scale`, each keeping at
// least one pixel: the first of a run takes its pixels, the rest none.
template <typename Same>
std::vector<int> shrunk_runs(int count, double scale, Same same) {
  std::vector<int> sizes(static_cast<std::size_t>(count), 0);
  for (int first = 0; first < count;) {
    int length = 1;
    while (first + length < count && same(first, first + length)) ++length;
    sizes[static_cast<std::size_t>(first)] =
        std::max(1, static_cast<int>(std::lround(length * scale)));
    first += length;
  }
  return sizes;
}

// An icon too small for the glyph pixels: the largest shrinking of the runs that fits the room,
// rows shrunk less than columns in the text mode's pixel shape.
Layout reduced(const IconArt& art, int room) {
  constexpr double kStep = 0.01;
  for (double scale = static_cast<double>(room) / art.width;; scale -= kStep) {
    const double scale_y = scale * kShownPixelHeight / kShownPixelWidth;
    Layout layout{
        shrunk_runs(art.width, scale, [&](int a, int b) { return same_columns(art, a, b); }),
        shrunk_runs(art.height, scale_y, [&](int a, int b) { return same_rows(art, a, b); })};
    if ((total(layout.widths) <= room && total(layout.heights) <= room) || scale <= kStep) {
      return layout;
    }
  }
}

// The art drawn by its layout in the middle of a black square.
IconArt placed(const IconArt& art, const Layout& layout, int size) {
  IconArt icon{size, size, std::vector<int>(static_cast<std::size_t>(size * size), 0)};
  int top = (size - total(layout.heights)) / 2;
  for (int art_y = 0; art_y < art.height; ++art_y) {
    for (int row = 0; row < layout.heights[static_cast<std::size_t>(art_y)]; ++row, ++top) {
      int left = (size - total(layout.widths)) / 2;
      for (int art_x = 0; art_x < art.width; ++art_x) {
        for (int column = 0; column < layout.widths[static_cast<std::size_t>(art_x)]; ++column) {
          icon.colours[static_cast<std::size_t>(top * size + left++)] = art.at(art_x, art_y);
        }
      }
    }
  }
  return icon;
}

}  // namespace

IconArt cow_art() {
  return cropped(whole_cells());
}

IconArt cow_icon(int size) {
  if (size < kMinIconSize)
    throw std::invalid_argument("icon size below " + std::to_string(kMinIconSize));
  const IconArt art = cow_art();
  const int room = size * kCowShareTop / kCowShareBottom;
  const Layout layout = art.width <= room ? whole_pixels(art, room) : reduced(art, room);
  return placed(art, layout, size);
}

std::vector<std::uint8_t> cow_icon_rgba(int size) {
  const IconArt icon = cow_icon(size);
  std::vector<std::uint8_t> rgba;
  rgba.reserve(icon.colours.size() * 4);
  for (const int colour : icon.colours) {
    const std::uint32_t rgb = kCgaRgb[static_cast<std::size_t>(colour)];
    rgba.insert(rgba.end(),
                {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                 static_cast<std::uint8_t>(rgb), 0xFF});
  }
  return rgba;
}

std::string cow_icon_svg() {
  const IconArt art = cow_art();
  // Units of a fortieth and a fifty-fourth of a glyph pixel, so every edge falls on a whole unit.
  const int pixel_width = 2 * kShownPixelWidth;
  const int pixel_height = 2 * kShownPixelHeight;
  const int side = (art.width * pixel_width * kCowShareBottom / kCowShareTop + 1) / 2 * 2;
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
