#pragma once

#include <string>

namespace zorb::host {

// The colours (CGA numbers, foreground 0-15, background 0-7) the terminal draws the next
// characters in; -1 where not known, as after a reset.
struct Pen {
  int fg = -1;
  int bg = -1;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// A wanted foreground for a blank cell, where only the background is seen.
inline constexpr int kAnyForeground = -2;

// Appends the one SGR sequence that takes the terminal's pen from `current` to `wanted`, naming
// only the colours that change, and updates `current`. Appends nothing when they agree.
// truecolor: CGA colours as 24-bit SGR; otherwise the 16 ANSI colours (bright foregrounds as
// 90-97, never by bold).
void append_sgr(std::string& out, Pen& current, Pen wanted, bool truecolor);

}  // namespace zorb::host
