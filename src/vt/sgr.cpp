/*
 * Turns a change of text colours into one escape sequence. append_sgr compares the wanted pen with
 * the current one, has append_colour write the parameters of each colour that differs, and records
 * them in the pen for the next call to build on.
 */
#include "vt/sgr.h"

#include <array>
#include <cstdint>

#include "console/cga_palette.h"

namespace zorb::host {

namespace {

// CGA order (black, blue, green, cyan, red, magenta, brown, grey) to ANSI order (black, red,
// green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> kAnsiOfCga = {0, 4, 2, 6, 1, 5, 3, 7};

void append_colour(std::string& out, int colour, bool background, bool truecolor) {
  if (truecolor) {
    const std::uint32_t rgb = kCgaRgb[static_cast<std::size_t>(colour)];
    out += background ? "48;2;" : "38;2;";
    out += std::to_string(rgb >> 16) + ';' + std::to_string((rgb >> 8) & 0xFF) + ';' +
           std::to_string(rgb & 0xFF);
    return;
  }
  // Bright foregrounds count from 90 and share the table with the dark ones: foreground 12 gives
  // 90 + 1 = 91, background 1 gives 40 + 4 = 44.
  const int base = background ? 40 : (colour >= 8 ? 90 : 30);
  out += std::to_string(base + kAnsiOfCga[static_cast<std::size_t>(colour % 8)]);
}

}  // namespace

void append_sgr(std::string& out, Pen& current, Pen wanted, bool truecolor) {
  // A negative wanted colour, kAnyForeground included, counts as no change.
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
