/*
 * Builds the escape sequence that takes a terminal from its current colours to the wanted ones,
 * writing only what differs. append_sgr() updates the current pen as it writes, so the next call
 * compares against what was last sent.
 */
#include "host/sgr.h"

#include <array>
#include <cstdint>

namespace zorb::host {

namespace {

constexpr std::array<std::uint32_t, 16> kCgaRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// CGA order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order (black, red,
// green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kAnsiOfCga = {0, 4, 2, 6, 1, 5, 3, 7};

void append_colour(std::string& out, int colour, bool background, bool truecolor) {
  if (truecolor) {
    const std::uint32_t rgb = kCgaRgb[static_cast<std::size_t>(colour)];
    out += background ? "48;2;" : "38;2;";
    // Colour 6, 0xAA5500, as a foreground gives "38;2;170;85;0".
    out += std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' +
           std::to_string(rgb & 0xFF);
    return;
  }
  // Only a foreground has a bright range here: colour 12 gives 91 as foreground (90 + 1) but 41 as
  // background (40 + 1).
  const int base = background ? 40 : (colour >= 8 ? 90 : 30);
  out += std::to_string(base + kAnsiOfCga[static_cast<std::size_t>(colour % 8)]);
}

}  // namespace

void append_sgr(std::string& out, Pen& current, Pen wanted, bool truecolor) {
  // A negative wanted colour leaves that part of the pen alone.
  const bool fg_changes = wanted.fg >= 0 && wanted.fg != current.fg;
  const bool bg_changes = wanted.bg >= 0 && wanted.bg != current.bg;
  if (!fg_changes && !bg_changes) return;
  out += "\x1b[";
  if (fg_changes) {
    append_colour(out, wanted.fg, false, truecolor);
    current.fg = wanted.fg;
  }
  if (bg_changes) {
    if (fg_changes) out += ';';
    append_colour(out, wanted.bg, true, truecolor);
    current.bg = wanted.bg;
  }
  out += 'm';
}

}  // namespace zorb::host
