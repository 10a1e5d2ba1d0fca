#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorb::host {

// The game's cow as the program's icon, drawn from its own glyphs: codes 212, 167 and 190, the
// body light green and the eye light red, on black. The game's eye blinks on a green cell; the
// icon keeps the eye's shown phase on black, since a still green cell reads as a bar rather
// than a head.
struct IconArt {
  int width = 0;  // in glyph pixels, cropped to the drawn ones
  int height = 0;
  std::vector<int> colours;  // a colour number (0-15) per glyph pixel, row by row; 0 is the ground

  int at(int x, int y) const { return colours[static_cast<std::size_t>(y * width + x)]; }
};

// A glyph pixel of the text mode is shown 20 wide to 27 high: 720 x 400 pixels on a 4:3 screen.
inline constexpr int kShownPixelWidth = 20;
inline constexpr int kShownPixelHeight = 27;

inline constexpr int kMinIconSize = 16;

IconArt cow_art();

// The icon as size x size colour numbers, the cow centred on black. Where its glyph pixels fit
// (24 pixels and up) each is a block of whole pixels at the text mode's pixel shape; in a
// smaller icon every stroke and every gap between strokes keeps a whole pixel or more, so the
// picture stays sharp and the same. Throws std::invalid_argument below kMinIconSize.
IconArt cow_icon(int size);

// The same as bytes R, G, B, A, for a window's icon.
std::vector<std::uint8_t> cow_icon_rgba(int size);

// The icon as an SVG document of one rectangle per run of glyph pixels, crisp at any size.
std::string cow_icon_svg();

}  // namespace zorb::host
